/*
 * Runs bursts of collected-resource icons through a container and checks how long their phases
 * last and where their flight curves go. The icons take their random values from
 * UIDecorationRandom, so each test seeds it, makes the same draws itself to learn the values, then
 * seeds it again before adding the burst. The draws must keep the burst's order, or the expected
 * values belong to other icons. Live transitions are counted too, to show that finished or deleted
 * icons leave none behind in the pool.
 */
#include "Game/UI/Widgets/CollectResourceAnimation.h"
#include "Game/UI/Widgets/UIDecorationRandom.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/Transitions/Transitions.h"
#include "Support/LiveTransitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace CollectResourceAnimationTestDetail
{
// 1/32 s: exact in binary, so the frame sums carry no rounding.
constexpr float kCollectStep = 1.0f / 32.0f;

class CCollectResourceTest : public ::testing::Test
{
protected:
    // Transitions advance before the objects are processed, so the icons see this frame's values
    // and not those of the frame before.
    void Frame()
    {
        m_pool.Update(kCollectStep);
        m_root.ProcessAll(kCollectStep);
    }
    // The root deletes the container while m_pool is still alive, as the icons' transitions live
    // in that pool.
    void TearDown() override { m_root.DeleteChildren(); }

    CTransitions m_pool;
    CBasePositionableObject m_root;
};

TEST_F(CCollectResourceTest, PhasesLastTheirTimesAndTheContainerEmpties)
{
    const int liveBefore = CountLiveTransitions(m_pool);
    // The burst draws its base angle and factor, then the icon its flight wait.
    UIDecorationRandom::Seed(11);
    UIDecorationRandom::Below(360);
    UIDecorationRandom::Below(5);
    const float wait = 0.5f * UIDecorationRandom::Unit();
    UIDecorationRandom::Seed(11);

    auto *container = new CCollectResourceContainer(&m_pool);
    m_root.AddChild(container);
    container->AddBurst(nullptr, 1, true, true, CVec2(100.0f, 100.0f), CVec2(300.0f, 20.0f));
    ASSERT_EQ(container->GetAnimations().size(), 1u);
    // One icon accounts for four live transitions, and the count must be back at its old value
    // once the container is empty.
    EXPECT_EQ(CountLiveTransitions(m_pool), liveBefore + 4);
    CCollectResourceAnimation *icon = container->GetAnimations()[0];
    EXPECT_EQ(icon->GetPhase(), eCollectPhase_PopIn);
    EXPECT_EQ(icon->GetScale(), CVec2(0.0f, 0.0f));

    std::map<int, float> phaseTime;
    float hidden = 0.0f;
    int frames = 0;
    // The limit of 400 frames is 12.5 seconds, far more than the phases need, and ends the loop if
    // an icon never finishes.
    while (!container->GetAnimations().empty() && frames < 400)
    {
        // Phase and visibility are read before the frame, because the frame may move the icon on
        // or delete it. The step is booked to the phase in which it began.
        const int phase = container->GetAnimations()[0]->GetPhase();
        const bool shown = container->GetAnimations()[0]->IsShown();
        Frame();
        ++frames;
        phaseTime[phase] += kCollectStep;
        if (phase == eCollectPhase_Bounce && !shown)
            hidden += kCollectStep;
    }
    EXPECT_TRUE(container->GetAnimations().empty());
    EXPECT_EQ(CountLiveTransitions(m_pool), liveBefore);
    // Each phase's transition shows its end once before it counts as finished, and the next phase starts a
    // frame later: up to three frames over the phase's own time.
    const float slack = 3.0f * kCollectStep;
    struct Case
    {
        int phase;
        float seconds;
    };
    // The slack is 3/32, or 0.09375 seconds, so the pop-in may take from 0.6 to 0.69375.
    for (const Case &c : {Case {eCollectPhase_PopIn, 0.6f}, Case {eCollectPhase_Bounce, 1.375f},
                          Case {eCollectPhase_Flight, 0.5f + wait}, Case {eCollectPhase_Finish, 0.5f}})
    {
        SCOPED_TRACE(c.phase);
        EXPECT_GE(phaseTime[c.phase], c.seconds);
        EXPECT_LE(phaseTime[c.phase], c.seconds + slack);
    }
    EXPECT_GE(hidden, 0.35f);
    EXPECT_LE(hidden, 0.35f + slack);
}

TEST_F(CCollectResourceTest, ABurstSpreadsBySixtyDegreesFoldedOntoOneSideOfTheStart)
{
    // The draws of a burst: its base angle, then per icon its factor and its flight wait.
    UIDecorationRandom::Seed(5);
    const float base = static_cast<float>(UIDecorationRandom::Below(360));
    std::vector<float> factors;
    for (int i = 0; i < 6; ++i)
    {
        // Below(5) yields 0 to 4, so the factor runs from 0.3 to 0.7 in steps of a tenth.
        factors.push_back(static_cast<float>(UIDecorationRandom::Below(5) + 3) / 10.0f);
        // The value is not needed, but the draw is: leaving it out would shift the factors of the
        // icons that follow.
        UIDecorationRandom::Unit();
    }
    UIDecorationRandom::Seed(5);

    auto *container = new CCollectResourceContainer(&m_pool);
    m_root.AddChild(container);
    const CVec2 start(200.0f, 150.0f);
    container->AddBurst(nullptr, 6, false, false, start, CVec2(40.0f, 30.0f));
    // A burst of no icons is accepted and adds nothing, so the count below stays at six.
    container->AddBurst(nullptr, 0, false, false, start, CVec2());
    ASSERT_EQ(container->GetAnimations().size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        // With a base of 200, icon 1 points at 260 degrees, where the sine is about -0.985. The
        // absolute value folds it to the other side, and a factor of 0.5 puts the control point
        // about 49 below the start.
        const float radians = (static_cast<float>(i) * 60.0f + base) * 3.14159265358979323846f / 180.0f;
        EXPECT_GE(factors[i], 0.3f);
        EXPECT_LE(factors[i], 0.7f);
        const CCollectResourceAnimation::tCurve &curve = container->GetAnimations()[i]->GetFlightCurve();
        // Without the bounce the flight starts at the start.
        EXPECT_EQ(curve[0], start);
        EXPECT_NEAR(curve[1].x, start.x + 100.0f * std::cos(radians), 1e-3f);
        EXPECT_NEAR(curve[1].y, start.y + 100.0f * std::fabs(std::sin(radians)) * factors[i], 1e-3f);
        EXPECT_GE(curve[1].y, start.y);
        // The third control point has the target's x and a y larger by 20, so the curve comes into
        // the target vertically.
        EXPECT_EQ(curve[2], CVec2(40.0f, 50.0f));
        EXPECT_EQ(curve[3], CVec2(40.0f, 30.0f));
        EXPECT_EQ(container->GetAnimations()[i]->GetPosition(), start);
    }
    // Icons still in flight are removed at once, and the pool, which had no other users, must be
    // empty.
    container->DeleteAll();
    EXPECT_TRUE(container->GetAnimations().empty());
    EXPECT_EQ(CountLiveTransitions(m_pool), 0);
}
}
