/*
 * Reads an upgrade file into a map from upgrade name to the JSON objects of that upgrade, without
 * interpreting them. GetInfo refuses unusable file names before the base class sees them, Create
 * does the parsing, and FindUpgrade joins the file look-up with the search in the map. Parsing
 * goes through the factory's one shared reader, which Create moves from the definition to each
 * element in turn.
 */
#include "Game/Definitions/Factories/UpgradeFactory.h"

#include "Game/Definitions/Factories/DefinitionName.h"

#include <memory>

namespace
{
// The optional list of objects under the key, replacing the output when present; every element must be an
// object.
bool TryReadObjects(JSON_PropertyReader &reader, const std::string &key, std::vector<json_spirit::mObject> &output)
{
    json_spirit::mArray array;
    if (!reader.TryRead(key, array))
        return false;
    // Collected in a local list, so that an element of the wrong type raises before the caller's
    // output has changed.
    std::vector<json_spirit::mObject> objects;
    objects.reserve(array.size());
    for (const json_spirit::mValue &element : array)
    {
        if (element.type() != json_spirit::obj_type)
            throw JSON_IncompatibleTypeException(key, "every element must be an object");
        objects.push_back(element.get_obj());
    }
    output = std::move(objects);
    return true;
}
}

CUpgradeFactory::CUpgradeFactory() : CBaseFactory(nullptr, kUpgradeDefinitionFolder) {}

CUpgradeFactory::~CUpgradeFactory() = default;

tUpgradeMap *CUpgradeFactory::GetInfo(const std::string &name)
{
    if (name.empty() || !DefinitionName::IsSafe(name, kUpgradeFileExtension))
        return nullptr;
    return CBaseFactory::GetInfo(name);
}

tUpgradeMap *CUpgradeFactory::Create(const json_spirit::mObject &definition)
{
    JSON_PropertyReader &reader = m_propertyReader;
    reader.Reset();
    reader.properties = &definition;
    JSON_PropertyReader::AllowMissingScope required(reader, false);
    // Held by a unique_ptr until the end, so a reader exception on the way frees the partly filled
    // map.
    auto upgrades = std::make_unique<tUpgradeMap>();
    json_spirit::mArray elements;
    reader.Read("Upgrades", elements);
    for (const json_spirit::mValue &element : elements)
    {
        if (element.type() != json_spirit::obj_type)
            throw JSON_IncompatibleTypeException("Upgrades", "every element must be an object");
        // The reader leaves the definition here and stands on one element, so "Name" and the keys
        // after it are looked up in that element alone.
        reader.Reset();
        reader.properties = &element.get_obj();
        std::string name;
        reader.Read("Name", name);
        SUpgradeInfo upgrade;
        upgrade.hasTowerUpgrade = reader.TryRead("TowerUpgrade", upgrade.towerUpgrade);
        upgrade.hasWeaponUpgrade = reader.TryRead("WeaponUpgrade", upgrade.weaponUpgrade);
        reader.TryRead("IsAircraftUpgrade", upgrade.isAircraftUpgrade);
        upgrade.hasTowerUpgrades = TryReadObjects(reader, "TowerUpgrades", upgrade.towerUpgrades);
        upgrade.hasWeaponUpgrades = TryReadObjects(reader, "WeaponUpgrades", upgrade.weaponUpgrades);
        // A later upgrade of the same name replaces the earlier one whole.
        (*upgrades)[name] = std::move(upgrade);
    }
    // The reader still points into the local elements array, which ends with this call.
    reader.Reset();
    return upgrades.release();
}

tUpgradeMap *CUpgradeFactory::Instantiate(tUpgradeMap *info)
{
    return info == nullptr ? nullptr : new tUpgradeMap(*info);
}

const SUpgradeInfo *CUpgradeFactory::FindUpgrade(const std::string &fileName, const std::string &upgradeName)
{
    const tUpgradeMap *upgrades = GetInfo(fileName);
    if (upgrades == nullptr)
        return nullptr;
    const auto found = upgrades->find(upgradeName);
    // The result points into the map that GetInfo returned, so the caller must not delete it.
    return found == upgrades->end() ? nullptr : &found->second;
}
