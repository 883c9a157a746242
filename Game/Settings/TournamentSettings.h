#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <string>

class CGameSystemPointers;

namespace Tournament
{
// The tournament settings of the server settings. Least form: whether tournaments are on and the alert shown
// while they are off; the rest of the section is not kept yet.
struct Settings
{
    // False when the section was not read (nothing changes then).
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);

    static bool enabled;
    static std::string disabledTitle;
    static std::string disabledMessage;
};
} // namespace Tournament
