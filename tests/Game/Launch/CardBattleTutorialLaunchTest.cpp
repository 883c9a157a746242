#include "Game/Launch/TutorialMatch.h"
#include "platform/desktop/UIDriver.h"

#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Match/BattleCardPlacementScreen.h"
#include "Game/UI/Screens/Match/CardBattleTutorialOverlay.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CardBattleTutorialLaunchTestDetail
{
constexpr int kCtMenuFrames = 100000;
constexpr int kCtOpenFrames = 3000;
constexpr int kCtStepFrames = 60 * 60;
constexpr std::int32_t kCardBattleType = 3;

struct SCtMatch
{
    CGameScreen *match = nullptr;
    CGameHudScreen *hud = nullptr;
    CardBattleTutorialOverlay *overlay = nullptr;
    CGameSystemPointers *local = nullptr;
    CGameSystemPointers *opponent = nullptr;
};

bool OpenCardTutorial(CUIDriver &driver, SCtMatch &out)
{
    // The modes the "CardBattleTutorial" room and rule set name, on the tutorials' map.
    if (!OpenLocalTutorialMatch(driver,
                                {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/CardBattle.mode",
                                 "Modes/CardBattleTutorial.mode"},
                                kCardBattleType, true, "park") ||
        !driver.RunUntilScreenRunning(CardBattleTutorialOverlay::kName, kCtOpenFrames))
        return false;
    out.match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    out.hud = dynamic_cast<CGameHudScreen *>(driver.FindScreen(CGameHudScreen::kName));
    out.overlay = dynamic_cast<CardBattleTutorialOverlay *>(driver.FindScreen(CardBattleTutorialOverlay::kName));
    out.local = out.match != nullptr ? out.match->GetBundle(0) : nullptr;
    out.opponent = out.match != nullptr ? out.match->GetBundle(1) : nullptr;
    return out.hud != nullptr && out.overlay != nullptr && out.local != nullptr && out.opponent != nullptr;
}

// Runs until the step of that index is running (its wait is over).
bool RunToRunningStep(CUIDriver &driver, const CardBattleTutorialOverlay &overlay, std::int64_t step)
{
    return driver.RunUntil([&] { return overlay.GetStepIndex() == step && overlay.GetWaitTimer() < 0.0f; },
                           kCtStepFrames);
}
} // namespace CardBattleTutorialLaunchTestDetail

using namespace CardBattleTutorialLaunchTestDetail;

