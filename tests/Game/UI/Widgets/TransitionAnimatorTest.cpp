/*
 * Runs the animator's effects frame by frame against a private transition pool and checks where
 * the target ends up. An effect queues steps on the position or scale channel, the pool advances
 * their values, and the animator's update then applies them and swaps the target where a step asks
 * for it. Several tests compare the pool's live count before and after, so that a transition left
 * behind shows up.
 */
#include "Game/UI/Widgets/TransitionAnimator.h"
#include "Game/UI/Widgets/UIDecorationRandom.h"
#include "Math/Transitions/Transitions.h"
#include "Support/LiveTransitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace TransitionAnimatorTestDetail
{
// Animators are locals of each test, so they are destroyed while the pool and the parent still
// exist.
class CTransitionAnimatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed makes the random picks, and with them the motion, the same on every run.
        UIDecorationRandom::Seed(7);
        m_face = new CBasePositionableObject();
        // The parent owns the face from here on; TearDown deletes it along with anything swapped
        // in beside it.
        m_parent.AddChild(m_face);
        m_face->SetPosition(CVec2(100.0f, 50.0f));
    }
    void TearDown() override { m_parent.DeleteChildren(); }

    void Frame(CTransitionAnimator &animator, float dt = 0.05f)
    {
        m_pool.Update(dt);
        animator.Update();
    }

    CTransitions m_pool;
    CBasePositionableObject m_parent;
    CBasePositionableObject *m_face = nullptr;
};

TEST_F(CTransitionAnimatorTest, AFlipSwapsFacesEdgeOnAndEndsAtTheRestScale)
{
    const int liveBefore = CountLiveTransitions(m_pool);
    auto *back = new CBasePositionableObject();
    {
        CTransitionAnimator animator(&m_pool);
        animator.AttachTarget(m_face);
        animator.PlayEffect(CTransitionAnimator::eEffect_Flip, back, 1.5f, 1.5f, 0.4f);
        EXPECT_TRUE(animator.HasPendingSwap());
        EXPECT_EQ(animator.GetChannel(eTransitionChannel_Scale).size(), 5u);
        bool swapped = false;
        // The frame limit turns an animation that never ends into a failure instead of a hang. The
        // flip needs about 8 frames of 0.05 for its 0.4 seconds.
        for (int frame = 0; frame < 60 && animator.IsAnimating(); ++frame)
        {
            Frame(animator);
            if (!swapped && animator.GetTarget() == back)
            {
                swapped = true;
                // At the moment of the swap both faces have no width, so the change cannot be
                // seen. The old face is hidden rather than deleted, because the delete flag is not
                // set.
                EXPECT_EQ(back->GetScale().x, 0.0f);
                EXPECT_FLOAT_EQ(back->GetScale().y, 1.1f);
                EXPECT_EQ(m_face->GetScale().x, 0.0f);
                EXPECT_FALSE(m_face->IsShown());
                EXPECT_EQ(back->GetParent(), &m_parent);
            }
        }
        EXPECT_TRUE(swapped);
        EXPECT_FALSE(animator.IsAnimating());
        EXPECT_FALSE(animator.HasPendingSwap());
        EXPECT_FLOAT_EQ(back->GetScale().x, 1.5f);
        EXPECT_FLOAT_EQ(back->GetScale().y, 1.5f);
    }
    EXPECT_EQ(CountLiveTransitions(m_pool), liveBefore);
}

// The end position is compared exactly, so rounding from the swings must not add up. Peaks may
// fall between frames, so the swing of 6 only has to pass 5 on each side.
TEST_F(CTransitionAnimatorTest, AShakeReturnsExactlyToItsStart)
{
    CTransitionAnimator animator(&m_pool);
    animator.AttachTarget(m_face);
    animator.PlayEffect(CTransitionAnimator::eEffect_Shake, nullptr, 6.0f, 0.0f, 0.4f);
    float furthest = 0.0f;
    float nearest = 0.0f;
    for (int frame = 0; frame < 40 && animator.IsAnimating(); ++frame)
    {
        Frame(animator, 0.03f);
        furthest = std::max(furthest, m_face->GetPosition().x - 100.0f);
        nearest = std::min(nearest, m_face->GetPosition().x - 100.0f);
    }
    EXPECT_FALSE(animator.IsAnimating());
    EXPECT_EQ(m_face->GetPosition(), CVec2(100.0f, 50.0f));
    EXPECT_GT(furthest, 5.0f);
    EXPECT_LT(nearest, -5.0f);
}

