#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace MatchmakingBuckets
{
// How a quick match widens its search: its length, the battle-score bands, the newbie bands, the win/loss
// divisions and, when regions are segregated, the regions and where each one's search spills over. Read from
// the "bucket_expansion" object of the matchmaking settings; a plain value, copied by the schedule.
class CExpansionSettings
{
public:
    CExpansionSettings();

    // Reads "bucket_expansion"; a missing key keeps its field, a mistyped one is logged and keeps it too.
    void ApplyConfiguration(const json_spirit::mObject &settings);

    // Position of the region of that name (the last when several match); -1 when none does.
    int GetRegionIndex(const std::string &region) const;
    // The index wrapped into the region list (-1 is the last region); -1 without regions.
    int GetSanitizedRegionIndex(int index) const;
    // "" without regions.
    std::string GetRegionByIndex(int index) const;
    // The names the region at the wrapped index spills into, in order.
    std::vector<std::string> GetExpandRegions(int index) const;

    // Seconds; the schedule opens every bucket within half of it.
    float maxWaitTime = 0.0f;
    std::uint32_t newbieThreshold = 0;
    std::uint32_t winLossDivisions = 0;
    // Ascending lower bounds of the battle-score bands.
    std::vector<std::int32_t> battleScoreBounds;
    bool segregateByRegions = false;
    std::vector<std::string> regions;
    std::map<std::int32_t, std::vector<std::int32_t>> regionExpandIndices;
};
} // namespace MatchmakingBuckets

using tExpansionSettings = std::shared_ptr<MatchmakingBuckets::CExpansionSettings>;
