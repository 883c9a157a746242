/*
 * Checks the rules shared by status effects, mostly with plain speed effects on a Zorb: attaching
 * and refreshing, slowing, running out, passing through layer pops, crediting a tower and removal.
 * A Zorb holds at most one effect per bit; AddStatusEffect decides between taking the new one,
 * refreshing the old one and refusing, and Process applies the speed factors and ends finished
 * effects. On a pop, CountDownLayerEffects comes first and the children then take clones of what
 * is left.
 */
#include "Game/Match/StatusEffects/StatusEffect.h"

#include "Game/Match/StatusEffects/ModifySpeedStatusEffect.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr std::uint64_t kSlowBit = std::uint64_t {1} << 14;
// Higher than the slow bit, so the order of attaching can be made to differ from the order of the
// bits.
constexpr std::uint64_t kVAROSlowBit = std::uint64_t {1} << 34;
constexpr std::uint64_t kSabotageBit = std::uint64_t {1} << 15;

// Builds an effect with a default targeting filter whose clones restart their time; a negative
// duration means no time limit.
std::unique_ptr<CModifySpeedStatusEffect> Speed(std::uint64_t type, float factor, float duration,
                                                std::int32_t persist = CStatusEffect::kNoPersistLimit)
{
    return std::make_unique<CModifySpeedStatusEffect>(type, persist, CZorbTargetingFilter(), false, factor, duration);
}

TEST(StatusEffectAttach, AttachRefuseRefreshAndForce)
{
    struct Case
    {
        const char *name;
        bool immune;
        bool present;
        bool force;
        bool refresh;
        bool newHeld;        // the offered effect is the one held afterwards
        float timeRemaining; // of the held effect
    };
    // A time of -1 marks cases in which nothing is held afterwards. Force overrides immunity;
    // refresh matters when the bit is already held, and without force it too is refused by
    // immunity.
    const Case cases[] = {
        {"accepted", false, false, false, false, true, 3.0f},
        {"refused by immunity", true, false, false, false, false, -1.0f},
        {"forced past immunity", true, false, true, false, true, 3.0f},
        {"same bit held", false, true, false, false, false, 0.5f},
        {"same bit refreshed", false, true, false, true, false, 3.0f},
        {"refresh refused by immunity", true, true, false, true, false, 0.5f},
        {"forced refresh", true, true, true, true, false, 3.0f},
    };
    CTestZorbs zorbs;
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        std::unique_ptr<CZorb> zorb = zorbs.Make(2);
        CModifySpeedStatusEffect *present = nullptr;
        if (test.present)
        {
            auto first = Speed(kSlowBit, 0.5f, 1.0f);
            first->m_timeRemaining = 0.5f;
            // Finished but still held, since no step has run to remove it; a successful refresh
            // must bring it back to life.
            first->m_finished = true;
            present = first.get();
            zorb->AddStatusEffect(std::move(first), false, false);
        }
        // Set after the first effect is attached, which an unforced offer would otherwise not
        // manage.
        if (test.immune)
            zorb->m_statusImmunity = kSlowBit;
        auto offered = Speed(kSlowBit, 0.25f, 3.0f);
        // Kept for comparing identity and not to be followed: the Zorb may have refused the effect
        // it points to.
        CModifySpeedStatusEffect *offeredPointer = offered.get();
        zorb->AddStatusEffect(std::move(offered), test.force, test.refresh);

        const CStatusEffect *held = zorb->GetStatusEffect(kSlowBit);
        if (test.timeRemaining < 0.0f)
        {
            EXPECT_EQ(held, nullptr);
            EXPECT_EQ(zorb->GetStatusFlags(), 0u);
            continue;
        }
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held == offeredPointer, test.newHeld);
        if (!test.newHeld)
        {
            EXPECT_EQ(held, present);
        }
        EXPECT_EQ(held->m_pOwner, zorb.get());
        // 3 s is the offered effect's time and 0.5 s what the first had left, so the value tells
        // whether a refresh took place.
        EXPECT_FLOAT_EQ(held->m_timeRemaining, test.timeRemaining);
        EXPECT_EQ(zorb->GetStatusFlags(), kSlowBit);
        if (test.present)
        {
            // A refresh renews the time and not the strength: the factor stays 0.5 although the
            // offer had 0.25.
            EXPECT_FLOAT_EQ(static_cast<const CModifySpeedStatusEffect *>(held)->GetSpeedFactor(), 0.5f);
            // The flag is cleared by a refresh that goes through. Without a refresh, or when
            // immunity refuses it, the effect stays finished.
            EXPECT_EQ(held->m_finished, !test.refresh || (test.immune && !test.force));
        }
    }
}

