/*
 * Works out which pools a searching player waits in and when each one opens. Generate cuts the
 * battle scores into bands and the bands into win-percentage divisions, orders both outward from
 * the player's own, hands out start times and, when regions are segregated, repeats the buckets
 * per region. The order of m_buckets matters: the front is the best match, and GetBucketKeys reads
 * the following element to learn when the next bucket opens. Generate also keeps a copy of the
 * settings, which the later calls read. Keys are put together on request, so a changed prefix
 * needs no new Generate, but it has to be set before keys are read.
 */
#include "Game/Online/Matchmaking/Buckets/ExpansionSchedule.h"

#include "Game/Definitions/Data/GameValues.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/SharedConstants.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <utility>

namespace
{
constexpr const char *kKeyPrefixHead = "ZWQ_Vorn:";
// Keeps a division at least one percent wide: with 101 divisions the integer width would be 0 and
// the upper limit 0 - 1 would wrap.
constexpr std::uint32_t kMaxDivisionCount = 100;

using tBand = std::pair<std::uint32_t, std::uint32_t>;

// The order in which the neighbours of index a among 0..last are taken: near alternates up and down while both
// sides last, far is what the longer side has left, nearest first.
void ExpansionOrder(std::size_t a, std::size_t last, std::vector<std::size_t> &nearList, std::vector<std::size_t> &farList)
{
    // The distance to the nearer end, so a + step and a - step both stay inside 0..last. With a =
    // 1 and last = 4, near becomes 1, 2, 0 and far 3, 4.
    const std::size_t m = std::min(a, last - a);
    nearList.push_back(a);
    for (std::size_t step = 1; step <= m; ++step)
    {
        nearList.push_back(a + step);
        nearList.push_back(a - step);
    }
    if (last - a > a)
    {
        for (std::size_t index = a + m + 1; index <= last; ++index)
            farList.push_back(index);
    }
    else
    {
        // The test runs before the decrement, so the unsigned index stops after 0 without
        // wrapping. With a = 3 and last = 4, near is 3, 4, 2 and far 1, 0.
        for (std::size_t index = a - m; index-- > 0;)
            farList.push_back(index);
    }
}

// Turns the sorted lower bounds into inclusive ranges, the last one open: 0, 100, 500 gives 0-99,
// 100-499 and 500-inf. The result is never empty, which Generate relies on when it subtracts one
// from the size.
std::vector<tBand> MakeBands(const std::vector<std::int32_t> &bounds)
{
    std::vector<tBand> bands;
    // Without bounds the whole range is one open band.
    if (bounds.empty())
    {
        bands.emplace_back(0u, SExpansionBucket::kOpen);
        return bands;
    }
    if (bounds.front() != 0)
        bands.emplace_back(0u, static_cast<std::uint32_t>(bounds.front()));
    for (std::size_t index = 0; index < bounds.size(); ++index)
    {
        const auto lower = static_cast<std::uint32_t>(bounds[index]);
        const std::uint32_t upper =
            index + 1 < bounds.size() ? static_cast<std::uint32_t>(bounds[index + 1]) - 1u : SExpansionBucket::kOpen;
        bands.emplace_back(lower, upper);
    }
    return bands;
}

std::uint32_t TruncatePercent(float value)
{
    return static_cast<std::uint32_t>(value);
}

// The buckets of one band, the player's division first.
void AppendBandBuckets(const tBand &band, const MatchmakingBuckets::CExpansionSettings &settings,
                       std::uint32_t percent, std::vector<SExpansionBucket> &out)
{
    SExpansionBucket bucket;
    bucket.battleScoreLower = band.first;
    bucket.battleScoreUpper = band.second;
    // The threshold has to cover the whole band: 100 makes 0-99 a newbie band but not 100-499.
    // Such a band stays one bucket for all win percentages, and the open band never becomes one.
    if (band.second != SExpansionBucket::kOpen && settings.newbieThreshold >= band.second)
    {
        bucket.winLossLower = 0;
        bucket.winLossUpper = 100;
        bucket.newbie = true;
        out.push_back(bucket);
        return;
    }
    // Zero divisions would leave the band without buckets: it is one division then.
    const std::uint32_t count = std::min(std::max(settings.winLossDivisions, 1u), kMaxDivisionCount);
    const auto width = static_cast<float>(100u / count);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> divisions;
    for (std::uint32_t index = 0; index < count; ++index)
    {
        const std::uint32_t lower = TruncatePercent(width * static_cast<float>(index));
        const std::uint32_t top = TruncatePercent(width * static_cast<float>(index + 1));
        // Limits are inclusive, so each division but the last ends one below the next one's start.
        // Four divisions give 0-24, 25-49, 50-74 and 75-100.
        divisions.emplace_back(lower, index + 1 == count ? top : top - 1u);
    }
    std::size_t own = 0;
    for (std::size_t index = 0; index < divisions.size(); ++index)
    {
        if (percent >= divisions[index].first && percent <= divisions[index].second)
            own = index;
    }
    std::vector<std::size_t> nearList;
    std::vector<std::size_t> farList;
    ExpansionOrder(own, divisions.size() - 1, nearList, farList);
    nearList.insert(nearList.end(), farList.begin(), farList.end());
    for (const std::size_t index : nearList)
    {
        bucket.winLossLower = divisions[index].first;
        bucket.winLossUpper = divisions[index].second;
        out.push_back(bucket);
    }
}

// A change of band between two buckets, outside the newbie bands, opens half a step later.
bool IsSplit(const SExpansionBucket &before, const SExpansionBucket &after)
{
    return !before.newbie && !after.newbie && before.battleScoreLower != after.battleScoreLower &&
           before.battleScoreUpper != after.battleScoreUpper;
}

// Start times run from a quarter to half of the maximum wait after the first bucket, which opens
// at 0. Near buckets open in pairs, far ones singly. With a wait of 40, five near and three far
// buckets there are 3 + 2 = 5 steps of 2 seconds: 0, 10, 10, 12, 12, 14, 16, 18 when no band
// changes cause a half step.
void GiveStartTimes(std::vector<SExpansionBucket> &nearBuckets, std::vector<SExpansionBucket> &farBuckets,
                    float maxWaitTime)
{
    const float quarter = maxWaitTime * 0.25f;
    const auto nearCount = static_cast<std::uint32_t>(nearBuckets.size());
    // nearCount is at least 1, because the own band is always near and every band yields a bucket;
    // otherwise the subtraction would wrap.
    const std::uint32_t steps = static_cast<std::uint32_t>(farBuckets.size()) + (nearCount - 1u) / 2u;
    // With no step to take (one band of at most two buckets) the step is never added to a start time.
    const float step = steps == 0 ? std::numeric_limits<float>::infinity() : quarter / static_cast<float>(steps);
    const float halfStep = step * 0.5f;
    float t = 0.0f;
    for (std::size_t index = 0; index < nearBuckets.size(); ++index)
    {
        SExpansionBucket &bucket = nearBuckets[index];
        if (index == 0)
        {
            bucket.startTime = 0.0f;
            t = quarter;
        }
        else if (index % 2 == 1)
        {
            bucket.startTime = t;
        }
        else
        {
            // Only the second of a pair can be delayed. The half step stays below the full step
            // added next, so start times never run backwards.
            bucket.startTime = IsSplit(nearBuckets[index - 1], bucket) ? t + halfStep : t;
            t += step;
        }
    }
    for (std::size_t index = 0; index < farBuckets.size(); ++index)
    {
        SExpansionBucket &bucket = farBuckets[index];
        const bool split = index == 0 && !nearBuckets.empty() && IsSplit(nearBuckets.back(), bucket);
        bucket.startTime = split ? t + halfStep : t;
        t += step;
    }
}
} // namespace

