#include "platform/desktop/UIDriver.h"

#include "Support/LogCapture.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Side/Game.h"
#include "Game/UI/Widgets/CardHandHolder.h"
#include "Game/UI/Widgets/Match/CashDisplay.h"
#include "Game/UI/Widgets/HudEffects.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Math/Transitions/Transitions.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/ZorbSpawnQueue.h"
#include "Game/UI/Screens/Match/BattleCardPlacementScreen.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameHudWidgets.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace GameHudWidgetsLaunchTestDetail
{
constexpr int kHudMenuFrames = 100000;
constexpr int kHudOpenFrames = 600;
constexpr int kHudRoundFrames = 60 * 60;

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

    // A second tap on the bar a second later restarts the 1.5 s.
    driver.RunUntil([&] { return hand->GetAutoCloseTimer() < 0.5f; }, kHudOpenFrames);
    ASSERT_TRUE(hand->IsOpen());
    ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, CardHandHolder::kHolderButtonName));
    // Less the two frames of the tap.
    const float step = static_cast<float>(CUIDriver::SOptions().timeStep);
    EXPECT_FLOAT_EQ(hand->GetAutoCloseTimer(), CardHandHolder::kAutoCloseTime - 2.0f * step);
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

// The Zorb cards the match dealt are played one after the other as a player plays them: the fan opened by a tap
// on the hand's bar, the card pressed, carried up over the opponent's board and dropped there. Each drop sends
// its wave to the opponent and the hand takes the next card.
TEST(GameHudWidgetsLaunch, TwoDealtZorbCardsDraggedFromTheHandOntoTheOpponentsBoardAreBothPlayed)
{
    CUIDriver driver;
    CGameScreen *match = nullptr;
    CGameHudScreen *hud = OpenCardMatch(driver, match);
    ASSERT_NE(hud, nullptr);
    CardHandHolder *hand = hud->GetCardHand();
    ASSERT_NE(hand, nullptr);
    // Powers are cards here: no power buttons along the bottom of the board, where the hand is.
    EXPECT_TRUE(hud->GetPowerButtons().empty());
    CGameSystemPointers *local = match->GetBundle(0);
    CGame *opponent = match->GetGame(1);
    ASSERT_NE(opponent, nullptr);
    local->m_pGameProfile->m_money = 5000.0;
    const std::array<float, 4> &theirs = opponent->GetSide()->m_pMap->GetBoard();
    const CVec2 overOpponent((theirs[0] + theirs[1]) / 2.0f, (theirs[2] + theirs[3]) / 2.0f);
    const CRoundManager *incoming = opponent->GetSide()->m_pRoundManager;

    std::size_t played = 0;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt);
        // The first slot whose Zorb card the rules let the player send (a card's Zorbs unlock in a round of the
        // match: the first rounds start on their own).
        std::size_t slot = CardHandHolder::kSlotCount;
        const auto sendable = [&] {
            slot = CardHandHolder::kSlotCount;
            for (std::size_t at = 0; at < CardHandHolder::kSlotCount && slot == CardHandHolder::kSlotCount; ++at)
            {
                const SBattleCardInfo *card = hand->GetCard(at);
                if (card != nullptr && hand->IsCardButtonShown(at) &&
                    battle_cards::can_use_card(*local->m_pRoundManager, *opponent->GetSide()->m_pRoundManager,
                                               *local->m_pGameProfile, *local->m_pProfile, *local->m_pGameRules,
                                               BattleCardPlacementType::Zorbs, *card, nullptr))
                    slot = at;
            }
            return slot < CardHandHolder::kSlotCount && !hand->AreButtonsDisabled() && !hand->IsOpen();
        };
        ASSERT_TRUE(driver.RunUntil(sendable, kHudRoundFrames)) << "no Zorb card the player can send in the hand";
        {
            // Held over the own board (the tower zone), a Zorb card places no tower: it has no tower to ask about.
            CLogCapture log;
            EXPECT_FALSE(battle_cards::can_use_card(*local->m_pRoundManager, *opponent->GetSide()->m_pRoundManager,
                                                    *local->m_pGameProfile, *local->m_pProfile, *local->m_pGameRules,
                                                    BattleCardPlacementType::Tower, *hand->GetCard(slot), nullptr));
            EXPECT_FALSE(log.Contains("Bad tower info"));
        }
        const std::size_t queued = incoming->GetIncomingQueue().size();
        ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, CardHandHolder::kHolderButtonName));
        driver.RunFrames(3);
        ASSERT_TRUE(hand->IsOpen());
        CVec2 centre;
        ASSERT_TRUE(hand->GetCardButton(slot)->GetWorldCentre(centre));
        driver.PressAt(centre);
        driver.RunFrames(2);
        for (int step = 1; step <= 12; ++step)
        {
            driver.MoveTo(centre + (overOpponent - centre) * (static_cast<float>(step) / 12.0f));
            driver.RunFrames(1);
        }
        ASSERT_NE(driver.FindScreen(BattleCardPlacementScreen::kName), nullptr) << "the drag did not pick the card up";
        driver.RunFrames(10);
        driver.ReleaseAt(overOpponent);
        driver.RunFrames(3);
        EXPECT_EQ(incoming->GetIncomingQueue().size(), queued + 1) << "the drop sent no wave";
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(BattleCardPlacementScreen::kName) == nullptr; },
                                    kHudOpenFrames));
        played += incoming->GetIncomingQueue().size() - queued;
    }
    EXPECT_EQ(played, 2u);
}

