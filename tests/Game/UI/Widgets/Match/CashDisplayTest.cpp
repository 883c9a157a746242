/*
 * Feeds a cash widget either through the match profile, which it picks up while a frame is
 * processed, or through events on the side's manager, then reads its texts, pulse copy and tax
 * badge. Floating labels do not stay in the widget: they travel over m_hudEvents to a
 * HudEffectDisplay, which has to exist before a collected change is released. Widget and display
 * share m_transitions, so the pool's live count tells whether an animation still runs.
 */
#include "Game/UI/Widgets/Match/CashDisplay.h"

#include "Game/Match/Events/MatchEvents.h"
#include "Game/UI/Widgets/HudEffects.h"
#include "Game/UI/Widgets/TransitionHandler.h"
#include "Graphics/Font/TextObject.h"
#include "Support/LiveTransitions.h"

#include "HudWidgetFixture.h"

namespace
{
class CashDisplayTest : public CHudWidgetFixture
{
protected:
    // Past the collection window, so collected changes become a label.
    void PassGainWindow(CCashDisplay &cash)
    {
        // Adds up to 0.4 s in small steps. A label released on the way must still be floating at
        // the end, because the tests count it afterwards.
        for (int i = 0; i < 4; ++i)
            Frame(cash, 0.1f);
    }
    void Income(float amount, std::int32_t kind) { SideEvents()->SendEvent(new CIncomeChangedEvent(amount, kind)); }
};
} // namespace

TEST_F(CashDisplayTest, ShowsMoneyIncomeAndMultiplier)
{
    CCashDisplay cash(Side(), &m_hudEvents, 0, false);
    // Figures are cut toward zero, not rounded: 1234.9 reads $1234, and the income of -3.5 reads
    // $-3 rather than $-4.
    m_profile.m_money = 1234.9;
    m_profile.SetIncome(-3.5);
    m_profile.SetIncomeMultiplier(1.5f);
    Frame(cash, 0.0f);
    EXPECT_EQ(cash.GetMoneyText()->GetText(), "$1234");
    EXPECT_EQ(cash.GetIncomeText()->GetText(), "$-3");
    EXPECT_TRUE(cash.GetMultiplierText()->IsShown());
    EXPECT_EQ(cash.GetMultiplierText()->GetText(), "x1.5");
    // A multiplier of 1 changes nothing, so its text is hidden instead of showing x1. A
    // zero-length frame is enough for the widget to notice.
    m_profile.SetIncomeMultiplier(1.0f);
    Frame(cash, 0.0f);
    EXPECT_FALSE(cash.GetMultiplierText()->IsShown());
}

TEST_F(CashDisplayTest, OnlyNoticeableIncomeChangesFloatALabel)
{
    struct SCase
    {
        bool cards;
        float amount;
        std::int32_t kind;
        bool label;
    };
    // Without cards, kind 2 needs more than 20: 20 stays silent and 21 floats. Kind 3 floats even
    // for 1, and with cards so does kind 2.
    const SCase cases[] = {
        {false, 20.0f, 2, false}, {false, 21.0f, 2, true}, {false, 1.0f, 3, true}, {true, 1.0f, 2, true},
        {true, -4.0f, 4, true},
    };
    for (const SCase &test : cases)
    {
        m_rules.m_values.useCards = test.cards;
        // Both widgets are rebuilt for each row, so a label from one case cannot be counted in the
        // next.
        NHud::HudEffectDisplay effects(&m_transitions, &m_hudEvents);
        CCashDisplay cash(Side(), &m_hudEvents, 0, false);
        Income(test.amount, test.kind);
        PassGainWindow(cash);
        ASSERT_EQ(effects.GetEffects().size(), test.label ? 1u : 0u) << test.amount << " kind " << test.kind;
        if (test.label)
        {
            // Screen y grows downwards, so a rise of 15 is an end position 15 below the start
            // value.
            const NHud::HudEffect &label = effects.GetEffects().front();
            // A gain rises 15 units, a loss sinks.
            EXPECT_FLOAT_EQ(label.endPosition.y - label.startPosition.y, test.amount > 0.0f ? -15.0f : 15.0f);
        }
    }
}

