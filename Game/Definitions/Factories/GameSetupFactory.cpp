/*
 * Lays one definition's "Setup" section over a copy of the base record and hands out copies of
 * finished records. Create reads the plain values itself and passes the two object arrays to
 * ReadInventory and ReadTowers. All three share m_propertyReader, so whoever moves it to another
 * object or array must aim it again before the next key is read. Inventory and round files go in
 * front of what the base holds, while towers go behind it.
 */
#include "Game/Definitions/Factories/GameSetupFactory.h"

#include "Game/Definitions/Factories/ArrayReader.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Platform/Shared/DebugStream.h"

SGameSetup *CGameSetupFactory::Create(const json_spirit::mObject &definition)
{
    auto *setup = m_pBaseRecord == nullptr ? new SGameSetup : new SGameSetup(*m_pBaseRecord);
    JSON_PropertyReader &reader = m_propertyReader;
    reader.Reset();
    try
    {
        reader.properties = &definition;
        json_spirit::mObject section;
        if (!reader.TryRead("Setup", section))
        {
            reader.Reset();
            return setup;
        }
        reader.Reset();
        // The reader holds only a pointer, so section has to live as long as keys are read from
        // it.
        reader.properties = &section;
        reader.TryRead("Health", setup->health);
        reader.TryRead("StartRound", setup->startRound);
        reader.TryRead("Money", setup->money);
        reader.TryRead("MoneyModifier", setup->moneyModifier);
        json_spirit::mArray elements;
        if (reader.TryRead("Inventory", elements))
            ReadInventory(elements, *setup);
        // ReadInventory walks its elements with this same reader, so it must be aimed at the
        // section again before "Towers" is looked up.
        reader.Reset();
        reader.properties = &section;
        if (reader.TryRead("Towers", elements))
            ReadTowers(elements, *setup);
        reader.Reset();
        reader.properties = &section;
        std::vector<std::string> roundFiles;
        // With {"a"} in the base and {"b", "c"} in this layer, the result is {"b", "c", "a"}.
        if (reader.TryRead("RoundFiles", roundFiles))
            setup->roundFiles.insert(setup->roundFiles.begin(), roundFiles.begin(), roundFiles.end());
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
    }
    // Also reached after an error; section is gone by now, and the member reader must not keep
    // pointing at it.
    reader.Reset();
    return setup;
}

void CGameSetupFactory::ReadInventory(const json_spirit::mArray &elements, SGameSetup &setup)
{
    JSON_PropertyReader &reader = m_propertyReader;
    // Gathered apart from the setup, so that an exception in the middle of the array skips the
    // insert below and leaves the base's inventory as it was.
    std::vector<SGameSetup::STypeAmount> collected;
    ArrayReader::ForEachObject(reader, elements, [&](const json_spirit::mObject &) {
        std::string type;
        std::int32_t amount = 0;
        // An element without either key is passed over, and the walk goes on with the next one.
        if (!reader.TryRead("Type", type) || !reader.TryRead("Amount", amount))
            return;
        const std::uint64_t bit = TypeNames::Bit(TypeNames::Towers(), type, "Inventory");
        // A negative amount is stored as 0; the entry itself stays in the list.
        collected.push_back({bit, amount < 0 ? 0 : amount});
    });
    setup.inventory.insert(setup.inventory.begin(), collected.begin(), collected.end());
}

void CGameSetupFactory::ReadTowers(const json_spirit::mArray &elements, SGameSetup &setup)
{
    JSON_PropertyReader &reader = m_propertyReader;
    ArrayReader::ForEachObject(reader, elements, [&](const json_spirit::mObject &) {
        STowerPlacement placement;
        json_spirit::mArray position;
        json_spirit::mArray upgrades;
        reader.Read("Type", placement.type);
        reader.Read("Position", position);
        reader.Read("Upgrades", upgrades);
        // Both arrays are local copies by now, so the reader can leave the element's object and
        // read them by index.
        reader.Reset();
        reader.propertyArray = &position;
        for (int index = 0; index < static_cast<int>(position.size()); ++index)
        {
            double coordinate = 0.0;
            reader.Read(index, coordinate);
            placement.position.push_back(coordinate);
        }
        reader.propertyArray = &upgrades;
        for (int index = 0; index < static_cast<int>(upgrades.size()); ++index)
        {
            std::uint32_t count = 0;
            reader.Read(index, count);
            placement.upgrades.push_back(count);
        }
        setup.towers.push_back(std::move(placement));
    });
}

SGameSetup *CGameSetupFactory::Instantiate(SGameSetup *info)
{
    if (info == nullptr)
    {
        QX_PRINT("Instantiate given NULL pointer");
        return nullptr;
    }
    return new SGameSetup(*info);
}