// A card carried out of the fan onto the bin goes into it: the bin's cost is paid, the card's slot locks and no
// wave is sent.
TEST(GameHudWidgetsLaunch, ACardDroppedOnTheBinIsTrashed)
{
    CUIDriver driver;
    CGameScreen *match = nullptr;
    CGameHudScreen *hud = OpenCardMatch(driver, match);
    ASSERT_NE(hud, nullptr);
    CardHandHolder *hand = hud->GetCardHand();
    ASSERT_TRUE(hand != nullptr && hud->GetBinSprite() != nullptr);
    CGameSystemPointers *local = match->GetBundle(0);
    CGameProfile &cards = *local->m_pGameProfile;
    const CRoundManager *incoming = match->GetGame(1)->GetSide()->m_pRoundManager;
    cards.m_money = 5000.0;

    // The first card, pressed in the open fan, carried up and over the bin, let go there.
    ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, CardHandHolder::kHolderButtonName));
    driver.RunFrames(3);
    ASSERT_TRUE(hand->IsOpen());
    CVec2 centre;
    ASSERT_TRUE(hand->GetCardButton(0)->GetWorldCentre(centre));
    const CVec3 binAt = hud->GetBinSprite()->GetAccumulatedPosition();
    const CVec2 bin(binAt.x, binAt.y);
    const CVec2 raised = centre + CVec2(0.0f, -90.0f);
    driver.PressAt(centre);
    driver.RunFrames(2);
    for (int step = 1; step <= 12; ++step)
    {
        const CVec2 at = step <= 6 ? centre + (raised - centre) * (static_cast<float>(step) / 6.0f)
                                   : raised + (bin - raised) * (static_cast<float>(step - 6) / 6.0f);
        driver.MoveTo(at);
        driver.RunFrames(1);
    }
    ASSERT_NE(driver.FindScreen(BattleCardPlacementScreen::kName), nullptr) << "the drag did not pick the card up";
    const double beforeTrash = cards.m_money;
    driver.ReleaseAt(bin);
    driver.RunFrames(3);
    EXPECT_TRUE(cards.IsHandSlotLocked(0));
    EXPECT_DOUBLE_EQ(cards.m_money, beforeTrash - local->m_pGameRules->m_values.cardTrashCost);
    EXPECT_TRUE(incoming->GetIncomingQueue().empty());
    EXPECT_TRUE(driver.RunUntil([&] { return driver.FindScreen(BattleCardPlacementScreen::kName) == nullptr; },
                                kHudOpenFrames));
}