// The card tutorial through the driver: the HUD listens to the simulated input, the finger runs from the card
// to the board, the script loops and restores the board, and "GOT IT!" (only after the first loop) quits the
// match as a loss; pictures of two captions.
TEST(CardBattleTutorialLaunch, TheFingerPlaysTheLessonsAndGotItQuits)
{
    CUIDriver::SOptions options;
    options.width = 1136;
    options.height = 640;
    CUIDriver driver(options);
    SCtMatch open;
    ASSERT_TRUE(OpenCardTutorial(driver, open));
    CardBattleTutorialOverlay &overlay = *open.overlay;
    ASSERT_NE(open.hud->GetData().tutorialInput, nullptr);
    EXPECT_EQ(open.hud->GetInputInUse(), open.hud->GetData().tutorialInput);
    EXPECT_EQ(open.hud->m_enabledButton, "BattleCard");
    CInput &finger = *open.hud->GetData().tutorialInput;

    // The script as authored; the first caption; "GOT IT!" hidden, disabled, and back does nothing.
    ASSERT_EQ(overlay.GetSteps().size(), 7u);
    ASSERT_EQ(overlay.GetActions().size(), 3u);
    EXPECT_EQ(overlay.GetSteps()[0].forcedCard, "9");
    EXPECT_EQ(overlay.GetSteps()[6].caption, "(5/5) Drop unwanted cards into the trash - this costs $50.");
    EXPECT_EQ(driver.ReadText(CardBattleTutorialOverlay::kName, CardBattleTutorialOverlay::kCaptionText),
              "Welcome to Card Vorn!");
    const CVec2 card = open.hud->GetCardSlotPosition(0);
    const CardBattleTutorialOverlay::SAction &place = overlay.GetActions()[0];
    EXPECT_EQ(place.points[0], card);
    EXPECT_EQ(CardBattleTutorialOverlay::CurvePoint(place, 0.0f), place.points[0]);
    EXPECT_EQ(CardBattleTutorialOverlay::CurvePoint(place, 1.0f), place.points[3]);
    ASSERT_NE(overlay.GetButton(), nullptr);
    EXPECT_TRUE(overlay.GetButton()->IsDisabled());
    EXPECT_EQ(overlay.GetButtonPop()->GetState(), ePoppingState_Hidden);
    const std::int64_t stepBeforeBack = overlay.GetStepIndex();
    driver.PressBackKey();
    driver.RunFrames(2);
    EXPECT_EQ(driver.FindScreen(CardBattleTutorialOverlay::kName), &overlay);
    EXPECT_EQ(overlay.GetState(), CBaseScreen::eState_Running);
    EXPECT_EQ(overlay.GetStepIndex(), stepBeforeBack);
    EXPECT_TRUE(overlay.GetButton()->IsDisabled());
    EXPECT_EQ(overlay.GetButtonPop()->GetState(), ePoppingState_Hidden);
    EXPECT_EQ(driver.FindScreen(CGameHudScreen::kTutorialQuit), nullptr) << "no quit question";
    EXPECT_EQ(driver.FindScreen(CConfirmationScreen::kName), nullptr);
    EXPECT_EQ(driver.FindScreen("GameScreen"), open.match);

    // The default deck's first five cards in hand, the card "9" next: the deck is read from the local
    // definitions when no server settings were ever applied.
    const CGameProfile &cards = *open.local->m_pGameProfile;
    const char *const dealt[] = {"0", "1", "2", "3", "5"};
    for (std::size_t slot = 0; slot < CGameProfile::kHandSlotCount; ++slot)
    {
        ASSERT_NE(cards.GetHandCard(slot), nullptr) << slot;
        EXPECT_EQ(cards.GetHandCard(slot)->name, dealt[slot]) << slot;
    }
    ASSERT_NE(cards.GetNextCard(), nullptr);
    EXPECT_EQ(cards.GetNextCard()->name, "9");

    // Step 0's wait ends with its forced card "9".
    ASSERT_TRUE(RunToRunningStep(driver, overlay, 0));
    const SBattleCardInfo *forced = open.local->m_pGameProfile->m_forcedNextCard;
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->name, "9");
    EXPECT_FALSE(overlay.GetHand()->IsShown());
    if (driver.HasGraphics())
    {
        driver.RunFrames(20);
        EXPECT_FALSE(driver.SaveScreenshot("card_tutorial_welcome.png").empty());
    }

    // Step 2 forces card "1" and the finger runs from the card towards p3 of the placing path: the hand
    // takes the touch, opens the card's placement and, the finger held still, the tower's preview.
    ASSERT_TRUE(RunToRunningStep(driver, overlay, 2));
    forced = open.local->m_pGameProfile->m_forcedNextCard;
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->name, "1");
    bool placing = false;
    bool previewed = false;
    EXPECT_TRUE(overlay.GetHand()->IsShown());
    EXPECT_TRUE(finger.IsTouchInState(0, CInput::eTouchState_Began | CInput::eTouchState_Down));
    CVec2 last = finger.GetTouchPos(0, CInput::eTouchValue_Current);
    ASSERT_TRUE(driver.RunUntil(
        [&]
        {
            if (overlay.GetStepIndex() != 2)
                return true;
            last = finger.GetTouchPos(0, CInput::eTouchValue_Current);
            auto *placement = dynamic_cast<BattleCardPlacementScreen *>(driver.FindScreen(BattleCardPlacementScreen::kName));
            placing = placing || placement != nullptr;
            // Held still over the own board, the tower card turns into the tower's preview.
            previewed = previewed || (placement != nullptr && placement->GetPreviewTower() != nullptr);
            return false;
        },
        kCtStepFrames));
    EXPECT_TRUE(placing);
    EXPECT_TRUE(previewed);
    EXPECT_NEAR(last.x, place.points[3].x, 0.01f);
    EXPECT_NEAR(last.y, place.points[3].y, 0.01f);
    // The finger lets go at p3: the card's tower stands there on the board, the placement closed.
    const std::vector<CBaseTower *> &towers = open.local->m_pTowerManager->GetObjects();
    ASSERT_TRUE(driver.RunUntil(
        [&] { return !towers.empty() && driver.FindScreen(BattleCardPlacementScreen::kName) == nullptr; },
        kCtOpenFrames));
    ASSERT_EQ(towers.size(), 1u);
    const CVec2 dropped = open.match->ScreenToBoard(place.points[3]);
    EXPECT_NEAR(towers[0]->GetPosition().x, dropped.x, 0.5f);
    EXPECT_NEAR(towers[0]->GetPosition().y, dropped.y, 0.5f);
    EXPECT_FALSE(towers[0]->m_beingPlaced);
    EXPECT_EQ(driver.ReadText(CardBattleTutorialOverlay::kName, CardBattleTutorialOverlay::kCaptionText),
              "(2/5) Play cards on your opponent's side to send Zorbs.");
    // Step 3 forces the deck's card "0".
    ASSERT_TRUE(RunToRunningStep(driver, overlay, 3));
    forced = open.local->m_pGameProfile->m_forcedNextCard;
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->name, "0");
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("card_tutorial_send.png").empty());
    }

    // The loop from step 6 back to 2: money topped up to 650, the tower gone in a puff, the opponent's queue
    // empty, "GOT IT!" enabled and popping in.
    ASSERT_TRUE(RunToRunningStep(driver, overlay, 6));
    EXPECT_EQ(towers.size(), 1u);
    open.local->m_pGameProfile->SetMoney(100.0);
    ASSERT_TRUE(driver.RunUntil([&] { return overlay.GetStepIndex() == 2; }, kCtStepFrames));
    EXPECT_EQ(QFAnalytics::Instance()->GetCustomValue("CardTutorial.Looped"), "YES");
    EXPECT_GE(open.local->m_pGameProfile->m_money, 650.0);
    EXPECT_LT(open.local->m_pGameProfile->m_money, 700.0);
    ASSERT_TRUE(driver.RunUntil(
        [&] { return towers.empty() && driver.FindScreen(BattleCardPlacementScreen::kName) == nullptr; },
        kCtOpenFrames));
    EXPECT_GE(open.match->GetGame(0)->GetEffectCount(), 1u);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("card_tutorial_tower_removed.png").empty());
    }
    EXPECT_TRUE(open.opponent->m_pRoundManager->GetIncomingQueue().empty());
    EXPECT_FALSE(overlay.GetButton()->IsDisabled());
    ASSERT_TRUE(driver.RunUntil([&] { return overlay.GetButtonPop()->GetState() == ePoppingState_Shown; },
                                kCtOpenFrames));

    // "GOT IT!" loses with reason 2 after its flash, which leaves the match and marks the tutorial seen.
    CPlayerProfileV1 *profile = driver.GetGame().GetSystemPointers()->m_pProfile;
    ASSERT_TRUE(driver.Tap(CardBattleTutorialOverlay::kName, CardBattleTutorialOverlay::kButtonName));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("GameScreen") == nullptr; }, kCtMenuFrames));
    EXPECT_TRUE(profile->HasSeenFeature(CardBattleTutorialOverlay::kSeenFlag));
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kCtMenuFrames));
}
