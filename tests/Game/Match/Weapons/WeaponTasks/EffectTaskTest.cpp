/*
 * Plays visual effects through a small task world and checks how long they last, what they follow,
 * how they are drawn and scaled, and that their sub-tasks start once at the end. The fixture's
 * definition supplies the animation, Fire() binds a task to the world before starting it, and
 * Step() moves time on. The one child in the world writes each start into a shared log, so the
 * log's size tells how often an effect ended. An animation length has to be set before firing,
 * because the sprite is made from the definition.
 */
#include "Game/Match/Weapons/WeaponTasks/EffectTask.h"

#include "Framework/Quillframe/Graphics/Render/RenderTestHelpers.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/WeaponTasks/AreaOfEffectTask.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundObject.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Graphics/Objects/StateObject.h"

#include "RecordingTask.h"
#include "TaskWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// An effect whose sprite is a figure without parts and with an animation of the given length.
class EffectTaskTest : public testing::Test
{
protected:
    // One recording child means one log entry for each time an effect starts its sub-tasks.
    EffectTaskTest() { m_world.children.push_back(std::make_unique<CRecordingTask>(m_log, 0)); }

    // This replaces the whole animation system, so it belongs before any effect that uses the
    // definition is fired.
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
        // Binding comes first because FireAt already needs the world: it may look up the target,
        // the tower and the children.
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
    // At 60 steps a second one play of 0.5 s takes about 30 steps and three take about 90. The
    // windows leave room for the error of summed float steps.
    for (const Case c : {Case {1, 29, 31}, Case {3, 89, 92}})
    {
        SCOPED_TRACE(c.loops);
        // The log is shared by the cases, so without clearing it the second case would count the
        // first one's start.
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

// Terminating, losing the tower and terminating again are three ways to end within one step. Only
// the first may start the sub-tasks, so the log holds one entry.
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
    // The event is handed straight to the task, so it arrives even if the ended task no longer
    // listens to the event manager.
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
    // 120 steps are 2 s, four times the animation's length, so a task that ignored the loop flag
    // would have ended by now.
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
    // The time left is set along with the duration, since this task is configured by hand.
    timed->m_duration = timed->m_timeLeft = 1.0f;
    Fire(timed);
    const int steps = StepsToEnd(timed);
    EXPECT_GE(steps, 60);
    EXPECT_LE(steps, 61);

    CEffectTask *rounds = Effect();
    rounds->m_loopForever = true;
    rounds->m_hasTimeLimit = true;
    rounds->m_roundDuration = 1;
    // The round is set before firing, as the limit counts from the round in which the effect
    // starts: 4 plus a duration of 1 ends it at 5.
    m_world.round = 4;
    rounds->m_pRoundNumber = &m_world.round; // as the firing weapon sets it
    Fire(rounds);
    // 100 steps pass without a change of round, which shows that time alone does not end an effect
    // limited by rounds.
    for (int step = 0; step < 100; ++step)
        m_world.Step();
    EXPECT_FALSE(rounds->IsTerminated());
    m_world.round = 5;
    m_world.Step();
    EXPECT_TRUE(rounds->IsTerminated());
}

// Once the popped event arrives the task must drop its pointer, since the Zorb may be deleted.
// Moving the Zorb to 90, 90 afterwards proves that the sprite no longer reads from it.
TEST_F(EffectTaskTest, AFollowedTargetThatPopsIsLetGoAndTheSpriteStaysWhereItWas)
{
    SetLength(0.5f);
    CZorb *zorb = m_world.Place(STaskWorld::kRed, CVec2(30.0f, 40.0f));
    CEffectTask *task = Effect();
    task->m_loopForever = true;
    task->m_followTarget = true;
    task->m_applyToTarget = true;
    // The shot is fired at the origin, yet the effect starts at 30, 40: a followed target's
    // position wins over the one passed in.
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
    // This blue Zorb is placed only to obtain its info, which the factory below gives to the
    // replacement.
    const SZorbInfo *blue = m_world.Place(STaskWorld::kBlue, CVec2(200.0f, 200.0f))->m_pInfo;
    CZorb *replacement = nullptr;
    SZorbManagerSide zorbSide;
    zorbSide.events = &m_world.events;
    zorbSide.roundNumber = &m_world.round;
    // The factory stores its result in the local pointer, so the test can compare the new Zorb
    // with the one the task follows.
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
    // From here on a task still holding the old pointer would read a deleted Zorb. The moves below
    // therefore go through the replacement.
    m_world.Rebuild(); // the old Zorb is deleted
    replacement->SetPosition(50.0f, 60.0f);
    m_world.Step();
    EXPECT_EQ(task->GetSprite()->GetPosition(), CVec2(50.0f, 60.0f));
    // The capture passes to the replacement too, and ending the effect must release it there.
    EXPECT_TRUE(replacement->IsCaptured());
    task->Terminate();
    EXPECT_FALSE(replacement->IsCaptured());
}

// Following a target marks it as captured. An effect that ended without undoing this would leave
// the Zorb out of play for good.
TEST_F(EffectTaskTest, AFollowedTargetIsHeldOutOfPlayOnlyWhileTheEffectLasts)
{
    SetLength(0.5f);
    CZorb *zorb = m_world.Place(STaskWorld::kRed, CVec2(30.0f, 40.0f));
    CEffectTask *task = Effect();
    task->m_followTarget = true;
    Fire(task, CVec2(), zorb);
    m_world.Step();
    EXPECT_TRUE(zorb->IsCaptured());
    // A result of -1 would mean the effect did not end, and the release checked next would then
    // prove nothing.
    ASSERT_GT(StepsToEnd(task), 0);
    EXPECT_FALSE(zorb->IsCaptured()) << "the end gives the Zorb back";
}

TEST_F(EffectTaskTest, WithoutSpriteOrSoundItLivesUntilItsParentEndsIt)
{
    // The task is built without Effect(), so it has no definition and hence no animation whose end
    // could finish it. Even after 300 steps it lives and has started no sub-task.
    CEffectTask *task = new CEffectTask;
    Fire(task);
    for (int step = 0; step < 300; ++step)
        m_world.Step();
    EXPECT_FALSE(task->IsTerminated());
    EXPECT_TRUE(m_log->empty());
}

// The additive state has to be set before the sprite and the alpha state put back after it, or
// whatever is drawn next would be blended additively as well.
TEST_F(EffectTaskTest, LinearDodgeDrawsTheSpriteAdditivelyThenRestoresAlphaBlending)
{
    SetLength(0.5f);
    const std::string additive = "state6=" + std::to_string(CEffectTask::kAdditiveBlend);
    const std::string alpha = "state6=" + std::to_string(CEffectTask::kAlphaBlend);
    EXPECT_EQ(additive, "state6=131074"); // one, one
    EXPECT_EQ(alpha, "state6=4194432");   // source alpha, one minus source alpha
    struct Case
    {
        bool linearDodge;
        std::vector<std::string> drawn; // the sprite has no parts: only the blend states show
    };
    for (const Case &c : {Case {false, {}}, Case {true, {additive, alpha}}})
    {
        SCOPED_TRACE(c.linearDodge);
        // State left by an earlier draw could hide or add a state change, so each case starts from
        // a known one.
        render_test::ResetRenderState();
        CEffectTask *task = Effect();
        task->m_loopForever = true;
        task->m_linearDodge = c.linearDodge;
        Fire(task);
        ASSERT_NE(task->GetSprite(), nullptr);
        EXPECT_EQ(task->GetBlend() != nullptr, c.linearDodge);
        if (c.linearDodge)
        {
            // The sprite hangs below the blend object, which can therefore wrap its drawing in the
            // two state changes.
            EXPECT_EQ(task->GetSprite()->GetParent(), task->GetBlend());
        }
        task->Draw();
        EXPECT_EQ(render_test::FinishFrame().Describe(), c.drawn);
        task->Terminate();
    }
    render_test::ResetRenderState();
}

// The base scale is 1.5 by 0.5. Areas of 2.0 and 0.5 give the larger factor 2.0, hence 3.0 by 1.0;
// an area of 4.0 that does not use its modifier is passed over. A flip negates x after the
// scaling, giving -3.0.
TEST_F(EffectTaskTest, LinkedScaleGrowsWithTheRangeOfTheWeaponsAreasThatUseTheirModifier)
{
    SetLength(0.5f);
    struct SArea
    {
        float rangeMultiplier;
        bool usesRangeModifier;
    };
    struct Case
    {
        const char *name;
        bool linked;
        std::vector<SArea> areas;
        bool flipX;
        CVec2 scale;
    };
    const Case cases[] = {
        {"not linked", false, {{2.0f, true}}, false, CVec2(1.5f, 0.5f)},
        {"no area", true, {}, false, CVec2(1.5f, 0.5f)},
        {"the larger per axis", true, {{2.0f, true}, {0.5f, true}}, false, CVec2(3.0f, 1.0f)},
        {"an area without its modifier", true, {{4.0f, false}, {2.0f, true}}, false, CVec2(3.0f, 1.0f)},
        {"then flipped", true, {{2.0f, true}}, true, CVec2(-3.0f, 1.0f)},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Areas stay bound to the world they were added to, so each case needs a world of its own.
        STaskWorld world;
        for (const SArea &a : c.areas)
        {
            auto *area = world.Bind(new CAreaOfEffectTask);
            area->m_typeIndex = CAreaOfEffectTask::kAreaOfEffectType;
            area->m_useRangeModifier = a.usesRangeModifier;
            CTowerStatModifier wider;
            wider.m_stats[CTowerStatModifier::kStat_TargetRange] = {a.rangeMultiplier, 0.0f};
            area->m_modifiers.AddModifier(wider);
        }
        CEffectTask *task = world.Bind(Effect());
        task->m_loopForever = true;
        task->m_scaleX = 1.5f;
        task->m_scaleY = 0.5f;
        task->m_scaleFollowsRange = c.linked;
        task->m_flip[0][0] = c.flipX;
        task->FireAt(nullptr, CVec2(), CVec2(1.0f, 0.0f));
        ASSERT_NE(task->GetSprite(), nullptr);
        EXPECT_FLOAT_EQ(task->GetSprite()->GetScale().x, c.scale.x);
        EXPECT_FLOAT_EQ(task->GetSprite()->GetScale().y, c.scale.y);
    }
}

// The nested figure is 0.2 s long and the effect 0.5 s. After 0.4 s the nested one has run twice
// its length and must still loop, while the effect itself ends after one play.
TEST_F(EffectTaskTest, NestedFiguresLoopWhileTheEffectPlaysOnce)
{
    SetLength(0.5f);
    SCompoundSprite inner;
    inner.animation = std::make_unique<CAnimationSystem>(nullptr);
    inner.animation->SetLength(0.2f);
    auto nested = std::make_unique<CCompoundObject>();
    nested->m_definition = &inner;
    // The nested figure has to be in the definition before firing, as the sprite builds its parts
    // from it.
    m_definition.actors.push_back(std::move(nested));

    CEffectTask *task = Effect();
    Fire(task);
    // The part belongs to the task's sprite, so this pointer is good only while the task lives.
    CAnimationSystem *part = task->GetSprite()->GetPartAnimation(0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetState(), static_cast<std::uint32_t>(CAnimationSystem::eState_Loop));
    for (int step = 0; step < 24; ++step) // 0.4 s: past the nested figure's length, within the effect's
        m_world.Step();
    ASSERT_FALSE(task->IsTerminated());
    EXPECT_EQ(part->GetState(), static_cast<std::uint32_t>(CAnimationSystem::eState_Loop));
    EXPECT_GT(StepsToEnd(task), 0) << "the effect still ends after its own single play";
    m_world.Step(); // deleted before the nested definition goes
    // The nested object points at the local inner definition, which dies with this test, while
    // m_definition lives on in the fixture.
    m_definition.actors.clear();
}