// The hand stands 91 units inside the local half's outer board edge at the bottom. On a phone it rides a panel
// that its toggle slides out of the screen (the buttons wait, the card positions leave the slide out) and back;
// on a tablet it hangs from the widgets' root where the container put it. A finger on the hand brings the bin,
// which goes when it lifts; a touch that begins away from the hand closes it.
TEST(GameHudWidgetsLaunch, TheHandStandsInsideTheLocalEdgeAndThePhonePanelSlidesAway)
{
    struct SHandDevice
    {
        int width;
        int height;
        bool tablet;
        const char *picture;
    };
    for (const SHandDevice &device : {SHandDevice {960, 640, false, "hud_card_panel_away.png"},
                                      SHandDevice {2048, 1536, true, "hud_card_hand_tablet.png"}})
    {
        SCOPED_TRACE(device.picture);
        CUIDriver::SOptions options;
        options.width = device.width;
        options.height = device.height;
        options.tablet = device.tablet;
        CUIDriver driver(options);
        CGameScreen *match = nullptr;
        CGameHudScreen *hud = OpenCardMatch(driver, match);
        ASSERT_NE(hud, nullptr);
        CGameHudWidgets *widgets = hud->GetWidgets();
        CardHandHolder *hand = hud->GetCardHand();
        ASSERT_NE(hand, nullptr);
        CBasePositionableObject *container = widgets->GetCardContainer();
        ASSERT_NE(container, nullptr);
        const std::array<float, 4> &bounds = hud->GetBoardBounds();
        const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
        // 91 inside the board's edge, and no nearer the window's edge than the hand's outer end reaches.
        EXPECT_FLOAT_EQ(container->GetPosition().x,
                        std::round(std::max(bounds[0] + CGameHudWidgets::kCardInset,
                                            hand->GetOuterReach() + CGameHudWidgets::kCardWindowMargin)));
        EXPECT_GE(container->GetPosition().x - hand->GetOuterReach(), 0.0f);
        EXPECT_FLOAT_EQ(container->GetPosition().y,
                        std::round(device.tablet ? height - CGameHudWidgets::kTabletCardLift
                                                 : std::min(bounds[3], height) - CGameHudWidgets::kPhoneCardLift));
        CPoppingObject *panel = widgets->GetCardPanel();
        if (device.tablet)
        {
            EXPECT_EQ(panel, nullptr);
            EXPECT_EQ(hand->GetParent(), container->GetParent());
            EXPECT_FLOAT_EQ(hand->GetAccumulatedPosition().x, container->GetAccumulatedPosition().x);
            EXPECT_FLOAT_EQ(hand->GetAccumulatedPosition().y, container->GetAccumulatedPosition().y);
            if (driver.HasGraphics())
            {
                EXPECT_FALSE(driver.SaveScreenshot(device.picture).empty());
            }
        }
        else
        {
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(hand->GetParent(), panel);
            EXPECT_FLOAT_EQ(panel->GetWidth(), hand->m_width);
            ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, CardHandHolder::kToggleButtonName));
            ASSERT_TRUE(driver.RunUntil([&] { return panel->GetState() == ePoppingState_Hidden; }, kHudOpenFrames));
            EXPECT_TRUE(hand->AreButtonsDisabled());
            EXPECT_FLOAT_EQ(panel->GetPosition().x, std::round(-hand->m_width));
            EXPECT_FLOAT_EQ(hud->GetCardSlotPosition(0).x, hand->GetCardPosition(0).x - panel->GetPosition().x);
            if (driver.HasGraphics())
            {
                EXPECT_FALSE(driver.SaveScreenshot(device.picture).empty());
            }
            ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, CardHandHolder::kToggleButtonName));
            ASSERT_TRUE(driver.RunUntil([&] { return panel->GetState() == ePoppingState_Shown; }, kHudOpenFrames));
            EXPECT_FALSE(hand->AreButtonsDisabled());
            EXPECT_FLOAT_EQ(panel->GetPosition().x, 0.0f);
        }

        CPoppingObject *bin = hud->GetBin();
        ASSERT_NE(bin, nullptr);
        EXPECT_EQ(bin->GetState(), ePoppingState_Hidden);
        // The bin is there while the finger is on the hand, and goes when it lifts; the fan stays open.
        CBaseButton *holder = nullptr;
        for (CBaseButton *button : hand->GetButtons())
            if (button->GetName() == CardHandHolder::kHolderButtonName)
                holder = button;
        ASSERT_NE(holder, nullptr);
        CVec2 bar;
        ASSERT_TRUE(holder->GetWorldCentre(bar));
        driver.PressAt(bar);
        ASSERT_TRUE(driver.RunUntil([&] { return bin->GetState() == ePoppingState_Shown; }, kHudOpenFrames));
        EXPECT_TRUE(hand->IsOpen());
        driver.ReleaseAt(bar);
        ASSERT_TRUE(driver.RunUntil([&] { return bin->GetState() == ePoppingState_Hidden; }, kHudOpenFrames));
        ASSERT_TRUE(hand->IsOpen());
        // A touch that begins away from the hand closes it at once (a tap on the bar first restarts its 1.5 s).
        ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, CardHandHolder::kHolderButtonName));
        ASSERT_TRUE(hand->IsOpen());
        EXPECT_FLOAT_EQ(hand->GetAutoCloseTimer(),
                        CardHandHolder::kAutoCloseTime - 2.0f * static_cast<float>(options.timeStep));
        const CVec2 away(std::round(bounds[1] - 40.0f), std::round(bounds[2] + 60.0f));
        driver.PressAt(away);
        EXPECT_TRUE(driver.RunUntil([&] { return !hand->IsOpen(); }, 20)) << "well before it closes by itself";
        driver.ReleaseAt(away);
        driver.RunFrames(1);
    }
}

// The smoke puff of the authored layout stays on the HUD 0.05 s longer than its animation plays.
TEST(GameHudWidgetsLaunch, TheSmokePuffOutlivesItsAnimationByAFraction)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kHudMenuFrames));
    CTransitions pool;
    NHud::HudEffectDisplay display(&pool, nullptr);
    NHud::HudEffect smoke = NHud::CreateSmokeEffect(CVec2(100.0f, 80.0f), &pool,
                                                    driver.GetGame().GetSystemPointers()->m_pTextureManager);
    auto *puff = dynamic_cast<CCompoundSprite *>(smoke.object);
    ASSERT_NE(puff, nullptr);
    ASSERT_NE(puff->GetAnimation(), nullptr);
    const float length = puff->GetAnimation()->GetLength();
    ASSERT_GT(length, 0.0f);
    display.Add(smoke);
    constexpr float kStep = 0.01f;
    float elapsed = 0.0f;
    while (!display.GetEffects().empty() && elapsed < length + 1.0f)
    {
        pool.Update(kStep);
        display.ProcessAll(kStep);
        elapsed += kStep;
        if (elapsed < length + 0.04f)
        {
            ASSERT_EQ(display.GetEffects().size(), 1u) << elapsed;
        }
    }
    EXPECT_TRUE(display.GetEffects().empty());
    EXPECT_NEAR(elapsed, length + 0.05f, 0.025f) << "removed in the frame after its transition ends";
}
} // namespace GameHudWidgetsLaunchTestDetail