TEST_F(CTransitionAnimatorTest, ASecondWobbleOnlyRetunesAndStoppingReturnsToTheBase)
{
    const int liveBefore = CountLiveTransitions(m_pool);
    {
        CTransitionAnimator animator(&m_pool);
        animator.AttachTarget(m_face);
        animator.PlayEffect(CTransitionAnimator::eEffect_Wobble, nullptr, 5.0f, 5.0f, 0.2f);
        EXPECT_TRUE(animator.IsWobbling());
        ASSERT_EQ(animator.GetChannel(eTransitionChannel_Position).size(), 1u);
        // Copied by value, to compare after the second call whether the running step still heads
        // for the same point.
        const CVec2 target = animator.GetChannel(eTransitionChannel_Position)[0].to;
        Frame(animator);
        m_face->SetPosition(CVec2(300.0f, 300.0f)); // the base is not read again
        // Amplitude and period change in place: no step is added, and the current one finishes
        // towards its old target.
        animator.PlayEffect(CTransitionAnimator::eEffect_Wobble, nullptr, 8.0f, 2.0f, 0.5f);
        ASSERT_EQ(animator.GetChannel(eTransitionChannel_Position).size(), 1u);
        EXPECT_EQ(animator.GetChannel(eTransitionChannel_Position)[0].to, target);
        EXPECT_EQ(animator.GetWobbleBase(), CVec2(100.0f, 50.0f));
        EXPECT_EQ(animator.GetWobbleAmplitude(), CVec2(8.0f, 2.0f));
        EXPECT_EQ(animator.GetWobblePeriod(), 0.5f);
        // It keeps moving within the amplitude around the base.
        for (int frame = 0; frame < 60; ++frame)
            Frame(animator);
        EXPECT_TRUE(animator.IsChannelBusy(eTransitionChannel_Position));
        const CVec2 last = animator.GetChannel(eTransitionChannel_Position)[0].to;
        // By now 3 seconds have passed, six periods of 0.5, so the target was picked with the new
        // amplitude: x from 92 to 108, y from 48 to 52.
        EXPECT_LE(std::abs(last.x - 100.0f), 8.0f);
        EXPECT_LE(std::abs(last.y - 50.0f), 2.0f);

        // The wobble flag drops at once, but the way back to the base is animated and needs the
        // frames below.
        animator.StopWobble();
        EXPECT_FALSE(animator.IsWobbling());
        for (int frame = 0; frame < 15; ++frame)
            Frame(animator);
        EXPECT_NEAR(m_face->GetPosition().x, 100.0f, 1e-4f);
        EXPECT_NEAR(m_face->GetPosition().y, 50.0f, 1e-4f);
        EXPECT_FALSE(animator.IsAnimating());
        // Stopping again while idle must not queue another return.
        animator.StopWobble();
        EXPECT_FALSE(animator.IsAnimating());
    }
    EXPECT_EQ(CountLiveTransitions(m_pool), liveBefore);
}

TEST_F(CTransitionAnimatorTest, EffectsWithoutAnEntryChangeNothing)
{
    const int liveBefore = CountLiveTransitions(m_pool);
    CTransitionAnimator animator(&m_pool);
    animator.AttachTarget(m_face);
    // Numbers without an effect, negative and large ones included, must neither touch the target
    // nor leave a transition in the pool.
    for (int type : {8, 9, 13, -1, 100})
    {
        SCOPED_TRACE(type);
        animator.PlayEffect(type, nullptr, 3.0f, 3.0f, 0.5f);
        EXPECT_FALSE(animator.IsAnimating());
        EXPECT_EQ(CountLiveTransitions(m_pool), liveBefore);
        Frame(animator);
        EXPECT_EQ(m_face->GetPosition(), CVec2(100.0f, 50.0f));
        EXPECT_EQ(m_face->GetScale(), CVec2(1.0f, 1.0f));
    }
}

TEST_F(CTransitionAnimatorTest, ReplacingSwapObjectsDeletesThePendingOnesWithTheFlag)
{
    CTransitionAnimator animator(&m_pool);
    animator.SetDeleteReplacedTargets(true);
    animator.AttachTarget(m_face);
    auto *first = new CBasePositionableObject();
    first->AddChild(new CBasePositionableObject());
    animator.PlayEffect(CTransitionAnimator::eEffect_Shrink, first, 0.0f, 0.0f, 0.2f);
    animator.PlayEffect(CTransitionAnimator::eEffect_MoveBy, nullptr, 5.0f, 0.0f, 0.2f);
    auto *second = new CBasePositionableObject();
    // Only steps that already carry a swap object get the new one: the scale step changes, while
    // the move step, queued with null, stays without. The first object had no parent, so with the
    // flag set the animator has to delete it.
    animator.ReplaceSwapObjects(second);
    EXPECT_EQ(animator.GetChannel(eTransitionChannel_Scale)[0].swapIn, second);
    EXPECT_EQ(animator.GetChannel(eTransitionChannel_Position)[0].swapIn, nullptr);
    for (int frame = 0; frame < 10; ++frame)
        Frame(animator);
    EXPECT_EQ(animator.GetTarget(), second);
    // The face it replaced went with the flag.
    m_face = nullptr;
}
}
