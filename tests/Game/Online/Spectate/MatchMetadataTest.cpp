/*
 * Builds SMatchMetadata records from JSON texts and checks what each key turns into. The texts
 * pass through MetadataObject, which parses them, and then into the record's constructor, which
 * does the reading, the logging and the censoring. Three outcomes are kept apart: an absent key
 * leaves a default, a port out of range or an unreadable bracket position leaves a fallback value
 * and a log line, and a key of the wrong JSON type throws. A log capture or a profanity
 * configuration therefore has to be in place before the record is built.
 */
#include "Game/Online/Spectate/MatchMetadata.h"

#include "Support/LogCapture.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Throws std::invalid_argument with the text itself when it does not parse or its root is no
// object, so a mistake in a test's own JSON fails there instead of passing as an empty record.
json_spirit::mObject MetadataObject(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        throw std::invalid_argument(text);
    return value.get_obj();
}

TEST(MatchMetadata, TheDocumentsKeysBecomeTheRecord)
{
    struct SCase
    {
        const char *name;
        const char *metadata;
        // Takes the log as well as the record, because a refused value leaves only a default in
        // the record; the log line tells it from an absent key.
        std::function<void(const SMatchMetadata &, const CLogCapture &)> check;
    };
    const std::vector<SCase> cases{
        {"an empty object gives the defaults", "{}",
         [](const SMatchMetadata &m, const CLogCapture &log)
         {
             // Two of the defaults are not zero: round 1 and 650 money.
             EXPECT_EQ(m.starting_round, 1);
             EXPECT_FLOAT_EQ(m.starting_money, 650.0f);
             EXPECT_EQ(m.views, 0u);
             EXPECT_EQ(m.likes, 0u);
             EXPECT_EQ(m.duration, 0u);
             EXPECT_EQ(m.relay_server_port, 0);
             EXPECT_EQ(m.tournament_position, 0);
             EXPECT_TRUE(m.rules.empty());
             EXPECT_EQ(m.players[0].name, "PLAYER");
             EXPECT_EQ(m.players[1].name, "PLAYER");
             EXPECT_EQ(log.Count("Bad player name"), 2u) << log.Text();
         }},
        {"only a host", R"({"players": {"host": {"name": "Ann", "prestige": 1200, "loadout": ["Dart"],
                             "powers": ["Boost"], "hand": [4, 9]}}})",
         [](const SMatchMetadata &m, const CLogCapture &log)
         {
             EXPECT_EQ(m.players[0].name, "Ann");
             EXPECT_EQ(m.players[0].prestige, 1200);
             EXPECT_EQ(m.players[0].loadout, std::vector<std::string>{"Dart"});
             EXPECT_EQ(m.players[0].powers, std::vector<std::string>{"Boost"});
             // The extra parentheses keep the comma inside the braces from splitting the macro's
             // arguments.
             EXPECT_EQ(m.players[0].hand, (std::vector<std::uint32_t>{4, 9}));
             EXPECT_EQ(m.players[1].name, "PLAYER");
             EXPECT_EQ(log.Count("Bad player name"), 1u);
         }},
        {"rules keep their non-empty pieces in order", R"({"rules": "Speedy;;DoubleCash;"})",
         [](const SMatchMetadata &m, const CLogCapture &) {
             // Split at the semicolons the text gives "Speedy", "", "DoubleCash" and "". The two
             // empty pieces are dropped, the order stays.
             EXPECT_EQ(m.rules, (std::vector<std::string>{"Speedy", "DoubleCash"}));
         }},
        {"an empty rules text gives no rules", R"({"rules": ""})",
         [](const SMatchMetadata &m, const CLogCapture &) { EXPECT_TRUE(m.rules.empty()); }},
        {"a port in range", R"({"relay_server_ip": "10.0.0.2", "relay_server_port": 4464})",
         [](const SMatchMetadata &m, const CLogCapture &)
         {
             EXPECT_EQ(m.relay_server_ip, "10.0.0.2");
             EXPECT_EQ(m.relay_server_port, 4464);
         }},
        // Its low 16 bits would name port 4464: a port that does not fit is refused instead.
        {"port 70000 is refused", R"({"relay_server_port": 70000})",
         [](const SMatchMetadata &m, const CLogCapture &log)
         {
             EXPECT_EQ(m.relay_server_port, 0);
             EXPECT_EQ(log.Count("Relay port 70000 refused"), 1u) << log.Text();
         }},
        {"a negative port is refused", R"({"relay_server_port": -1})",
         [](const SMatchMetadata &m, const CLogCapture &log)
         {
             // Cut to 16 bits, -1 would read as 65535, which looks like a usable port. The field
             // keeps its default 0 instead.
             EXPECT_EQ(m.relay_server_port, 0);
             EXPECT_EQ(log.Count("Relay port -1 refused"), 1u);
         }},
        {"a bracket position gives its round",
         R"({"tournament_position": "{\"round\": 2, \"match\": 1, \"map\": 0, \"side\": 1}"})",
         [](const SMatchMetadata &m, const CLogCapture &) { EXPECT_EQ(m.tournament_position, 2); }},
        {"a position that is no JSON gives -1", R"({"tournament_position": "round two"})",
         [](const SMatchMetadata &m, const CLogCapture &log)
         {
             // The value is a string holding JSON of its own, parsed a second time. A failure
             // gives -1, which stays distinct from the 0 of an absent key, and does not throw.
             EXPECT_EQ(m.tournament_position, -1);
             EXPECT_EQ(log.Count("json_cpp parse failure"), 1u);
         }},
        {"every read key and the ignored ones",
         R"({"map": "Meadow", "match_game_mode_string": "Assault", "rules_icon": "r", "starting_round": 5,
             "starting_money": 900.5, "match_room_name": "Room", "match_room_crc": 4000000000, "match_room_icon": "i",
             "matchmaking_version": "1.2", "tournament_id": "t", "season_id": "s", "open_id": "o", "open_stage": 2,
             "stage_tournament_index": 3, "stage_group_size": 8, "views": 7, "likes": 6, "duration": 61000,
             "room_icon": "x", "visible": true, "guild_id": "g", "match_room_index": 9, "match_is_private": false,
             "match_game_mode": 0})",
         [](const SMatchMetadata &m, const CLogCapture &)
         {
             EXPECT_EQ(m.map, "Meadow");
             EXPECT_EQ(m.match_game_mode_string, "Assault");
             EXPECT_EQ(m.rules_icon, "r");
             EXPECT_EQ(m.starting_round, 5);
             EXPECT_FLOAT_EQ(m.starting_money, 900.5f);
             EXPECT_EQ(m.match_room_name, "Room");
             // 4000000000 is above 2147483647, the largest signed 32-bit value, so this fails if
             // the number is read as a signed int.
             EXPECT_EQ(m.match_room_crc, 4000000000u);
             EXPECT_EQ(m.match_room_icon, "i");
             EXPECT_EQ(m.matchmaking_version, "1.2");
             EXPECT_EQ(m.tournament_id, "t");
             EXPECT_EQ(m.season_id, "s");
             EXPECT_EQ(m.open_id, "o");
             EXPECT_EQ(m.open_stage, 2);
             EXPECT_EQ(m.stage_tournament_index, 3);
             EXPECT_EQ(m.stage_group_size, 8);
             EXPECT_EQ(m.views, 7u);
             EXPECT_EQ(m.likes, 6u);
             EXPECT_EQ(m.duration, 61000u);
             // This key is not in the text and stays empty. The keys from room_icon on have no
             // check: their presence just must not disturb the reading.
             EXPECT_TRUE(m.relay_protocol.empty());
         }},
        // Names stay data here: the match screen checks them before they become file names.
        {"a map that climbs folders is kept as it is", R"({"map": "../x"})",
         [](const SMatchMetadata &m, const CLogCapture &) { EXPECT_EQ(m.map, "../x"); }},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Opened before the record, since the constructor writes the lines, and anew for each
        // case, so that the counts start at zero.
        CLogCapture log;
        const SMatchMetadata metadata(MetadataObject(c.metadata));
        c.check(metadata, log);
    }
}

