/*
 * Reads a lab definition into a record: the lab's own texts first, then its level list, then its
 * upgrades, with tower modifiers passed on to the tower factory. SetTowerFactory must be called
 * before a lab is read, because the modifiers are read during Create and not later.
 */
#include "Game/Definitions/Factories/LabFactory.h"

#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Match/Weapons/TowerTargetingFilter.h"

CLabFactory::CLabFactory() : CBaseFactory(nullptr, kLabFolder)
{
}

CLabFactory::~CLabFactory() = default;

SLabInfo *CLabFactory::Create(const json_spirit::mObject &definition)
{
    auto *lab = new SLabInfo;
    m_propertyReader.Reset();
    m_propertyReader.properties = &definition;
    try
    {
        m_propertyReader.Read("Name", lab->name);
        m_propertyReader.Read("Description", lab->description);
        m_propertyReader.Read("Icon", lab->icon);
        json_spirit::mArray gateway;
        m_propertyReader.Read("LevelGateway", gateway);
        // Collected apart and assigned after the loop, so one bad level leaves the lab's list
        // empty rather than half filled.
        std::vector<std::uint32_t> levels;
        for (const json_spirit::mValue &level : gateway)
        {
            // The type is tested here because the elements are converted directly, without a
            // reader; a level written as 2.0 is refused.
            if (level.type() != json_spirit::int_type)
                throw JSON_IncompatibleTypeException("LevelGateway", "every level must be an integer");
            levels.push_back(JSON_ReadDetail::Traits<std::uint32_t>::From(level));
        }
        lab->levelGateway = levels;
        json_spirit::mArray upgrades;
        m_propertyReader.Read("Upgrades", upgrades);
        JSON_PropertyReader elements;
        elements.propertyArray = &upgrades;
        for (int i = 0; i < static_cast<int>(upgrades.size()); ++i)
        {
            json_spirit::mObject object;
            elements.Read(i, object);
            // Each upgrade gets its own reader, which leaves the array reader in place for the
            // next index.
            JSON_PropertyReader upgradeReader;
            upgradeReader.properties = &object;
            SLabUpgradeInfo upgrade;
            upgradeReader.Read("Description", upgrade.description);
            upgradeReader.TryRead("FactoryData", upgrade.factoryData);
            json_spirit::mObject modifier;
            // Tells whether the key was present, so it is true even when no tower factory is set
            // and the modifier stays neutral.
            upgrade.hasTowerModifier = upgradeReader.TryRead("TowerModifier", modifier);
            if (upgrade.hasTowerModifier && m_pTowerFactory != nullptr)
            {
                // Only the modifier is kept; the filter passed along is dropped after the call.
                CTowerTargetingFilter scratch;
                m_pTowerFactory->ReadTowerModifier(modifier, upgrade.towerModifier, &scratch);
            }
            lab->upgrades.push_back(upgrade);
        }
    }
    catch (const std::exception &error)
    {
        QX_PRINT("%s", error.what());
    }
    m_propertyReader.Reset();
    return lab;
}

SLabInfo *CLabFactory::Instantiate(SLabInfo *info)
{
    (void)info;
    return nullptr;
}
