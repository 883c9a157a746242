/*
 * Checks how the Setup sections of a stack of mode files fold into one SGameSetup. A test writes
 * its JSON into the fixture's scratch folder, then resolves a list of bare file names through a
 * factory that reads from that folder. Results are read either through the pointer ResolveStack
 * returns or through InstantiateTop, whose result the test owns. The cases cover defaults, merge
 * order, filtered entries and what survives a layer that fails halfway.
 */
#include "Game/Definitions/Factories/GameSetupFactory.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Tests write under this prefix but resolve by bare name, so it has to match the folder the
// factory itself looks in.
const std::string kModes = "Assets/JSON/GameModeDefinitions/";

class CGameSetupFactoryTest : public testing::Test
{
protected:
    // Only file access is supplied. The folder is declared before the factory, so it is built
    // first and destroyed last.
    CGameSetupFactoryTest() { m_factory.Equip(nullptr, nullptr, m_folder.FileIO()); }

    void WriteMode(const std::string &name, const std::string &text) const { m_folder.Write(kModes + name, text); }

    CDefinitionFolder m_folder;
    CGameSetupFactory m_factory;
};

TEST_F(CGameSetupFactoryTest, FilesWithoutSetupGiveTheDefaults)
{
    WriteMode("A.mode", R"({"Rules": {"TargetRound": 3}})");

    // Both layers are the same file, which has a Rules section but no Setup, so neither may
    // disturb the defaults.
    m_factory.ResolveStack({"A.mode", "A.mode"});
    std::unique_ptr<SGameSetup> setup(m_factory.InstantiateTop());

    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->health, 150);
    EXPECT_EQ(setup->money, 650.0f);
    EXPECT_EQ(setup->moneyModifier, 1.0f);
    EXPECT_EQ(setup->startRound, 10);
    EXPECT_TRUE(setup->roundFiles.empty());
    EXPECT_TRUE(setup->inventory.empty());
    EXPECT_TRUE(setup->towers.empty());
}

TEST_F(CGameSetupFactoryTest, LaterLayersComeFirstInTheListsAndLastInThePlacements)
{
    // Health is set only here and Money only in Two.mode, so each must survive the layer that
    // leaves it out.
    WriteMode("One.mode", R"({"Setup": {"Health": 100, "RoundFiles": ["A", "B"],
        "Inventory": [{"Type": "RodaReraru", "Amount": 1}],
        "Towers": [{"Type": "RodaReraru", "Position": [1, 2.5], "Upgrades": [1, 0]}]}})");
    WriteMode("Two.mode", R"({"Setup": {"Money": 900, "RoundFiles": ["C"],
        "Inventory": [{"Type": "ZadiDaviv", "Amount": 2}],
        "Towers": [{"Type": "ZadiDaviv", "Position": [3, 4], "Upgrades": [0, 2]}]}})");

    m_factory.ResolveStack({"One.mode", "Two.mode"});
    std::unique_ptr<SGameSetup> setup(m_factory.InstantiateTop());

    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->health, 100);
    EXPECT_EQ(setup->money, 900.0f);
    // The later layer's block goes in front while the order inside each block stays: ["A", "B"]
    // then ["C"] gives C, A, B.
    EXPECT_EQ(setup->roundFiles, (std::vector<std::string> {"C", "A", "B"}));
    ASSERT_EQ(setup->inventory.size(), 2u);
    EXPECT_EQ(setup->inventory[0].type, FlagNames::TowerType::kZadiDaviv);
    EXPECT_EQ(setup->inventory[1].type, FlagNames::TowerType::kRodaReraru);
    ASSERT_EQ(setup->towers.size(), 2u);
    // Placements grow at the end instead, so the first layer's tower keeps index 0.
    EXPECT_EQ(setup->towers[0].type, "RodaReraru");
    EXPECT_EQ(setup->towers[0].position, (std::vector<double> {1.0, 2.5}));
    EXPECT_EQ(setup->towers[1].upgrades, (std::vector<std::uint32_t> {0, 2}));
}

TEST_F(CGameSetupFactoryTest, InventoryAmountsAreNeverNegativeAndNeedBothKeys)
{
    // Of three entries one survives: -3 is raised to 0, and the entries lacking Amount or Type are
    // dropped.
    WriteMode("A.mode", R"({"Setup": {"Inventory": [{"Type": "RodaReraru", "Amount": -3},
        {"Type": "ZadiDaviv"}, {"Amount": 4}]}})");

    // This pointer is only read and never deleted here, unlike the InstantiateTop results held in
    // a unique_ptr.
    SGameSetup *setup = m_factory.ResolveStack({"A.mode"});

    ASSERT_NE(setup, nullptr);
    ASSERT_EQ(setup->inventory.size(), 1u);
    EXPECT_EQ(setup->inventory[0].type, FlagNames::TowerType::kRodaReraru);
    EXPECT_EQ(setup->inventory[0].amount, 0);
}

TEST_F(CGameSetupFactoryTest, ABadPlacementStopsTheLayerButKeepsEarlierPlacements)
{
    WriteMode("A.mode", R"({"Setup": {"RoundFiles": ["A"]}})");
    // The second position holds a string, so the first tower stays, the valid third one is never
    // placed and this layer's RoundFiles is not taken. Health, already read, remains 7.
    WriteMode("B.mode", R"({"Setup": {"Health": 7,
        "Towers": [{"Type": "RodaReraru", "Position": [1, 2], "Upgrades": [0, 0]},
                   {"Type": "ZadiDaviv", "Position": ["x", 2], "Upgrades": [0, 0]},
                   {"Type": "SniperRaziri", "Position": [5, 6], "Upgrades": [0, 0]}],
        "RoundFiles": ["B"]}})");
    // Upgrades are unsigned, so -1 is refused and this layer adds no tower.
    WriteMode("C.mode", R"({"Setup": {"Towers": [{"Type": "IceTower", "Position": [1, 1], "Upgrades": [-1, 0]}]}})");
    CLogCapture log;

    SGameSetup *setup = m_factory.ResolveStack({"A.mode", "B.mode", "C.mode"});

    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->health, 7);
    ASSERT_EQ(setup->towers.size(), 1u);
    EXPECT_EQ(setup->towers[0].type, "RodaReraru");
    EXPECT_EQ(setup->roundFiles, (std::vector<std::string> {"A"}));
    // The count is exact, so one message more or fewer fails the test and prints the captured
    // text.
    EXPECT_EQ(log.Size(), 3u) << log.Text();
}

TEST_F(CGameSetupFactoryTest, InstantiatingNothingIsLoggedAndGivesNull)
{
    CLogCapture log;

    // No stack has been resolved, so there is no top to copy; the call must report that and return
    // null.
    EXPECT_EQ(m_factory.InstantiateTop(), nullptr);
    EXPECT_TRUE(log.Contains("Instantiate given NULL pointer"));
}
}
