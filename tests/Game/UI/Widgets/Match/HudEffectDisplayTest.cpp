/*
 * Follows HUD effects from creation to removal: an effect pairs an object with a transition
 * handle, and the display moves the object between two positions as the transition runs. Effects
 * enter by Add or by an event on the HUD manager. Whoever holds an effect last must free both
 * object and transition, which is why the tests also check the pool's live count.
 */
#include "Game/UI/Widgets/HudEffects.h"

#include "Graphics/Font/TextObject.h"
#include "Support/LiveTransitions.h"

#include "HudWidgetFixture.h"

namespace
{
using HudEffectDisplayTest = CHudWidgetFixture;

// Zero seconds give the handle -1, meaning no transition. Copies of the effect share the same
// object pointer and handle, so just one taker may own them.
NHud::HudEffect PlainEffect(CTransitions &pool, float seconds)
{
    NHud::HudEffect effect;
    effect.object = new CBasePositionableObject();
    effect.transition = seconds > 0.0f ? pool.AddTransition(eTransition_Linear, 0, true, 0.0f, 1.0f, seconds) : -1;
    // With 100 units to go, x reads as a percentage: 0.1 s of a 0.2 s effect puts it at 50.
    effect.endPosition = CVec2(100.0f, 0.0f);
    return effect;
}
} // namespace

TEST_F(HudEffectDisplayTest, EffectsRunInOrderAndGoWhenFinished)
{
    NHud::HudEffectDisplay display(&m_transitions, &m_hudEvents);
    NHud::HudEffect instant = PlainEffect(m_transitions, 0.0f);
    NHud::HudEffect shortOne = PlainEffect(m_transitions, 0.2f);
    NHud::HudEffect longOne = PlainEffect(m_transitions, 1.0f);
    display.Add(instant);
    // The middle effect arrives by event, so both ways in must feed the same ordered list.
    m_hudEvents.SendEvent(new NHud::CAddHudEffectEvent(shortOne, &m_transitions));
    display.Add(longOne);
    Frame(display, 0.1f);
    // No transition and nothing animating: gone in the first frame; the others keep their order.
    ASSERT_EQ(display.GetEffects().size(), 2u);
    EXPECT_EQ(display.GetEffects()[0].object, shortOne.object);
    EXPECT_EQ(display.GetEffects()[1].object, longOne.object);
    EXPECT_FLOAT_EQ(display.GetEffects()[0].object->GetPosition().x, 50.0f);
    // 0.25 s have now passed, beyond the short effect's 0.2 s. The zero-length frame gives the
    // display another pass to drop it.
    Frame(display, 0.15f);
    Frame(display, 0.0f);
    ASSERT_EQ(display.GetEffects().size(), 1u);
    EXPECT_EQ(display.GetEffects()[0].object, longOne.object);
    for (int i = 0; i < 10; ++i)
        Frame(display, 0.1f);
    EXPECT_TRUE(display.GetEffects().empty());
    EXPECT_EQ(CountLiveTransitions(m_transitions), 0);
}

TEST_F(HudEffectDisplayTest, AnEffectNobodyTookIsFreedWithItsEvent)
{
    // No display is listening, so the event still owns the effect and has to release its
    // transition when it goes.
    m_hudEvents.SendEvent(new NHud::CAddHudEffectEvent(PlainEffect(m_transitions, 1.0f), &m_transitions));
    EXPECT_EQ(CountLiveTransitions(m_transitions), 0);
}

TEST_F(HudEffectDisplayTest, LivesLostDriftsThirtyUnitsInASecond)
{
    NHud::HudEffectDisplay display(&m_transitions, &m_hudEvents);
    display.Add(NHud::CreateLivesLostEffect(CVec2(40.0f, 60.0f), 3, &m_transitions, &m_textures, &m_fonts));
    ASSERT_EQ(display.GetEffects().size(), 1u);
    CBasePositionableObject *root = display.GetEffects()[0].object;
    auto *label = dynamic_cast<CTextObject *>(&root->GetChildren().front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "-3");
    // The label is the first child and the icon the second, placed to its left.
    auto *icon = &*std::next(root->GetChildren().begin());
    EXPECT_LT(icon->GetPosition().x, 0.0f);
    Frame(display, 0.5f);
    // Quad out: more than half the way after half the time.
    EXPECT_GT(root->GetPosition().y, 75.0f);
    EXPECT_LT(root->GetPosition().y, 90.0f);
    Frame(display, 0.5f);
    EXPECT_FLOAT_EQ(root->GetPosition().y, 90.0f);
    EXPECT_FLOAT_EQ(root->GetPosition().x, 40.0f);
}

TEST_F(HudEffectDisplayTest, MoveToStartsWhereTheNestedObjectIsOnScreen)
{
    CBasePositionableObject outer;
    outer.SetPosition(100.0f, 50.0f);
    auto *inner = new CBasePositionableObject();
    inner->SetPosition(10.0f, 5.0f);
    outer.AddChild(inner);
    auto *card = new CBasePositionableObject();
    card->SetPosition(1.0f, 2.0f);
    card->SetShown(false);
    inner->AddChild(card);
    // The start is the sum of the chain: x 100 + 10 + 1 = 111, y 50 + 5 + 2 = 57. The card is also
    // taken out of its parent and shown, as it now belongs to the effect.
    NHud::HudEffect effect = NHud::CreateMoveToEffect(card, CVec2(0.0f, 0.0f), &m_transitions);
    EXPECT_EQ(card->GetParent(), nullptr);
    EXPECT_TRUE(card->IsShown());
    EXPECT_FLOAT_EQ(effect.startPosition.x, 111.0f);
    EXPECT_FLOAT_EQ(effect.startPosition.y, 57.0f);
    EXPECT_FLOAT_EQ(effect.endScale.x, 0.37f);
    // Frees the detached card. The inner object is still a child of outer and goes with the call
    // below, so neither is deleted twice.
    NHud::DestroyEffect(effect, &m_transitions);
    outer.DeleteChildren();
}
