#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

class CGameSystemPointers;

namespace NGuild
{
// The clan settings of the server settings ("guildSettings"). Least form: the profile reads the one value in use
// ("USCentToMultiplier") itself; nothing is kept here yet, so nothing changes.
struct SSettings
{
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
};
} // namespace NGuild
