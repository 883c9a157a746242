/*
 * Spreads a fixed amount of damage over the Zorbs near the origin and checks who is hit, in which
 * order, and how much of the amount is left. The tests place Zorbs, call Refile() so that the
 * world files them, and then fire; the spread is finished when FireAt returns, so results are read
 * without stepping. A health below zero stands for damage carried into the layer below.
 */
#include "Game/Match/Weapons/WeaponTasks/DamageSpreadTask.h"

#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/Match/StatusEffects/MultiLayerDamageEffect.h"
#include "Support/TaskZorbSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr std::uint32_t kRedType = 2;
constexpr std::uint32_t kBlueType = 4;
constexpr std::uint32_t kGreenType = 8;

class DamageSpreadTaskTest : public ::testing::Test
{
protected:
    DamageSpreadTaskTest()
    {
        // The hook reads m_childHealth when it is called, so a test can change the value after the
        // fixture is built.
        m_world.side.firstChildHealth = [this](const CZorb &) { return m_childHealth; };
    }
    // A spread of the amount over a radius of 50 around the origin.
    CDamageSpreadTask *Spread(std::int32_t amount)
    {
        auto task = std::make_unique<CDamageSpreadTask>();
        task->m_range = 50.0f;
        task->m_amount = amount;
        // The world takes the task over, so only the returned pointer may be used after the move.
        CDamageSpreadTask *fired = m_world.Fire(std::move(task));
        fired->FireAt(nullptr, CVec2(), CVec2());
        return fired;
    }
    CZorb *WithChild(CZorb *zorb)
    {
        m_world.InfoOf(*zorb).childZorbs = {"Child.zorb"};
        return zorb;
    }

    CTaskZorbSide m_world;
    float m_childHealth = 3.0f;
};

// The 10 points go 4 to one Zorb and 4 to the other, which leaves 2. These go into the leader's
// layer below, hence -2, and only the leader gets the multi-layer effect.
TEST_F(DamageSpreadTaskTest, TenSharedOverTwoFourHealthZorbsEndsInTheLayerBelowTheLeader)
{
    CZorb *behind = WithChild(m_world.Place(kGreenType, 10.0f, 0.0f, 4.0f, 1, 100.0f));
    CZorb *leader = WithChild(m_world.Place(kGreenType, -10.0f, 0.0f, 4.0f, 1, 200.0f));
    m_world.Refile();

    CDamageSpreadTask *task = Spread(10);

    EXPECT_TRUE(task->IsTerminated());
    EXPECT_EQ(task->m_amount, 0);
    EXPECT_FLOAT_EQ(leader->m_health, -2.0f) << "4, then 2 into the layer below";
    EXPECT_FLOAT_EQ(behind->m_health, 0.0f);
    EXPECT_TRUE(leader->HasStatusEffect(CMultiLayerDamageEffect::kType));
    EXPECT_FALSE(behind->HasStatusEffect(CMultiLayerDamageEffect::kType));
    EXPECT_EQ(m_world.tower.GetPops(), 2u);
}

// The Zorb with leak damage 3 takes its full 4 first although it is far behind; the last point of
// the 5 takes the other from 4 to 3.
TEST_F(DamageSpreadTaskTest, LeakDamageComesBeforeDistance)
{
    CZorb *ahead = m_world.Place(kGreenType, 10.0f, 0.0f, 4.0f, 1, 500.0f);
    CZorb *costly = m_world.Place(kGreenType, -10.0f, 0.0f, 4.0f, 3, 10.0f);
    m_world.Refile();

    Spread(5);

    EXPECT_FLOAT_EQ(costly->m_health, 0.0f);
    EXPECT_FLOAT_EQ(ahead->m_health, 3.0f);
}

// In each case the Zorb absorbs its 4 health and 6 of the 10 points stay unspent. A child of
// health 0 matters most: hitting it uses up nothing, so a spread without this stop would not
// finish.
TEST_F(DamageSpreadTaskTest, TheSpreadEndsWhenNothingMoreCanBeHit)
{
    struct Case
    {
        std::string name;
        std::uint32_t type;
        bool hasChild;
        float childHealth;
        std::int32_t left; // amount not spent
    };
    const Case cases[] = {
        {"a popped Red takes no more", kRedType, true, 3.0f, 6},
        {"a Zorb without children takes no more", kBlueType, false, 3.0f, 6},
        {"a child of health 0 gives no progress", kBlueType, true, 0.0f, 6},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A world per case keeps the Zorbs of earlier cases out of range of the next spread.
        CTaskZorbSide world;
        const float childHealth = c.childHealth;
        world.side.firstChildHealth = [childHealth](const CZorb &) { return childHealth; };
        CZorb *zorb = world.Place(c.type, 0.0f, 0.0f, 4.0f);
        if (c.hasChild)
            world.InfoOf(*zorb).childZorbs = {"Child.zorb"};
        world.Refile();
        auto task = std::make_unique<CDamageSpreadTask>();
        task->m_range = 50.0f;
        task->m_amount = 10;
        CDamageSpreadTask *fired = world.Fire(std::move(task));

        fired->FireAt(nullptr, CVec2(), CVec2());

        EXPECT_TRUE(fired->IsTerminated());
        EXPECT_EQ(fired->m_amount, c.left);
        EXPECT_FLOAT_EQ(zorb->m_health, 0.0f);
    }
}

// One Zorb lies at 200, outside the radius of 50; the other is at the centre but camouflaged. The
// task must still end, with its amount untouched.
TEST_F(DamageSpreadTaskTest, NothingInRangeOrOnlyCamoWithoutDetectionIsUntouched)
{
    CZorb *far = m_world.Place(kGreenType, 200.0f, 0.0f, 4.0f);
    CZorb *camo = m_world.Place(kGreenType, 0.0f, 0.0f, 4.0f);
    camo->AddStatusEffect(std::make_unique<CCamoStatusEffect>(), false, false);
    m_world.Refile();

    CDamageSpreadTask *task = Spread(10);

    EXPECT_TRUE(task->IsTerminated());
    EXPECT_EQ(task->m_amount, 10);
    EXPECT_FLOAT_EQ(far->m_health, 4.0f);
    EXPECT_FLOAT_EQ(camo->m_health, 4.0f);
}
// Each pass takes a whole point for a part of one, so the amount is used up even where a float could not
// tell a part of a point off it.
TEST_F(DamageSpreadTaskTest, APartOfAPointUsesUpAWholeOne)
{
    // The 0.5 health costs one point and each 0.25 layer another, so the amount runs 3, 2, 1, 0
    // while only 1.0 of damage is dealt.
    m_childHealth = 0.25f;
    CZorb *zorb = WithChild(m_world.Place(kBlueType, 0.0f, 0.0f, 0.5f, 1, 100.0f));
    m_world.Refile();

    CDamageSpreadTask *task = Spread(3);

    EXPECT_TRUE(task->IsTerminated());
    EXPECT_EQ(task->m_amount, 0);
    EXPECT_FLOAT_EQ(zorb->m_health, -0.5f) << "0.5, then 0.25 into the layer below in each of two passes";
}
}
