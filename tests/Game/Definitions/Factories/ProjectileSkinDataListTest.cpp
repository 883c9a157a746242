/*
 * Builds projectile and tower skin lists from JSON folders and checks how several skins are merged
 * into one. The fixture writes four small skins, loads them once in its constructor and keeps the
 * log of that build for the tests. The merge takes an optional base and a list of skin ids,
 * applied from left to right, and returns a new object that the caller must delete. A last test
 * runs the same merge on the program's own tower skins and looks for the resulting sprite on disk.
 */
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"

#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace skin_list_test
{
class CProjectileSkinDataListTest : public testing::Test
{
protected:
    CProjectileSkinDataListTest()
    {
        // Bad is listed last and has a string where a map entry must be an object, so the three
        // good skins load and that one is dropped.
        m_folder.Write("Skins/CacheList.json", R"({"Files": ["Base.json", "Gold.json", "Neon.json", "Bad.json"]})");
        m_folder.Write("Skins/Base.json", R"({"ID": "Base", "Group": "Darts", "Cost": 10, "MedallionCost": 2,
            "Tags": ["a", "b"], "ProjectileMap": {"dart": {"Prefix": "p_", "Name": "dart_gold", "Location": "tex"}}})");
        m_folder.Write("Skins/Gold.json", R"({"ID": "Gold", "ProjectileMap": {"tack": {"Name": "tack_gold"}},
            "TowerMap": {"roda.json": {"Prefix": "gold_", "Name": "roda.json", "Location": "Assets/JSON/TowerSprites/"}}})");
        m_folder.Write("Skins/Neon.json", R"({"ID": "Neon", "Group": "Darts",
            "TowerMap": {"roda.json": {"Prefix": "neon_", "Name": "glow.json", "Location": "elsewhere/"}}})");
        m_folder.Write("Skins/Bad.json", R"({"ID": "Bad", "TowerMap": {"roda.json": "not an object"}})");
        CLogCapture log;
        m_list.BuildFromFolderData("Skins/", m_folder.FileIO());
        // The capture ends with the constructor, so its text is copied for the test that looks for
        // the message about Bad.
        m_buildLog = log.Text();
    }

    CDefinitionFolder m_folder;
    CProjectileSkinDataList m_list;
    std::string m_buildLog;
};

TEST_F(CProjectileSkinDataListTest, ReadsSkinsKeyedByIdAndSkipsBrokenOnes)
{
    EXPECT_EQ(m_list.GetCount(), 3u);
    EXPECT_NE(m_buildLog.find("roda.json"), std::string::npos) << m_buildLog;
    const SProjectileSkinInfo *base = m_list.GetInfo("Base", true);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->cost, 10u);
    EXPECT_EQ(base->medallionCost, 2u);
    EXPECT_EQ(base->tags, (std::vector<std::string> {"a", "b"}));
    ASSERT_EQ(base->projectileMap.count("dart"), 1u);
    EXPECT_EQ(base->projectileMap.at("dart").location, "tex");
    // The tack entry gives just a name; its prefix stays empty and the skin is still accepted.
    EXPECT_EQ(m_list.GetInfo("Gold", true)->projectileMap.at("tack").prefix, "");
    EXPECT_FALSE(m_list.HasInfo("Bad"));
}

