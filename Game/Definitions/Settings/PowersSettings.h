/*
 * Declares the power experience settings as static inline fields whose initialisers apply until
 * ReadFromSKU finds their keys. A section that leaves a key out does not bring its initial value
 * back.
 */
#pragma once

#include "Game/Definitions/Settings/PowerXPGain.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>

class CGameSystemPointers;

namespace Powers
{
// Power experience and its advertising bonus ("powers_settings"). Times are in milliseconds.
struct Settings
{
    // The order is base, add_min, add_max: this gain rolls 6 to 10, the three below 26 to 35.
    static inline SPowerXPGain universal_xp_gain {5, 1, 5};
    static inline SPowerXPGain track_xp_gain {25, 1, 10};
    static inline SPowerXPGain tower_xp_gain {25, 1, 10};
    static inline SPowerXPGain zorb_xp_gain {25, 1, 10};
    static inline float xp_unlock_increase = 0.0f;
    static inline float xp_unlock_multiplier = 0.0f;
    static inline bool xp_ad_enabled = true;
    static inline float xp_ad_multiplier = 0.5f;
    static inline std::int32_t xp_ad_inventory_max = 5;
    static inline std::int32_t xp_ad_inventory_refresh_count = 5;
    // 18 September 2019, 00:00 UTC, since 1970.
    static inline std::uint64_t xp_ad_inventory_refresh_epoch = 1568764800000ull;
    // One day: 24 * 60 * 60 * 1000 milliseconds.
    static inline std::uint64_t xp_ad_inventory_refresh_interval = 86400000ull;
    static inline std::int32_t xp_ad_declines_before_hide = 1;
    static inline std::int32_t xp_ad_show_after_games = 3;
    static inline std::uint64_t xp_ad_show_after_ms = 86400000ull;
    static inline bool xp_ad_show_after_games_and_time = false;
    // Set once a section was read to its end; a read stopped by an error may still have changed
    // values.
    static inline bool loaded = false;

    // True when any value changed. The bundle is not used.
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
};
} // namespace Powers
