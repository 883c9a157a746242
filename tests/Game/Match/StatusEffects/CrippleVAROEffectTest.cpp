/*
 * Measures how long a crippling effect stops the large Zorb types, what a copy of it carries over,
 * and which Zorbs the freeplay effect hardens. The stopping time is not read from the effect but
 * observed, by stepping the Zorb until its distance grows.
 */
#include "Game/Match/StatusEffects/CrippleVAROEffect.h"

#include "Game/Match/StatusEffects/FreeplayStatusEffect.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Steps until the Zorb walks again; the seconds it stood.
float SecondsStopped(CZorb &zorb)
{
    // The step that first moves is not counted: if 180 steps stand still, the loop returns 180 /
    // 60 = 3 s. A Zorb that stays put for 600 steps gives -1, which no row accepts.
    for (int step = 0; step < 600; ++step)
    {
        const float before = zorb.GetDistance();
        zorb.Process(CTestZorbs::kStep);
        if (zorb.GetDistance() > before)
            return static_cast<float>(step) / 60.0f;
    }
    return -1.0f;
}

TEST(CrippleVAROEffect, HoldsAVAROForItsTimeAndTheBiggerOnesLess)
{
    struct Case
    {
        std::uint32_t type;
        float duration; // as the task passes it
        float stopped;
    };
    const Case cases[] = {
        {CZorb::kVARO, 3.0f, 3.0f},
        {CZorb::kVUZ, 3.0f, 2.0f},
        {CZorb::kVUVO, 3.0f * 0.35f, 0.5f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.type);
        CTestZorbs zorbs;
        std::unique_ptr<CZorb> zorb = zorbs.Make(c.type);
        zorb->AddStatusEffect(std::make_unique<CCrippleVAROEffect>(c.duration), false, false);
        // One and a half steps of tolerance, as the time is counted in whole steps.
        EXPECT_NEAR(SecondsStopped(*zorb), c.stopped, 1.5f / 60.0f);
    }
}

TEST(CrippleVAROEffect, AChildCopyKeepsTheTimeLeft)
{
    CCrippleVAROEffect cripple(3.0f);
    cripple.m_timeRemaining = 1.2f;
    const std::unique_ptr<CStatusEffect> copy(cripple.Clone());
    EXPECT_FLOAT_EQ(copy->m_timeRemaining, 1.2f);
    EXPECT_FLOAT_EQ(copy->m_duration, 3.0f);
    EXPECT_EQ(copy->m_persistCount, CStatusEffect::kNoPersistLimit);
}

TEST(FreeplayStatusEffect, HardensOnlyCeramics)
{
    CTestZorbs zorbs;
    std::unique_ptr<CZorb> ceramic = zorbs.Make(CZorb::kCeramic, 10.0f);
    std::unique_ptr<CZorb> red = zorbs.Make(2, 1.0f);
    ceramic->AddStatusEffect(std::make_unique<CFreeplayStatusEffect>(), false, false);
    red->AddStatusEffect(std::make_unique<CFreeplayStatusEffect>(), false, false);

    EXPECT_FLOAT_EQ(ceramic->m_health, 38.0f);
    EXPECT_FLOAT_EQ(ceramic->m_maxHealth, 38.0f);
    EXPECT_EQ(ceramic->m_levelValue, 80);
    EXPECT_FLOAT_EQ(red->m_health, 1.0f);
    EXPECT_EQ(red->m_levelValue, 1);
    // The effect stays on the red Zorb too, so having it does not mean that the health was raised.
    EXPECT_TRUE(red->HasStatusEffect(CFreeplayStatusEffect::kType));
}
}
