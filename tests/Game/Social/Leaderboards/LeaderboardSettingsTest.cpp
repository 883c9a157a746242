/*
 * Feeds JSON sections to the static leaderboard settings and checks what ReadFromSKU returns,
 * changes and leaves alone. A value of the wrong type refuses the whole section, while a format
 * text with unsuitable placeholders is logged and skipped on its own. The settings are shared by
 * the whole process, so every case starts from Reset and both tests end with it.
 */
#include "Game/Social/Leaderboards/LeaderboardSettings.h"

#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

namespace LeaderboardSettingsTests
{
using NLeaderboard::SSettings;

json_spirit::mObject Section(const std::string &text)
{
    // get_obj throws when the text is not a JSON object, so a mistyped section ends the test.
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value));
    return value.get_obj();
}

TEST(LeaderboardSettings, ASectionAppliesWholeOrNotAtAll)
{
    struct Case
    {
        const char *what;
        const char *section;
        // The expected return value. It is separate from initialised: an empty section counts as
        // read but changes nothing.
        bool changed;
        bool initialised;
        std::int64_t minimum;
        const char *delayButton;
    };
    const Case cases[] = {
        {"no keys", "{}", false, true, 1, "Starts in %s"},
        {"the minimum score alone", R"({"minimum_score": 5})", true, true, 5, "Starts in %s"},
        {"only the country override", R"({"countryCodeOverride": "GB"})", false, true, 1, "Starts in %s"},
        {"a number for a format", R"({"minimum_score": 7, "string_format_default_button": "Done in %s",
           "string_format_delay_button": 3, "start_delay_hours": 2})",
         false, false, 1, "Starts in %s"},
        {"a text for the delay after good values", R"({"minimum_score": 9, "leaderboard_template": "T:{{EPOCH_WEEK}}",
           "start_delay_hours": "two"})",
         false, false, 1, "Starts in %s"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SSettings::Reset();
        EXPECT_EQ(SSettings::ReadFromSKU(Section(c.section)), c.changed);
        EXPECT_EQ(SSettings::bInitialised, c.initialised);
        EXPECT_EQ(SSettings::iMinimumScore, c.minimum);
        EXPECT_EQ(SSettings::sDelayButtonFormat, c.delayButton);
        // A refused section changes nothing at all.
        EXPECT_EQ(SSettings::sDefaultButtonFormat, "Ends in %s");
        // The refused rows put a good minimum_score of 7 or 9 ahead of the bad value, so these
        // checks fail if values are applied while reading.
        if (!c.initialised)
        {
            EXPECT_EQ(SSettings::iStartDelay, 0);
            EXPECT_EQ(SSettings::sLeaderboardTemplate, SSettings::kLeaderboardTemplate);
        }
    }
    SSettings::Reset();
}

TEST(LeaderboardSettings, DelayHoursAndFormatsThatDoNotTakeOneText)
{
    SSettings::Reset();
    CLogCapture log;
    EXPECT_TRUE(SSettings::ReadFromSKU(Section(R"({"start_delay_hours": 2, "string_format_delay_screen": "%s%n",
        "string_format_default_button_short": "%d", "leaderboard_template": "T:{{EPOCH_WEEK}}"})")));
    // Hours become milliseconds: 2 * 3600000 = 7200000.
    EXPECT_EQ(SSettings::iStartDelay, 7200000);
    // "%s%n" asks for more than one text and "%d" for a number, so both formats keep their
    // defaults and each leaves one log line, two in all.
    EXPECT_EQ(SSettings::sDelayScreenFormat, "Leaderboard starts in %s");
    EXPECT_EQ(SSettings::sDefaultButtonFormatShort, "Ends: %s");
    EXPECT_EQ(SSettings::sLeaderboardTemplate, "T:{{EPOCH_WEEK}}");
    EXPECT_EQ(log.Size(), 2u) << log.Text();
    // A negative delay is taken as 0 and does not refuse the section; with no Reset before it, it
    // also replaces the 7200000.
    EXPECT_TRUE(SSettings::ReadFromSKU(Section(R"({"start_delay_hours": -1})")));
    EXPECT_EQ(SSettings::iStartDelay, 0);
    SSettings::Reset();
}
} // namespace LeaderboardSettingsTests
