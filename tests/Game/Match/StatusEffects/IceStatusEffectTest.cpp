/*
 * Checks the freezing effects, ice and absolute zero: a frozen Zorb stands still and ignores
 * piercing damage until the last freeze ends. The cases attach effects through the fixture's
 * factories, then let them run out through Process or take them off by mask, and look at the
 * Zorb's immunity, distance and flags. Others cover the effects that end together with ice, the
 * picture and the clones.
 */
#include "Game/Match/StatusEffects/IceStatusEffect.h"

#include "Game/Match/StatusEffects/AbsoluteZeroStatusEffect.h"
#include "Game/Match/StatusEffects/ModifySpeedStatusEffect.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr float kStep = CTestZorbs::kStep;

class IceStatusEffectTest : public testing::Test
{
protected:
    IceStatusEffectTest() : m_zorbs({"ice_effect", "ice_effect_regen"}) {}

    // The effect belongs to the caller until it is handed to a Zorb; the 1 is its persist count,
    // which the clone case later overrides.
    std::unique_ptr<CStatusEffect> Ice(float duration)
    {
        return std::make_unique<CIceStatusEffect>(&m_zorbs.Textures(), 1, duration);
    }
    std::unique_ptr<CStatusEffect> AbsoluteZero(float duration)
    {
        return std::make_unique<CAbsoluteZeroStatusEffect>(&m_zorbs.Textures(), 1, duration);
    }
    // Looks at the piercing bit alone, since the mask may hold other immunities as well.
    static bool PiercingImmune(const CZorb &zorb) { return (zorb.m_damageImmunity & CZorb::kPiercingDamage) != 0; }

    CTestZorbs m_zorbs;
};

TEST_F(IceStatusEffectTest, AFrozenZorbStopsAndIsImmuneToPiercingUntilItThaws)
{
    std::unique_ptr<CZorb> zorb = m_zorbs.Make(2);
    // 0.06 s is 3.6 steps: the ice survives three steps (0.05 s) and ends in the fourth (0.067 s).
    zorb->AddStatusEffect(Ice(0.06f), false, false);
    const auto *ice = static_cast<const CIceStatusEffect *>(zorb->GetStatusEffect(CIceStatusEffect::kType));
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->GetParent(), zorb.get());
    EXPECT_EQ(ice->GetSpriteInfo()->name, "ice_effect");
    // The tolerance is one level of an 8-bit colour channel, as 0.75 has no exact value there
    // (0.75 * 255 = 191.25).
    EXPECT_NEAR(ice->GetAlpha(0), 0.75f, 1.0f / 255.0f);

    zorb->Damage(CZorb::kPiercingDamage, false, 1.0f);
    EXPECT_FLOAT_EQ(zorb->m_health, 5.0f);
    for (int step = 0; step < 3; ++step)
        zorb->Process(kStep);
    EXPECT_EQ(zorb->GetDistance(), 0.0f);
    EXPECT_TRUE(zorb->HasStatusEffect(CIceStatusEffect::kType));

    zorb->Process(kStep);
    EXPECT_FALSE(zorb->HasStatusEffect(CIceStatusEffect::kType));
    EXPECT_FALSE(PiercingImmune(*zorb));
    // Movement is checked one step after the thaw, because the step in which the ice ends may
    // still be a frozen one.
    zorb->Process(kStep);
    EXPECT_GT(zorb->GetDistance(), 0.0f);
}