TEST(StatusEffectSpeed, FactorsMultiplyInBitOrderWithTheVUVOFloor)
{
    struct Case
    {
        std::uint32_t zorbType;
        float factor;
        float secondFactor;
        float expectedFactor;
    };
    // 0.5 * 0.6 is 0.3, which an ordinary Zorb keeps but a VUVO has raised to 0.5; 0.8 * 0.8 is
    // 0.64, above the floor, and stays.
    const Case cases[] = {
        {2, 0.5f, 0.8f, 0.5f * 0.8f},
        {2, 0.5f, 0.6f, 0.5f * 0.6f},
        {CZorb::kVUVO, 0.5f, 0.6f, 0.5f},
        {CZorb::kVUVO, 0.8f, 0.8f, 0.8f * 0.8f},
    };
    CTestZorbs zorbs;
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.zorbType);
        std::unique_ptr<CZorb> zorb = zorbs.Make(test.zorbType);
        // The higher bit goes on first: the product still runs in bit order.
        zorb->AddStatusEffect(Speed(kVAROSlowBit, test.secondFactor, 5.0f), false, false);
        zorb->AddStatusEffect(Speed(kSlowBit, test.factor, 5.0f), false, false);

        zorb->Process(CTestZorbs::kStep);

        const float speed = CTestZorbs::kBaseSpeed * test.expectedFactor;
        // The Zorb starts at distance 0, so one step's distance gives the speed directly.
        EXPECT_FLOAT_EQ(zorb->GetDistance(), speed * CTestZorbs::kStep);
    }
}

TEST(StatusEffectSpeed, AnEffectFinishingInAStepStillSlowsThatStep)
{
    CTestZorbs zorbs;
    std::unique_ptr<CZorb> zorb = zorbs.Make(2);
    // Lasts half a step, so it runs out during the first Process.
    zorb->AddStatusEffect(Speed(kSlowBit, 0.5f, CTestZorbs::kStep * 0.5f), false, false);

    zorb->Process(CTestZorbs::kStep);

    EXPECT_FALSE(zorb->HasStatusEffect(kSlowBit));
    EXPECT_EQ(zorb->GetStatusFlags(), 0u);
    // The whole step is walked at half speed: the factor is not shared out over the part of the
    // step the effect lasted.
    EXPECT_FLOAT_EQ(zorb->GetDistance(), CTestZorbs::kBaseSpeed * 0.5f * CTestZorbs::kStep);
}

TEST(StatusEffectSpeed, PlainSpeedEffectsCountDownUnlessUnlimited)
{
    CTestZorbs zorbs;
    std::unique_ptr<CZorb> zorb = zorbs.Make(2);
    zorb->AddStatusEffect(Speed(kSlowBit, 0.5f, 0.1f), false, false);
    // Same factor but a duration of -1, which does not count down.
    zorb->AddStatusEffect(Speed(std::uint64_t {1} << 13, 0.5f, -1.0f), false, false);

    // 600 steps are 10 s, a hundred times the limited effect's 0.1 s.
    for (int step = 0; step < 600; ++step)
        zorb->Process(CTestZorbs::kStep);

    EXPECT_FALSE(zorb->HasStatusEffect(kSlowBit));
    EXPECT_TRUE(zorb->HasStatusEffect(std::uint64_t {1} << 13)) << "permafrost ends only by removal";
}

TEST(StatusEffectPersistence, PersistCountsSpanLayerPops)
{
    struct Case
    {
        std::int32_t persist;
        bool onChild;
        bool onGrandchild;
    };
    // A count of n covers n layers including the one it was put on: 1 stays there, 2 reaches the
    // child, 3 the grandchild. Both -1 and 0 mean no limit.
    const Case cases[] = {{1, false, false}, {2, true, false}, {3, true, true}, {-1, true, true}, {0, true, true}};
    CTestZorbs zorbs;
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.persist);
        std::unique_ptr<CZorb> parent = zorbs.Make(4);
        parent->AddStatusEffect(Speed(kSlowBit, 0.5f, 5.0f, test.persist), false, false);

        // A pop: count down, then the children take clones of what is left.
        std::unique_ptr<CZorb> child = zorbs.Make(2);
        // Must come before cloning: an effect whose count is used up is gone by the time the child
        // asks for it. With a count of 2, one is left for the child.
        parent->CountDownLayerEffects(true);
        if (const CStatusEffect *left = parent->GetStatusEffect(kSlowBit))
            child->AddStatusEffect(std::unique_ptr<CStatusEffect>(left->Clone()), false, false);
        EXPECT_EQ(child->HasStatusEffect(kSlowBit), test.onChild);

        std::unique_ptr<CZorb> grandchild = zorbs.Make(2);
        // The child's copy counts on from what it received, so the count of 2 ends here. A child
        // without the effect passes nothing on.
        child->CountDownLayerEffects(true);
        if (const CStatusEffect *left = child->GetStatusEffect(kSlowBit))
            grandchild->AddStatusEffect(std::unique_ptr<CStatusEffect>(left->Clone()), false, false);
        EXPECT_EQ(grandchild->HasStatusEffect(kSlowBit), test.onGrandchild);
    }
}

