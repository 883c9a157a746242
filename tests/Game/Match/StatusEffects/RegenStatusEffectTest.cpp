/*
 * Checks regrowth and camouflage: when a Zorb regrows, which earlier type it returns to, and the
 * look flags both effects set. Regrowth needs a history of types; attaching the effect adds the
 * Zorb's own type, and after enough time the pending upgrade type names the one to return to.
 * SecondsToRegrow measures that time, while other status bits slow it down or stop it. A signal
 * flare removes the camouflage and leaves regrowth alone.
 */
#include "Game/Match/StatusEffects/RegenStatusEffect.h"

#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/Match/StatusEffects/SignalFlareStatusEffect.h"
#include "Game/Match/StatusEffects/ModifySpeedStatusEffect.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr std::uint32_t kRegenRed = 2;
constexpr std::uint32_t kRegenBlue = 4;
constexpr std::uint32_t kRegenGreen = 8;

// Steps until the Zorb has a pending type; the seconds it took, or -1 within 20 s.
float SecondsToRegrow(CZorb &zorb)
{
    // 1200 steps are 20 s, far beyond the slowest expected regrowth of 6 s.
    for (int step = 1; step <= 1200; ++step)
    {
        zorb.Process(CTestZorbs::kStep);
        // Zero means that nothing is pending. The value is left in place for the caller to read,
        // so a second call on the same Zorb could return after one step.
        if (zorb.m_pendingUpgradeType != 0)
            return static_cast<float>(step) / 60.0f;
    }
    return -1.0f;
}

TEST(RegenStatusEffect, RegrowsInThreeSecondsSixWhenGluedNeverWhenHeld)
{
    struct Case
    {
        const char *name;
        std::uint64_t other; // a status bit the Zorb also carries
        float seconds;
    };
    // Both glue bits double the time, freezing and vacuuming stop it; -1 stands for never, as in
    // SecondsToRegrow.
    const Case cases[] = {
        {"free", 0, 3.0f},
        {"glued", 2, 6.0f},
        {"strong glue", std::uint64_t {1} << 38, 6.0f},
        {"frozen", 1, -1.0f},
        {"vacuumed", 0x4000000, -1.0f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CTestZorbs zorbs;
        std::unique_ptr<CZorb> zorb = zorbs.Make(kRegenBlue);
        auto regen = std::make_unique<CRegenStatusEffect>();
        // Attaching to the blue Zorb appends blue, which makes two entries, so there is an earlier
        // type, green, to go back to.
        regen->m_typeHistory = {kRegenGreen};
        zorb->AddStatusEffect(std::move(regen), false, false);
        if (c.other != 0)
        {
            // A factor of 1 and no time limit: the effect contributes its status bit and neither
            // changes the speed nor runs out.
            zorb->AddStatusEffect(std::make_unique<CModifySpeedStatusEffect>(c.other, -1, CZorbTargetingFilter(), false,
                                                                             1.0f, -1.0f),
                                  false, false);
        }

        // One and a half steps of tolerance, since summing the step time can shift the end by a
        // step.
        EXPECT_NEAR(SecondsToRegrow(*zorb), c.seconds, 1.5f / 60.0f);
        EXPECT_EQ(zorb->m_pendingUpgradeType, c.seconds > 0.0f ? kRegenGreen : 0u);
    }
}

TEST(RegenStatusEffect, RecordsTheTypesItMeetsAndShowsTheLook)
{
    CTestZorbs zorbs;
    std::unique_ptr<CZorb> red = zorbs.Make(kRegenRed);
    // The history starts empty and receives just red on attach, so there is nothing earlier to
    // return to.
    red->AddStatusEffect(std::make_unique<CRegenStatusEffect>(), false, false);
    EXPECT_TRUE(red->HasRegrowLook());
    EXPECT_EQ(SecondsToRegrow(*red), -1.0f) << "a history of one entry never regrows";

    // A copy keeps the history but not the timer; the child appends its own type, once.
    auto *held = static_cast<CRegenStatusEffect *>(red->GetStatusEffect(CRegenStatusEffect::kType));
    // Any value but 0 would do, so that a copied timer can be told from a restarted one.
    held->m_regrowthTimer = 2.0f;
    std::unique_ptr<CStatusEffect> copy(held->Clone());
    EXPECT_FLOAT_EQ(static_cast<CRegenStatusEffect &>(*copy).m_regrowthTimer, 0.0f);
    std::unique_ptr<CZorb> blue = zorbs.Make(kRegenBlue);
    // The plain pointer is taken before the move; afterwards the blue Zorb owns the effect and
    // keeps it alive.
    auto *child = static_cast<CRegenStatusEffect *>(copy.get());
    blue->AddStatusEffect(std::move(copy), false, false);
    // The oldest type comes first and the current one last.
    EXPECT_EQ(child->m_typeHistory, (std::deque<std::uint32_t> {kRegenRed, kRegenBlue}));

    red->RemoveStatusEffects(CRegenStatusEffect::kType);
    EXPECT_FALSE(red->HasRegrowLook());
}

TEST(CamoStatusEffect, ShowsTheLookWhileAttachedAndASignalFlareTakesOnlyIt)
{
    CTestZorbs zorbs;
    std::unique_ptr<CZorb> zorb = zorbs.Make(kRegenBlue);
    zorb->AddStatusEffect(std::make_unique<CCamoStatusEffect>(), false, false);
    zorb->AddStatusEffect(std::make_unique<CRegenStatusEffect>(), false, false);
    EXPECT_EQ(zorb->m_lookFlags, CZorb::kCamoLook | CZorb::kRegrowLook);

    zorb->AddStatusEffect(std::make_unique<CSignalFlareStatusEffect>(), false, false);

    // No step has run since the flare was added, so the camouflage is stripped by attaching it.
    EXPECT_EQ(zorb->GetStatusFlags(), CRegenStatusEffect::kType | CSignalFlareStatusEffect::kType);
    EXPECT_EQ(zorb->m_lookFlags, CZorb::kRegrowLook);
    // The flare passes to the children, and strips them again.
    const std::unique_ptr<CStatusEffect> flare(zorb->GetStatusEffect(CSignalFlareStatusEffect::kType)->Clone());
    EXPECT_EQ(flare->m_persistCount, CStatusEffect::kNoPersistLimit);
}
}
