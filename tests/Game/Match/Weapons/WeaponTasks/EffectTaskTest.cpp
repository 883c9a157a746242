#include "Game/Match/Weapons/WeaponTasks/EffectTask.h"

#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"

#include "RecordingTask.h"
#include "TaskWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// An effect whose sprite is a figure without parts and with an animation of the given length.
class EffectTaskTest : public testing::Test
{
protected:
    EffectTaskTest() { m_world.children.push_back(std::make_unique<CRecordingTask>(m_log, 0)); }

    void SetLength(float seconds)
    {
        m_definition.animation = std::make_unique<CAnimationSystem>(nullptr);
        m_definition.animation->SetLength(seconds);
    }

    CEffectTask *Effect()
    {
        auto *task = new CEffectTask;
        task->m_pDefinition = &m_definition;
        return task;
    }

    CEffectTask *Fire(CEffectTask *task, CVec2 position = CVec2(10.0f, 20.0f), CZorb *target = nullptr)
    {
        m_world.Bind(task);
        task->FireAt(target, position, CVec2(1.0f, 0.0f));
        return task;
    }

    // Steps until the task ends; the number of steps, or -1 after the limit.
    int StepsToEnd(CEffectTask *task, int limit = 2000)
    {
        for (int step = 1; step <= limit; ++step)
        {
            m_world.Step();
            if (task->IsTerminated())
                return step;
        }
        return -1;
    }

    std::shared_ptr<std::vector<STaskStart>> m_log = std::make_shared<std::vector<STaskStart>>();
    STaskWorld m_world;
    SCompoundSprite m_definition;
};
} // namespace

TEST_F(EffectTaskTest, PlaysItsLoopCountThenStartsItsSubTasksOnce)
{
    SetLength(0.5f);
    struct Case
    {
        std::int32_t loops;
        int minSteps;
        int maxSteps;
    };
    for (const Case c : {Case {1, 29, 31}, Case {3, 89, 92}})
    {
        SCOPED_TRACE(c.loops);
        m_log->clear();
        CEffectTask *task = Effect();
        task->m_loopCount = c.loops;
        task->m_animationStartTime = 0.0f;
        Fire(task);
        const int steps = StepsToEnd(task);
        EXPECT_GE(steps, c.minSteps);
        EXPECT_LE(steps, c.maxSteps);
        ASSERT_EQ(m_log->size(), 1u);
        EXPECT_EQ(m_log->front().position, CVec2(10.0f, 20.0f));
    }
}

TEST_F(EffectTaskTest, ASecondEndInTheSameStepStartsNothingMore)
{
    SetLength(0.5f);
    CEffectTask *task = Effect();
    task->m_appliedToTower = true;
    task->m_hasFixedPosition[0] = true; // the task's own tower
    Fire(task);
    task->Terminate();
    CTowerRemovedEvent removed(&m_world.tower, false);
    bool stop = false;
    task->HandleEvent(&removed, stop);
    task->Terminate();
    EXPECT_EQ(m_log->size(), 1u);
}

TEST_F(EffectTaskTest, EndsWithItsTowerAndStartsItsSubTasks)
{
    SetLength(0.5f);
    CEffectTask *task = Effect();
    task->m_loopForever = true;
    task->m_appliedToTower = true;
    task->m_hasFixedPosition[0] = true;
    Fire(task);
    for (int step = 0; step < 120; ++step)
        m_world.Step();
    EXPECT_FALSE(task->IsTerminated());
    m_world.events.SendEvent(new CTowerRemovedEvent(&m_world.tower, false));
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_EQ(m_log->size(), 1u);
}

TEST_F(EffectTaskTest, TimeAndRoundLimitsEndALoopingEffect)
{
    SetLength(0.5f);
    CEffectTask *timed = Effect();
    timed->m_loopForever = true;
    timed->m_hasTimeLimit = true;
    timed->m_duration = timed->m_timeLeft = 1.0f;
    Fire(timed);
    const int steps = StepsToEnd(timed);
    EXPECT_GE(steps, 60);
    EXPECT_LE(steps, 61);

    CEffectTask *rounds = Effect();
    rounds->m_loopForever = true;
    rounds->m_hasTimeLimit = true;
    rounds->m_roundDuration = 1;
    m_world.round = 4;
    rounds->m_pRoundNumber = &m_world.round; // as the firing weapon sets it
    Fire(rounds);
    for (int step = 0; step < 100; ++step)
        m_world.Step();
    EXPECT_FALSE(rounds->IsTerminated());
    m_world.round = 5;
    m_world.Step();
    EXPECT_TRUE(rounds->IsTerminated());
}

