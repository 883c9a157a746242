#include "Support/UI/UIDriver.h"

#include "Game/Factories/BattleCardDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UI/CardHandHolder.h"
#include "Game/Objects/UI/Game/CashDisplay.h"
#include "Game/Objects/UI/ZorbSpawnQueue.h"
#include "Game/Screens/Generic/Game/BattleCardPlacementScreen.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameHudWidgets.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/ZorbsXR9Game.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/TextObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace GameHudWidgetsLaunchTestDetail
{
constexpr int kHudMenuFrames = 100000;
constexpr int kHudOpenFrames = 600;

// The game launched and an offline card match opened through the match screen, as the lobby opens one; its
// HUD, or null.
CGameHudScreen *OpenCardMatch(CUIDriver &driver, CGameScreen *&match)
{
    match = nullptr;
    if (!driver.Launch() ||
        !(driver.RunUntilScreenRunning("MainMenuScreen", kHudMenuFrames) && driver.RunUntilMenuSettled(kHudMenuFrames)))
        return nullptr;
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    auto packet = std::make_unique<SGameScreenPacket>();
    packet->sideIndex = 0;
    packet->onlineMatch = false;
    packet->mapName = "Meadow";
    packet->gameModeFiles = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode",
                             "Modes/CardBattle.mode"};
    if (!CGameScreen::OpenBehindTransition(std::move(packet), bundle) ||
        !driver.RunUntilScreenRunning("GameScreen", kHudOpenFrames) ||
        !driver.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }, kHudOpenFrames))
        return nullptr;
    match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    return match != nullptr ? dynamic_cast<CGameHudScreen *>(driver.FindScreen(CGameHudScreen::kName)) : nullptr;
}

// The HUD of a card match shows the money, the strip of sent Zorbs and the hand; a tap on the hand's bar
// opens the fan through the input, a second opening keeps it open, and it closes by itself; pictures of
// both looks are saved.
TEST(GameHudWidgetsLaunch, TheCardHandOpensOnATapAndClosesByItself)
{
    CUIDriver driver;
    CGameScreen *match = nullptr;
    CGameHudScreen *hud = OpenCardMatch(driver, match);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->GetWidgets(), nullptr);
    ASSERT_NE(hud->GetWidgets()->GetSentQueue(), nullptr);
    CardHandHolder *hand = hud->GetCardHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand, hud->GetWidgets()->GetCardHand());

    CGameProfile *profile = match->GetBundle(0)->m_pGameProfile;
    profile->m_money = 1234.9;
    driver.RunFrames(2);
    EXPECT_EQ(hud->GetWidgets()->GetCash()->GetMoneyText()->GetText(), "$1234");
    EXPECT_FALSE(hand->IsOpen());
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("hud_card_hand_closed.png").empty());
    }

    ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, CardHandHolder::kHolderButtonName));
    driver.RunFrames(3);
    EXPECT_TRUE(hand->IsOpen());
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("hud_card_hand_open.png").empty());
    }

    // A second opening a second later restarts the 1.5 s.
    driver.RunUntil([&] { return hand->GetAutoCloseTimer() < 0.5f; }, kHudOpenFrames);
    ASSERT_TRUE(hand->IsOpen());
    hand->Open();
    EXPECT_FLOAT_EQ(hand->GetAutoCloseTimer(), CardHandHolder::kAutoCloseTime);
    ASSERT_TRUE(driver.RunUntil([&] { return !hand->IsOpen(); }, kHudOpenFrames));
    driver.RunFrames(3);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("hud_card_hand_closed_again.png").empty());
    }
}

// In the open fan a card dragged sideways off its place stays in the hand; one dragged upwards is played:
// the placement screen opens with it and the hand's buttons wait.
TEST(GameHudWidgetsLaunch, OnlyACardDraggedUpwardsOutOfTheFanIsPlayed)
{
    CUIDriver driver;
    CGameScreen *match = nullptr;
    CGameHudScreen *hud = OpenCardMatch(driver, match);
    ASSERT_NE(hud, nullptr);
    CardHandHolder *hand = hud->GetCardHand();
    ASSERT_NE(hand, nullptr);
    // A Zorb card in slot 2, as a deck deals one.
    SBattleCardInfo card;
    card.name = "LaunchHandZorbs";
    auto zorbs = std::make_unique<SBattleCardZorbSection>();
    zorbs->sectionType = CBattleCardDataList::kSection_Zorb;
    zorbs->type = 2;
    zorbs->cost = 75;
    zorbs->numZorbs = 4;
    card.sections[CBattleCardDataList::kSection_Zorb] = std::move(zorbs);
    match->GetBundle(0)->m_pGameProfile->m_money = 5000.0;
    hand->SetCard(2, &card);
    ASSERT_EQ(hand->GetCard(2), &card);

    CVec2 released;
    auto dragCard = [&](const CVec2 &by) {
        ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, CardHandHolder::kHolderButtonName));
        driver.RunFrames(3);
        ASSERT_TRUE(hand->IsOpen());
        CVec2 centre;
        ASSERT_TRUE(hand->GetCardButton(2)->GetWorldCentre(centre));
        driver.PressAt(centre);
        driver.RunFrames(2);
        for (int step = 1; step <= 6; ++step)
        {
            driver.MoveTo(centre + by * (static_cast<float>(step) / 6.0f));
            driver.RunFrames(1);
        }
        released = centre + by;
    };
    dragCard(CVec2(90.0f, 0.0f));
    EXPECT_EQ(driver.FindScreen(BattleCardPlacementScreen::kName), nullptr);
    EXPECT_FALSE(hand->AreButtonsDisabled());
    driver.ReleaseAt(released);
    driver.RunFrames(2);
    EXPECT_EQ(driver.FindScreen(BattleCardPlacementScreen::kName), nullptr);

    driver.RunUntil([&] { return !hand->IsOpen(); }, kHudOpenFrames);
    dragCard(CVec2(10.0f, -90.0f));
    EXPECT_NE(driver.FindScreen(BattleCardPlacementScreen::kName), nullptr);
    EXPECT_TRUE(hand->AreButtonsDisabled());
    EXPECT_FALSE(hand->IsOpen());
    EXPECT_FALSE(hand->IsCardButtonShown(2));
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("hud_card_played.png").empty());
    }
    // Dropped on the own board, a card without a tower goes back to the hand.
    driver.ReleaseAt(released);
    driver.RunFrames(3);
    EXPECT_FALSE(hand->AreButtonsDisabled());
    EXPECT_TRUE(hand->IsCardButtonShown(2));
    EXPECT_EQ(hand->GetCard(2), &card);
}
} // namespace GameHudWidgetsLaunchTestDetail
