#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>

namespace NLeaderboard
{
// The leaderboard values of the server settings section "leaderboard_settings". A key missing from the
// section keeps the current value. Main thread only.
struct SSettings
{
    static constexpr const char *kDefaultButtonFormat = "Ends in %s";
    static constexpr const char *kDelayButtonFormat = "Starts in %s";
    static constexpr const char *kDelayScreenFormat = "Leaderboard starts in %s";
    static constexpr const char *kDefaultButtonFormatShort = "Ends: %s";
    static constexpr const char *kDelayButtonFormatShort = "Starts: %s";
    static constexpr const char *kLeaderboardTemplate = "WeeklyMedallions:{{EPOCH_WEEK}}";
    // The ids of the previous and next week; not a setting.
    static constexpr const char *kWeekIDFormat = "WeeklyMedallions:%i";
    static constexpr std::int64_t kMSPerHour = 3600000;

    // The smallest weekly score that can earn a reward.
    static std::int64_t iMinimumScore;
    // Display texts with one "%s" for the time; a text with any other conversion is refused.
    static std::string sDefaultButtonFormat;
    static std::string sDelayButtonFormat;
    static std::string sDelayScreenFormat;
    static std::string sDefaultButtonFormatShort;
    static std::string sDelayButtonFormatShort;
    // The id template the server resolves to the current week's leaderboard.
    static std::string sLeaderboardTemplate;
    // Start delay of each week in milliseconds ("start_delay_hours" converted).
    static std::int64_t iStartDelay;
    // Read and kept; nothing reads it.
    static std::string sCountryCodeOverride;
    static bool bInitialised;

    // True when a value the leaderboards display or compute with changed. The section applies whole or not at
    // all: a key of the wrong type is logged, changes nothing and answers false without setting bInitialised.
    static bool ReadFromSKU(json_spirit::mObject section);
    // The values of program start.
    static void Reset();
};
} // namespace NLeaderboard
