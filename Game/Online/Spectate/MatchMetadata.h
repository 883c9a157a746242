#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>
#include <vector>

// One player of a match document's "metadata": what the player brought into the match.
struct SPlayerMetadata
{
    SPlayerMetadata() = default;
    // From a "host" or "guest" object; a missing name becomes "PLAYER" (logged). A mistyped key throws the
    // property reader's exception.
    explicit SPlayerMetadata(const json_spirit::mObject &player);

    std::string name = "PLAYER";
    std::vector<std::string> loadout; // tower type names
    std::vector<std::string> powers;
    std::vector<std::uint32_t> hand; // battle-card ids
    std::int64_t prestige = 0;
};

// A match document's "metadata" object, copied whole wherever it is handed on. Names (map, modes, rules,
// icons) are kept as the document has them: whoever turns one into a file or sprite name checks it there.
struct SMatchMetadata
{
    SMatchMetadata();
    // Any key may be missing. A mistyped key throws the property reader's exception; a relay port outside
    // 0..65535 is refused (logged) and stays 0.
    explicit SMatchMetadata(const json_spirit::mObject &metadata);

    std::string map;
    std::string match_game_mode_string; // the mode file "Modes/<name>.mode"
    std::vector<std::string> rules;     // more mode files, "Modes/<name>.mode" each
    std::string rules_icon;
    std::int32_t starting_round = 1;
    float starting_money = 650.0f;
    std::string match_room_name;
    std::uint64_t match_room_crc = 0;
    std::string match_room_icon;
    std::string matchmaking_version;
    std::string tournament_id;
    std::string season_id;
    std::string open_id;
    std::int32_t open_stage = 0;
    std::int32_t tournament_position = 0; // the bracket round; -1 when the position did not parse
    std::int32_t stage_tournament_index = 0;
    std::int32_t stage_group_size = 0;
    std::uint64_t views = 0;
    std::uint64_t likes = 0;
    std::string relay_server_ip;
    std::uint16_t relay_server_port = 0;
    std::string relay_protocol; // never in the document: set by whoever opens the spectate connection
    std::uint64_t duration = 0; // milliseconds
    SPlayerMetadata players[2]; // host, guest
};