TEST_F(CashDisplayTest, ChangesInOneWindowAddUp)
{
    NHud::HudEffectDisplay effects(&m_transitions, &m_hudEvents);
    CCashDisplay cash(Side(), &m_hudEvents, 0, false);
    Income(10.0f, 3);
    Income(15.0f, 3);
    PassGainWindow(cash);
    ASSERT_EQ(effects.GetEffects().size(), 1u);
    EXPECT_EQ(static_cast<CTextObject *>(effects.GetEffects().front().object)->GetText(), "$25");

    // +5 and -5 cancel out, and a sum of zero releases no label. The one effect counted is the $25
    // label, still floating.
    Income(5.0f, 3);
    Income(-5.0f, 3);
    PassGainWindow(cash);
    EXPECT_EQ(effects.GetEffects().size(), 1u);
}

TEST_F(CashDisplayTest, HighlightCountPulsesOnThatManyMoneyChanges)
{
    CCashDisplay cash(Side(), &m_hudEvents, 0, false);
    // Settles the widget on the starting balance before the highlight begins, so the four changes
    // in the loop are what the count of 2 is spent on.
    Frame(cash, 0.0f);
    SideEvents()->SendEvent(new CHighlightCashGain(true, 2));
    int pulses = 0;
    for (int change = 1; change <= 4; ++change)
    {
        m_profile.m_money += 10.0;
        Frame(cash, 0.0f);
        // Sampled right after the change, while a pulse would be running. The 0.5 s that follows
        // lets it finish, so one pulse is not counted again for the next change.
        pulses += CountLiveTransitions(m_transitions) > 0 ? 1 : 0;
        for (int i = 0; i < 5; ++i)
            Frame(cash, 0.1f);
    }
    EXPECT_EQ(pulses, 2);
    EXPECT_EQ(CountLiveTransitions(m_transitions), 0);
}

TEST_F(CashDisplayTest, ClearingTheHighlightRemovesTheCopyAtOnce)
{
    CCashDisplay cash(Side(), &m_hudEvents, 0, false);
    SideEvents()->SendEvent(new CHighlightCashGain(true, -1));
    m_profile.m_money = 50.0;
    Frame(cash, 0.05f);
    ASSERT_NE(cash.GetPulseCopy(), nullptr);
    SideEvents()->SendEvent(new CHighlightCashGain(false, -1));
    // One frame after the clearing event the copy must be gone, although it had barely started.
    // The frames below then check that no transition is left behind.
    Frame(cash, 0.05f);
    EXPECT_EQ(cash.GetPulseCopy(), nullptr);
    for (int i = 0; i < 4; ++i)
        Frame(cash, 0.1f);
    EXPECT_EQ(CountLiveTransitions(m_transitions), 0);
}

TEST_F(CashDisplayTest, ASecondTaxWaitsForTheFirstBadge)
{
    CCashDisplay cash(Side(), &m_hudEvents, 0, false);
    SideEvents()->SendEvent(new CTaxEffectEvent(-12.0));
    CBasePositionableObject *first = cash.GetTaxHolder()->GetTarget();
    ASSERT_NE(first, nullptr);
    // Sent while the first badge is up, so it has to queue: the holder keeps its target.
    SideEvents()->SendEvent(new CTaxEffectEvent(30.0));
    EXPECT_EQ(cash.GetTaxHolder()->GetTarget(), first);
    float waited = 0.0f;
    // The 5 s cap stops the loop if the badge never changes, and the upper bound below then fails.
    while (cash.GetTaxHolder()->GetTarget() == first && waited < 5.0f)
    {
        Frame(cash, 0.05f);
        waited += 0.05f;
    }
    // In, hold and out (2.5 s, each step starting a frame after the last) before the second badge takes over.
    EXPECT_GE(waited, 2.45f);
    // The upper bound leaves room for the frame lost at each step, and the lower one gives a frame
    // of slack for summing 0.05 in floats.
    EXPECT_LT(waited, 3.5f);
    auto *label = dynamic_cast<CTextObject *>(&cash.GetTaxHolder()->GetTarget()->GetChildren().front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "+$30");
}
