#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>

class CGameSystemPointers;

namespace NGuild
{
// The clan settings of the server settings ("guildSettings"). Least form: the profile reads "USCentToMultiplier"
// itself; kept here are "MedallionsPerKey" (a whole number 0..1,000,000; 0 until read: no keys from medallions)
// and "Enabled" (a bool).
struct SSettings
{
    static constexpr std::int64_t kMaxMedallionsPerKey = 1000000;

    // Whether a kept value changed; a missing, mistyped or out-of-range value keeps the one before (logged).
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
    static std::uint32_t GetMedallionsPerKey();
    static void SetMedallionsPerKey(std::uint32_t medallions);
    // "Enabled": whether the clans button opens the clan screens (off until the server switches it on).
    static bool IsEnabled();
    static void SetEnabled(bool enabled);
};
} // namespace NGuild
