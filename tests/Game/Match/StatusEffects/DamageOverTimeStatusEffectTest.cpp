/*
 * Runs a damage over time effect on a Zorb beside a tower and checks its ticks, the pops credited
 * to the tower, the range that ends it and what a copy keeps. Attach builds the scene, and the
 * tests then step the Zorb or change the effect through the pointer it returns.
 */
#include "Game/Match/StatusEffects/DamageOverTimeStatusEffect.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr std::uint32_t kDoTGreen = 8;

class DamageOverTimeTest : public ::testing::Test
{
protected:
    // A Zorb of three layers' health beside the tower at (0, 0), under damage over time.
    CDamageOverTimeStatusEffect *Attach(float interval, float range, float x)
    {
        m_zorb = m_zorbs.Make(kDoTGreen, 3.0f);
        // Without a path the Zorb stays where it is put, so x is its distance from the tower
        // throughout the test.
        m_zorb->SetPath(nullptr);
        m_zorb->SetPosition(x, 0.0f);
        auto effect = std::make_unique<CDamageOverTimeStatusEffect>(-1, false, interval, range);
        effect->SetSourceTower(&m_tower);
        // Taken before the move. The Zorb owns the effect, so the pointer is good only while the
        // effect is on it and until the next Attach.
        CDamageOverTimeStatusEffect *held = effect.get();
        m_zorb->AddStatusEffect(std::move(effect), false, false);
        return held;
    }

    CTestZorbs m_zorbs;
    CTowerIdAllocator m_ids;
    CBaseTower m_tower {m_ids};
    std::unique_ptr<CZorb> m_zorb;
};

TEST_F(DamageOverTimeTest, CreditsAPopOnlyOnTheTickThatPopsTheZorb)
{
    Attach(0.5f, 100.0f, 10.0f);
    // Ticks of 1 damage fall about every 0.5 s, the third near 1.5 s; a fourth would not be due
    // before 2 s.
    for (int step = 0; step < 100; ++step)
        m_zorb->Process(CTestZorbs::kStep);
    EXPECT_FLOAT_EQ(m_zorb->m_health, 0.0f) << "three ticks in 1.67 s";
    EXPECT_TRUE(m_zorb->m_popped);
    // One pop for three ticks: the two that only hurt the Zorb earn nothing.
    EXPECT_EQ(m_tower.GetPops(), 1u);
}

// The effect ends when the distance is greater than the range, not when it equals it: 0.5 is
// beyond range 0, but 0 is not. A negative range switches the check off.
TEST_F(DamageOverTimeTest, TheRangeEndsItAfterItsLastTick)
{
    struct Case
    {
        const char *name;
        float range;
        float x;
        bool ends;
    };
    const Case cases[] = {
        {"inside the range", 20.0f, 10.0f, false},
        {"outside the range", 20.0f, 30.0f, true},
        {"the default range 0 ends it off the tower's point", 0.0f, 0.5f, true},
        {"on the tower's point range 0 holds", 0.0f, 0.0f, false},
        {"a negative range never ends", -1.0f, 500.0f, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Interval 0: a tick in every step, the last one included.
        Attach(0.0f, c.range, c.x);
        m_zorb->Process(CTestZorbs::kStep);
        // 2 in each row, also where the effect ends: the tick lands before the range is checked.
        EXPECT_FLOAT_EQ(m_zorb->m_health, 2.0f);
        EXPECT_EQ(m_zorb->HasStatusEffect(CDamageOverTimeStatusEffect::kType), !c.ends);
    }
}

TEST_F(DamageOverTimeTest, ChildrenKeepTheTimerAndTheTower)
{
    CDamageOverTimeStatusEffect *effect = Attach(0.5f, 10.0f, 0.0f);
    // A value that a fresh effect would not have, so a copy that restarted its timer would show.
    effect->m_damageTimer = 0.3f;
    const std::unique_ptr<CStatusEffect> copy(effect->Clone());
    const auto &child = static_cast<const CDamageOverTimeStatusEffect &>(*copy);
    EXPECT_FLOAT_EQ(child.m_damageTimer, 0.3f);
    EXPECT_FLOAT_EQ(child.m_range, 10.0f);
    EXPECT_EQ(child.GetSourceTower(), &m_tower);
}
}
