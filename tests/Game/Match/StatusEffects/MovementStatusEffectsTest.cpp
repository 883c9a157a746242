/*
 * Checks the effects that take over a Zorb's movement: flights on a curve, holds, and pushes back
 * along the path. The fixture puts a Zorb on a straight path with a seeded tower nearby; a case
 * attaches an effect, runs steps and then compares the path distance with the position. Whether an
 * effect runs out or is removed early, the Zorb must end up on its path, targetable unless
 * something else prevents it, in its usual draw layer and walking on.
 */
#include "Game/Match/StatusEffects/HoldZorbStatusEffect.h"
#include "Game/Match/StatusEffects/MoveOnCurveStatusEffect.h"
#include "Game/Match/StatusEffects/MoveToPathStatusEffect.h"
#include "Game/Match/StatusEffects/TempestTornadoStatusEffect.h"
#include "Game/Match/StatusEffects/ZorbChipperSuckStatusEffect.h"

#include "Game/Match/StatusEffects/IceStatusEffect.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr std::uint32_t kRed = 2;
constexpr std::uint32_t kGroundLayer = 1;
constexpr float kStartDistance = 300.0f;

class MovementStatusEffectsTest : public testing::Test
{
protected:
    MovementStatusEffectsTest()
    {
        // Off the path, so a flight from the tower clearly leaves the line y = 0 on which the Zorb
        // walks.
        m_tower.SetPosition(200.0f, 150.0f);
        // The seed fixes the tower's random numbers, which makes the runs repeatable.
        m_tower.SetSeed(12345);
        m_zorb = m_zorbs.Make(kRed);
        m_zorb->SetDistance(kStartDistance);
        // A move by nothing brings the position in line with the distance just set, before an
        // effect reads it.
        m_zorb->Move(0.0f, 0.0f);
    }

    void RunSteps(int steps)
    {
        for (int step = 0; step < steps; ++step)
            m_zorb->Process(CTestZorbs::kStep);
    }

    // The Zorb stands on its path at its own distance.
    void ExpectOnPath() const
    {
        // The path runs along the x axis from the origin, so the distance walked is also the x
        // coordinate.
        const CVec2 at = m_zorb->GetPosition();
        EXPECT_FLOAT_EQ(at.x, m_zorb->GetDistance());
        EXPECT_FLOAT_EQ(at.y, 0.0f);
    }

    CTestZorbs m_zorbs;
    CTowerIdAllocator m_ids;
    CBaseTower m_tower {m_ids}; // outlives the Zorb, whose effects hold it
    std::unique_ptr<CZorb> m_zorb;
};

TEST_F(MovementStatusEffectsTest, ACurveFliesTheZorbFromTheTowerBackToItsPath)
{
    auto curve = std::make_unique<CMoveOnCurveStatusEffect>(1.0f, 20.0f);
    // The tower must be known before attaching, because the Zorb is placed near it at once, as the
    // checks before the first step show.
    curve->SetSourceTower(&m_tower);
    m_zorb->AddStatusEffect(std::move(curve), false, false);

    // The distance jumps ahead at attach time; the flight then brings the position to that point,
    // here 320.
    EXPECT_FLOAT_EQ(m_zorb->GetDistance(), kStartDistance + 20.0f);
    EXPECT_EQ(m_zorb->m_drawLayer, CMoveOnCurveStatusEffect::kFlightLayer);
    EXPECT_TRUE(m_zorb->IsExternallyMoved());
    // It starts 30 units from the tower.
    const CVec2 start = m_zorb->GetPosition() - m_tower.GetPosition();
    // 30 squared is 900; comparing squares avoids a root, and 0.5 here allows less than 0.01 units
    // of error in the distance.
    EXPECT_NEAR(start.x * start.x + start.y * start.y, 900.0f, 0.5f);

    RunSteps(50); // 0.83 s: at the end of the curve, just short of the path
    EXPECT_NEAR(m_zorb->GetPosition().x, kStartDistance + 20.0f, 2.0f);
    EXPECT_NEAR(m_zorb->GetPosition().y, 0.0f, 2.0f);
    EXPECT_TRUE(m_zorb->HasStatusEffect(CMoveOnCurveStatusEffect::kType));

    // 62 steps in total are 1.03 s, just past the flight's 1 s.
    RunSteps(12);
    EXPECT_FALSE(m_zorb->HasStatusEffect(CMoveOnCurveStatusEffect::kType));
    EXPECT_EQ(m_zorb->m_drawLayer, kGroundLayer);
    EXPECT_FALSE(m_zorb->IsExternallyMoved());
    RunSteps(1);
    EXPECT_GT(m_zorb->GetDistance(), kStartDistance + 20.0f);
    ExpectOnPath();
}

