/*
 * Compares two related effects, one that halves a Zorb's speed and one that stops it, from being
 * added to running out and being cloned. Each effect is also a child in the Zorb's scene tree, so
 * the tests check the parent and the number of children along with the speed.
 */
#include "Game/Match/StatusEffects/DazeStatusEffect.h"

#include "Game/Match/StatusEffects/StunStatusEffect.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(DazeAndStun, DazeHalvesAndStunStopsWithTheirPictureOnTheZorb)
{
    CTestZorbs zorbs;
    std::unique_ptr<CZorb> dazed = zorbs.Make(2);
    std::unique_ptr<CZorb> stunned = zorbs.Make(2);
    auto daze = std::make_unique<CDazeStatusEffect>(nullptr, 2, CZorbTargetingFilter(), 1.0f);
    auto stun = std::make_unique<CStunStatusEffect>(nullptr, 2, CZorbTargetingFilter(), 1.0f);
    // Plain pointers kept from before the move; the Zorbs own the effects from then on. Stun
    // derives from daze, so one pointer type serves both.
    const CDazeStatusEffect *dazePicture = daze.get();
    const CDazeStatusEffect *stunPicture = stun.get();
    dazed->AddStatusEffect(std::move(daze), false, false);
    stunned->AddStatusEffect(std::move(stun), false, false);

    EXPECT_EQ(dazed->GetStatusFlags(), CDazeStatusEffect::kType);
    EXPECT_EQ(stunned->GetStatusFlags(), CStunStatusEffect::kType);
    EXPECT_EQ(dazePicture->GetParent(), dazed.get());
    EXPECT_EQ(stunPicture->GetParent(), stunned.get());

    dazed->Process(CTestZorbs::kStep);
    stunned->Process(CTestZorbs::kStep);

    EXPECT_FLOAT_EQ(dazed->GetDistance(), CTestZorbs::kBaseSpeed * 0.5f * CTestZorbs::kStep);
    EXPECT_FLOAT_EQ(stunned->GetDistance(), 0.0f);
}

TEST(DazeAndStun, TheyEndWithTheirTimeAndLeaveTheZorb)
{
    CTestZorbs zorbs;
    std::unique_ptr<CZorb> zorb = zorbs.Make(2);
    zorb->AddStatusEffect(std::make_unique<CStunStatusEffect>(nullptr, 1, CZorbTargetingFilter(), 0.05f), false, false);
    // Counted with the effect attached, so its removal must bring the number down by exactly one.
    const std::size_t children = zorb->GetChildren().size();

    // 0.05 s are three steps of 1/60 s, and the Zorb must stand still in each of them.
    for (int step = 0; step < 3; ++step)
        zorb->Process(CTestZorbs::kStep);
    EXPECT_EQ(zorb->GetDistance(), 0.0f);

    // The fourth step takes the effect off; movement is only expected from the step after it.
    zorb->Process(CTestZorbs::kStep);
    EXPECT_FALSE(zorb->HasStatusEffect(CStunStatusEffect::kType));
    EXPECT_EQ(zorb->GetChildren().size(), children - 1);
    zorb->Process(CTestZorbs::kStep);
    EXPECT_GT(zorb->GetDistance(), 0.0f);
}

// Both originals have 0.2 s of their 2 s left when they are cloned. The copy of the daze starts
// again at 2 s, while that of the stun goes on with 0.2 s. The remaining persist count, 2 of 3, is
// carried over by both.
TEST(DazeAndStun, ClonesOfDazeRestartAndOfStunKeepTheTimeLeft)
{
    CDazeStatusEffect daze(nullptr, 3, CZorbTargetingFilter(), 2.0f);
    CStunStatusEffect stun(nullptr, 3, CZorbTargetingFilter(), 2.0f);
    // The cast gives both list entries the same type, without which the list could not be deduced.
    for (CDazeStatusEffect *effect : {&daze, static_cast<CDazeStatusEffect *>(&stun)})
    {
        effect->m_timeRemaining = 0.2f;
        effect->m_persistRemaining = 2;
    }

    const std::unique_ptr<CStatusEffect> dazeCopy(daze.Clone());
    const std::unique_ptr<CStatusEffect> stunCopy(stun.Clone());

    EXPECT_EQ(dazeCopy->GetType(), CDazeStatusEffect::kType);
    EXPECT_EQ(stunCopy->GetType(), CStunStatusEffect::kType);
    EXPECT_FLOAT_EQ(dazeCopy->m_timeRemaining, 2.0f);
    EXPECT_FLOAT_EQ(stunCopy->m_timeRemaining, 0.2f);
    EXPECT_EQ(dazeCopy->m_persistRemaining, 2);
    EXPECT_EQ(stunCopy->m_persistRemaining, 2);
    // The copy of a stun must still stop the Zorb, not merely slow it as a daze would.
    EXPECT_FLOAT_EQ(stunCopy->ModifySpeed(10.0f), 0.0f);
}
}
