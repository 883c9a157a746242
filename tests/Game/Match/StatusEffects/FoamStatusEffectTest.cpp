/*
 * Checks that foam answers to its own status bit and that attaching it strips camouflage and
 * regrowth. Effects go through a real Zorb, whose flags, immunity mask and removal mask all work
 * on the same bits.
 */
#include "Game/Match/StatusEffects/FoamStatusEffect.h"

#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/Match/StatusEffects/RegenStatusEffect.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr std::uint64_t kFoamBit = std::uint64_t {1} << 19;
constexpr std::uint64_t kSignalFlareBit = 0x10000;

TEST(FoamStatusEffect, IsFoundRefusedAndRemovedByItsOwnBit)
{
    CTestZorbs zorbs;
    EXPECT_EQ(CFoamStatusEffect().GetType(), kFoamBit);

    std::unique_ptr<CZorb> foamed = zorbs.Make(2);
    foamed->AddStatusEffect(std::make_unique<CFoamStatusEffect>(), false, false);
    EXPECT_TRUE(foamed->HasStatusEffect(kFoamBit));
    EXPECT_EQ(foamed->GetStatusFlags(), kFoamBit);
    // 0x10000 is bit 16 and foam is bit 19, so this mask does not overlap foam.
    foamed->RemoveStatusEffects(kSignalFlareBit);
    EXPECT_TRUE(foamed->HasStatusEffect(kFoamBit)) << "a signal-flare mask leaves foam alone";
    foamed->RemoveStatusEffects(kFoamBit);
    EXPECT_FALSE(foamed->HasStatusEffect(kFoamBit));

    std::unique_ptr<CZorb> immune = zorbs.Make(2);
    // The immunity must be in place before the effect is offered, and the first false means the
    // offer is not forced.
    immune->m_statusImmunity = kFoamBit;
    immune->AddStatusEffect(std::make_unique<CFoamStatusEffect>(), false, false);
    EXPECT_EQ(immune->GetStatusFlags(), 0u);
}

TEST(FoamStatusEffect, StripsCamouflageAndRegrowthOnApply)
{
    CTestZorbs zorbs;
    std::unique_ptr<CZorb> zorb = zorbs.Make(2);
    zorb->AddStatusEffect(std::make_unique<CCamoStatusEffect>(), false, false);
    zorb->AddStatusEffect(std::make_unique<CRegenStatusEffect>(), false, false);

    zorb->AddStatusEffect(std::make_unique<CFoamStatusEffect>(), false, false);

    // Comparing the whole mask shows that both earlier effects are gone, not merely that foam was
    // added.
    EXPECT_EQ(zorb->GetStatusFlags(), kFoamBit);

    const std::unique_ptr<CStatusEffect> copy(zorb->GetStatusEffect(kFoamBit)->Clone());
    EXPECT_EQ(copy->GetType(), kFoamBit);
    EXPECT_EQ(copy->m_persistCount, CStatusEffect::kNoPersistLimit);
}
}