TEST_F(IceStatusEffectTest, OverlappingFreezesHoldPiercingImmunityUntilTheLastThaws)
{
    struct Case
    {
        const char *name;
        bool nativeImmunity;
        bool iceEndsFirst;
    };
    const Case cases[] = {
        {"ice, then absolute zero; ice thaws first", false, true},
        {"ice, then absolute zero; absolute zero thaws first", false, false},
        {"native immunity, ice thaws first", true, true},
        {"native immunity, absolute zero thaws first", true, false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        std::unique_ptr<CZorb> zorb = m_zorbs.Make(2);
        // Set before either freeze, so the effects meet an immunity that is not theirs and must
        // leave it behind when they end.
        zorb->m_damageImmunity = test.nativeImmunity ? CZorb::kPiercingDamage : 0;
        zorb->AddStatusEffect(Ice(5.0f), false, false);
        zorb->AddStatusEffect(AbsoluteZero(5.0f), false, false);
        // If the second freeze had been refused, there would be no overlap and the rest of the
        // case would prove nothing.
        ASSERT_TRUE(zorb->HasStatusEffect(CAbsoluteZeroStatusEffect::kType));

        // The first freeze to end must not take the immunity the other still needs, whichever of
        // the two was attached first.
        zorb->RemoveStatusEffects(test.iceEndsFirst ? CIceStatusEffect::kType : CAbsoluteZeroStatusEffect::kType);
        EXPECT_TRUE(PiercingImmune(*zorb)) << "still frozen";
        zorb->Damage(CZorb::kPiercingDamage, false, 1.0f);
        EXPECT_FLOAT_EQ(zorb->m_health, 5.0f);

        // One of the two bits is already gone; naming both lets the same line serve either order.
        // What remains must be the Zorb's own immunity, or none.
        zorb->RemoveStatusEffects(CIceStatusEffect::kType | CAbsoluteZeroStatusEffect::kType);
        EXPECT_EQ(PiercingImmune(*zorb), test.nativeImmunity);
    }
}

TEST_F(IceStatusEffectTest, ThawingEndsIceShardsAndRemovalEndsViralFrost)
{
    std::unique_ptr<CZorb> zorb = m_zorbs.Make(2);
    // Shorter than one step of about 0.0167 s, so the first Process already thaws the Zorb.
    zorb->AddStatusEffect(Ice(0.01f), false, false);
    for (const std::uint64_t type : {CIceStatusEffect::kViralFrost, CIceStatusEffect::kIceShards})
        zorb->AddStatusEffect(
            std::make_unique<CModifySpeedStatusEffect>(type, 1, CZorbTargetingFilter(), false, 1.0f, -1.0f), false,
            false);

    zorb->Process(kStep);

    // Both would last for ever; the ice, first in bit order, ends them in its last step.
    EXPECT_EQ(zorb->GetStatusFlags(), 0u);
}

TEST_F(IceStatusEffectTest, ARegrowingZorbGetsTheRegrowPictureAtOnce)
{
    std::unique_ptr<CZorb> zorb = m_zorbs.Make(2);
    zorb->AddStatusEffect(Ice(5.0f), false, false);
    // Set after the ice has picked its usual picture, so the change must come from the step below.
    zorb->m_lookFlags = CZorb::kRegrowLook;

    zorb->Process(kStep);

    const auto *ice = static_cast<const CIceStatusEffect *>(zorb->GetStatusEffect(CIceStatusEffect::kType));
    EXPECT_EQ(ice->GetSpriteInfo()->name, "ice_effect_regen");
    // Exchanging the picture must not reset the transparency to opaque.
    EXPECT_NEAR(ice->GetAlpha(0), 0.75f, 1.0f / 255.0f);
}

TEST_F(IceStatusEffectTest, ClonesOfIceKeepTheTimeLeftAndOfAbsoluteZeroRestart)
{
    std::unique_ptr<CStatusEffect> ice = Ice(3.0f);
    std::unique_ptr<CStatusEffect> absoluteZero = AbsoluteZero(3.0f);
    for (CStatusEffect *effect : {ice.get(), absoluteZero.get()})
    {
        // These values differ from what the constructors set (3 s and a persist count of 1), so a
        // copied value cannot be mistaken for a fresh one.
        effect->m_timeRemaining = 1.0f;
        effect->m_persistRemaining = 2;
    }

    const std::unique_ptr<CStatusEffect> iceCopy(ice->Clone());
    const std::unique_ptr<CStatusEffect> absoluteZeroCopy(absoluteZero->Clone());

    EXPECT_EQ(iceCopy->GetType(), CIceStatusEffect::kType);
    EXPECT_EQ(absoluteZeroCopy->GetType(), CAbsoluteZeroStatusEffect::kType);
    EXPECT_FLOAT_EQ(iceCopy->m_timeRemaining, 1.0f);
    // Absolute zero starts again with its full 3 s, while the persist count left is carried over
    // by both kinds.
    EXPECT_FLOAT_EQ(absoluteZeroCopy->m_timeRemaining, 3.0f);
    EXPECT_EQ(iceCopy->m_persistRemaining, 2);
    EXPECT_EQ(absoluteZeroCopy->m_persistRemaining, 2);
}
}
