/*
 * Checks how applications are counted per status type within a time window, and how long the
 * tracker itself lives. No Zorb is needed: RecordApplication counts and may lengthen a window,
 * Advance passes time through Update, and GetCount and the public timing fields show the outcome.
 */
#include "Game/Match/StatusEffects/DiminishingReturnsStatusEffect.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr std::uint64_t kTrackedSlow = std::uint64_t {1} << 14;
constexpr std::uint64_t kTrackedIce = 1;

void Advance(CDiminishingReturnsStatusEffect &tracker, float seconds)
{
    // A quarter is exact in binary, so the sums carry no rounding error: 3.0 s gives exactly 12
    // updates.
    const float step = 0.25f;
    for (float t = 0.0f; t < seconds; t += step)
        tracker.Update(step);
}

TEST(DiminishingReturns, CountsPerTypeWithinTheirWindows)
{
    CDiminishingReturnsStatusEffect tracker(5.0f);
    EXPECT_EQ(tracker.GetType(), CDiminishingReturnsStatusEffect::kType);
    EXPECT_EQ(tracker.m_persistCount, 1);

    tracker.RecordApplication(kTrackedSlow, 5.0f);
    Advance(tracker, 3.0f);
    EXPECT_EQ(tracker.GetCount(kTrackedSlow), 1);
    tracker.RecordApplication(kTrackedSlow, 5.0f);
    tracker.RecordApplication(kTrackedIce, 2.0f);
    EXPECT_EQ(tracker.GetCount(kTrackedSlow), 2);
    EXPECT_EQ(tracker.GetCount(kTrackedIce), 1);

    // Now 5.25 s after the first slow but 2.25 s after the second, which restarted the window for
    // both; ice had just 2 s.
    Advance(tracker, 2.25f);
    EXPECT_EQ(tracker.GetCount(kTrackedSlow), 2) << "the window is the longest given";
    EXPECT_EQ(tracker.GetCount(kTrackedIce), 0);
    Advance(tracker, 3.0f);
    EXPECT_EQ(tracker.GetCount(kTrackedSlow), 0);
}

TEST(DiminishingReturns, TheTrackerEndsWithItsLongestWindow)
{
    CDiminishingReturnsStatusEffect tracker(5.0f);
    tracker.RecordApplication(kTrackedSlow, 5.0f);
    Advance(tracker, 4.75f);
    EXPECT_FALSE(tracker.m_finished);
    // With 0.25 s left, a longer window raises both the time left and the duration to 8.
    tracker.RecordApplication(kTrackedSlow, 8.0f);
    EXPECT_FLOAT_EQ(tracker.m_timeRemaining, 8.0f);
    EXPECT_FLOAT_EQ(tracker.m_duration, 8.0f);
    Advance(tracker, 8.0f);
    EXPECT_TRUE(tracker.m_finished);
}

TEST(DiminishingReturns, BitsAboveBit31ShareKeyZero)
{
    CDiminishingReturnsStatusEffect tracker(5.0f);
    // Neither bit is the one queried below, so a count of 2 shows that high bits share one
    // counter.
    tracker.RecordApplication(std::uint64_t {1} << 33, 5.0f);
    tracker.RecordApplication(std::uint64_t {1} << 37, 5.0f);

    EXPECT_EQ(tracker.GetCount(std::uint64_t {1} << 34), 2);
    EXPECT_EQ(tracker.GetCount(kTrackedSlow), 0);
}

TEST(DiminishingReturns, ClonesCarryTheCounts)
{
    CDiminishingReturnsStatusEffect tracker(5.0f);
    tracker.RecordApplication(kTrackedSlow, 5.0f);
    Advance(tracker, 1.0f);

    const std::unique_ptr<CStatusEffect> copy(tracker.Clone());

    const auto &cloned = static_cast<const CDiminishingReturnsStatusEffect &>(*copy);
    EXPECT_EQ(cloned.GetCount(kTrackedSlow), 1);
    EXPECT_FLOAT_EQ(cloned.m_timeRemaining, tracker.m_timeRemaining);
    EXPECT_EQ(cloned.m_persistCount, 1);
}
}