TEST(StatusEffectPersistence, SabotageClonesKeepTheirTimeOnlyWhenAsked)
{
    for (const bool keep : {false, true})
    {
        SCOPED_TRACE(keep);
        // The fourth argument decides whether a clone keeps the time left or starts again with the
        // full duration.
        CModifySpeedStatusEffect sabotage(kSabotageBit, 3, CZorbTargetingFilter(), keep, 0.7f, 4.0f);
        sabotage.m_timeRemaining = 1.0f;
        // Unlike the full count of 3, so the checks can tell the two apart; the clone must carry
        // both.
        sabotage.m_persistRemaining = 2;

        const std::unique_ptr<CStatusEffect> copy(sabotage.Clone());

        EXPECT_EQ(copy->GetType(), kSabotageBit);
        EXPECT_FLOAT_EQ(copy->ModifySpeed(10.0f), 7.0f);
        EXPECT_FLOAT_EQ(copy->m_duration, 4.0f);
        EXPECT_FLOAT_EQ(copy->m_timeRemaining, keep ? 1.0f : 4.0f);
        EXPECT_EQ(copy->m_persistCount, 3);
        EXPECT_EQ(copy->m_persistRemaining, 2);
    }
}

TEST(StatusEffectSourceTower, HoldsOneReferenceAndCreditsPops)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    CBaseTower other(ids);
    // Counts are compared with this starting value, so the test does not depend on how many
    // references a new tower has.
    const std::int32_t before = tower.GetRefCount();
    {
        auto effect = Speed(kSlowBit, 0.5f, 1.0f);
        // There is no source tower yet, so this pop is credited to nobody; the total below is 2,
        // not 3.
        effect->AddPops(1);
        effect->SetSourceTower(&tower);
        // Setting the same tower again must not take a second reference.
        effect->SetSourceTower(&tower);
        EXPECT_EQ(tower.GetRefCount(), before + 1);

        effect->AddPops(2);
        EXPECT_EQ(tower.GetPops(), 2u);

        const std::unique_ptr<CStatusEffect> copy(effect->Clone());
        effect->SetSourceTower(&other);
        // The clone may hold the tower too, so its reference is counted if it does; the original
        // must have let go of its own.
        EXPECT_EQ(tower.GetRefCount(), before + (copy->GetSourceTower() == &tower ? 1 : 0));
        EXPECT_EQ(other.GetRefCount(), before + 1);
    }
    // Both effects ended with the block above, and every reference they held must have been given
    // back. The towers are declared outside it so that they live longer.
    EXPECT_EQ(tower.GetRefCount(), before);
    EXPECT_EQ(other.GetRefCount(), before);
}

TEST(StatusEffectRemoval, LeavingPlayRemovesEachEffectOnce)
{
    CTestZorbs zorbs;
    std::unique_ptr<CZorb> zorb = zorbs.Make(2);
    // One effect with a single layer left and one without a limit, so both kinds go through the
    // removal.
    zorb->AddStatusEffect(Speed(kSlowBit, 0.5f, 5.0f, 1), false, false);
    zorb->AddStatusEffect(Speed(kVAROSlowBit, 0.5f, 5.0f), false, false);

    // False means leaving play rather than popping: here the unlimited effect goes as well,
    // whereas a pop would have kept it.
    zorb->CountDownLayerEffects(false);

    EXPECT_FALSE(zorb->HasStatusEffect(kSlowBit));
    EXPECT_FALSE(zorb->HasStatusEffect(kVAROSlowBit));
    EXPECT_EQ(zorb->GetStatusFlags(), 0u);
}
}
