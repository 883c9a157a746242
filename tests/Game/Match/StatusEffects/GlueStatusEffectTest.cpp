/*
 * Checks glue on a Zorb: which picture it shows, when it damages, whom it credits for a pop, and
 * what a clone takes along. The fixture's Glue attaches one effect to a fresh Zorb and hands back
 * a pointer to it, and RunSteps then drives the effect through the Zorb's own Process. A separate
 * case covers the VARO, whose strong glue picture depends on the damage it has taken.
 */
#include "Game/Match/StatusEffects/GlueStatusEffect.h"

#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class GlueStatusEffectTest : public testing::Test
{
protected:
    GlueStatusEffectTest()
          : m_zorbs({"glue_effect_01", "glue_effect_02", "glue_effect_regen_01", "glue_effect_regen_02"})
    {
    }

    // Glue on a fresh Zorb of 20 layers; the effect stays reachable through the Zorb.
    CGlueStatusEffect *Glue(float damageRate, float initialTimer = 0.0f, float duration = 10.0f)
    {
        // Replaces the Zorb of an earlier call and its effects with it, so a glue pointer from
        // that call must not be used again.
        m_zorb = m_zorbs.Make(2, 20.0f);
        m_zorb->AddStatusEffect(std::make_unique<CGlueStatusEffect>(&m_zorbs.Textures(), 1, CZorbTargetingFilter(),
                                                                    CGlueStatusEffect::kGlue, duration, 0.5f,
                                                                    damageRate, initialTimer),
                                false, false);
        // The Zorb owns the effect; this pointer is good only while the glue stays attached.
        return static_cast<CGlueStatusEffect *>(m_zorb->GetStatusEffect(CGlueStatusEffect::kGlue));
    }

    void RunSteps(int steps)
    {
        for (int step = 0; step < steps; ++step)
            m_zorb->Process(CTestZorbs::kStep);
    }

    // Members are destroyed in reverse order, so the Zorb goes first, while the textures, the ids
    // and the tower still exist.
    CTestZorbs m_zorbs;
    CTowerIdAllocator m_ids;
    CBaseTower m_tower {m_ids}; // outlives the Zorb, whose effects hold it
    std::unique_ptr<CZorb> m_zorb;
};

TEST_F(GlueStatusEffectTest, TheCorrosiveThresholdChoosesThePicture)
{
    struct Case
    {
        float damageRate;
        bool corrosive;
        const char *picture;
    };
    // The limit lies between 0.75 and 0.76 and includes 0.75. A negative rate means no damage, so
    // it is not corrosive although it is below the limit.
    const Case cases[] = {
        {0.0f, true, "glue_effect_02"},
        {0.75f, true, "glue_effect_02"},
        {0.76f, false, "glue_effect_01"},
        {-1.0f, false, "glue_effect_01"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.damageRate);
        CGlueStatusEffect *glue = Glue(test.damageRate);
        ASSERT_NE(glue, nullptr);
        EXPECT_EQ(glue->IsCorrosive(), test.corrosive);
        ASSERT_NE(glue->GetSpriteInfo(), nullptr);
        EXPECT_EQ(glue->GetSpriteInfo()->name, test.picture);
        EXPECT_EQ(glue->GetParent(), m_zorb.get());
        EXPECT_FLOAT_EQ(glue->GetPosition().y, -3.0f);
    }
}

TEST_F(GlueStatusEffectTest, DamageTicksFollowTheIntervalAndTheInitialTimer)
{
    struct Case
    {
        float damageRate;
        float initialTimer;
        int steps;
        float healthLost;
    };
    // The rate is the interval in seconds: 0.76 s is 45.6 steps, so step 45 has no tick and step
    // 46 has the first. With an interval of 1 s and a timer starting at 0.5, ticks fall near steps
    // 30 and 90; the cases stop at 29, 31 and 91 because rounding may shift the exact step.
    const Case cases[] = {
        {0.76f, 0.0f, 45, 0.0f},                          // 0.75 s
        {0.76f, 0.0f, 46, 1.0f},                          // 0.7667 s
        {0.76f, 0.0f, 92, 2.0f},                          // 1.533 s
        {1.0f, 0.5f, 29, 0.0f},                           // first point after 0.5 s
        {1.0f, 0.5f, 31, 1.0f},   {1.0f, 0.5f, 91, 2.0f}, // then every 1 s
        {-1.0f, 0.0f, 300, 0.0f},                         // no damage
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.damageRate << " " << test.initialTimer << " " << test.steps);
        Glue(test.damageRate, test.initialTimer);
        RunSteps(test.steps);
        EXPECT_FLOAT_EQ(20.0f - m_zorb->m_health, test.healthLost);
    }
}

