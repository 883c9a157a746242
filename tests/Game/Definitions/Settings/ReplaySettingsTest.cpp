/*
 * Checks the replay settings: their defaults, how a JSON section overwrites them, and which pacing
 * values are turned down. The settings are static, so the fixture and the case loops reset them
 * before each read that expects defaults. Two kinds of bad input are kept apart: a value of the
 * wrong type ends the read at that key, while a value out of range is logged and leaves the old
 * one in place.
 */
#include "Game/Definitions/Settings/ReplaySettings.h"

#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using ReplayValues = Replays::Settings;

// Throws on a bad text, so a mistake in a test's own JSON ends the test instead of passing as an
// empty section. The type is looked at only once parsing has succeeded.
json_spirit::mObject ReplaySection(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        throw std::invalid_argument(text);
    return value.get_obj();
}

// Resets on both sides: before a test so that it starts from the defaults, and after it so that
// its values do not reach other tests in the process.
class ReplaySettings : public ::testing::Test
{
protected:
    void SetUp() override { ReplayValues::Reset(); }
    void TearDown() override { ReplayValues::Reset(); }
};

TEST_F(ReplaySettings, DefaultsAreTheBuiltInValues)
{
    EXPECT_FALSE(ReplayValues::frontend_enabled);
    EXPECT_TRUE(ReplayValues::show_open_tournaments);
    EXPECT_EQ(ReplayValues::replay_limit, 100);
    // 1,800,000 ms is 30 minutes.
    EXPECT_EQ(ReplayValues::max_age_live_ms, 1800000u);
    // 28 days in milliseconds: 28 * 86,400,000 = 2,419,200,000. That is above the signed 32-bit
    // maximum of 2,147,483,647, so the setting must not become a signed 32-bit integer.
    EXPECT_EQ(ReplayValues::max_age_default_ms, 2419200000u);
    EXPECT_EQ(ReplayValues::min_prestige, 1000);
    EXPECT_EQ(ReplayValues::num_watches_per_ad, 2u);
    EXPECT_EQ(ReplayValues::sharing_uri_base, "vorntv://watch/");
    EXPECT_TRUE(ReplayValues::compatible_matchmaking_versions.empty());
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(ReplayValues::vtv_reset_description.rfind("Due to the changes", 0), 0u);
    EXPECT_FLOAT_EQ(ReplayValues::max_speed, 20.0f);
    EXPECT_FLOAT_EQ(ReplayValues::max_delta_time, 0.25f);
    EXPECT_FLOAT_EQ(ReplayValues::view_watch_time, 30.0f);
}

TEST_F(ReplaySettings, ASectionStoresTheKeysItCarriesAndStopsAtAMistypedOne)
{
    struct SCase
    {
        const char *name;
        const char *section;
        bool changed;
        // A function rather than a table of values, because the settings differ in type and have
        // to be read after the section has been applied.
        std::function<void()> check;
    };
    const std::vector<SCase> cases{
        {"an empty section changes nothing while the version list is already empty", "{}", false,
         [] { EXPECT_EQ(ReplayValues::replay_limit, 100); }},
        {"every kind of key",
         R"({"frontend_enabled": true, "show_open_tournaments": false, "replay_limit": 25,
             "max_age_live_ms": 5, "max_age_default_ms": 7, "min_prestige": -3, "like_cooldown_s": 2.5,
             "num_watches_per_ad": 0, "sharing_text": "Watch", "compatible_matchmaking_versions": ["1.2", "1.3"],
             "vtv_reset_title": "Reset", "max_speed": 4.0, "max_delta_time": 0.5})",
         true,
         []
         {
             EXPECT_TRUE(ReplayValues::frontend_enabled);
             EXPECT_FALSE(ReplayValues::show_open_tournaments);
             EXPECT_EQ(ReplayValues::replay_limit, 25);
             EXPECT_EQ(ReplayValues::max_age_live_ms, 5u);
             EXPECT_EQ(ReplayValues::max_age_default_ms, 7u);
             // This key is signed and takes a negative value, unlike the unsigned ages below,
             // where -1 stops the read.
             EXPECT_EQ(ReplayValues::min_prestige, -3);
             EXPECT_FLOAT_EQ(ReplayValues::like_cooldown_s, 2.5f);
             EXPECT_EQ(ReplayValues::num_watches_per_ad, 0u);
             EXPECT_EQ(ReplayValues::sharing_text, "Watch");
             EXPECT_EQ(ReplayValues::compatible_matchmaking_versions, (std::vector<std::string>{"1.2", "1.3"}));
             EXPECT_EQ(ReplayValues::vtv_reset_title, "Reset");
             EXPECT_FLOAT_EQ(ReplayValues::max_speed, 4.0f);
             EXPECT_FLOAT_EQ(ReplayValues::max_delta_time, 0.5f);
         }},
        {"a text max_speed stops the read there",
         R"({"replay_limit": 3, "fast_threshold": 2.0, "max_speed": "fast", "max_delta_time": 0.5})", true,
         []
         {
             // Stored before the read reached max_speed, so it stays and makes the result true.
             // The max_delta_time of 0.5 comes after the stop and keeps its default of 0.25.
             EXPECT_EQ(ReplayValues::replay_limit, 3);
             EXPECT_FLOAT_EQ(ReplayValues::fast_threshold, 2.0f);
             EXPECT_FLOAT_EQ(ReplayValues::max_speed, 20.0f);
             EXPECT_FLOAT_EQ(ReplayValues::max_delta_time, 0.25f);
         }},
        {"a negative limit of an unsigned key stops the read there",
         R"({"max_age_live_ms": -1, "max_age_trending_ms": 9})", false,
         []
         {
             EXPECT_EQ(ReplayValues::max_age_live_ms, 1800000u);
             // The 9 in the section is not reached, so the default of one day, 86,400,000 ms,
             // remains. Nothing was stored before the stop either, hence the expected false.
             EXPECT_EQ(ReplayValues::max_age_trending_ms, 86400000u);
         }},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test and not once per case, so without this reset a case would see
        // the values left by the one before it.
        ReplayValues::Reset();
        EXPECT_EQ(ReplayValues::ReadFromSKU(ReplaySection(c.section), nullptr), c.changed);
        c.check();
    }
}

