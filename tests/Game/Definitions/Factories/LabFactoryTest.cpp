/*
 * Checks how a lab definition becomes an SLabInfo with its upgrades and their tower modifiers.
 * Most cases parse JSON text and pass the object straight to the factory, so they need no files;
 * the last one reads a lab by name from the source tree. Each test links a CTowerFactory before
 * asking for a lab. A key that fails ends the reading, and the lab comes back with what was read
 * up to then.
 */
#include "Game/Definitions/Factories/LabFactory.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TowerFactory.h"

#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
// Throws on text that does not parse, so a typo in a test's JSON cannot pass for a result of the
// factory. The text must hold an object, since get_obj throws on other kinds of value.
json_spirit::mObject LabObject(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        throw std::invalid_argument(text);
    return value.get_obj();
}

TEST(LabFactory, ALabReadsItsUpgradesInOrder)
{
    // Declared before the lab factory, so it outlives the factory that is given its address.
    CTowerFactory towers;
    CLabFactory factory;
    factory.SetTowerFactory(&towers);
    const SLabInfo *lab = factory.GetInfo(LabObject(R"({"Name": "L", "Description": "D", "Icon": "I",
        "LevelGateway": [3, 8], "Upgrades": [{"Description": "first", "FactoryData": {"Level": 1}},
        {"Description": "second", "TowerModifier": {"Modifier": {"Cost": [0.9, 0]}}}]})"),
                                          "L.lab");
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->name, "L");
    EXPECT_EQ(lab->description, "D");
    EXPECT_EQ(lab->icon, "I");
    EXPECT_EQ(lab->levelGateway, (std::vector<std::uint32_t> {3, 8}));
    ASSERT_EQ(lab->upgrades.size(), 2u);
    EXPECT_EQ(lab->upgrades[0].description, "first");
    // FactoryData is kept as raw JSON rather than turned into fields, so it is queried by key.
    EXPECT_EQ(lab->upgrades[0].factoryData.at("Level").get_int(), 1);
    EXPECT_FALSE(lab->upgrades[0].hasTowerModifier);
    EXPECT_TRUE(lab->upgrades[1].hasTowerModifier);
    EXPECT_TRUE(lab->upgrades[1].factoryData.empty());
    // Without a TowerModifier the upgrade still carries one, whose Cost pair is {1, 0}; the second
    // upgrade replaces that with {0.9, 0}.
    EXPECT_EQ(lab->upgrades[0].towerModifier.m_stats[CTowerStatModifier::kStat_Cost],
              (CTowerStatModifier::SStatPair {1.0f, 0.0f}));
    EXPECT_EQ(lab->upgrades[1].towerModifier.m_stats[CTowerStatModifier::kStat_Cost],
              (CTowerStatModifier::SStatPair {0.9f, 0.0f}));
    // Instantiate gives null even for a valid lab; labs are used through the pointer from GetInfo.
    // The cast is needed because that pointer is const.
    EXPECT_EQ(factory.Instantiate(const_cast<SLabInfo *>(lab)), nullptr);
}

TEST(LabFactory, AFailingKeyIsLoggedAndTheLabKeptPartial)
{
    struct Case
    {
        const char *definition;
        const char *logged;
        std::size_t upgrades;
    };
    // Case one lacks Icon, so its valid gateway and upgrade are never read. In case two "two"
    // fails the gateway list and the 1 before it is not kept. In cases three and four the second
    // upgrade fails, leaving one; in case four its Description was fine, yet an upgrade is added
    // only when complete.
    const Case cases[] = {
        {R"({"Name": "L", "Description": "D", "LevelGateway": [1], "Upgrades": [{"Description": "u"}]})", "Icon", 0},
        {R"({"Name": "L", "Description": "D", "Icon": "I", "LevelGateway": [1, "two"], "Upgrades": []})",
         "LevelGateway", 0},
        {R"({"Name": "L", "Description": "D", "Icon": "I", "LevelGateway": [], "Upgrades": [{"Description": "u"},
            {"FactoryData": {}}]})",
         "Description", 1},
        {R"({"Name": "L", "Description": "D", "Icon": "I", "LevelGateway": [], "Upgrades": [{"Description": "u"},
            {"Description": "v", "TowerModifier": {"ActiveTowerRequirement": {"TowerType": "ZadiDaviv"}}}]})",
         "NumRequired", 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.definition);
        CTowerFactory towers;
        CLabFactory factory;
        factory.SetTowerFactory(&towers);
        // A fresh capture per case, so a message from an earlier case cannot satisfy this one.
        CLogCapture log;
        const SLabInfo *lab = factory.GetInfo(LabObject(c.definition), "L.lab");
        ASSERT_NE(lab, nullptr);
        EXPECT_EQ(lab->name, "L");
        EXPECT_EQ(lab->description, "D");
        // Holds for different reasons: the list is not reached in case one, fails in case two and
        // is written empty in the others.
        EXPECT_TRUE(lab->levelGateway.empty());
        EXPECT_EQ(lab->upgrades.size(), c.upgrades);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}
}

namespace
{
TEST(LabFactory, TheProgramsLabReadsThroughItsFolder)
{
    const CDefinitionFolder scratch; // keeps the file access's own folders out of the home folder
    CDesktopFileIO fileIO("zgtest", QF_SOURCE_DIR);
    CTowerFactory towers;
    CLabFactory factory;
    factory.Equip(nullptr, nullptr, &fileIO);
    factory.SetTowerFactory(&towers);
    CLogCapture log;
    // Only the file name is passed; the factory adds the folder, which is why it needs file access
    // here.
    const SLabInfo *lab = factory.GetInfo("SharperDarts.lab");
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->name, "Sharper Darts");
    EXPECT_EQ(lab->levelGateway, (std::vector<std::uint32_t> {3, 8}));
    ASSERT_EQ(lab->upgrades.size(), 2u);
    EXPECT_FALSE(lab->upgrades[0].hasTowerModifier);
    EXPECT_TRUE(lab->upgrades[1].hasTowerModifier);
    EXPECT_EQ(lab->upgrades[1].towerModifier.m_requiredTowerType, FlagNames::TowerType::kRodaReraru);
    EXPECT_EQ(lab->upgrades[1].towerModifier.m_requiredCount, 1);
    // The shipped lab must read without a single message, so a warning fails the test even when
    // the values match.
    EXPECT_TRUE(log.Empty()) << log.Text();
}
}
