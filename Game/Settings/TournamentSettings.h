#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>

class CGameSystemPointers;

namespace Tournament
{
// The tournament settings of the server settings. Least form: whether tournaments are on, the alert shown
// while they are off, and the lives and round limit a new rules record starts with; the rest of the section is
// not kept yet.
struct Settings
{
    // False when the section was not read (nothing changes then).
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);

    static bool enabled;
    static std::string disabledTitle;
    static std::string disabledMessage;
    static std::int32_t initial_lives_max;
    static std::int32_t map_round_limit_min;
};
} // namespace Tournament
