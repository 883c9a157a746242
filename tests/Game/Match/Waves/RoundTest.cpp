/*
 * Checks the state of rounds and waves before any time passes: which waves a round accepts, how
 * its ZOZ total adds up, and the clock and spawn gap a wave derives from its info. Log output is
 * captured where a wave may complain about its count.
 */
#include "Game/Match/Waves/Round.h"

#include "Game/Match/Waves/ZorbWave.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
SWaveInfo Wave(std::int32_t count, float startTime, float duration)
{
    SWaveInfo info;
    info.count = count;
    info.startTime = startTime;
    info.duration = duration;
    return info;
}

TEST(Round, StartsEmptyAndAddsWavesWithTheirZOZ)
{
    CRound round;
    EXPECT_EQ(round.GetName(), "");
    EXPECT_TRUE(round.GetWaves().empty());
    EXPECT_EQ(round.GetZOZTotal(), 0);

    round.AddWave(new CZorbWave(0, Wave(4, 1.0f, 2.0f), nullptr, nullptr), 12);
    // A null wave is skipped together with its 50, so the total is 12 + 3 = 15.
    round.AddWave(nullptr, 50);
    round.AddWave(new CZorbWave(1, Wave(1, 0.0f, 0.0f), nullptr, nullptr), 3);

    ASSERT_EQ(round.GetWaves().size(), 2u);
    EXPECT_EQ(round.GetWaves()[1]->GetId(), 1u);
    EXPECT_EQ(round.GetZOZTotal(), 15);

    // The total saturates instead of overflowing.
    round.AddWave(new CZorbWave(2, Wave(1, 0.0f, 0.0f), nullptr, nullptr), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(round.GetZOZTotal(), std::numeric_limits<std::int32_t>::max());
}

TEST(ZorbWave, ClockStartsBeforeTheWaveAndSpawnsEvenly)
{
    CLogCapture log;
    const CZorbWave wave(7, Wave(4, 1.5f, 2.0f), nullptr, nullptr);

    // The clock begins at minus the start time and reaches 0 when the wave's own time begins.
    EXPECT_FLOAT_EQ(wave.GetClock(), -1.5f);
    // Duration divided by count: 2.0 / 4 = 0.5.
    EXPECT_FLOAT_EQ(wave.GetSpawnInterval(), 0.5f);
    EXPECT_EQ(wave.GetSpawnedCount(), 0);
    EXPECT_TRUE(log.Empty()) << log.Text();
}

TEST(ZorbWave, AWaveOfNoZorbsIsReported)
{
    CLogCapture log;
    const CZorbWave wave(0, Wave(0, 0.0f, 3.0f), nullptr, nullptr);

    EXPECT_EQ(log.Count("Wave has been told to spawn 0 zorbs"), 1u) << log.Text();
    // With a count of 0 there is nothing to divide by, so the gap is 0.
    EXPECT_FLOAT_EQ(wave.GetSpawnInterval(), 0.0f);
}
}
