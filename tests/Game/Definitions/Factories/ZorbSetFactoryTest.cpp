/*
 * Checks how a Zorb set file fills its record and how a set flag leads back to the file that
 * defines it. The fixture hands the factory a folder of its own, and a test writes a set there
 * before looking it up by file name.
 */
#include "Game/Definitions/Factories/ZorbSetFactory.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class CZorbSetFactoryTest : public testing::Test
{
protected:
    CZorbSetFactoryTest() { m_factory.Equip(nullptr, nullptr, m_folder.FileIO()); }

    void WriteSet(const std::string &name, const std::string &text) const
    {
        m_folder.Write(std::string(kZorbSetFolder) + name, text);
    }

    // Built before the factory and destroyed after it, since the factory reads through it.
    CDefinitionFolder m_folder;
    CZorbSetFactory m_factory;
};

TEST_F(CZorbSetFactoryTest, EveryKeyIsRead)
{
    WriteSet("VAROGroup1.zorbset", R"({"Type": "VAROGroup1", "ZorbType": "VARO", "Quantity": 2, "Interval": 1.5,
        "Cost": 1500, "IncomeChange": -2.5, "UnlockRound": 20})");

    const SZorbSetInfo *set = m_factory.GetInfo("VAROGroup1.zorbset");

    ASSERT_NE(set, nullptr);
    // The set type is a flag taken from the name's place in its table, here bit 21.
    EXPECT_EQ(set->type, 1u << 21);
    EXPECT_EQ(set->zorbType, FlagNames::ZorbType::kVARO);
    EXPECT_EQ(set->quantity, 2);
    EXPECT_EQ(set->interval, 1.5f);
    EXPECT_EQ(set->cost, 1500.0f);
    EXPECT_EQ(set->incomeChange, -2.5f);
    EXPECT_EQ(set->unlockRound, 20);
    // A set is plain data: even with a loaded record there is no object to instantiate.
    EXPECT_EQ(m_factory.Instantiate(m_factory.GetInfo("VAROGroup1.zorbset")), nullptr);
}

TEST_F(CZorbSetFactoryTest, ASetWithoutCostKeepsWhatCameBeforeIt)
{
    // Two faults with different outcomes. The unknown ZorbType is logged, gives 0 and lets reading
    // go on, so Quantity and Interval are stored. The absent Cost ends the reading, so
    // IncomeChange and UnlockRound stay at 0 although the text has them.
    WriteSet("RedGroup1.zorbset", R"({"Type": "RedGroup1", "ZorbType": "Nobody", "Quantity": 8, "Interval": 0.25,
        "IncomeChange": 1, "UnlockRound": 3})");
    CLogCapture log;

    const SZorbSetInfo *set = m_factory.GetInfo("RedGroup1.zorbset");

    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->type, 1u << 1);
    EXPECT_EQ(set->zorbType, 0u);
    EXPECT_EQ(set->quantity, 8);
    EXPECT_EQ(set->interval, 0.25f);
    EXPECT_EQ(set->cost, 0.0f);
    EXPECT_EQ(set->incomeChange, 0.0f);
    EXPECT_EQ(set->unlockRound, 0);
    EXPECT_TRUE(log.Contains("Unknown name \"Nobody\"")) << log.Text();
    EXPECT_TRUE(log.Contains("Cost")) << log.Text();
}

TEST_F(CZorbSetFactoryTest, TheHighestSetFlagNamesItsFile)
{
    WriteSet("VUVOGroup1.zorbset", R"({"Type": "VUVOGroup1", "ZorbType": "VUVO", "Quantity": 1, "Interval": 1,
        "Cost": 9000, "IncomeChange": 0, "UnlockRound": 30})");

    // Bit 25 gives the name VUVOGroup1, and with the extension added that is the key GetInfo
    // expects.
    const std::string name = m_factory.FlagToString(FlagNames::kZorbSetTable_ZorbSetType, 1u << 25) + ".zorbset";
    const SZorbSetInfo *set = m_factory.GetInfo(name);

    EXPECT_EQ(name, "VUVOGroup1.zorbset");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->type, 1u << 25);
}
}