TEST_F(MovementStatusEffectsTest, ACurveOrHoldEndedEarlyLeavesTheZorbOnItsPathAndTargetable)
{
    struct Case
    {
        const char *name;
        bool hold;
        bool untargetableBefore;
    };
    const Case cases[] = {
        {"curve removed mid-flight", false, false},
        {"hold removed", true, false},
        {"hold on a Zorb something else keeps untargetable", true, true},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        m_zorb = m_zorbs.Make(kRed);
        m_zorb->SetDistance(kStartDistance);
        m_zorb->Move(0.0f, 0.0f);
        // A hold taken by another owner. The effect may give back just its own, so this Zorb must
        // stay untargetable afterwards.
        if (test.untargetableBefore)
            m_zorb->TakeHold(EZorbHold::kUntargetable);
        std::uint64_t type = CMoveOnCurveStatusEffect::kType;
        if (test.hold)
        {
            type = CHoldZorbStatusEffect::kType;
            m_zorb->AddStatusEffect(std::make_unique<CHoldZorbStatusEffect>(type, 0, 10.0f), false, false);
            EXPECT_FALSE(m_zorb->IsTargetable());
        }
        else
        {
            auto curve = std::make_unique<CMoveOnCurveStatusEffect>(2.0f, 0.0f);
            curve->SetSourceTower(&m_tower);
            m_zorb->AddStatusEffect(std::move(curve), false, false);
        }
        // 10 steps are 0.17 s, well inside both durations, so the removal below really interrupts
        // the effect.
        RunSteps(10);
        // The checks follow without another step: removal itself must put the Zorb back on its
        // path and release the movement.
        m_zorb->RemoveStatusEffects(type);

        EXPECT_EQ(m_zorb->IsTargetable(), !test.untargetableBefore);
        EXPECT_FALSE(m_zorb->IsExternallyMoved());
        EXPECT_EQ(m_zorb->m_drawLayer, kGroundLayer);
        ExpectOnPath();
        const float before = m_zorb->GetDistance();
        RunSteps(1);
        EXPECT_GT(m_zorb->GetDistance(), before);
    }
}

TEST_F(MovementStatusEffectsTest, AHoldRunsOutAfterItsDurationEvenWithoutPersistLimit)
{
    m_zorb->AddStatusEffect(std::make_unique<CHoldZorbStatusEffect>(CHoldZorbStatusEffect::kType, 0, 0.5f), false,
                            false);
    // 0.5 s is 30 steps. Checking after 29 and after 32 leaves room for rounding at the exact end.
    RunSteps(29);
    EXPECT_TRUE(m_zorb->HasStatusEffect(CHoldZorbStatusEffect::kType));
    EXPECT_FLOAT_EQ(m_zorb->GetDistance(), kStartDistance);
    RunSteps(3);
    EXPECT_FALSE(m_zorb->HasStatusEffect(CHoldZorbStatusEffect::kType));
    EXPECT_TRUE(m_zorb->IsTargetable());
    RunSteps(1);
    EXPECT_GT(m_zorb->GetDistance(), kStartDistance);
}

