/*
 * Translates between names and numbers through tables registered by id, and checks what comes back
 * when a name, value or table is unknown. A flag table gives entry n the value 1 << n, while an
 * index table gives it n itself. The fixture fills four tables before each test and captures the
 * log, since several failures show only as a message beside a neutral return value.
 */
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The position in each array decides the value, so reordering the names changes the expected
// results: RodaReraru at position 1 is flag 2, and Submerged at position 10 is flag 1024.
const std::string kTowerTypes[] = {"TestTower", "RodaReraru", "ZadiDaviv", "SniperRaziri"};
const std::string kTaskTypes[] = {"Projectile", "MultiFire", "Damage"};
const std::string kTargeting[] = {"First", "Last", "Close", "Strong", "AnyInRange", "Any",
                                  "ManualActive", "ManualPassive", "Arc", "None", "Submerged"};

class FlagStringConvertorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        convertor.AddTable(0, kTowerTypes, 4, CFlagStringConvertor::kFlagTable);
        convertor.AddTable(2, kTaskTypes, 3, CFlagStringConvertor::kIndexTable);
        convertor.AddTable(5, kTargeting, 11, CFlagStringConvertor::kFlagTable);

        // This vector is gone when SetUp returns, so later look-ups work only if the table holds
        // its own copies of the names. Entries 64 to 69 have no bit in a 64-bit value.
        std::vector<std::string> effects;
        for (int i = 0; i < 70; ++i)
            effects.push_back("Effect" + std::to_string(i));
        convertor.AddTable(1, effects.data(), static_cast<std::uint32_t>(effects.size()),
                           CFlagStringConvertor::kFlagTable);
    }

    // Declared before the convertor, so it exists first and is destroyed after it.
    CLogCapture output;
    CFlagStringConvertor convertor;
};
}

TEST_F(FlagStringConvertorTest, StringToFlag_FlagAndIndexTables)
{
    struct Case
    {
        std::uint32_t table;
        const char *name;
        std::uint64_t expected;
    };
    // Zero has two meanings in an index table: Projectile is entry 0, and an unknown name gives 0
    // as well. GetCategoryHasString tells them apart. Names are case-sensitive.
    const Case cases[] = {
        {0, "RodaReraru", 2},       {0, "TestTower", 1},  {0, "rodareraru", 0},       {0, "", 0},
        {2, "Projectile", 0},       {2, "Damage", 2},     {2, "Unknown", 0},          {1, "Effect33", 1ull << 33},
        {1, "Effect63", 1ull << 63}, {5, "Submerged", 1024},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convertor.StringToFlag(c.table, c.name), c.expected);
    }
    // Unknown names give 0 without a message, unlike a name whose bit does not fit.
    EXPECT_TRUE(output.Empty());
}

TEST_F(FlagStringConvertorTest, StringToFlag_NameBeyondBit63IsReportedAsZero)
{
    EXPECT_EQ(convertor.StringToFlag(1, "Effect64"), 0u);
    EXPECT_TRUE(output.Contains("Flag \"Effect64\" of category 1 lies beyond bit 63"));
}

TEST_F(FlagStringConvertorTest, FlagToString_HighestBitOrIndex)
{
    struct Case
    {
        std::uint32_t table;
        std::uint64_t value;
        const char *expected;
    };
    // In a flag table the highest set bit wins: 6 is binary 110, so bit 2 selects ZadiDaviv. Zero
    // has no bit set and is INVALID there, but in an index table it is the first entry.
    const Case cases[] = {
        {0, 6, "ZadiDaviv"},      {0, 0, "INVALID"},   {5, 1ull << 60, "INVALID"}, {0, 1, "TestTower"},
        {2, 3, "INVALID"},        {2, 2, "Damage"},    {2, 0, "Projectile"},       {1, 1ull << 63, "Effect63"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(convertor.FlagToString(c.table, c.value), c.expected);
    }
}

TEST_F(FlagStringConvertorTest, MissingTable_AssertsAndGivesEmptyResults)
{
    EXPECT_EQ(convertor.StringToFlag(0x1f, "TestTower"), 0u);
    EXPECT_TRUE(output.Contains("CFlagStringConvertor: No category of index 1f has been loaded"));
    // A missing table gives an empty string, whereas an unknown value in an existing table gives
    // INVALID.
    EXPECT_EQ(convertor.FlagToString(0x1f, 1), "");
    EXPECT_EQ(convertor.GetCategoryPtr(0x1f), nullptr);

    // Clearing first makes sure the next message comes from GetCategoryHasString. It prints the id
    // in decimal, 31, where StringToFlag printed 1f.
    output.Clear();
    EXPECT_FALSE(convertor.GetCategoryHasString(31, "TestTower"));
    EXPECT_TRUE(output.Contains("No flag category found for id '31'."));
    EXPECT_EQ(convertor.GetCategoryPtr(31), nullptr) << "a failed look-up registers nothing";
}

TEST_F(FlagStringConvertorTest, AddTable_ReplacesExistingTable)
{
    const std::string replacement[] = {"A", "B"};
    // The replacement also switches the mode, so B at position 1 is now 1 and not the flag 2.
    convertor.AddTable(0, replacement, 2, CFlagStringConvertor::kIndexTable);
    EXPECT_EQ(convertor.StringToFlag(0, "B"), 1u);
    EXPECT_EQ(convertor.StringToFlag(0, "RodaReraru"), 0u);
    EXPECT_EQ(convertor.GetCategoryPtr(0)->mode, CFlagStringConvertor::kIndexTable);
    EXPECT_TRUE(convertor.GetCategoryHasString(0, "A"));
    EXPECT_FALSE(convertor.GetCategoryHasString(0, "a"));
}

TEST_F(FlagStringConvertorTest, ValidateState_ReportsEachEmptyTable)
{
    EXPECT_TRUE(convertor.ValidateState({{99, {}}}));
    EXPECT_TRUE(output.Empty());

    // A null array with count zero is accepted and registers an empty table. Two of them show that
    // validation goes on after the first one it finds.
    convertor.AddTable(7, nullptr, 0, CFlagStringConvertor::kFlagTable);
    convertor.AddTable(9, nullptr, 0, CFlagStringConvertor::kIndexTable);
    EXPECT_FALSE(convertor.ValidateState({}));
    EXPECT_TRUE(output.Contains("Empty category 7"));
    EXPECT_TRUE(output.Contains("Empty category 9"));
    EXPECT_EQ(convertor.StringToFlag(7, "x"), 0u);
}
