#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>

class CGameSystemPointers;

namespace NLadder
{
// The ladder settings of the server settings ("ladderSettings") and the ladder's seasonal events. Least form:
// kept is "ScoreMultiplier" (a whole number 0..1,000; 1 until read); the season events change nothing yet.
struct SSettings
{
    static constexpr std::int64_t kMaxScoreMultiplier = 1000;

    // Whether a kept value changed; a missing, mistyped or out-of-range value keeps the one before (logged).
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
    static std::uint32_t GetScoreMultiplier();
    static void SetScoreMultiplier(std::uint32_t multiplier);
    // Applies the ladder season special events; whether they changed.
    static bool ProcessEvents(CGameSystemPointers *systemPointers);
};

// The ladder season in progress, if any. Least form: no ladder service exists, so a season is active only once
// SetActiveSeason names one (tests do); none at program start.
struct SActiveSeason
{
    bool active = false;
    std::string id;
};
SActiveSeason GetActiveSeason(CGameSystemPointers *systemPointers);
void SetActiveSeason(SActiveSeason season);
} // namespace NLadder
