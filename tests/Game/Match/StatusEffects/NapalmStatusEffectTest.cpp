/*
 * Checks that napalm burns at a fixed interval, credits its tower and hands its progress to
 * clones. BurnFor drives a Zorb step by step and reports the steps in which health was lost, so
 * the cases can compare exact tick times. A VARO burns too, but its flame is not placed for
 * drawing.
 */
#include "Game/Match/StatusEffects/NapalmStatusEffect.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr std::uint32_t kNapalmBlue = 4;
constexpr std::uint32_t kNapalmVARO = 4096;

// Steps the Zorb for the seconds given; the step numbers (from 1) at which its health dropped.
std::vector<int> BurnFor(CZorb &zorb, float seconds)
{
    std::vector<int> ticks;
    // Adding 0.5 rounds to the nearest step: 1.65 * 60 may come out just below 99 and would
    // otherwise be cut to 98.
    const int steps = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int step = 1; step <= steps; ++step)
    {
        const float before = zorb.m_health;
        zorb.Process(CTestZorbs::kStep);
        if (zorb.m_health < before)
            ticks.push_back(step);
    }
    return ticks;
}

TEST(NapalmStatusEffect, TicksEveryHalfSecondAndCreditsEveryTick)
{
    CTestZorbs zorbs;
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    std::unique_ptr<CZorb> zorb = zorbs.Make(kNapalmBlue, 2.0f);
    auto napalm = std::make_unique<CNapalmStatusEffect>(nullptr, 1.6f, 0.5f);
    napalm->SetSourceTower(&tower);
    zorb->AddStatusEffect(std::move(napalm), false, false);

    // The effect ends near step 96 and the run goes to 99, so it covers both the third tick and
    // the end.
    const std::vector<int> ticks = BurnFor(*zorb, 1.65f);

    EXPECT_EQ(ticks, (std::vector<int> {30, 60, 90})) << "0.5, 1.0 and 1.5 s";
    EXPECT_EQ(tower.GetPops(), 3u) << "a pop credited on each tick, popped or not";
    EXPECT_FALSE(zorb->HasStatusEffect(CNapalmStatusEffect::kType)) << "ended after 1.6 s";
}

TEST(NapalmStatusEffect, ANegativeIntervalBurnsNothingAndChildrenKeepTheTimeAndTimer)
{
    CTestZorbs zorbs;
    std::unique_ptr<CZorb> zorb = zorbs.Make(kNapalmBlue, 2.0f);
    zorb->AddStatusEffect(std::make_unique<CNapalmStatusEffect>(nullptr, 1.0f, -1.0f), false, false);
    // Stops before the 1 s duration is over, so the lack of ticks comes from the interval and not
    // from the effect having ended.
    EXPECT_TRUE(BurnFor(*zorb, 0.9f).empty());

    CNapalmStatusEffect burning(nullptr, 3.0f, 0.5f);
    // Values a fresh effect would not have, so a clone that restarted would show 3 s left.
    burning.m_timeRemaining = 1.25f;
    burning.m_damageTimer = 0.4f;
    burning.m_persistRemaining = 7;
    const std::unique_ptr<CStatusEffect> copy(burning.Clone());
    const auto &child = static_cast<const CNapalmStatusEffect &>(*copy);
    EXPECT_FLOAT_EQ(child.m_timeRemaining, 1.25f);
    EXPECT_FLOAT_EQ(child.m_damageTimer, 0.4f);
    EXPECT_FLOAT_EQ(child.m_duration, 3.0f);
    EXPECT_EQ(child.m_persistRemaining, 7);
    EXPECT_EQ(child.m_drawLayer, CStatusEffect::kDrawBeneath);
}

TEST(NapalmStatusEffect, AVAROBurnsWithoutAFlame)
{
    CTestZorbs zorbs;
    std::unique_ptr<CZorb> varo = zorbs.Make(kNapalmVARO, 5.0f);
    auto napalm = std::make_unique<CNapalmStatusEffect>(nullptr, 2.0f, 0.5f);
    // Taken before ownership moves to the Zorb, and valid while the effect is attached, here for 2
    // s.
    CNapalmStatusEffect *flame = napalm.get();
    varo->AddStatusEffect(std::move(napalm), false, false);
    // A marker position: if drawing placed the flame on the VARO, it would be overwritten.
    flame->SetPosition(-99.0f, -99.0f);

    EXPECT_EQ(BurnFor(*varo, 0.5f).size(), 1u);
    flame->Draw();
    EXPECT_FLOAT_EQ(flame->GetPosition().x, -99.0f) << "not placed for drawing";
}
}
