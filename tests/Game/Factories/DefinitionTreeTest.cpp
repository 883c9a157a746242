/*
 * Loads the real definition folders through the desktop file IO and checks that their contents
 * agree with the flag tables. The zorb test keeps the raw JSON objects by way of CObjectFactory,
 * then reads their keys with the tables of the zorb and weapon factories. The weapon test runs the
 * full CWeaponFactory and looks into the task trees it builds. In both, a captured log that stays
 * empty is the main sign of success. A factory must be equipped with the file IO before its list
 * is loaded.
 */
#include "Game/Factories/BaseFactory.h"
#include "Game/Factories/DefinitionName.h"
#include "Game/Factories/FlagTables.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Factories/ZorbFactory.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Keeps each definition object as it was read.
class CObjectFactory : public CBaseFactory<json_spirit::mObject, json_spirit::mObject>
{
public:
    explicit CObjectFactory(const std::string &folder) : CBaseFactory(nullptr, folder) {}

    json_spirit::mObject *Create(const json_spirit::mObject &definition) override
    {
        // A heap copy, so the record does not depend on the parsed document that the reference
        // comes from.
        return new json_spirit::mObject(definition);
    }
    json_spirit::mObject *Instantiate(json_spirit::mObject *info) override { return new json_spirit::mObject(*info); }
};

// The program's own definition folders, read from the source tree's assets as the game reads them.
class CDefinitionTreeTest : public testing::Test
{
protected:
    CDefinitionTreeTest()
    {
        // Both variables are pointed into the temporary folder before the file IO is built, which
        // keeps the test out of the user's own data and cache folders. The final 1 replaces a
        // value that is already set.
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", QF_SOURCE_DIR);
    }

    // Loads the folder's list; every listed file must load without a log line and carry the extension.
    std::unique_ptr<CObjectFactory> LoadFolder(const std::string &folder, const std::string &extension,
                                               std::size_t expectedCount)
    {
        auto factory = std::make_unique<CObjectFactory>(folder);
        factory->Equip(nullptr, nullptr, m_fileIO.get());
        // Starts after Equip, so only lines logged from the load onwards count.
        CLogCapture log;
        factory->LoadCacheList();
        EXPECT_TRUE(log.Empty()) << log.Text();
        // Without the count, an empty cache would pass, since the loop below would have nothing to
        // check. These are EXPECT checks because ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(factory->GetCache()->records.size(), expectedCount);
        for (const auto &[name, definition] : factory->GetCache()->records)
        {
            SCOPED_TRACE(name);
            EXPECT_TRUE(DefinitionName::IsSafe(name, extension));
            EXPECT_FALSE(definition->empty());
        }
        return factory;
    }

    // Declared before the file IO, so the folder is destroyed after it.
    CTempFolder m_folder;
    std::unique_ptr<CDesktopFileIO> m_fileIO;
};