TEST_F(MovementStatusEffectsTest, APushBackKeepsAFractionInItsRangeAndWalksOnFromThere)
{
    struct Case
    {
        const char *name;
        bool tornado;
        float minFraction;
        float maxFraction;
    };
    const Case cases[] = {
        {"move to path", false, 0.6f, 0.9f},
        {"tempest tornado", true, 0.4f, 0.7f},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        for (std::uint32_t seed : {1u, 777u, 2147483000u})
        {
            // The old Zorb and its effects go here, while the tower they refer to is still alive.
            m_zorb = m_zorbs.Make(kRed);
            m_zorb->SetDistance(kStartDistance);
            m_zorb->Move(0.0f, 0.0f);
            // The ice is there to be stripped: the push must remove it on attach, as a frozen Zorb
            // could not walk back.
            m_zorb->AddStatusEffect(std::make_unique<CIceStatusEffect>(nullptr, 1, 5.0f), false, false);
            m_tower.SetSeed(seed);
            // A second tower with the same seed yields the number the push will draw, without
            // using up a number of the first. With a draw of 0.5 and the range 0.6 to 0.9, the
            // Zorb keeps 0.75 of its 300 units, that is 225.
            CBaseTower twin(m_ids);
            twin.SetSeed(seed);
            const float expected =
                (test.minFraction + (test.maxFraction - test.minFraction) * twin.NextRandomUnit()) * kStartDistance;
            std::unique_ptr<CMoveToPathStatusEffect> push;
            if (test.tornado)
                push = std::make_unique<CTempestTornadoStatusEffect>(CMoveToPathStatusEffect::kHeldEffects, 2,
                                                                     test.minFraction, test.maxFraction, 0.0f);
            else
                push = std::make_unique<CMoveToPathStatusEffect>(CMoveToPathStatusEffect::kHeldEffects, 2,
                                                                 test.minFraction, test.maxFraction, 0.0f);
            push->SetSourceTower(&m_tower);
            // Read before the move below, which leaves the pointer empty.
            const std::uint64_t type = push->GetType();
            m_zorb->AddStatusEffect(std::move(push), false, false);

            // The path distance drops at once, while the position is still at the old place and
            // travels back over the following steps.
            EXPECT_FLOAT_EQ(m_zorb->GetDistance(), expected);
            EXPECT_GE(m_zorb->GetDistance(), test.minFraction * kStartDistance);
            EXPECT_LE(m_zorb->GetDistance(), test.maxFraction * kStartDistance);
            EXPECT_FALSE(m_zorb->HasStatusEffect(CIceStatusEffect::kType));
            EXPECT_EQ(m_zorb->m_drawLayer, 2u);

            // The first step moves by 0, then the Zorb's base speed carries it back.
            RunSteps(1);
            EXPECT_FLOAT_EQ(m_zorb->GetPosition().x, kStartDistance);
            // Steps needed to cover the gap at base speed, 60 steps to the second, rounded down.
            // With 225 as the target the gap is 75 units.
            const int steps = static_cast<int>((kStartDistance - expected) / CTestZorbs::kBaseSpeed * 60.0f);
            int taken = 0;
            // The upper bound makes a push that does not end fail the check below instead of
            // looping for ever.
            for (; taken < steps + 3 && m_zorb->HasStatusEffect(type); ++taken)
                RunSteps(1);
            EXPECT_FALSE(m_zorb->HasStatusEffect(type));
            EXPECT_GE(taken, steps);
            EXPECT_EQ(m_zorb->m_drawLayer, kGroundLayer);
            // The step that ends the push already walks one step's worth.
            EXPECT_GE(m_zorb->GetDistance(), expected);
            // The slack of 1.5 units covers the walking done in the final step.
            EXPECT_LT(m_zorb->GetDistance(), expected + 1.5f);
        }
    }
}

TEST_F(MovementStatusEffectsTest, ChipperSuckCopiesCarryThePersistRemaining)
{
    CZorbChipperSuckStatusEffect marker(2);
    marker.m_persistRemaining = 1;
    const std::unique_ptr<CStatusEffect> copy(marker.Clone());
    // The marker was made with 2, but the copy's full count is the 1 that was left.
    EXPECT_EQ(copy->m_persistCount, 1);
    EXPECT_EQ(copy->m_persistRemaining, 1);
}
}
