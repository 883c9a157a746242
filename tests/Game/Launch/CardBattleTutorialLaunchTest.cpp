#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/MissingAssets.h"
#include "Game/Launch/StartUpRun.h"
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
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/CardHandHolder.h"
#include "Game/UI/Widgets/ZorbSpawnQueue.h"
#include "Game/UI/Screens/Match/GameHudWidgets.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Match/Waves/ZorbWave.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/Texture.h"
#include "Support/LogCapture.h"
#include "servers/GameDocuments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

namespace CardBattleTutorialLaunchTestDetail
{
// The horizontal extent and the bottom of every shown sprite of the hand (the holder's bar, end cap and point,
// the next card and the five cards), in logical screen units.
struct SCtExtent
{
    float left = 1e9f;
    float right = -1e9f;
    float bottom = -1e9f;
};

void CtAddExtent(const CBasePositionableObject &object, SCtExtent &extent)
{
    if (!object.IsShown())
        return;
    if (const auto *sprite = dynamic_cast<const CSprite *>(&object); sprite != nullptr && sprite->GetHalfWidth() > 0.0f)
    {
        const CVec3 at = sprite->GetAccumulatedPosition();
        const CVec2 scale = sprite->GetAccumulatedScale();
        const float width = 2.0f * sprite->GetHalfWidth() * std::fabs(scale.x);
        const float height = 2.0f * sprite->GetHalfHeight() * std::fabs(scale.y);
        // Left-aligned sprites start at their place, right-aligned ones end there (mirrored: the other way).
        float left = at.x - width / 2.0f;
        if (sprite->GetHorizontalAlignment() == SPRITE_ALIGNMENT_LEFT)
            left = scale.x >= 0.0f ? at.x : at.x - width;
        else if (sprite->GetHorizontalAlignment() == SPRITE_ALIGNMENT_RIGHT)
            left = scale.x >= 0.0f ? at.x - width : at.x;
        float top = at.y - height / 2.0f;
        if (sprite->GetVerticalAlignment() == SPRITE_ALIGNMENT_TOP)
            top = at.y;
        else if (sprite->GetVerticalAlignment() == SPRITE_ALIGNMENT_BOTTOM)
            top = at.y - height;
        extent.left = std::min(extent.left, left);
        extent.right = std::max(extent.right, left + width);
        extent.bottom = std::max(extent.bottom, top + height);
    }
    for (const CBasePositionableObject &child : object.GetChildren())
        CtAddExtent(child, extent);
}

// The step of that index has run its wait and its action started.
bool CtRunToStep(StartUpRunDetail::SIdleMenu &idle, const CardBattleTutorialOverlay &overlay, std::int64_t step)
{
    return idle.run.RunUntil([&] { return overlay.GetStepIndex() == step && overlay.GetWaitTimer() < 0.0f; });
}
} // namespace CardBattleTutorialLaunchTestDetail

