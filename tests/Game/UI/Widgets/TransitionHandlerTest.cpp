/*
 * Tests the step queue beneath the animated widgets, and the spinner. Each channel of a handler
 * runs its steps one after another, while different channels run side by side. A frame updates the
 * pool first and the handler second, and a step may also swap the target for another object. The
 * delete flag decides who disposes of replaced and pending objects, which the tests follow by
 * counting destructor calls, and the pool's live count shows whether handlers release their
 * transitions.
 */
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/TransitionHandler.h"
#include "Math/Transitions/Transitions.h"
#include "Support/LiveTransitions.h"

#include <gtest/gtest.h>

#include <memory>

namespace TransitionHandlerTestDetail
{
// Counts its own destruction.
class CCountedObject : public CBasePositionableObject
{
public:
    // The counter is borrowed and must outlive the object, so tests declare it first.
    explicit CCountedObject(int *deaths) : m_deaths(deaths) {}
    ~CCountedObject() override { ++*m_deaths; }

private:
    int *m_deaths;
};

// The pool and the parent outlive the handlers, which are locals of the tests and release their
// transitions on destruction.
class CTransitionHandlerTest : public ::testing::Test
{
protected:
    // One frame: the pool advances first, then the owner updates its handler.
    void Frame(CTransitionHandler &handler, float dt = 0.05f)
    {
        m_pool.Update(dt);
        handler.Update();
    }
    void TearDown() override { m_parent.DeleteChildren(); }

