/*
 * Checks effects that act on or mark damage: a multiplier that changes the hits a Zorb takes, and
 * markers that are dropped from a Zorb that still stands. Hits are dealt directly and judged by
 * the health left, while ending an effect takes calls to Process.
 */
#include "Game/Match/StatusEffects/DamageMultiplierStatusEffect.h"

#include "Game/Match/StatusEffects/MultiLayerDamageEffect.h"
#include "Game/Match/StatusEffects/RZEDamageEffect.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(DamageMultiplierStatusEffect, MultipliesAndAddsToEveryHitThatIsNotBlocked)
{
    CTestZorbs zorbs;
    std::unique_ptr<CZorb> zorb = zorbs.Make(4, 20.0f);
    // Damage of type 8 is blocked while type 1 gets through.
    zorb->m_damageImmunity = 8;
    zorb->AddStatusEffect(std::make_unique<CDamageMultiplierStatusEffect>(CDamageMultiplierStatusEffect::kType, -1,
                                                                          1.0f, 2.0f, 1.0f),
                          false, false);
    zorb->Damage(1, false, 3.0f);
    // 3 times 2 plus 1 is 7, and 20 minus 7 is 13.
    EXPECT_FLOAT_EQ(zorb->m_health, 13.0f) << "3 became 7";
    zorb->Damage(8, false, 3.0f);
    // The added 1 must not slip through a block either.
    EXPECT_FLOAT_EQ(zorb->m_health, 13.0f) << "blocked: nothing";

    // A second multiplier does not stack; the first ends with its time.
    zorb->AddStatusEffect(std::make_unique<CDamageMultiplierStatusEffect>(CDamageMultiplierStatusEffect::kType, -1,
                                                                          5.0f, 10.0f, 0.0f),
                          false, false);
    zorb->Damage(1, false, 1.0f);
    // Still the first multiplier: 1 times 2 plus 1 is 3. Had the second replaced it, the hit would
    // have cost 10 and left 3.
    EXPECT_FLOAT_EQ(zorb->m_health, 10.0f);
    // One step more than the first multiplier's second. The refused one asked for 5 s, so this
    // also shows that it did not extend the time.
    for (int step = 0; step < 61; ++step)
        zorb->Process(CTestZorbs::kStep);
    EXPECT_FALSE(zorb->HasStatusEffect(CDamageMultiplierStatusEffect::kType));
}

TEST(DamageMultiplierStatusEffect, LayerMarkersOnAStandingZorbEndAtOnce)
{
    struct Case
    {
        const char *name;
        float health;
        float markerTime;
        bool kept;
    };
    const Case cases[] = {
        {"overkill marker on a survivor", 1.0f, 0.0f, false},
        {"overkill marker on a popped Zorb", -2.0f, 0.0f, true},
        {"layer marker without time on a survivor", 1.0f, 0.0f, false},
        {"layer marker with time on a survivor", 1.0f, 0.5f, true},
    };
    // The index picks the marker class: the first two rows build the overkill marker, which takes
    // no time, so their markerTime is unused. A new row has to go on the right side of that split.
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        CTestZorbs zorbs;
        std::unique_ptr<CZorb> zorb = zorbs.Make(4, c.health);
        std::unique_ptr<CStatusEffect> marker;
        if (i < 2)
            marker = std::make_unique<CRZEDamageEffect>();
        else
            marker = std::make_unique<CMultiLayerDamageEffect>(true, true, c.markerTime);
        const std::uint64_t type = marker->GetType();
        zorb->AddStatusEffect(std::move(marker), false, false);
        zorb->Process(CTestZorbs::kStep);
        EXPECT_EQ(zorb->HasStatusEffect(type), c.kept);
    }
}
}
