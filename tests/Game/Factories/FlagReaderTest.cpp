/*
 * Checks how FlagReader turns names in a JSON object into a number by means of the weapon
 * factory's tables. The fixture's Read parses a text, points the property reader at it and returns
 * the value read from "Types"; tests that need another key or the TryRead form set up the same
 * members themselves. Results and captured log lines are checked together, because an unknown name
 * does not throw.
 */
#include "Game/Factories/FlagReader.h"

#include "Game/Factories/FlagTables.h"
#include "Game/Factories/WeaponFactory.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
json_spirit::mObject Object(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        throw std::invalid_argument(text);
    return value.get_obj();
}

class CFlagReaderTest : public testing::Test
{
protected:
    std::uint64_t Read(const std::string &text, std::uint64_t start = 0)
    {
        // Kept in a member because the reader holds only a pointer to it, and the reader outlives
        // this call.
        m_definition = Object(text);
        m_reader.properties = &m_definition;
        std::uint64_t value = start;
        FlagReader::Read(m_reader, "Types", value, m_weapons, FlagNames::kWeaponTable_DamageType);
        return value;
    }

    CWeaponFactory m_weapons;
    JSON_PropertyReader m_reader;
    json_spirit::mObject m_definition;
};

TEST_F(CFlagReaderTest, NamesAreOredIntoAClearedValue)
{
    CLogCapture log;

    // The start value 0xF000 shares no bits with the result, so getting 2 | 64 = 66 proves that
    // the old bits were cleared first.
    EXPECT_EQ(Read(R"({"Types": ["Fire", "Ice"]})", 0xF000), 2u | 64u);
    // A single string is accepted in place of a list.
    EXPECT_EQ(Read(R"({"Types": "Foam"})"), 256u);
    EXPECT_TRUE(log.Empty()) << log.Text();
}

TEST_F(CFlagReaderTest, UnknownNamesAreLogged)
{
    CLogCapture log;

    // Names are case-sensitive: "fire" and "Lava" add nothing, and the known "Fire" still counts
    // as 2.
    EXPECT_EQ(Read(R"({"Types": ["Fire", "fire", "Lava"]})"), 2u);

    EXPECT_TRUE(log.Contains("Unknown name \"fire\" for \"Types\" (table 1)")) << log.Text();
    EXPECT_TRUE(log.Contains("Unknown name \"Lava\" for \"Types\" (table 1)"));
}

TEST_F(CFlagReaderTest, AnUnknownIndexNameIsLoggedThoughItReadsAsZero)
{
    m_definition = Object(R"({"Type": "Projectil"})");
    m_reader.properties = &m_definition;
    // Starts at a value other than 0, so the 0 below shows that the read wrote to it.
    std::uint64_t value = 5;
    CLogCapture log;

    // True because the key is there; the return value does not say whether the name was known.
    EXPECT_TRUE(FlagReader::TryRead(m_reader, "Type", value, m_weapons, FlagNames::kWeaponTable_TaskType));

    EXPECT_EQ(value, 0u);
    EXPECT_EQ(log.Count("Unknown name \"Projectil\""), 1u) << log.Text();
}

TEST_F(CFlagReaderTest, MissingAndMistypedKeys)
{
    m_definition = Object(R"({"Number": 3})");
    m_reader.properties = &m_definition;
    std::uint64_t value = 7;

    EXPECT_FALSE(FlagReader::TryRead(m_reader, "Types", value, m_weapons, FlagNames::kWeaponTable_DamageType));
    // A missing key leaves the caller's value alone in the Try form, whereas Read throws for the
    // same key.
    EXPECT_EQ(value, 7u);
    EXPECT_THROW(FlagReader::Read(m_reader, "Types", value, m_weapons, FlagNames::kWeaponTable_DamageType),
                 JSON_PropertyException);
    // Here the key exists but holds a number, which is reported by a different exception than an
    // absent key.
    EXPECT_THROW(FlagReader::Read(m_reader, "Number", value, m_weapons, FlagNames::kWeaponTable_DamageType),
                 JSON_IncompatibleTypeException);
}
}
