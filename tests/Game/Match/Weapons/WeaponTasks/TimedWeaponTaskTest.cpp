/*
 * Checks when a timed weapon task ends, by round or by elapsed time, and how it draws random
 * numbers from its tower. The tests fire a task, step it by hand and count its undo calls, which
 * must come to one however many limits are reached. The round is read through a pointer, so a test
 * moves it on by changing its own variable.
 */
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Weapons/WeaponTasks/UITowerCostMultTask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace
{
// Counts how often the class's undo runs.
class CCountingTimedTask : public CUITowerCostMultTask
{
public:
    CWeaponTask *Clone() const override { return new CCountingTimedTask(*this); }
    int m_undoCount = 0;

protected:
    // Replaces the inherited undo with a count, so these tests need no side or tower for it to act
    // on.
    void OnTerminate() override { ++m_undoCount; }
};

constexpr float kStep = 1.0f / 60.0f;

TEST(TimedWeaponTask, RoundAndTimeLimitsInOneStepTerminateOnce)
{
    std::int32_t round = 3;
    CCountingTimedTask task;
    task.m_pRoundNumber = &round;
    task.m_durationRound = 1;
    task.m_durationTime = 0.5f;
    task.FireAt(nullptr, CVec2(), CVec2());
    EXPECT_EQ(task.GetEndRound(), 4);

    task.Process(0.4f);
    EXPECT_FALSE(task.IsTerminated());
    round = 4;
    // Both limits are reached here: the round is 4, and 0.4 + 0.2 = 0.6 is past 0.5.
    task.Process(0.2f);
    EXPECT_TRUE(task.IsTerminated());
    EXPECT_EQ(task.m_undoCount, 1);
    task.Terminate();
    // A finished task ignores further steps, so its elapsed time stays at 0.6.
    task.Process(kStep);
    EXPECT_EQ(task.m_undoCount, 1);
    EXPECT_FLOAT_EQ(task.GetElapsed(), 0.6f);
}

// The end round comes from the round a copy is fired in, and a round past it ends the task too.
TEST(TimedWeaponTask, CopiesFiredLaterEndAtOrAfterTheirOwnEndRound)
{
    std::int32_t round = 3;
    CCountingTimedTask definition;
    definition.m_pRoundNumber = &round;
    definition.m_durationRound = 1;

    round = 4;
    const std::unique_ptr<CWeaponTask> late(definition.Clone());
    // Fired in round 4, so this copy ends at 5, although its definition was made in round 3.
    late->FireAt(nullptr, CVec2(), CVec2());
    late->Process(kStep);
    EXPECT_FALSE(late->IsTerminated());
    round = 6; // round 5 was never observed
    late->Process(kStep);
    EXPECT_TRUE(late->IsTerminated());
}

TEST(TimedWeaponTask, TimeLimitEndsInTheStepThatReachesIt)
{
    CCountingTimedTask task;
    task.m_durationTime = 2.0f;
    task.FireAt(nullptr, CVec2(), CVec2());
    int steps = 0;
    while (!task.IsTerminated() && steps < 1000)
    {
        task.Process(kStep);
        ++steps;
    }
    EXPECT_GE(task.GetElapsed(), 2.0f);
    // One step earlier the time was still below the limit, so the task did not run a step too
    // long.
    EXPECT_LT(task.GetElapsed() - kStep, 2.0f);
    EXPECT_EQ(task.m_undoCount, 1);
}

TEST(WeaponTaskRandom, DrawsFromTheTowerSeedBelowOne)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    {
        // The inner scope destroys the task, which must give its tower reference back: the count
        // goes from 2 to 1.
        CCountingTimedTask task;
        task.SetTower(&tower);
        EXPECT_EQ(tower.GetRefCount(), 2);
        // The seed advances first, and the new seed divided by 2^31 is the result.
        EXPECT_EQ(task.DrawRandom(), 48271.0f / 2147483648.0f);
        EXPECT_EQ(tower.GetSeed(), 48271u);
    }
    EXPECT_EQ(tower.GetRefCount(), 1);

    // 247665088 advances to 2^31 - 2, which converts to 1.0 as a float.
    CBaseTower nearTop(ids);
    // Declared after the tower so that it lets go of it before the tower is destroyed.
    CCountingTimedTask task;
    nearTop.SetSeed(247665088u);
    task.SetTower(&nearTop);
    const float r = task.DrawRandom();
    EXPECT_EQ(nearTop.GetSeed(), 2147483646u);
    // The result has to stay below 1.0, since scaling 1.0 by a list's length would give an index
    // past its end.
    EXPECT_LT(r, 1.0f);
    EXPECT_GT(r, 0.99f);
}
} // namespace
