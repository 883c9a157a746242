#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CGameSystemPointers;
class CPrizeDataList;

namespace Tournament
{
// The tournament format version that searches match exactly.
inline constexpr const char *kTournamentFormatVersion = "1.4";
inline std::string GetTournamentVersion() { return kTournamentFormatVersion; }
// A tournament's channel is this prefix followed by its id.
inline constexpr const char *kTournamentChannelPrefix = "tournament_";

// The player's role in a tournament, which sets how often its channel is read.
enum class ERole : std::int32_t
{
    Viewer = 0,
    Player = 1,
    Creator = 2,
};

// One step of a refresh table: while the time left is at least interval (milliseconds), refresh every value
// seconds.
struct SUpdateInterval
{
    std::uint64_t interval = 0;
    float value = 0.0f;

    bool operator==(const SUpdateInterval &) const = default;
};
// Held from the largest interval to the smallest.
using tUpdateIntervals = std::vector<SUpdateInterval>;

// The server-driven tuning of tournaments ("tournament_settings"). Process-wide, main thread only. A key the
// section does not carry keeps its value; a value of the wrong type ends the read at that key (logged), the keys
// before it keeping their new values. Times are milliseconds unless named seconds.
struct Settings
{
    // Whether any setting changed.
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
    // Puts every setting back to its default (the prize list is left as it is).
    static void Reset();

    // A refresh period is never below this: a missing or zero rate would ask every frame.
    static constexpr float kLeastUpdateSeconds = 1.0f;
    // The server clock's, the inbox's and the open leaderboard's periods are never below this.
    static constexpr float kLeastServicePollSeconds = 5.0f;
    // The channel refresh period of a role, in seconds; never below one second.
    static float GetUpdateRate(ERole role);
    // The value of the first step (largest interval first) whose interval the time left reaches, else the
    // smallest step's; never below one second.
    static float GetIntervalValue(const tUpdateIntervals &table, std::uint64_t remaining);

    static bool enabled;
    static bool creation_enabled;
    static bool creation_club_only;
    static std::uint64_t expiry;
    static std::uint64_t inactive_expiry;
    static std::uint64_t time_to_start_public;
    static std::uint64_t time_to_start_private;
    static std::uint64_t join_cutoff;
    static std::uint64_t match_window;
    static std::uint64_t match_delay;
    static std::uint64_t match_grace;
    static std::uint64_t wait_for_relay_result;
    static std::int32_t initial_lives_min;
    static std::int32_t initial_lives_max;
    static std::int32_t map_round_limit_min;
    static std::int32_t map_round_limit_max;
    static std::int32_t item_search_count;
    static std::int32_t item_additional_search_count;
    static std::int32_t item_search_max_visible_results;
    static std::uint64_t max_age_default_ms;
    static std::uint64_t max_age_live_ms;
    static std::uint64_t max_age_trending_ms;
    static std::uint64_t max_age_popular_ms;
    // The identities whose channel messages may carry relay results and administrator actions; a player's
    // message of those kinds is refused. Each an id of letters, digits and "._:-", at most 64 long.
    static std::vector<std::string> service_senders;
    static std::map<ERole, float> pubsub_update_rates; // seconds
    static std::string creation_disabled_title;
    static std::string creation_disabled_message;
    static std::string tournaments_disabled_title;
    static std::string tournaments_disabled_message;
    static float server_time_update_interval; // seconds
    static float inbox_update_interval;        // seconds
    static float open_leaderboard_update_interval; // seconds
    static std::uint64_t qxopen_show_countdown_time_seconds;
    static tUpdateIntervals qxopen_staging_area_update_interval;
    static tUpdateIntervals qxopen_live_area_update_interval;
    static tUpdateIntervals qxopen_background_update_interval;
    static tUpdateIntervals qxopen_staging_area_update_interval_low_prio;
    static tUpdateIntervals qxopen_live_area_update_interval_low_prio;
    static tUpdateIntervals qxopen_background_update_interval_low_prio;
    static std::uint64_t time_to_force_open_tournament;
    static std::uint64_t time_to_prevent_new_tournament;
    // The "Prizes" array of the last section whose read reached it; none until then.
    static std::optional<json_spirit::mArray> prize_definitions;
    // The run's prize list, rebuilt from prize_definitions by RebuildTournamentPrizes (Game/Definitions/Factories, where
    // the list's class lives) in the game's settings pass; null until the first pass.
    static std::shared_ptr<CPrizeDataList> prizes;
};
} // namespace Tournament
