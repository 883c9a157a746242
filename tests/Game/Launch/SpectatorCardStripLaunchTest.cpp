#include "Game/Launch/InGameMenuMatch.h"
#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchRecording.h"
#include "Support/TempFolder.h"
#include "Support/UI/ScreenshotPixel.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/SpectatorLoadoutScreens.h"
#include "Game/App/ZorbsXR9Game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kStripFrames = 100000;

// The largest difference of one colour channel between two pixels.
int ChannelDistance(const std::array<int, 3> &a, const std::array<int, 3> &b)
{
    int most = 0;
    for (std::size_t i = 0; i < 3; ++i)
        most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}
} // namespace

// The spectator's card strip over the card match of the recordings, drawn by the application: a played card
// turns its slot grey, its recharge sweep brings the new card's colours back inside the slot's stencil mask
// only, and the mask itself draws nothing: where it reaches past the card in its closing ripple, the board
// shows as it was.
TEST(SpectatorCardStripLaunch, APlayedCardsSweepColoursOnlyInsideItsSlotsMask)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch() && driver.RunUntilScreenRunning("MainMenuScreen", kStripFrames));
    ASSERT_TRUE(driver.RunUntilMenuSettled(3000));

    std::ifstream in(std::string(QF_SOURCE_DIR) + "/tests/Data/Match/card_tower.zgrec", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    SMatchRecording cards;
    std::string error;
    ASSERT_TRUE(in && ReadRecording(text.str(), cards, error)) << error;
    const CTempFolder scratch {"zg_spectator_card_strip"};
    CHeadlessMatch match(QF_SOURCE_DIR, scratch.Path().string(), cards.start, nullptr, nullptr,
                         driver.GetGame().m_pTextureManager);
    ASSERT_TRUE(match.GetStartError().empty()) << match.GetStartError();
    CScreenManager *screens = driver.GetGame().m_pScreenManager;
    auto *holder = new CInGameMenuMatchHolder(match);
    screens->AddScreen(holder, nullptr, 0, -1.0f);
    ASSERT_TRUE(driver.RunUntilScreenRunning("BlankScreen", kStripFrames));
    for (int frame = 0; frame < 10; ++frame)
        match.RunFrame(1);
    CGameSystemPointers *side = match.GetScreen().GetBundle(0);
    ASSERT_NE(side, nullptr);
    ASSERT_NE(side->m_pGameProfile, nullptr);
    std::vector<std::string> hand;
    for (std::size_t slot = 0; slot < NSpectatorHud::kHandSlots; ++slot)
    {
        const SBattleCardInfo *card = side->m_pGameProfile->GetHandCard(slot);
        hand.push_back(card != nullptr ? card->name : std::string());
    }
    ASSERT_FALSE(hand[0].empty()) << "the card rules deal a hand at the start";

    SSpectatorLoadoutData data;
    data.bundles = {side, nullptr};
    // No input opens the card strip here: the servers' recordings that a player can watch are all Assault matches.
    auto *strip = new CSpectatorCardLoadoutScreen(side);
    screens->AddScreen(strip, &data, 0, -3.0f);
    ASSERT_TRUE(driver.RunUntilScreenRunning(CSpectatorCardLoadoutScreen::kName, kStripFrames));
    // The slide-in of the slots over a quarter second, and the sheets.
    driver.RunFrames(30);
    const std::string before = driver.SaveScreenshot("spectator_card_strip_dealt.png");
    ASSERT_FALSE(before.empty());

    // Slot 0 played: its card is replaced by another of the hand's names, grey until its recharge has swept.
    std::vector<std::string> played = hand;
    played[0] = hand[1] != hand[0] ? hand[1] : hand[2];
    std::vector<bool> unlocked(hand.size(), false);
    unlocked[0] = true;
    side->m_pEventManager->SendEvent(new CCardHandChangedEvent0(played, unlocked));
    driver.RunFrames(2);
    ASSERT_TRUE(strip->IsSlotMasked(0, 0));
    const std::string grey = driver.SaveScreenshot("spectator_card_strip_played.png");
    ASSERT_FALSE(grey.empty());
    // Half the recharge: the match's clock runs on, the sweep follows it.
    const float lock = side->m_pGameRules != nullptr ? side->m_pGameRules->m_values.cardTrashLockDurationSecs : 0.0f;
    ASSERT_GT(lock, 0.0f);
    const double start = side->m_pGameProfile->m_matchClock;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            match.RunFrame(1);
            return side->m_pGameProfile->m_matchClock >= start + lock / 2.0;
        },
        kStripFrames));
    driver.RunFrames(2);
    const float sweep = strip->GetSlotSweep(0, 0);
    EXPECT_GT(sweep, 90.0f);
    EXPECT_LT(sweep, 270.0f);
    ASSERT_TRUE(strip->IsSlotMasked(0, 0));
    const std::string half = driver.SaveScreenshot("spectator_card_strip_recharging.png");
    ASSERT_FALSE(half.empty());

    // The recharge done, the ripple widens the mask to three times its size, past the card's edges.
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            match.RunFrame(1);
            return strip->GetSlotSweep(0, 0) >= 360.0f;
        },
        kStripFrames));
    driver.RunFrames(static_cast<int>(0.8f * CSpectatorCardLoadoutScreen::kRippleSeconds * 60.0f));
    ASSERT_TRUE(strip->IsSlotMasked(0, 0)) << "the ripple has not ended";
    const std::string ripple = driver.SaveScreenshot("spectator_card_strip_ripple.png");
    ASSERT_FALSE(ripple.empty());

    // Below the first slot's card, within the widened mask's reach (which nothing draws), every picture shows
    // the board as it was; on the slot the grey card differs from the dealt one.
    const CVec3 at = strip->GetSlotPosition(0, 0);
    const CVec2 centre(at.x, at.y);
    int changedOutside = 0;
    int looked = 0;
    for (const CVec2 offset : {CVec2(0.0f, 26.0f), CVec2(-8.0f, 26.0f), CVec2(8.0f, 26.0f), CVec2(14.0f, 25.0f)})
    {
        const CVec2 point(centre.x + offset.x, centre.y + offset.y);
        for (const std::string &picture : {grey, half, ripple})
        {
            const std::array<int, 3> was = ScreenshotPixelAt(before, point);
            const std::array<int, 3> now = ScreenshotPixelAt(picture, point);
            looked += was[0] >= 0 ? 1 : 0;
            changedOutside += ChannelDistance(was, now) > 8 ? 1 : 0;
        }
    }
    EXPECT_EQ(looked, 12);
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(ChannelDistance(ScreenshotPixelAt(before, centre), ScreenshotPixelAt(grey, centre)), 20)
        << "the played slot turns grey";

    strip->Close();
    holder->Close();
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            return driver.FindScreen(CSpectatorCardLoadoutScreen::kName) == nullptr &&
                   driver.FindScreen("BlankScreen") == nullptr;
        },
        600));
}
