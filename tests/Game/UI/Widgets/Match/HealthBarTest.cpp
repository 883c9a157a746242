/*
 * Checks three HUD widgets against one fixture: a health bar that follows the profile's lives, a
 * round banner made of single letters, and a viewers and likes display. The bar takes its level
 * from the profile during a frame and its red flash from an event. The banner and the stats change
 * as soon as their event is sent, so their texts are read without a frame in between.
 */
#include "Game/UI/Widgets/Match/HealthBar.h"

#include "Game/Match/Events/ZorbEvents.h"
#include "Game/UI/Widgets/Match/LiveStatsDisplay.h"
#include "Game/UI/Widgets/Match/RoundStartDisplay.h"
#include "Game/UI/Widgets/UIDecorationRandom.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Support/LiveTransitions.h"

#include "HudWidgetFixture.h"

namespace
{
using HealthBarTest = CHudWidgetFixture;
using RoundStartDisplayTest = CHudWidgetFixture;
using LiveStatsDisplayTest = CHudWidgetFixture;
} // namespace

TEST_F(HealthBarTest, FillDropsAtOnceAndGrowsHalfAScalePerSecond)
{
    m_profile.m_lives = 100;
    CHealthBar bar(Side(), 1, 90.0f, 100.0f);
    // At half a scale per second, two frames of one second fill the bar from any starting scale.
    Frame(bar, 1.0f);
    Frame(bar, 1.0f);
    EXPECT_FLOAT_EQ(bar.GetFillBar()->GetScale().x, 1.0f);
    // 100 lives are a full bar here, so 250 is clamped to a scale of 1.
    m_profile.m_lives = 250;
    Frame(bar, 0.1f);
    EXPECT_FLOAT_EQ(bar.GetFillBar()->GetScale().x, 1.0f);
    m_profile.m_lives = 20;
    Frame(bar, 0.01f);
    EXPECT_FLOAT_EQ(bar.GetFillBar()->GetScale().x, 0.2f);
    // Growth is gradual: 0.2 + 0.5 * 0.2 s = 0.3. The next full second could add 0.5 but stops at
    // the target of 0.7.
    m_profile.m_lives = 70;
    Frame(bar, 0.2f);
    EXPECT_NEAR(bar.GetFillBar()->GetScale().x, 0.3f, 1e-5f);
    Frame(bar, 1.0f);
    EXPECT_FLOAT_EQ(bar.GetFillBar()->GetScale().x, 0.7f);
    m_profile.m_lives = 1999;
    Frame(bar, 0.0f);
    EXPECT_EQ(bar.GetLivesText()->GetText(), "1k");
}

TEST_F(HealthBarTest, AnEscapeFlashesRedUnlessTheMatchEnded)
{
    CHealthBar bar(Side(), 2, 90.0f, 100.0f);
    // The event carries no zorb, so the flash has to start without one.
    SideEvents()->SendEvent(new CZorbEscapedEvent(nullptr));
    Frame(bar, 0.0f);
    // Red fades from 233 to 0 over 0.2 s. Halfway it is 116.5, hence the tolerance of 1 below.
    EXPECT_EQ(bar.GetFillQuad()->GetColour(0).r, 233);
    Frame(bar, 0.1f);
    EXPECT_NEAR(bar.GetFillQuad()->GetColour(0).r, 116, 1);
    Frame(bar, 0.1f);
    EXPECT_EQ(bar.GetFillQuad()->GetColour(0).r, 0);
    EXPECT_EQ(bar.GetFillQuad()->GetColour(0).g, 221);
    // The first flash has run out by now, so a flash time of 0 means the second escape started
    // nothing.
    m_profile.m_matchEnded = true;
    SideEvents()->SendEvent(new CZorbEscapedEvent(nullptr));
    EXPECT_FLOAT_EQ(bar.GetFlashTime(), 0.0f);
}

TEST_F(RoundStartDisplayTest, LettersEndAfterTheirStaggerAndTheirShow)
{
    UIDecorationRandom::Seed(7);
    CRoundStartDisplay banner(Side());
    banner.m_roundLimit = 10;
    Side()->m_pRoundManager->m_roundNumber = 9;
    SideEvents()->SendEvent(new CRoundStartedEvent(9));
    EXPECT_EQ(banner.GetShownText(), "Round 9/10");
    const std::size_t letters = banner.GetLetters().size();
    // The space needs no letter of its own, so it is left out of this lower bound.
    ASSERT_GE(letters, std::string("Round9/10").size());
    // The last letter starts after letters - 1 staggers and is then shown for 1.8 s.
    const float end = static_cast<float>(letters - 1) * CRoundStartDisplay::kLetterStagger + 1.8f;
    float t = 0.0f;
    // Stops about 0.02 s short of the end, where letters must remain. The five frames after it
    // step past the end.
    while (t + 0.01f < end - 0.02f)
    {
        Frame(banner, 0.01f);
        t += 0.01f;
    }
    EXPECT_FALSE(banner.GetLetters().empty());
    for (int i = 0; i < 5; ++i)
        Frame(banner, 0.01f);
    EXPECT_TRUE(banner.GetLetters().empty());
    EXPECT_EQ(CountLiveTransitions(m_transitions), 0);

    // A new start replaces a running banner at once.
    Side()->m_pRoundManager->m_roundNumber = 12;
    SideEvents()->SendEvent(new CRoundStartedEvent(12));
    Frame(banner, 0.5f);
    // Round 11 lies one past the limit of 10, for which the text is empty. The running banner of
    // round 12 is therefore cleared, letters and transitions included, with nothing in its place
    // and without another frame.
    Side()->m_pRoundManager->m_roundNumber = 11;
    SideEvents()->SendEvent(new CRoundStartedEvent(11));
    EXPECT_EQ(banner.GetShownText(), "");
    EXPECT_TRUE(banner.GetLetters().empty());
    EXPECT_EQ(CountLiveTransitions(m_transitions), 0);
}

TEST_F(LiveStatsDisplayTest, RowsFollowThePartsAndNegativeFiguresAreKept)
{
    // With the likes row alone, likes move up to y 0. With both parts they sit 15 below and 10 to
    // the left.
    CLiveStatsDisplay likesOnly(Side(), 1, CLiveStatsDisplay::kLikesRow);
    EXPECT_EQ(likesOnly.GetViewersText(), nullptr);
    ASSERT_NE(likesOnly.GetLikesText(), nullptr);
    EXPECT_FLOAT_EQ(likesOnly.GetLikesText()->GetPosition().y, 0.0f);

    CLiveStatsDisplay both(Side(), 2, 255);
    EXPECT_EQ(both.GetViewersText()->GetText(), "0");
    EXPECT_FLOAT_EQ(both.GetLikesText()->GetPosition().y, 15.0f);
    EXPECT_FLOAT_EQ(both.GetLikesText()->GetPosition().x, -10.0f);
    SideEvents()->SendEvent(new CLiveStatsChangedEvent(12, 3));
    // A negative figure leaves the old one standing, so viewers stay at 12, while the likes in the
    // same event still change to 7.
    SideEvents()->SendEvent(new CLiveStatsChangedEvent(-1, 7));
    EXPECT_EQ(both.GetViewersText()->GetText(), "12");
    EXPECT_EQ(both.GetLikesText()->GetText(), "7");
    EXPECT_EQ(likesOnly.GetLikesText()->GetText(), "7");
}
