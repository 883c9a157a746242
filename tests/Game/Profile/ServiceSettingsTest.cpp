/*
 * Feeds small JSON sections to the guild and ladder settings readers and checks the stored values
 * as well as the returned changed flag. The settings are static and outlive a case, so each case
 * writes its starting values before it reads. Both tests put the settings back at their end, which
 * keeps the order of tests from mattering.
 */
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/LadderSettings.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ServiceSettingsTests
{
// Text that parses to something other than an object gives an empty section. A failed parse is
// recorded as a failure but does not stop the test.
json_spirit::mObject ServiceSection(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value));
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

// Each case reads over a clan setting of 50 and a ladder multiplier of 3.
TEST(ServiceSettings, OnlyWholeNumbersInRangeAreKept)
{
    struct Case
    {
        const char *text;
        bool changed;
        std::uint32_t perKey;
        std::int64_t multiplier;
    };
    // The bounds are inclusive: 0 and 1000000 are stored for the clan setting, while -1 and
    // 1000001 leave the 50 in place. For the multiplier 1 to 1000 is the range, so 0 and 1001
    // leave the 3. The quoted "60" and 2.5 are not whole numbers and count as no change.
    const Case cases[] = {
        {"{}", false, 50, 3},
        {"{\"MedallionsPerKey\": 50, \"ScoreMultiplier\": 3}", false, 50, 3},
        {"{\"MedallionsPerKey\": 0, \"ScoreMultiplier\": 1000}", true, 0, 1000},
        {"{\"MedallionsPerKey\": 1000000}", true, 1000000, 3},
        {"{\"MedallionsPerKey\": -1, \"ScoreMultiplier\": -5}", false, 50, 3},
        {"{\"MedallionsPerKey\": 1000001, \"ScoreMultiplier\": 1001}", false, 50, 3},
        {"{\"MedallionsPerKey\": \"60\", \"ScoreMultiplier\": 2.5}", false, 50, 3},
        {"{\"MedallionsPerKey\": 9223372036854775807}", false, 50, 3},
        {"{\"ScoreMultiplier\": 0}", false, 50, 3},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        NGuild::SSettings::SetMedallionsPerKey(50);
        NLadder::SSettings::iScoreMultiplier = 3;
        const json_spirit::mObject section = ServiceSection(c.text);
        // Both results are taken before they are joined, because calling the readers inside the ||
        // would skip the ladder read whenever the clan read returned true.
        const bool clan = NGuild::SSettings::ReadFromSKU(section, nullptr);
        const bool ladder = NLadder::SSettings::ReadFromSKU(section, nullptr);
        EXPECT_EQ(clan || ladder, c.changed);
        EXPECT_EQ(NGuild::SSettings::GetMedallionsPerKey(), c.perKey);
        EXPECT_EQ(NLadder::SSettings::iScoreMultiplier, c.multiplier);
    }
    NGuild::SSettings::SetMedallionsPerKey(0);
    NLadder::SSettings::Reset();
}
// The clans switch starts off; only a bool changes it.
TEST(ServiceSettings, TheClansSwitchTakesOnlyTrueOrFalse)
{
    EXPECT_FALSE(NGuild::SSettings::IsEnabled());
    struct Case
    {
        const char *text;
        bool before;
        bool changed;
        bool after;
    };
    // The changed flag compares with the value before the read: true over true reports false.
    const Case cases[] = {
        {"{}", false, false, false},
        {"{\"Enabled\": true}", false, true, true},
        {"{\"Enabled\": false}", true, true, false},
        {"{\"Enabled\": true}", true, false, true},
        {"{\"Enabled\": 1}", false, false, false},
        {"{\"Enabled\": \"true\"}", true, false, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        NGuild::SSettings::SetEnabled(c.before);
        EXPECT_EQ(NGuild::SSettings::ReadFromSKU(ServiceSection(c.text), nullptr), c.changed);
        EXPECT_EQ(NGuild::SSettings::IsEnabled(), c.after);
    }
    // The check at the top of this test needs the switch off, so a repeated run in the same
    // process depends on this line.
    NGuild::SSettings::SetEnabled(false);
}
} // namespace ServiceSettingsTests