TEST_F(CProjectileSkinDataListTest, CombinesMapsInOrder)
{
    // With no base and no ids the result is still an object, not null, which is why it can be read
    // without a check.
    const std::unique_ptr<SProjectileSkinInfo> empty(m_list.BuildCombinedSkinData(nullptr, {}));
    EXPECT_TRUE(empty->id.empty());
    EXPECT_TRUE(empty->projectileMap.empty());
    EXPECT_TRUE(empty->towerMap.empty());

    // Two skins on one key: the second skin's name with the first skin's prefix and location.
    const std::unique_ptr<SProjectileSkinInfo> both(m_list.BuildCombinedSkinData(nullptr, {"Gold", "", "Neon", "Gold"}));
    // Traced through the list: Gold sets prefix, name and location, the empty id is skipped, Neon
    // changes the name to glow.json, and the second Gold changes it back to roda.json. Prefix and
    // location stay as the first Gold set them.
    ASSERT_EQ(both->towerMap.size(), 1u);
    const SSkinMapEntry &entry = both->towerMap.at("roda.json");
    EXPECT_EQ(entry.prefix, "gold_");
    EXPECT_EQ(entry.name, "roda.json");
    EXPECT_EQ(entry.location, "Assets/JSON/TowerSprites/");
    const std::unique_ptr<SProjectileSkinInfo> reversed(m_list.BuildCombinedSkinData(nullptr, {"Neon", "Gold"}));
    // The order decides the result: Neon comes first and gives the prefix, Gold comes last and
    // gives the name.
    EXPECT_EQ(reversed->towerMap.at("roda.json").prefix, "neon_");
    EXPECT_EQ(reversed->towerMap.at("roda.json").name, "roda.json");

    // The base's own fields and projectile map stay; the skin adds its key.
    SProjectileSkinInfo projectiles = *m_list.GetInfo("Base", true);
    CLogCapture log;
    // An unknown id is logged and passed over, so Gold is still applied after it. The base is a
    // local copy on the stack, so the merge must return an object of its own for the unique_ptr to
    // delete.
    const std::unique_ptr<SProjectileSkinInfo> combined(
        m_list.BuildCombinedSkinData(&projectiles, {"Missing", "Gold"}));
    EXPECT_TRUE(log.Contains("Missing skin info for Missing")) << log.Text();
    EXPECT_EQ(combined->id, "Base");
    EXPECT_EQ(combined->projectileMap.size(), 2u);
    EXPECT_EQ(combined->projectileMap.at("dart").name, "dart_gold");
    EXPECT_EQ(combined->projectileMap.at("tack").name, "tack_gold");
}

TEST_F(CProjectileSkinDataListTest, SkinsInGroup)
{
    const auto darts = m_list.GetSkinsInGroup("Darts");
    ASSERT_EQ(darts.size(), 2u);
    EXPECT_EQ(darts[0]->id, "Base");
    EXPECT_EQ(darts[1]->id, "Neon");
    const auto ungrouped = m_list.GetSkinsInGroup("");
    ASSERT_EQ(ungrouped.size(), 1u);
    // Gold has no Group key, so it is found under the empty group name.
    EXPECT_EQ(ungrouped[0]->id, "Gold");
    // Group names are compared with their case, so "darts" does not match "Darts".
    EXPECT_TRUE(m_list.GetSkinsInGroup("darts").empty());
}

// The program's two tower skins map the same tower sprite: combined, they name a sprite file that exists.
TEST(ProjectileSkinDataListTree, TowerSkinsCombineToAnExistingSprite)
{
    const CDefinitionFolder environment; // keeps the file access's own folders out of the home folder
    CDesktopFileIO fileIO("zgtest", QF_SOURCE_DIR);
    CProjectileSkinDataList towerSkins;
    CLogCapture log;

    ASSERT_TRUE(towerSkins.BuildFromFolderData(kTowerSkinFolder, &fileIO));
    const std::unique_ptr<SProjectileSkinInfo> combined(
        towerSkins.BuildCombinedSkinData(nullptr, {"GoldThrower", "NeonThrower"}));

    EXPECT_TRUE(log.Empty()) << log.Text();
    EXPECT_EQ(towerSkins.GetCount(), 2u);
    ASSERT_EQ(combined->towerMap.size(), 1u);
    // Reading the first element needs a map that is not empty, which the size assertion above
    // ensures.
    const auto &[key, entry] = *combined->towerMap.begin();
    EXPECT_EQ(key, "roda_reraru_00.json");
    EXPECT_EQ(entry.prefix + entry.name, "roda_reraru_00_neon.json");
    // Location, prefix and name are joined with no separator between them, so the location has to
    // end in a slash.
    EXPECT_TRUE(std::filesystem::exists(std::string(QF_SOURCE_DIR) + "/" + entry.location + entry.prefix + entry.name));
}
}