TEST(MatchMetadata, AMistypedKeyThrowsThePropertyError)
{
    // In order: a number for a text, a text for a list, a negative number in an unsigned list, a
    // text for a number. The last differs from port 70000, which has the right type and is only
    // refused.
    for (const char *text : {R"({"map": 5})", R"({"players": {"host": {"loadout": "Dart"}}})",
                             R"({"players": {"guest": {"hand": [-1]}}})", R"({"relay_server_port": "80"})"})
    {
        SCOPED_TRACE(text);
        // Text that is not valid JSON would throw another type from MetadataObject, so this
        // expectation also shows that the text was parsed.
        EXPECT_THROW(SMatchMetadata(MetadataObject(text)), JSON_PropertyException);
    }
}

TEST(MatchMetadata, PlayerNamesAreCensored)
{
    CProfanityFilterConfig config;
    config.blacklist = {"zib"};
    // The filter is handed a pointer to a local object, so it has to be taken back before this
    // test returns.
    CProfanityFilter::SetDefaultConfig(&config);
    const SMatchMetadata metadata(MetadataObject(R"({"players": {"host": {"name": "zib"}, "guest": {"name": "Bo"}}})"));
    // The checks below run without the configuration and still see the stars: the name is censored
    // while the record is built, not when it is read.
    CProfanityFilter::SetDefaultConfig(nullptr);
    EXPECT_EQ(metadata.players[0].name, "***");
    EXPECT_EQ(metadata.players[1].name, "Bo");
}
} // namespace
