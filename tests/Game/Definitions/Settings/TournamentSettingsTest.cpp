/*
 * Drives the static tournament settings through one table of JSON sections and checks what each
 * section leaves behind. Each row gives a section, the result ReadFromSKU must return for it and a
 * check that looks at the settings afterwards. The text is parsed into an object, the settings go
 * back to their defaults, the section is read, and then the check runs. The settings are shared by
 * the whole process, so a missing reset would let one row's values show up in the next row's
 * expectations.
 */
#include "Game/Definitions/Settings/TournamentSettings.h"

#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Tournament::ERole;
using Tournament::Settings;
using Tournament::tUpdateIntervals;

json_spirit::mObject TournamentSection(const std::string &text)
{
    // The type is asked for only once the text has parsed. A typing mistake in a row therefore
    // throws with the offending text instead of passing as an empty section.
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        throw std::invalid_argument(text);
    // Returned by value, since the object belongs to the local value and ends with it. An mObject
    // is a map sorted by key, so the order of keys in a row's text does not reach ReadFromSKU.
    return value.get_obj();
}

class TournamentSettings : public ::testing::Test
{
protected:
    // Reset on both sides of a test: before it against values left by earlier tests in the
    // process, after it so that later tests find the defaults.
    void SetUp() override { Settings::Reset(); }
    void TearDown() override { Settings::Reset(); }
};