TEST_F(EffectTaskTest, AFollowedTargetThatPopsIsLetGoAndTheSpriteStaysWhereItWas)
{
    SetLength(0.5f);
    CZorb *zorb = m_world.Place(STaskWorld::kRed, CVec2(30.0f, 40.0f));
    CEffectTask *task = Effect();
    task->m_loopForever = true;
    task->m_followTarget = true;
    task->m_applyToTarget = true;
    Fire(task, CVec2(), zorb);
    EXPECT_EQ(task->GetPosition(), CVec2(30.0f, 40.0f));
    zorb->SetPosition(35.0f, 45.0f);
    m_world.Step();
    EXPECT_EQ(task->GetSprite()->GetPosition(), CVec2(35.0f, 45.0f));
    m_world.events.SendEvent(new CZorbPoppedEvent(zorb, nullptr, true));
    EXPECT_EQ(task->GetFollowedTarget(), nullptr);
    zorb->SetPosition(90.0f, 90.0f);
    m_world.Step();
    EXPECT_EQ(task->GetSprite()->GetPosition(), CVec2(35.0f, 45.0f));
}

TEST_F(EffectTaskTest, AnUpgradedTargetIsFollowedOnToItsReplacement)
{
    SetLength(0.5f);
    const SZorbInfo *blue = m_world.Place(STaskWorld::kBlue, CVec2(200.0f, 200.0f))->m_pInfo;
    CZorb *replacement = nullptr;
    SZorbManagerSide zorbSide;
    zorbSide.events = &m_world.events;
    zorbSide.roundNumber = &m_world.round;
    zorbSide.makeZorb = [blue, &replacement](std::uint32_t) {
        replacement = new CZorb;
        replacement->m_pInfo = blue;
        return replacement;
    };
    m_world.zorbs.SetSide(zorbSide);

    CZorb *zorb = m_world.Place(STaskWorld::kRed, CVec2(30.0f, 40.0f));
    CEffectTask *task = Effect();
    task->m_loopForever = true;
    task->m_followTarget = true;
    Fire(task, CVec2(), zorb);
    m_world.Step();
    zorb->m_pendingUpgradeType = STaskWorld::kBlue;
    m_world.Rebuild(); // replaced
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(task->GetFollowedTarget(), replacement);
    m_world.Rebuild(); // the old Zorb is deleted
    replacement->SetPosition(50.0f, 60.0f);
    m_world.Step();
    EXPECT_EQ(task->GetSprite()->GetPosition(), CVec2(50.0f, 60.0f));
    EXPECT_TRUE(replacement->IsCaptured());
    task->Terminate();
    EXPECT_FALSE(replacement->IsCaptured());
}

TEST_F(EffectTaskTest, AFollowedTargetIsHeldOutOfPlayOnlyWhileTheEffectLasts)
{
    SetLength(0.5f);
    CZorb *zorb = m_world.Place(STaskWorld::kRed, CVec2(30.0f, 40.0f));
    CEffectTask *task = Effect();
    task->m_followTarget = true;
    Fire(task, CVec2(), zorb);
    m_world.Step();
    EXPECT_TRUE(zorb->IsCaptured());
    ASSERT_GT(StepsToEnd(task), 0);
    EXPECT_FALSE(zorb->IsCaptured()) << "the end gives the Zorb back";
}

TEST_F(EffectTaskTest, WithoutSpriteOrSoundItLivesUntilItsParentEndsIt)
{
    CEffectTask *task = new CEffectTask;
    Fire(task);
    for (int step = 0; step < 300; ++step)
        m_world.Step();
    EXPECT_FALSE(task->IsTerminated());
    EXPECT_TRUE(m_log->empty());
}
