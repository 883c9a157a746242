#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>
#include <vector>

class CGameSystemPointers;

namespace Replays
{
// The replay and spectating settings of the server settings ("replay_settings"). Durations in milliseconds
// where the name ends in _ms, pacing values in seconds.
// The values start at their defaults (Reset) before main runs.
struct Settings
{
    // The replay-watching feature's entry points are offered in the menus.
    static bool frontend_enabled;
    // The tournament selection's match searches include open-tournament matches.
    static bool show_open_tournaments;
    // Matches one browser search asks for.
    static std::int32_t replay_limit;
    static std::uint64_t max_age_live_ms;
    static std::uint64_t max_age_trending_ms;
    static std::uint64_t max_age_popular_ms;
    static std::uint64_t max_age_default_ms;
    static std::uint64_t min_live_duration_ms;
    static std::uint64_t min_replay_duration_ms;
    // Prestige a player needs for the browser's prestige filter.
    static std::int64_t min_prestige;
    static std::uint64_t min_long_live_duration_ms;
    static std::uint64_t min_long_replay_duration_ms;
    // Seconds a spectator waits between like changes.
    static float like_cooldown_s;
    // An interstitial is due when the matches opened this run are a multiple of this (with 0: only at 0).
    static std::uint64_t num_watches_per_ad;
    // The lobby offers its screen-recording button (where the device can record and the player allows it).
    static bool replay_kit_enabled;
    // Replay sharing: the text handed to the share sheet, the address the match id is appended to (https on an
    // allowed host, else sharing by address is off) and the channels offered.
    static std::string sharing_text;
    static std::string sharing_uri_base;
    static bool sharing_select_enabled;
    static bool sharing_clan_enabled;
    static bool sharing_copy_enabled;
    // Matchmaking versions whose matches the searches look for; empty: this game's own version only.
    static std::vector<std::string> compatible_matchmaking_versions;
    static std::string vtv_reset_title;
    static std::string vtv_reset_description;
    static std::string vtv_reset_manual_feature;
    // How a watched match keeps behind the streams' live edge.
    static float fast_threshold; // lag beyond which playback runs at full speed
    static float slow_threshold; // lead below which playback slows down
    static float stall_fraction; // of the lead allowed per frame when about to run dry
    static float spectate_lead_time;
    static float game_end_lead_time; // once both streams ended
    static float catching_up_fudge;  // factor on the fast threshold before "catching up" shows
    static float max_speed;
    static float max_delta_time; // most playback time in one frame
    // Seconds of watched playback after which the match counts one view; not read from the document.
    static constexpr float view_watch_time = 30.0f;
    static bool loaded;

    // True when any value changed. A pacing value that is not finite or negative, a "slow_threshold" or
    // "max_delta_time" of 0, and a "max_speed" below 1 are refused with a log line and keep their value. The
    // bundle is not used.
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
    // Back to the built-in values.
    static void Reset();
};
} // namespace Replays