    CTransitions m_pool;
    CBasePositionableObject m_parent;
};

TEST_F(CTransitionHandlerTest, ASecondStepStartsAFrameAfterTheFirstEndsFromTheValueReached)
{
    const int liveBefore = CountLiveTransitions(m_pool);
    auto *target = new CBasePositionableObject();
    m_parent.AddChild(target);
    {
        CTransitionHandler handler(&m_pool);
        handler.AttachTarget(target);
        handler.AddTransition(eTransitionChannel_Position, eTransition_Linear, nullptr, false, 10.0f, 0.0f, 0.1f);
        handler.AddTransition(eTransitionChannel_Position, eTransition_Linear, nullptr, false, 10.0f, 20.0f, 0.1f);
        // Both steps register with the pool when they are added; the second merely waits as
        // pending.
        EXPECT_EQ(CountLiveTransitions(m_pool), liveBefore + 2);
        // The second step's own from field would start it at (0, 0).
        EXPECT_TRUE(m_pool.IsPending(handler.GetChannel(eTransitionChannel_Position)[1].transition));

        Frame(handler); // the first step starts
        Frame(handler);
        // The first frame only starts the step, so after two frames of 0.05 half of the 0.1
        // seconds has passed: 5 of 10.
        EXPECT_EQ(target->GetPosition(), CVec2(5.0f, 0.0f));
        Frame(handler); // its end value
        Frame(handler); // finished: deleted
        EXPECT_EQ(target->GetPosition(), CVec2(10.0f, 0.0f));
        // The finished step has left the queue, so the second one is now at index 0.
        ASSERT_EQ(handler.GetChannel(eTransitionChannel_Position).size(), 1u);
        EXPECT_EQ(CountLiveTransitions(m_pool), liveBefore + 1);

        Frame(handler); // the next frame: the second step starts where the first ended
        EXPECT_EQ(handler.GetChannel(eTransitionChannel_Position)[0].from, CVec2(10.0f, 0.0f));
        EXPECT_EQ(target->GetPosition(), CVec2(10.0f, 0.0f));
        Frame(handler);
        EXPECT_EQ(target->GetPosition(), CVec2(10.0f, 10.0f));
        Frame(handler);
        // One frame reaches the end value and one more removes the step; only then is the handler
        // idle.
        Frame(handler);
        EXPECT_EQ(target->GetPosition(), CVec2(10.0f, 20.0f));
        EXPECT_FALSE(handler.IsAnimating());
    }
    EXPECT_EQ(CountLiveTransitions(m_pool), liveBefore);
}

TEST_F(CTransitionHandlerTest, ARelativeLoopingRotationNeverJumpsBack)
{
    const int liveBefore = CountLiveTransitions(m_pool);
    CBasePositionableObject target;
    {
        CTransitionHandler handler(&m_pool);
        handler.AttachTarget(&target);
        STransitionStep turn;
        turn.channel = eTransitionChannel_Angle;
        turn.transition = m_pool.AddTransition(eTransition_Linear, 0, true, 0.0f, 1.0f, 0.3f);
        turn.to = CVec2(360.0f, 360.0f);
        // A relative step adds its turn to the angle already reached, so each loop goes on from
        // there. An absolute loop would fall from 360 back to 0 and fail the check in the loop
        // below.
        turn.relative = true;
        turn.loop = true;
        handler.AddStep(turn);
        float previous = target.GetAngle();
        for (int frame = 0; frame < 60; ++frame)
        {
            Frame(handler, 0.1f);
            EXPECT_GE(target.GetAngle(), previous) << "frame " << frame;
            previous = target.GetAngle();
        }
        // 60 frames of 0.1 allow nearly 20 turns of 0.3 seconds; more than three is enough to
        // prove that the loop restarts.
        EXPECT_GT(previous, 3.0f * 360.0f);
        EXPECT_TRUE(handler.IsAnimating());
        // Restarting reuses the one transition instead of adding one per turn.
        EXPECT_EQ(CountLiveTransitions(m_pool), liveBefore + 1);
    }
    // The destructor clears the looping channel.
    EXPECT_EQ(CountLiveTransitions(m_pool), liveBefore);
}

TEST_F(CTransitionHandlerTest, ASwapStepDeletesTheReplacedObjectOnlyWithTheFlag)
{
    struct Case
    {
        bool deleteReplaced;
        int deaths;
    };
    for (const Case &c : {Case {false, 0}, Case {true, 1}})
    {
        SCOPED_TRACE(c.deleteReplaced);
        const int liveBefore = CountLiveTransitions(m_pool);
        int deaths = 0;
        auto *old = new CCountedObject(&deaths);
        m_parent.AddChild(old);
        // Values unlike the defaults, so the checks below prove that the new object takes over
        // position, scale and angle.
        old->SetPosition(CVec2(7.0f, 8.0f));
        old->SetScale(2.0f, 3.0f);
        old->SetAngle(30.0f);
        auto *fresh = new CBasePositionableObject();
        {
            CTransitionHandler handler(&m_pool);
            handler.SetDeleteReplacedTargets(c.deleteReplaced);
            handler.AttachTarget(old);
            handler.AddSpriteSwap(eTransitionChannel_Scale, fresh);
            for (int frame = 0; frame < 4 && handler.GetTarget() != fresh; ++frame)
                Frame(handler);
            ASSERT_EQ(handler.GetTarget(), fresh);
            EXPECT_EQ(fresh->GetParent(), &m_parent);
            EXPECT_EQ(fresh->GetPosition(), CVec2(7.0f, 8.0f));
            EXPECT_EQ(fresh->GetScale(), CVec2(2.0f, 3.0f));
            EXPECT_EQ(fresh->GetAngle(), 30.0f);
            EXPECT_TRUE(fresh->IsShown());
            EXPECT_EQ(deaths, c.deaths);
            if (!c.deleteReplaced)
            {
                // Without the flag the old object stays a hidden child, so the parent still owns
                // it.
                EXPECT_FALSE(old->IsShown());
                EXPECT_EQ(old->GetParent(), &m_parent);
            }
            // The same target again changes nothing; null leaves the handler idle.
            handler.SetTarget(fresh);
            EXPECT_TRUE(fresh->IsShown());
        }
        EXPECT_EQ(CountLiveTransitions(m_pool), liveBefore);
        m_parent.DeleteChildren();
        // Without the flag the parent deletes the old object here; with it the handler did so
        // earlier. Either way it dies exactly once.
        EXPECT_EQ(deaths, 1);
    }
}

TEST_F(CTransitionHandlerTest, ClearingDeletesPendingSwapObjectsOnlyWithTheFlagAndChannelsRunTogether)
{
    const int liveBefore = CountLiveTransitions(m_pool);
    int deaths = 0;
    // Lives on the stack, outside the parent, and is declared before the handler so that it
    // outlasts it.
    CBasePositionableObject target;
    CTransitionHandler handler(&m_pool);
    handler.AttachTarget(&target);
    handler.AddTransition(eTransitionChannel_Scale, eTransition_Linear, nullptr, false, 2.0f, 2.0f, 0.1f);
    handler.AddTransition(eTransitionChannel_Position, eTransition_Linear, nullptr, false, 4.0f, 6.0f, 0.1f);
    handler.AddTransition(eTransitionChannel_Angle, eTransition_Linear, nullptr, false, 90.0f, 90.0f, 0.1f);
    Frame(handler);
    Frame(handler);
    // Halfway through 0.1 seconds on all three channels: scale from 1 to 2 gives 1.5, and 90
    // degrees gives 45.
    EXPECT_EQ(target.GetScale(), CVec2(1.5f, 1.5f));
    EXPECT_EQ(target.GetPosition(), CVec2(2.0f, 3.0f));
    EXPECT_EQ(target.GetAngle(), 45.0f);

    auto *kept = new CCountedObject(&deaths);
    // The wait of 1 second keeps the swap pending, so the clear meets an object that was never
    // shown.
    handler.AddSpriteSwapAfter(eTransitionChannel_Scale, kept, false, 1.0f);
    handler.ClearChannel(eTransitionChannel_Scale);
    EXPECT_EQ(deaths, 0);
    // With the flag off, clearing leaves the object to the caller, so the test deletes it. That is
    // the first of the two deaths counted below.
    delete kept;
    handler.SetDeleteReplacedTargets(true);
    handler.AddSpriteSwapAfter(eTransitionChannel_Scale, new CCountedObject(&deaths), true, 1.0f);
    handler.ClearChannel(eTransitionChannel_Scale);
    EXPECT_EQ(deaths, 2);
    // Cleared channels leave the target where it was.
    EXPECT_EQ(target.GetScale(), CVec2(1.5f, 1.5f));
    handler.ClearChannel(eTransitionChannel_Position);
    handler.ClearChannel(eTransitionChannel_Angle);
    EXPECT_FALSE(handler.IsAnimating());
    EXPECT_EQ(CountLiveTransitions(m_pool), liveBefore);

    // Without a target nothing advances.
    handler.SetDeleteReplacedTargets(false);
    // The flag is switched off first, because the target is a stack object that the handler must
    // not delete. Taking the target away hides it.
    handler.SetTarget(nullptr);
    EXPECT_FALSE(target.IsShown());
    handler.AddTransition(eTransitionChannel_Angle, eTransition_Linear, nullptr, false, 10.0f, 10.0f, 0.1f);
    Frame(handler);
    EXPECT_TRUE(m_pool.IsPending(handler.GetChannel(eTransitionChannel_Angle)[0].transition));
}

// Here no handler is updated by hand: processing the parent reaches the object, which updates its
// own handler. The pool still has to advance before the tree.
TEST_F(CTransitionHandlerTest, ATransitioningObjectUpdatesItsHandlerFromTheTree)
{
    const int liveBefore = CountLiveTransitions(m_pool);
    {
        auto *object = new CTransitioningObject(&m_pool);
        m_parent.AddChild(object);
        auto *child = new CBasePositionableObject();
        object->AddChild(child);
        object->AttachTarget(child);
        object->AddTransition(eTransitionChannel_Position, eTransition_Linear, nullptr, false, 8.0f, 0.0f, 0.1f);
        for (int frame = 0; frame < 5; ++frame)
        {
            m_pool.Update(0.05f);
            m_parent.ProcessAll(0.05f);
        }
        EXPECT_EQ(child->GetPosition(), CVec2(8.0f, 0.0f));
        EXPECT_FALSE(object->IsAnimating());
        // Still running when the tree is deleted, so the object's destruction has to release it
        // from the pool.
        object->AddTransition(eTransitionChannel_Scale, eTransition_Linear, nullptr, true, 2.0f, 2.0f, 0.1f);
        m_parent.DeleteChildren();
    }
    EXPECT_EQ(CountLiveTransitions(m_pool), liveBefore);
}

// 0.45 seconds hold three steps of 0.15, so one call turns 135 degrees. The next 0.1 is too short
// for a step but is kept, and 0.05 more completes it: 180.
TEST(Spinner, TurnsFortyFiveDegreesEveryFifteenHundredthsAndCatchesUp)
{
    CSpinner spinner(nullptr);
    spinner.Process(0.45f);
    EXPECT_FLOAT_EQ(spinner.GetAngle(), 135.0f);
    spinner.Process(0.1f);
    EXPECT_FLOAT_EQ(spinner.GetAngle(), 135.0f);
    spinner.Process(0.05f);
    EXPECT_FLOAT_EQ(spinner.GetAngle(), 180.0f);
}
}