// A player past the first tutorial taps QUICK PLAY and CARD BATTLE on a desktop window of each size: the card
// battle tutorial opens with the whole hand on screen; its finger plays the hand's first card each time, a tower
// onto the own board, Zorbs onto the opponent's (the send queue shows the card's own small face) and a card into
// the bin (the slot locks, the bin's cost is paid); the script loops and GOT IT! takes the new card player on to
// the search for a match in the card room the servers name. Every shipped card that sends Zorbs has its small
// face, and nothing the game asks for is missing from the log.
TEST(CardBattleTutorialLaunch, ThePlayerWatchesTheHandPlayedOnEveryDesktopSizeAndGotItLeadsToTheCardRoom)
{
    struct SWindow
    {
        int width;
        int height;
    };
    for (const SWindow window : {SWindow {1136, 640}, SWindow {960, 640}, SWindow {1024, 768}})
    {
        const std::string size = std::to_string(window.width) + "x" + std::to_string(window.height);
        SCOPED_TRACE(size);
        CUIDriver::SOptions options;
        options.width = window.width;
        options.height = window.height;
        StartUpRunDetail::SIdleMenu idle(options);
        // The shipped servers' settings: their rooms, with the card-battle tutorial's and the card room.
        idle.run.docs->SetSettings(Md5Hex("2_5main"), GameDocuments::kSettings);
        ASSERT_NE(idle.Reach(), nullptr);
        CUIDriver &driver = *idle.run.driver;
        CGameSystemPointers *game = driver.GetGame().GetSystemPointers();
        game->m_pProfile->SetTutorialComplete(true);
        ASSERT_FALSE(game->m_pProfile->HasSeenFeature(CardBattleTutorialOverlay::kSeenFlag));
        ASSERT_TRUE(MenuTaps::TapPlayMode(idle, "CardBattleMode"));
        ASSERT_TRUE(driver.RunUntilScreenRunning(CardBattleTutorialOverlay::kName, kCtMenuFrames));
        auto *match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
        auto *hud = dynamic_cast<CGameHudScreen *>(driver.FindScreen(CGameHudScreen::kName));
        auto *overlay = dynamic_cast<CardBattleTutorialOverlay *>(driver.FindScreen(CardBattleTutorialOverlay::kName));
        ASSERT_TRUE(match != nullptr && hud != nullptr && overlay != nullptr && hud->GetCardHand() != nullptr);
        CGameSystemPointers *local = match->GetBundle(0);
        CGameSystemPointers *opponent = match->GetBundle(1);
        CGameProfile &cards = *local->m_pGameProfile;

        // The whole hand inside the window, above its bottom edge.
        ASSERT_TRUE(CtRunToStep(idle, *overlay, 0));
        const SScreenMetrics *metrics = GetScreenMetrics();
        SCtExtent hand;
        CtAddExtent(*hud->GetCardHand(), hand);
        EXPECT_GE(hand.left, 0.0f);
        EXPECT_LE(hand.right, static_cast<float>(metrics->logicalWidth));
        EXPECT_LE(hand.bottom, static_cast<float>(metrics->logicalHeight));
        EXPECT_FALSE(driver.SaveScreenshot("card_tutorial_hand_" + size + ".png").empty());

        // The tower card first: its tower stands where the finger let go.
        ASSERT_TRUE(CtRunToStep(idle, *overlay, 2));
        ASSERT_NE(cards.GetHandCard(0), nullptr);
        EXPECT_EQ(cards.GetHandCard(0)->name, "0");
        const std::vector<CBaseTower *> &towers = local->m_pTowerManager->GetObjects();
        ASSERT_TRUE(idle.run.RunUntil([&] { return !towers.empty(); }));
        EXPECT_EQ(towers[0]->GetPosition().x, match->ScreenToBoard(overlay->GetActions()[0].points[3]).x);

        // The Zorb card next: its wave is queued on the opponent's track, shown by the card's own face.
        ASSERT_TRUE(CtRunToStep(idle, *overlay, 3));
        ASSERT_NE(cards.GetHandCard(0), nullptr);
        EXPECT_EQ(cards.GetHandCard(0)->name, "9");
        double beforeSend = cards.m_money;
        const std::vector<CZorbWave *> &sent = opponent->m_pRoundManager->GetIncomingQueue();
        ASSERT_TRUE(idle.run.RunUntil([&] {
            if (!sent.empty())
                return true;
            beforeSend = cards.m_money;
            return false;
        }));
        ASSERT_NE(sent[0]->GetBattleCard(), nullptr);
        EXPECT_EQ(sent[0]->GetBattleCard()->name, "9");
        EXPECT_DOUBLE_EQ(cards.m_money, beforeSend - 100.0) << "the card's cost is paid";
        ZorbSpawnQueue *strip = hud->GetWidgets() != nullptr ? hud->GetWidgets()->GetSentQueue() : nullptr;
        ASSERT_TRUE(strip != nullptr && strip->GetCardItems().size() == 1u);
        // Once the income change the card brought has risen and gone.
        driver.RunFrames(120);
        EXPECT_FALSE(driver.SaveScreenshot("card_tutorial_sent_" + size + ".png").empty());

        // The last card into the bin: its slot locks and the bin's cost is paid.
        ASSERT_TRUE(CtRunToStep(idle, *overlay, 6));
        ASSERT_NE(cards.GetHandCard(0), nullptr);
        EXPECT_EQ(cards.GetHandCard(0)->name, "1");
        // Income comes every few seconds: the cost is what the money lost in the frame the card went.
        double beforeTrash = cards.m_money;
        ASSERT_TRUE(idle.run.RunUntil([&] {
            if (cards.IsHandSlotLocked(0))
                return true;
            beforeTrash = cards.m_money;
            return false;
        }));
        EXPECT_DOUBLE_EQ(cards.m_money, beforeTrash - 50.0);

        // The loop: the board restored, GOT IT! offered; the next round of lessons plays the tower card again.
        ASSERT_TRUE(idle.run.RunUntil([&] { return overlay->GetStepIndex() == 2; }));
        ASSERT_TRUE(idle.run.RunUntil([&] { return towers.empty() && !overlay->GetButton()->IsDisabled(); }));
        ASSERT_TRUE(CtRunToStep(idle, *overlay, 2));
        ASSERT_NE(cards.GetHandCard(0), nullptr);
        EXPECT_EQ(cards.GetHandCard(0)->name, "0");
        ASSERT_TRUE(idle.run.RunUntil([&] { return !towers.empty(); }));

        // GOT IT!: the first card battle's search, in the servers' card room. From here the frames keep a
        // device's pace: the search's clock runs with the wall clock, as the menu's loading does.
        driver.SetPaced(true);
        ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CardBattleTutorialOverlay::kName, CardBattleTutorialOverlay::kButtonName));
        CVeLOMatchmakingScreen *search = nullptr;
        ASSERT_TRUE(idle.run.RunUntil([&] {
            search = dynamic_cast<CVeLOMatchmakingScreen *>(driver.FindScreen(CVeLOMatchmakingScreen::kName));
            return search != nullptr && search->GetState() == CBaseScreen::eState_Running &&
                   search->GetScreenState() == CVeLOMatchmakingScreen::eState_Waiting;
        }));
        EXPECT_EQ(driver.FindScreen("GameScreen"), nullptr);
        EXPECT_TRUE(game->m_pProfile->HasSeenFeature(CardBattleTutorialOverlay::kSeenFlag));
        const RoomInfo *room = game->m_pRoomList->GetInfo(static_cast<std::uint32_t>(search->GetMatchData().iRoomIndex));
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->name, "CardArena");
        EXPECT_FALSE(driver.SaveScreenshot("card_tutorial_next_match_" + size + ".png").empty());
        // Back ends the search.
        driver.PressBackKey();
        ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CVeLOMatchmakingScreen::kName) == nullptr; }));
        driver.SetPaced(false);

        // Every shipped card that sends Zorbs has its small face for the send queue.
        CBattleCardDataList &list = *game->m_pBattleCardList;
        for (std::uint32_t i = 0; i < list.GetCount(); ++i)
            if (const SBattleCardInfo *card = list.GetInfo(i);
                card != nullptr && card->sections[CBattleCardDataList::kSection_Zorb] != nullptr)
            {
                EXPECT_NE(game->m_pTextureManager->LoadCompound(CBattleCardDisplayItem::kLayoutFolder,
                                                                 ZorbSpawnQueue::CardLayoutName(*card), true),
                          nullptr)
                    << card->name;
            }
        EXPECT_EQ(MissingAssets::Lines(idle.log), "");
    }
}
