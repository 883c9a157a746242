/*
 * Checks how upgrade definitions in JSON become a map from upgrade name to SUpgradeInfo, and how
 * lookups by file and name behave. The first tests hand parsed text straight to Create or GetInfo,
 * so they need no files; the later ones equip the factory with a file source and go through
 * GetInfo and FindUpgrade. The last test reads the program's own definitions and compares each
 * upgrade file with the tower that lists its names.
 */
#include "Game/Definitions/Factories/UpgradeFactory.h"

#include "Game/Definitions/Factories/TowerFactory.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/DefinitionFolder.h"
#include "Support/TempFolder.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace upgrade_factory_test
{
// Returns a copy because the parsed value is local. A failed read is only recorded, and get_obj
// then throws if the value is not an object, so every text passed in must have an object at its
// root.
json_spirit::mObject Parse(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value.get_obj();
}

TEST(CUpgradeFactoryTest, PresenceFlagsFollowTheKeysNotTheirContents)
{
    CUpgradeFactory factory;
    const std::unique_ptr<tUpgradeMap> upgrades(factory.Create(Parse(R"({"Upgrades": [
        {"Name": "Nothing"},
        {"Name": "Empty", "TowerUpgrade": {}, "WeaponUpgrades": []},
        {"Name": "Planes", "IsAircraftUpgrade": true, "TowerUpgrades": [{"Replace": {"AircraftSpeed": 5}}],
         "WeaponUpgrade": {"SlotIndex": 1}}]})")));

    // Fatal, so a wrong count ends the test before the at() calls below, which throw on a missing
    // name.
    ASSERT_EQ(upgrades->size(), 3u);
    const SUpgradeInfo &nothing = upgrades->at("Nothing");
    EXPECT_FALSE(nothing.hasTowerUpgrade || nothing.hasTowerUpgrades || nothing.hasWeaponUpgrade ||
                 nothing.hasWeaponUpgrades || nothing.isAircraftUpgrade);
    const SUpgradeInfo &empty = upgrades->at("Empty");
    // An empty object or array still sets its flag. The flag is what tells "TowerUpgrade": {} from
    // a missing key, as the contents are empty in both cases.
    EXPECT_TRUE(empty.hasTowerUpgrade);
    EXPECT_TRUE(empty.hasWeaponUpgrades);
    // The singular and plural keys have separate flags: "WeaponUpgrades" alone leaves this one
    // false.
    EXPECT_FALSE(empty.hasWeaponUpgrade);
    EXPECT_TRUE(empty.weaponUpgrades.empty());
    const SUpgradeInfo &planes = upgrades->at("Planes");
    EXPECT_TRUE(planes.isAircraftUpgrade);
    // Must stop the test on failure, since indexing element 0 of an empty vector is undefined.
    ASSERT_EQ(planes.towerUpgrades.size(), 1u);
    EXPECT_EQ(planes.towerUpgrades[0].at("Replace").get_obj().at("AircraftSpeed").get_int(), 5);
    EXPECT_EQ(planes.weaponUpgrade.at("SlotIndex").get_int(), 1);
}

TEST(CUpgradeFactoryTest, ALaterUpgradeOfTheSameNameReplacesTheEarlierWhole)
{
    CUpgradeFactory factory;
    const std::unique_ptr<tUpgradeMap> upgrades(factory.Create(Parse(R"({"Upgrades": [
        {"Name": "Twice", "TowerUpgrade": {"EnableSlot": 1}, "IsAircraftUpgrade": true},
        {"Name": "Twice", "WeaponUpgrade": {"SlotIndex": 2}}]})")));

    ASSERT_EQ(upgrades->size(), 1u);
    const SUpgradeInfo &twice = upgrades->at("Twice");
    // Only the first entry had "TowerUpgrade" and "IsAircraftUpgrade". Were the two entries
    // merged, this flag and the next would still be true.
    EXPECT_FALSE(twice.hasTowerUpgrade);
    EXPECT_FALSE(twice.isAircraftUpgrade);
    EXPECT_TRUE(twice.hasWeaponUpgrade);
}

TEST(CUpgradeFactoryTest, FilesThatCannotBeReadRaiseAndAreNotCached)
{
    const struct
    {
        const char *text;
        // The property the exception must name. A bad array element is reported under the array's
        // key: [{}, 3] gives "TowerUpgrades", and [5] gives "Upgrades".
        const char *key;
        // True when the key is present with the wrong type, false when a required key is absent.
        bool typeError;
    } cases[] = {{R"({"TowerUpgrades": []})", "Upgrades", false},
                 {R"({"Upgrades": [{"TowerUpgrade": {}}]})", "Name", false},
                 {R"({"Upgrades": [{"Name": "A", "TowerUpgrades": 3}]})", "TowerUpgrades", true},
                 {R"({"Upgrades": [{"Name": "A", "TowerUpgrades": [{}, 3]}]})", "TowerUpgrades", true},
                 {R"({"Upgrades": [{"Name": "A", "WeaponUpgrade": [1]}]})", "WeaponUpgrade", true},
                 {R"({"Upgrades": [{"Name": 7}]})", "Name", true},
                 {R"({"Upgrades": [5]})", "Upgrades", true}};
    for (const auto &test : cases)
    {
        SCOPED_TRACE(test.text);
        // A new factory per case, so the cache check at the end of the loop sees only what this
        // text left behind.
        CUpgradeFactory factory;
        try
        {
            factory.GetInfo(Parse(test.text), "Bad.upgrades");
            ADD_FAILURE() << "no exception";
        }
        catch (const JSON_IncompatibleTypeException &error)
        {
            // Handlers are tried in order, so an exception matching both types is counted here as
            // a type error.
            EXPECT_TRUE(test.typeError);
            EXPECT_EQ(error.propertyName, test.key);
        }
        catch (const JSON_PropertyException &error)
        {
            EXPECT_FALSE(test.typeError);
            EXPECT_EQ(error.propertyName, test.key);
        }
        EXPECT_TRUE(factory.GetCache()->records.empty());
    }
}

TEST(CUpgradeFactoryTest, FindUpgradeByFileAndName)
{
    // Declared before the factory, so the file IO the factory points to outlives it.
    CDefinitionFolder folder;
    folder.Write(std::string(kUpgradeDefinitionFolder) + "Tower.upgrades",
                 R"({"Upgrades": [{"Name": "One", "IsAircraftUpgrade": true}]})");
    folder.Write(std::string(kUpgradeDefinitionFolder) + "None.upgrades", R"({"Upgrades": []})");
    CUpgradeFactory factory;
    factory.Equip(nullptr, nullptr, folder.FileIO());

    const SUpgradeInfo *one = factory.FindUpgrade("Tower.upgrades", "One");
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->isAircraftUpgrade);
    // The same address shows that the second lookup returns the cached entry instead of building
    // another.
    EXPECT_EQ(factory.FindUpgrade("Tower.upgrades", "One"), one);
    EXPECT_EQ(factory.FindUpgrade("Tower.upgrades", ""), nullptr);
    EXPECT_EQ(factory.FindUpgrade("Tower.upgrades", "Two"), nullptr);
    // An empty "Upgrades" list is valid and gives an empty map, not null.
    ASSERT_NE(factory.GetInfo("None.upgrades"), nullptr);
    EXPECT_TRUE(factory.GetInfo("None.upgrades")->empty());
    // Names that would leave the folder are refused before any file is read.
    EXPECT_EQ(factory.FindUpgrade("../Tower.upgrades", "One"), nullptr);
    EXPECT_EQ(factory.FindUpgrade("Tower.json", "One"), nullptr);
    // The caller owns this map and frees it here, unlike the pointers from GetInfo and
    // FindUpgrade, which stay with the factory.
    const std::unique_ptr<tUpgradeMap> copy(factory.InstantiateByName("Tower.upgrades"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), 1u);
}