TEST_F(CDefinitionTreeTest, ZorbDefinitionsLoadAndNameOnlyKnownFlags)
{
    // Seven files, matching the seven names in the loop below. A new zorb definition needs both
    // the count and the list changed.
    const std::unique_ptr<CObjectFactory> zorbs = LoadFolder("Assets/JSON/ZorbDefinitions/", ".zorb", 7);
    const CZorbFactory zorbTables;
    const CWeaponFactory weaponTables;
    for (const char *name : {"Red", "Blue", "Ceramic", "VARO", "Rainbow", "VUZ", "VUVO"})
    {
        SCOPED_TRACE(name);
        // Records are kept under the file name with its extension, so "Red" is looked up as
        // "Red.zorb".
        json_spirit::mObject *definition = zorbs->GetInfo(std::string(name) + ".zorb");
        ASSERT_NE(definition, nullptr);
        JSON_PropertyReader reader;
        // The reader only points at the cached object; the factory keeps owning it.
        reader.properties = definition;
        std::uint64_t type = 0;
        std::uint64_t flags = 0;
        std::vector<std::string> children;
        CLogCapture log;

        reader.ReadFlags("Type", type, &zorbTables, FlagNames::kZorbTable_ZorbType);
        // The value in flags is reused by three reads and never compared. They are here for the
        // log: a name that its table does not know would leave a line and fail the check below.
        reader.ReadFlags("StatusImmunity", flags, &zorbTables, FlagNames::kZorbTable_StatusEffect);
        reader.ReadFlags("DamageImmunity", flags, &weaponTables, FlagNames::kWeaponTable_DamageType);
        reader.TryReadFlags("DrawLayer", flags, &zorbTables, FlagNames::kZorbTable_ZorbDrawLayer);
        reader.Read("ChildZorbs", children);

        // A round trip: the name under "Type" becomes a number and the number a name again, which
        // must be the file's own stem. Red.zorb therefore has to name the type "Red".
        EXPECT_EQ(zorbTables.FlagToString(FlagNames::kZorbTable_ZorbType, type), name);
        EXPECT_TRUE(log.Empty()) << log.Text();
        // Children are looked up exactly as written, so each entry must match a cache key,
        // extension included.
        for (const std::string &child : children)
            EXPECT_EQ(zorbs->GetCache()->records.count(child), 1u) << child;
    }
}

TEST_F(CDefinitionTreeTest, WeaponDefinitionsLoadWithoutALogLine)
{
    CWeaponFactory weapons;
    weapons.Equip(nullptr, nullptr, m_fileIO.get());
    CLogCapture log;
    weapons.LoadCacheList();

    EXPECT_TRUE(log.Empty()) << log.Text();
    // One record for each row of the table below.
    EXPECT_EQ(weapons.GetCache()->records.size(), 6u);
    struct Case
    {
        const char *name;
        std::uint32_t firstTask;
        std::uint32_t movement; // kind of the first task's movement, 0 for none
    };
    const Case cases[] = {
        {"RodaReraru/Dart.weapon", FlagNames::TaskType::kProjectile, 1},
        {"RodaReraru/TripleDarts.weapon", FlagNames::TaskType::kMultiFire, 0},
        {"ZadiDaviv/Tacks.weapon", FlagNames::TaskType::kMultiFire, 0},
        {"ZoziRavudAircraft/Heli.weapon", FlagNames::TaskType::kProjectile, 8},
        {"Power/RedHotSpikes.weapon", FlagNames::TaskType::kProjectile, 0},
        {"TowerPower/Boost.weapon", FlagNames::TaskType::kTowerModifier, 0},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        const SWeaponInfo *info = weapons.GetInfo(test.name);
        // ASSERT here and on the next line, since the code below dereferences the record and takes
        // its first child.
        ASSERT_NE(info, nullptr);
        ASSERT_FALSE(info->taskTree->children.empty());
        // The tree's root only holds the top-level tasks; the weapon's first task is the root's
        // first child.
        const CWeaponTask &first = *info->taskTree->children[0]->task;
        EXPECT_EQ(first.m_typeIndex, test.firstTask);
        const CWeaponTaskMovement *movement = first.GetMovement();
        // A task without a movement is compared as 0. Dart must give kind 1 and Heli kind 8, while
        // RedHotSpikes, also a projectile, has none.
        EXPECT_EQ(movement == nullptr ? 0u : movement->GetKind(), test.movement);
    }
    // Asked by tower type and weapon type, the same record: the file is read once.
    EXPECT_EQ(weapons.GetWeaponInfo(FlagNames::TowerType::kRodaReraru, FlagNames::WeaponName::kTripleDarts),
              weapons.GetInfo("RodaReraru/TripleDarts.weapon"));
    // The lookup by the two types added no second record under another key.
    EXPECT_EQ(weapons.GetCache()->records.size(), 6u);
    EXPECT_TRUE(log.Empty()) << log.Text();
}
}