TEST_F(TournamentSettings, ASectionReplacesTheKeysItCarriesAndStopsAtAMistypedOne)
{
    struct SCase
    {
        const char *name;
        const char *section;
        // What ReadFromSKU must return. It depends on the values and not just on a key being
        // present: after a reset {"enabled": true} gives true and {"enabled": false} gives false.
        bool changed;
        // Needs no captures, because the settings it reads are static.
        std::function<void()> check;
    };
    const std::vector<SCase> cases {
        {"only enabled", R"({"enabled": true})", true,
         [] {
             EXPECT_TRUE(Settings::enabled);
             // This and the two lines below are defaults, which a section without those keys must
             // leave alone.
             EXPECT_EQ(Settings::expiry, 604800000u);
             EXPECT_TRUE(Settings::creation_club_only);
             EXPECT_EQ(Settings::tournaments_disabled_title, "Tournaments Unavailable");
         }},
        {"a text expiry stops the read there",
         R"({"enabled": true, "creation_enabled": true, "creation_club_only": false, "expiry": "soon",
             "join_cutoff": 9, "tournaments_disabled_title": "Closed"})",
         true,
         [] {
             // The three flags are taken before the text expiry ends the read. The expiry itself
             // and the keys after it keep their defaults, so join_cutoff stays 5000 although the
             // section says 9. What was already taken is not rolled back, hence the true result.
             EXPECT_TRUE(Settings::enabled);
             EXPECT_TRUE(Settings::creation_enabled);
             EXPECT_FALSE(Settings::creation_club_only);
             EXPECT_EQ(Settings::expiry, 604800000u);
             EXPECT_EQ(Settings::join_cutoff, 5000u);
             EXPECT_EQ(Settings::tournaments_disabled_title, "Tournaments Unavailable");
         }},
        {"rates: a later element overrides, a role not named keeps its rate",
         R"({"pubsub_update_rates": [{"Viewer": 12}, {"Viewer": 20, "Player": 4}]})", true,
         [] {
             // Viewer appears in two elements, 12 and then 20, and the later one wins. Creator
             // appears in none and keeps 5.
             EXPECT_EQ(Settings::GetUpdateRate(ERole::Viewer), 20.0f);
             EXPECT_EQ(Settings::GetUpdateRate(ERole::Player), 4.0f);
             EXPECT_EQ(Settings::GetUpdateRate(ERole::Creator), 5.0f);
         }},
        {"service periods below five seconds are held there",
         R"({"server_time_update_interval": 0, "inbox_update_interval": -1,
             "open_leaderboard_update_interval": 0.01})",
         true,
         [] {
             // The inputs 0, -1 and 0.01 cover zero, negative and small positive periods; all
             // three end at the same floor.
             EXPECT_EQ(Settings::server_time_update_interval, Settings::kLeastServicePollSeconds);
             EXPECT_EQ(Settings::inbox_update_interval, Settings::kLeastServicePollSeconds);
             EXPECT_EQ(Settings::open_leaderboard_update_interval, Settings::kLeastServicePollSeconds);
         }},
        {"a period read before a mistyped key is held too",
         R"({"server_time_update_interval": 0, "inbox_update_interval": "often"})", true,
         [] { EXPECT_EQ(Settings::server_time_update_interval, Settings::kLeastServicePollSeconds); }},
        {"no rates keep the rates", R"({"enabled": false})", false,
         [] { EXPECT_EQ(Settings::GetUpdateRate(ERole::Viewer), 30.0f); }},
        {"an interval table is held largest first",
         R"({"qxopen_live_area_update_interval": [{"interval": 1000, "value": 5}, {"interval": 60000, "value": 9}]})",
         true,
         [] {
             // The section lists 1000 before 60000, so this order shows that the read sorts the
             // rows.
             EXPECT_EQ(Settings::qxopen_live_area_update_interval,
                       (tUpdateIntervals {{60000, 9.0f}, {1000, 5.0f}}));
             // 70000 is past the 60000 row and gets 9. 2000 falls short of 60000 but is past 1000
             // and gets 5. 10 is below both rows and takes the value of the last one, also 5.
             EXPECT_EQ(Settings::GetIntervalValue(Settings::qxopen_live_area_update_interval, 70000), 9.0f);
             EXPECT_EQ(Settings::GetIntervalValue(Settings::qxopen_live_area_update_interval, 2000), 5.0f);
             EXPECT_EQ(Settings::GetIntervalValue(Settings::qxopen_live_area_update_interval, 10), 5.0f);
         }},
        {"zero and empty rates and intervals give one second, never a request every frame",
         R"({"pubsub_update_rates": [{"Viewer": 0}], "qxopen_background_update_interval": [],
             "qxopen_staging_area_update_interval": [{"interval": 10, "value": 0}]})",
         true,
         [] {
             EXPECT_EQ(Settings::GetUpdateRate(ERole::Viewer), 1.0f);
             // An empty list does not empty the table: a row is still there after the read.
             EXPECT_EQ(Settings::qxopen_background_update_interval, (tUpdateIntervals {{3600000, 120.0f}}));
             // 5 lies below the only row, so that row's value of 0 is the candidate, and it comes
             // out as 1. The next line gets the same 1 from a table with no rows.
             EXPECT_EQ(Settings::GetIntervalValue(Settings::qxopen_staging_area_update_interval, 5), 1.0f);
             EXPECT_EQ(Settings::GetIntervalValue(tUpdateIntervals(), 5), 1.0f);
         }},
        {"service senders keep only ids of the allowed form",
         R"({"service_senders": ["relay-1", "bad id", "", "admin:tools"]})", true,
         [] { EXPECT_EQ(Settings::service_senders, (std::vector<std::string> {"relay-1", "admin:tools"})); }},
        {"the later keys read", R"({"time_to_force_open_tournament": 7, "qxopen_show_countdown_time_seconds": 60})",
         true,
         [] {
             EXPECT_EQ(Settings::time_to_force_open_tournament, 7u);
             EXPECT_EQ(Settings::qxopen_show_countdown_time_seconds, 60u);
         }},
    };
    for (const SCase &c : cases)
    {
        // The checks run inside lambdas shared by no name of their own; the trace puts the row's
        // name on a failure there.
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each row needs its own reset.
        Settings::Reset();
        EXPECT_EQ(Settings::ReadFromSKU(TournamentSection(c.section), nullptr), c.changed);
        c.check();
    }
}
} // namespace