// The upgrade files of the program: every upgrade a tower lists is described, and the file reads cleanly.
TEST(CUpgradeFactoryTest, TheDefinitionTreeDescribesEveryListedUpgrade)
{
    CTempFolder home;
    // Both variables are set before the file IO is constructed, so a data or cache path it takes
    // from them lies in the temporary folder.
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    CDesktopFileIO fileIO("zgtest", QF_SOURCE_DIR);
    CUpgradeFactory upgrades;
    upgrades.Equip(nullptr, nullptr, &fileIO);
    CTowerFactory towers;
    towers.Equip(nullptr, nullptr, &fileIO);

    const tUpgradeMap *roda = upgrades.GetInfo("RodaReraru.upgrades");
    const STowerInfo *rodaTower = towers.GetInfo("RodaReraru.tower");
    ASSERT_NE(roda, nullptr);
    ASSERT_NE(rodaTower, nullptr);
    // The loop below only proves that listed names exist. The count also catches a repeated name:
    // a later entry replaces the earlier one, so eight entries with one duplicate would leave
    // seven.
    EXPECT_EQ(roda->size(), 8u);
    for (const auto &path : rodaTower->upgrades)
        for (const std::string &name : path)
            EXPECT_EQ(roda->count(name), 1u) << name;
    // Every upgrade of the helipad acts on its aircraft.
    const tUpgradeMap *zozi = upgrades.GetInfo("ZoziRavud.upgrades");
    const STowerInfo *zoziTower = towers.GetInfo("ZoziRavud.tower");
    ASSERT_NE(zozi, nullptr);
    ASSERT_NE(zoziTower, nullptr);
    EXPECT_EQ(zozi->size(), 8u);
    for (const auto &path : zoziTower->upgrades)
        for (const std::string &name : path)
            EXPECT_EQ(zozi->count(name), 1u) << name;
    // Walks the map itself, so an upgrade that the tower does not list is checked too.
    for (const auto &[name, upgrade] : *zozi)
        EXPECT_TRUE(upgrade.isAircraftUpgrade) << name;
}
}
