/*
 * Drives the overlay's counting functions from a start value to a target and checks the values
 * they pass through, without building a screen. One helper applies a step function repeatedly and
 * records its results; the counter tests compare that record with sequences worked out by hand. A
 * last table test checks the angle of the recharge dial.
 */
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Records the value after each step, so the start is left out and equal ends give an empty vector.
// The guard stops a step that never lands on the target after 1000 entries, so a size below 1000
// proves arrival.
template <typename tValue, typename tStep>
std::vector<tValue> OverlayCountingRun(tValue from, tValue to, tStep step)
{
    std::vector<tValue> shown;
    for (int guard = 0; from != to && guard < 1000; ++guard)
    {
        from = step(from, to);
        shown.push_back(from);
    }
    return shown;
}
}

TEST(PlayerStatsOverlayCounting, EnergyRunsUpAndDownInTenthsThenSingleUnits)
{
    // A step is a tenth of the remaining distance, rounded down but at least 1: from 10, 90
    // remain, giving 19. At 82, 18 remain, so single units follow.
    std::vector<std::uint64_t> up = OverlayCountingRun<std::uint64_t>(0, 100, OverlayCounting::StepTowards);
    const std::vector<std::uint64_t> head = {10, 19, 27, 34, 40, 46, 51, 55, 59, 63, 66, 69, 72, 74, 76, 78, 80, 82};
    ASSERT_EQ(up.size(), 36u);
    EXPECT_EQ(std::vector<std::uint64_t>(up.begin(), up.begin() + 18), head);
    for (size_t i = 18; i < up.size(); ++i)
        EXPECT_EQ(up[i], 83 + (i - 18));

    const std::vector<std::uint64_t> down = OverlayCountingRun<std::uint64_t>(100, 0, OverlayCounting::StepTowards);
    EXPECT_EQ(std::vector<std::uint64_t>(down.begin(), down.begin() + 5), (std::vector<std::uint64_t>{90, 81, 73, 66, 60}));
    EXPECT_EQ(down.back(), 0u);
    // The last ten values count 9 down to 0.
    EXPECT_EQ(down[down.size() - 10], 9u);

    const std::vector<std::int64_t> tokens = OverlayCountingRun<std::int64_t>(0, 100, OverlayCounting::StepTowardsSigned);
    EXPECT_EQ(tokens.size(), 36u);
    // The whole signed range neither overflows nor stalls.
    const std::vector<std::int64_t> far = OverlayCountingRun<std::int64_t>(INT64_MIN, INT64_MAX,
                                                                           OverlayCounting::StepTowardsSigned);
    EXPECT_EQ(far.back(), INT64_MAX);
    EXPECT_LT(far.size(), 1000u);
}

TEST(PlayerStatsOverlayCounting, BattleScoreStepsATenthPlusOneAndReachesLargeTargets)
{
    // Here a step is a tenth of the distance plus one: 100 remaining gives 11, then 89 gives 9 and
    // reaches 20.
    const std::vector<std::uint64_t> up = OverlayCountingRun<std::uint64_t>(0, 100, OverlayCounting::StepScoreTowards);
    const std::vector<std::uint64_t> head = {11, 20, 29, 37, 44, 50, 56, 61, 65, 69, 73, 76, 79, 82, 84, 86, 88, 90};
    ASSERT_EQ(up.size(), 27u);
    EXPECT_EQ(std::vector<std::uint64_t>(up.begin(), up.begin() + 18), head);
    EXPECT_EQ(up[18], 92u);
    EXPECT_EQ(up.back(), 100u);

    // A float cannot hold 2^24 + 1, so counting in float would stall here; five single steps prove
    // integer precision.
    const std::uint64_t big = std::uint64_t(1) << 24;
    const std::vector<std::uint64_t> past = OverlayCountingRun<std::uint64_t>(big, big + 5, OverlayCounting::StepScoreTowards);
    ASSERT_FALSE(past.empty());
    EXPECT_EQ(past.back(), big + 5);
    EXPECT_EQ(past.size(), 5u);
    EXPECT_EQ(OverlayCountingRun<std::uint64_t>(UINT64_MAX, 0, OverlayCounting::StepScoreTowards).back(), 0u);
}

TEST(PlayerStatsOverlayCounting, RechargeDialIsEmptyWhenNothingRechargesAndFullPastOneInterval)
{
    struct Case
    {
        const char *what;
        std::uint64_t energy;
        bool synced;
        std::int64_t now;
        std::uint64_t last;
        std::uint64_t interval;
        float sweep;
    };
    // Maximum energy is 20. For "a quarter", 75 of 300 have elapsed, so the sweep is 90 degrees.
    // Read as signed, UINT64_MAX would be -1 and wrongly fill the dial.
    const Case cases[] = {
        {"at maximum", 20, true, 1100, 1000, 300, 0.0f},
        {"time not synchronised", 5, false, 1100, 1000, 300, 0.0f},
        {"recharge in the future", 5, true, 900, 1000, 300, 0.0f},
        {"interval 0", 5, true, 1100, 1000, 0, 0.0f},
        {"a quarter", 5, true, 1075, 1000, 300, 90.0f},
        {"past one interval", 5, true, 2000, 1000, 300, 360.0f},
        {"recharge time past the signed range", 5, true, 1000, UINT64_MAX, 300, 0.0f},
    };
    for (const Case &entry : cases)
        EXPECT_FLOAT_EQ(OverlayCounting::RechargeSweep(entry.energy, 20, entry.synced, entry.now, entry.last,
                                                       entry.interval),
                        entry.sweep)
            << entry.what;
}
