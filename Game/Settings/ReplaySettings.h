#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <string>

class CGameSystemPointers;

namespace Replays
{
// The replay and spectating settings of the server settings: how a watched match keeps behind the streams'
// live edge. Seconds unless said.
struct Settings
{
    static inline float fast_threshold = 5.0f;  // lag beyond which playback runs at full speed
    static inline float slow_threshold = 1.0f;  // lead below which playback slows down
    static inline float stall_fraction = 0.5f;  // of the lead allowed per frame when about to run dry
    static inline float spectate_lead_time = 5.0f;
    static inline float game_end_lead_time = 25.0f; // once both streams ended
    static inline float catching_up_fudge = 1.3f;   // factor on the fast threshold before "catching up" shows
    static inline float max_speed = 20.0f;
    static inline float max_delta_time = 0.25f; // most playback time in one frame
    static inline bool loaded = false;
    // Replay sharing: the channels offered, the address the match id is appended to (https on an allowed host,
    // else sharing by address is off) and the text handed to the system share sheet.
    static inline bool sharing_clan_enabled = false;
    static inline bool sharing_select_enabled = false;
    static inline bool sharing_copy_enabled = false;
    static inline std::string sharing_uri_base;
    static inline std::string sharing_text;
    // The replay-watching feature's entry points are offered in the menus.
    static inline bool frontend_enabled = false;
    // The lobby offers its screen-recording button (where the device can record and the player allows it).
    static inline bool replay_kit_enabled = false;

    // True when any value changed. A value that is not finite, is negative, or (max_speed) below 1 is refused
    // with a log line and keeps its value. The bundle is not used.
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
};
} // namespace Replays