TEST_F(GlueStatusEffectTest, APopByGlueCreditsTheSourceTower)
{
    // An interval of 0.1 s is 6 steps, so 7 steps are sure to contain the first tick, and 1 health
    // makes that tick a pop.
    CGlueStatusEffect *glue = Glue(0.1f);
    glue->SetSourceTower(&m_tower);
    m_zorb->m_health = 1.0f;

    RunSteps(7);

    EXPECT_TRUE(m_zorb->m_popped);
    EXPECT_EQ(m_tower.GetPops(), 1u);
    // Long enough for another tick, which must not credit the tower again.
    RunSteps(7);
    EXPECT_EQ(m_tower.GetPops(), 1u) << "a Zorb pops once";
}

TEST_F(GlueStatusEffectTest, ARegrowingZorbSwitchesPictureInTheNextStep)
{
    CGlueStatusEffect *glue = Glue(0.5f);
    // The look changes after the glue has chosen its picture, so the effect has to notice it while
    // being processed.
    m_zorb->m_lookFlags |= CZorb::kRegrowLook;

    RunSteps(1);

    EXPECT_EQ(glue->GetSpriteInfo()->name, "glue_effect_regen_02");
    // The regrow picture sits one unit higher than the usual -3.
    EXPECT_FLOAT_EQ(glue->GetPosition().y, -4.0f);
}

TEST_F(GlueStatusEffectTest, RemovalDetachesThePictureAndClonesKeepTheTimeButRestartTheTimer)
{
    CGlueStatusEffect *glue = Glue(1.0f, 0.5f, 3.0f);
    glue->SetSourceTower(&m_tower);
    // Half a second brings the timer to about its first tick and leaves about 2.5 s of the 3 s, so
    // a copied time and a restarted one can be told apart.
    RunSteps(30);

    const std::unique_ptr<CStatusEffect> copy(glue->Clone());
    EXPECT_EQ(copy->GetType(), CGlueStatusEffect::kGlue);
    EXPECT_FLOAT_EQ(copy->m_timeRemaining, glue->m_timeRemaining);
    EXPECT_FLOAT_EQ(copy->ModifySpeed(10.0f), 5.0f);
    EXPECT_EQ(copy->GetSourceTower(), &m_tower);

    std::unique_ptr<CZorb> child = m_zorbs.Make(2, 20.0f);
    // A copied timer of 0.5 or more would do damage within these 31 steps; one starting at 0 first
    // ticks near step 60.
    child->AddStatusEffect(std::unique_ptr<CStatusEffect>(copy->Clone()), false, false);
    for (int step = 0; step < 31; ++step)
        child->Process(CTestZorbs::kStep);
    EXPECT_FLOAT_EQ(child->m_health, 20.0f) << "a child's timer starts at 0";

    m_zorb->RemoveStatusEffects(CGlueStatusEffect::kGlue);
    EXPECT_EQ(m_zorb->GetStatusFlags(), 0u);
}
}

namespace
{
TEST(GlueStatusEffectVARO, TheStrongGluePictureFollowsTheDamageLevel)
{
    CTestZorbs zorbs;
    std::unique_ptr<CZorb> varo = zorbs.Make(CZorb::kVARO, 5.0f);
    // With 5 health the picture keyed 3 applies; 3 damage leaves 2, which falls back to the one
    // keyed 0. The rate of -1 keeps the glue itself from changing the health.
    varo->m_glueSpritesAtDamageLevels = {{0, "glue_low.json"}, {3, "glue_high.json"}};
    varo->AddStatusEffect(std::make_unique<CGlueStatusEffect>(&zorbs.Textures(), 1, CZorbTargetingFilter(),
                                                              CGlueStatusEffect::kStrongGlueTop, 4.0f, 0.5f, -1.0f,
                                                              0.0f),
                          false, false);
    const auto *glue = static_cast<const CGlueStatusEffect *>(varo->GetStatusEffect(CGlueStatusEffect::kStrongGlueTop));
    // Asks the effect anew on each call, as the picture may be exchanged. A missing picture or
    // definition gives an empty name, so the comparison fails instead of crashing. The captured
    // pointer is borrowed, so call this only while the glue is attached.
    const auto pictureName = [glue]
    {
        const CCompoundSprite *picture = glue->GetVAROPicture();
        return picture != nullptr && picture->GetDefinition() != nullptr ? picture->GetDefinition()->name
                                                                         : std::string();
    };
    EXPECT_EQ(pictureName(), "glue_high.json");
    EXPECT_EQ(glue->GetVAROPicture()->GetParent(), glue);

    // No step is run afterwards: the damage itself must bring the new picture.
    varo->Damage(1, false, 3.0f);
    EXPECT_EQ(pictureName(), "glue_low.json");

    varo->RemoveStatusEffects(CGlueStatusEffect::kStrongGlueTop);
    EXPECT_FALSE(varo->HasStatusEffect(CGlueStatusEffect::kStrongGlueTop));
}
}
