#pragma once

#include "Game/Online/Matchmaking/Buckets/ExpansionSettings.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// One pool of waiting players on the matchmaker.
struct SExpansionBucket
{
    // The largest value stands for an open upper bound ("inf").
    static constexpr std::uint32_t kOpen = std::numeric_limits<std::uint32_t>::max();

    // Empty when regions are not segregated.
    std::string region;
    std::uint32_t battleScoreLower = 0;
    std::uint32_t battleScoreUpper = 0;
    // Win percentages, 0 to 100.
    std::uint32_t winLossLower = 0;
    std::uint32_t winLossUpper = 0;
    bool newbie = false;
    // Seconds since the start of the search.
    float startTime = 0.0f;
};

namespace MatchmakingBuckets
{
// One player's buckets in the order they open: the own bucket at once, its neighbours one after another, all of
// them after half the maximum wait. The bucket keys are wire texts: players are matched by them.
class CExpansionSchedule
{
public:
    static constexpr const char *kNoBuckets = "ERROR_NO_BUCKETS";

    // Replaces the buckets. The region index is the settings' index of the player's region, -1 when unknown.
    void Generate(const CExpansionSettings &settings, std::uint32_t battleScore, float winLossRatio, int regionIndex);
    // The first bucket's key; kNoBuckets when there is none.
    std::string GetIdealBucket() const;
    // The keys of every bucket open at the elapsed seconds; remaining receives the seconds from the last open
    // bucket's start to the next one's (or to the end of the widening), and is untouched when none is open.
    std::vector<std::string> GetBucketKeys(float elapsed, float &remaining) const;
    std::vector<std::string> GetDebugLines(float elapsed) const;
    void SetRegionKeyPrefix(std::uint32_t roomCRC);
    // Debug choice of region: 0 is none; it counts modulo the number of regions + 1.
    void SetRegionOverride(std::uint32_t value);

    const std::vector<SExpansionBucket> &GetBuckets() const { return m_buckets; }
    const std::string &GetKeyPrefix() const { return m_keyPrefix; }
    bool IsRegionOverrideActive() const { return m_regionOverrideActive; }

    // The win percentage of a win/loss ratio, truncated: 1.5 gives 59.
    static std::uint32_t WinPercentage(float winLossRatio);
    // The key text of a bucket, without prefix and check value.
    static std::string KeyText(const SExpansionBucket &bucket);

private:
    std::string FullKey(const SExpansionBucket &bucket) const;
    void SpreadOverRegions(int regionIndex);

    std::vector<SExpansionBucket> m_buckets;
    CExpansionSettings m_settings;
    std::string m_keyPrefix;
    std::uint32_t m_regionOverride = 0;
    bool m_regionOverrideActive = false;
};
} // namespace MatchmakingBuckets

using tExpansionSchedule = std::shared_ptr<MatchmakingBuckets::CExpansionSchedule>;
