#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <vector>

class CGameSystemPointers;

namespace Analytics
{
// Analytics of matches ("analytics_settings").
struct Settings
{
    // "roundStarted" is sent only for rounds below this number.
    static inline std::int32_t round_started_event_cutoff = 16;
    static inline std::vector<std::int32_t> round_time_check;
    static inline bool loaded = false;

    // True when any value changed. The bundle is not used.
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
};
} // namespace Analytics