namespace MatchmakingBuckets
{
std::uint32_t CExpansionSchedule::WinPercentage(float winLossRatio)
{
    // Written as a negated comparison so that NaN, as well as zero and negative ratios, gives 0.
    if (!(winLossRatio > 0.0f))
        return 0;
    if (std::isinf(winLossRatio))
        return 100;
    // Equals 100 * r / (r + 1) for a ratio r, so 1 gives 50. For 1.5 the float result lands just
    // under 60, hence 59 after truncation.
    const float percent = 100.0f / (1.0f / winLossRatio + 1.0f);
    return percent >= 100.0f ? 100u : TruncatePercent(percent);
}

void CExpansionSchedule::Generate(const CExpansionSettings &settings, std::uint32_t battleScore, float winLossRatio,
                                  int regionIndex)
{
    m_settings = settings;
    const std::vector<tBand> bands = MakeBands(m_settings.battleScoreBounds);
    std::size_t own = bands.size() - 1;
    for (std::size_t index = 0; index < bands.size(); ++index)
    {
        // The first match wins, and the last band is open, so a score above all bounds ends there.
        if (bands[index].second == SExpansionBucket::kOpen ||
            (bands[index].first <= battleScore && battleScore <= bands[index].second))
        {
            own = index;
            break;
        }
    }
    std::vector<std::size_t> nearBands;
    std::vector<std::size_t> farBands;
    ExpansionOrder(own, bands.size() - 1, nearBands, farBands);

    const std::uint32_t percent = WinPercentage(winLossRatio);
    std::vector<SExpansionBucket> nearBuckets;
    std::vector<SExpansionBucket> farBuckets;
    // Whole bands are appended in turn: all divisions of the own band come before any of a
    // neighbouring band. The very first bucket is therefore the player's own band and division.
    for (const std::size_t band : nearBands)
        AppendBandBuckets(bands[band], m_settings, percent, nearBuckets);
    for (const std::size_t band : farBands)
        AppendBandBuckets(bands[band], m_settings, percent, farBuckets);
    GiveStartTimes(nearBuckets, farBuckets, m_settings.maxWaitTime);

    m_buckets = std::move(nearBuckets);
    m_buckets.insert(m_buckets.end(), farBuckets.begin(), farBuckets.end());
    // Runs after the start times are set, since the regional copies are placed between them. The
    // override counts from 1 and the region index from 0.
    if (m_settings.segregateByRegions)
        SpreadOverRegions(m_regionOverrideActive ? static_cast<int>(m_regionOverride - 1u) : regionIndex);
}

// Puts each bucket in the player's region first, then in the other regions at even intervals
// before the next bucket opens. A bucket from 10 to 16 with two further regions gets copies at 12
// and 14. When the next bucket starts at the same time, as in a pair, all copies start together.
void CExpansionSchedule::SpreadOverRegions(int regionIndex)
{
    std::vector<SExpansionBucket> spread;
    const float closing = m_settings.maxWaitTime * 0.5f;
    const std::string region = m_settings.GetRegionByIndex(regionIndex);
    const std::vector<std::string> expand = m_settings.GetExpandRegions(regionIndex);
    for (std::size_t index = 0; index < m_buckets.size(); ++index)
    {
        SExpansionBucket bucket = m_buckets[index];
        // The last bucket has no successor, so its copies are spread up to half the maximum wait,
        // where the widening ends.
        const float end = index + 1 < m_buckets.size() ? m_buckets[index + 1].startTime : closing;
        bucket.region = region;
        spread.push_back(bucket);
        if (expand.empty())
        {
            QXAssert(false, "No regions in expand order");
            break;
        }
        const float start = bucket.startTime;
        const auto parts = static_cast<float>(expand.size() + 1);
        for (std::size_t k = 1; k <= expand.size(); ++k)
        {
            SExpansionBucket copy = bucket;
            copy.region = expand[k - 1];
            copy.startTime = start + static_cast<float>(k) * (end - start) / parts;
            spread.push_back(copy);
        }
    }
    m_buckets = std::move(spread);
}

// Gives for example BS.500-inf:WL.75-100, with the region and a colon in front if there is one.
// Any change to this text changes which players meet.
std::string CExpansionSchedule::KeyText(const SExpansionBucket &bucket)
{
    std::string text;
    if (!bucket.region.empty())
        text += bucket.region + ":";
    text += "BS." + std::to_string(bucket.battleScoreLower) + "-";
    text += bucket.battleScoreUpper == SExpansionBucket::kOpen ? std::string("inf")
                                                               : std::to_string(bucket.battleScoreUpper);
    text += ":WL." + std::to_string(bucket.winLossLower) + "-" + std::to_string(bucket.winLossUpper);
    return text;
}

// The prefix brings its own trailing colon. Clients whose prefix or check value differs get
// different keys even for equal buckets.
std::string CExpansionSchedule::FullKey(const SExpansionBucket &bucket) const
{
    return m_keyPrefix + KeyText(bucket) + ":" + std::to_string(GetBundleErrorCode());
}

std::string CExpansionSchedule::GetIdealBucket() const
{
    if (m_buckets.empty())
    {
        QXAssert(false, "Can't get ideal buckets (no buckets gnerated)");
        return kNoBuckets;
    }
    return FullKey(m_buckets.front());
}

std::vector<std::string> CExpansionSchedule::GetBucketKeys(float elapsed, float &remaining) const
{
    std::vector<std::string> keys;
    const float closing = m_settings.maxWaitTime * 0.5f;
    for (std::size_t index = 0; index < m_buckets.size(); ++index)
    {
        const SExpansionBucket &bucket = m_buckets[index];
        if (bucket.startTime > elapsed)
            continue;
        keys.push_back(FullKey(bucket));
        const float next = index + 1 < m_buckets.size() ? m_buckets[index + 1].startTime : closing;
        // Overwritten for each open bucket, so the last one counts. With starts 0, 10, 10, 12 and
        // 10.5 seconds elapsed, three keys are returned and remaining is 2, the full interval
        // rather than the 1.5 seconds left of it.
        remaining = next - bucket.startTime;
    }
    return keys;
}

std::vector<std::string> CExpansionSchedule::GetDebugLines(float elapsed) const
{
    std::vector<std::string> lines;
    for (const SExpansionBucket &bucket : m_buckets)
    {
        if (bucket.startTime > elapsed)
            continue;
        char time[32];
        // Rounds to whole seconds, padded to two characters; a longer number is cut to fit the
        // buffer.
        std::snprintf(time, sizeof(time), "%2.f", static_cast<double>(bucket.startTime));
        lines.push_back(std::string(time) + "    " + FullKey(bucket));
    }
    return lines;
}

void CExpansionSchedule::SetRegionKeyPrefix(std::uint32_t roomCRC)
{
    m_keyPrefix = std::string(kKeyPrefixHead) + GetGameVersionString() + ":" + std::to_string(roomCRC) + ":";
}

// Buckets already generated keep their regions; the choice shows with the next Generate. Whether
// it is active is judged here, against the regions of the settings held at this moment.
void CExpansionSchedule::SetRegionOverride(std::uint32_t value)
{
    m_regionOverride = value;
    // The added one stands for "no override" and also keeps the modulus from being zero when there
    // are no regions. With three regions, 0, 4 and 8 switch the override off.
    const auto modulus = static_cast<std::uint64_t>(m_settings.regions.size()) + 1u;
    m_regionOverrideActive = static_cast<std::uint64_t>(value) % modulus != 0;
}
} // namespace MatchmakingBuckets