TEST_F(ReplaySettings, TheVersionListFollowsTheSectionAndASecondReadingChangesNothing)
{
    const json_spirit::mObject withVersions = ReplaySection(R"({"compatible_matchmaking_versions": ["2.0"]})");
    EXPECT_TRUE(ReplayValues::ReadFromSKU(withVersions, nullptr));
    // The list already holds "2.0", and an equal list is no change.
    EXPECT_FALSE(ReplayValues::ReadFromSKU(withVersions, nullptr));
    // Absent, the list empties: a change only because it held something.
    EXPECT_TRUE(ReplayValues::ReadFromSKU(ReplaySection("{}"), nullptr));
    EXPECT_TRUE(ReplayValues::compatible_matchmaking_versions.empty());
    EXPECT_FALSE(ReplayValues::ReadFromSKU(ReplaySection("{}"), nullptr));
}

// Values that would stall playback or make it NaN keep the previous value and log.
TEST_F(ReplaySettings, PacingValuesThatWouldStallPlaybackAreRefused)
{
    struct SCase
    {
        const char *key;
        double value;
        // Points at the static setting itself, so reading through it after the pass shows the
        // value that was kept.
        float *setting;
    };
    // The limits differ by key. Zero is refused for slow_threshold and max_delta_time, and
    // max_speed is refused even at 0.5, whereas the last three names in the table are tried only
    // with negative numbers.
    const std::vector<SCase> cases{
        {"slow_threshold", 0.0, &ReplayValues::slow_threshold},
        {"slow_threshold", -1.0, &ReplayValues::slow_threshold},
        {"max_speed", 0.0, &ReplayValues::max_speed},
        {"max_speed", 0.5, &ReplayValues::max_speed},
        {"max_speed", -4.0, &ReplayValues::max_speed},
        {"max_delta_time", 0.0, &ReplayValues::max_delta_time},
        {"max_delta_time", -0.1, &ReplayValues::max_delta_time},
        {"fast_threshold", -2.0, &ReplayValues::fast_threshold},
        {"stall_fraction", -0.5, &ReplayValues::stall_fraction},
        {"like_cooldown_s", -1.0, &ReplayValues::like_cooldown_s},
        {"max_delta_time", 1e300, &ReplayValues::max_delta_time}, // not finite once a float
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        ReplayValues::Reset();
        // Taken after the reset, so this is the default the refused value has to leave untouched.
        const float before = *c.setting;
        json_spirit::mObject section;
        section[c.key] = c.value;
        CLogCapture log;
        // False because the only key in the section was refused and nothing changed.
        EXPECT_FALSE(ReplayValues::ReadFromSKU(section, nullptr));
        EXPECT_EQ(*c.setting, before);
        EXPECT_NE(log.Text().find(std::string("Replay setting '") + c.key + "' refused"), std::string::npos);
    }
    // The counterpart to the refusals: a small positive slow_threshold and a max_speed of exactly
    // 1 are accepted, which puts the lower limit for max_speed above 0.5 and no higher than 1.
    json_spirit::mObject accepted;
    accepted["slow_threshold"] = 0.25;
    accepted["max_speed"] = 1.0;
    EXPECT_TRUE(ReplayValues::ReadFromSKU(accepted, nullptr));
    EXPECT_FLOAT_EQ(ReplayValues::slow_threshold, 0.25f);
    EXPECT_FLOAT_EQ(ReplayValues::max_speed, 1.0f);
}
} // namespace
