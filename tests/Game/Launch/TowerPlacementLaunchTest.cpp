#include "Support/UI/LocalMatchOpening.h"
#include "Support/UI/ScreenshotPixel.h"
#include "platform/desktop/UIDriver.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/TowerSelectionButtons.h"
#include "Game/UI/Widgets/Match/RefusalNote.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/UI/Screens/Match/ManualTargetScreen.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/TowerSelectionScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeScreen.h"
#include "Game/UI/Screens/Match/Phone/GameHudScreen_Phone.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/TextureManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace TowerPlacementLaunchTestDetail
{
constexpr int kPlacementMenuFrames = 100000;
using tPlacementValues = std::vector<std::pair<std::string, std::string>>;

// What the placement tells the side, in order, with the placed tower.
class CPlacementLog : public CObserver<CTowerRemovedEvent>, public CObserver<CTowerPlacementDone>
{
public:
    explicit CPlacementLog(CEventManager *events)
    {
        CObserver<CTowerRemovedEvent>::Subscribe(events);
        CObserver<CTowerPlacementDone>::Subscribe(events);
    }
    ~CPlacementLog() override
    {
        CObserver<CTowerRemovedEvent>::Subscribe(nullptr);
        CObserver<CTowerPlacementDone>::Subscribe(nullptr);
    }
    void HandleEvent(CTowerRemovedEvent *event, bool &) override
    {
        seen.push_back(std::string("removed ") + (event->m_report ? "1" : "0"));
    }
    void HandleEvent(CTowerPlacementDone *event, bool &) override
    {
        seen.push_back(std::string("done ") + (event->m_success ? "1" : "0") + (event->m_placingAnother ? "1" : "0"));
        tower = event->m_tower;
    }
    std::vector<std::string> seen;
    CBaseTower *tower = nullptr;
};

// A local offline match opened from the application's menu with its HUD; placements start as a player starts
// them, by a tower pulled out of the HUD's tower panel.
class CPlacementLaunch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            if (event.GetName() == "towerPlaced")
                placed.push_back(event.GetValues());
        });
        ASSERT_TRUE(NLocalMatchOpening::OpenLocalMatch(driver, {"ZadiDaviv"}));
        match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
        ASSERT_NE(match, nullptr);
        ASSERT_NE(driver.FindScreen(CGameHudScreen::kName), nullptr);
        local = match->GetBundle(0);
        ASSERT_NE(local, nullptr);
        local->m_pGameProfile->m_money = 5000.0;
        centre = local->m_pMap->GetBoardCentre();
        log = std::make_unique<CPlacementLog>(local->m_pEventManager);
    }
    void TearDown() override
    {
        QFAnalytics::Instance()->SetEventSink(nullptr);
        log.reset();
    }

    // Where the display shows the board point.
    CVec2 Shown(const CVec2 &board) const { return match->BoardToScreen(board); }
    // The HUD's tower panel as a player reaches it: the wide phone keeps it up, the narrow one's "Towers"
    // opens it. Once it runs and its sheet is loaded.
    CTowerSelectionScreen *TowerPanel()
    {
        const std::string registered = GetRegisteredScreenName(CTowerSelectionScreen::kName);
        if (driver.FindScreen(registered) == nullptr &&
            !driver.Tap(CGameHudScreen::kName, CGameHudScreen_Phone::kTowersButton))
            return nullptr;
        CTextureManager *textures = driver.GetGame().m_pTextureManager;
        if (!driver.RunUntilScreenRunning(registered, kPlacementMenuFrames) ||
            !driver.RunUntil([textures] { return textures->IsTextureLoaded(CTowerSelectionScreen::kSheet); },
                             kPlacementMenuFrames))
            return nullptr;
        driver.RunFrames(2);
        return dynamic_cast<CTowerSelectionScreen *>(driver.FindScreen(registered));
    }
    // The panel's tower pulled sideways out of its strip, then carried, still held, to the board point: the
    // placement it opened, once its bin's sheet is loaded.
    CTowerPlacementScreen *DragOutTo(const CVec2 &at)
    {
        CTowerSelectionScreen *panel = TowerPanel();
        CTowerSelectionButtons *item = panel != nullptr ? panel->GetTowerButton(0) : nullptr;
        if (item == nullptr)
            return nullptr;
        const CVec3 shown = item->GetWorldPosition();
        const CVec2 from(shown.x, shown.y);
        driver.PressAt(from);
        driver.RunFrames(1);
        driver.MoveTo(from + CVec2(panel->GetSide() > 0 ? -40.0f : 40.0f, 2.0f));
        driver.RunFrames(3);
        if (!driver.RunUntilScreenRunning(CTowerPlacementScreen::kName, kPlacementMenuFrames))
            return nullptr;
        // The sheet of the bin and the reticules reaches the GPU a few frames after the screen runs.
        CTextureManager *textures = driver.GetGame().m_pTextureManager;
        if (!driver.RunUntil([textures] { return textures->IsTextureLoaded(CTowerPlacementScreen::kBinSheet); },
                             kPlacementMenuFrames))
            return nullptr;
        driver.MoveTo(Shown(at));
        driver.RunFrames(2);
        return dynamic_cast<CTowerPlacementScreen *>(driver.FindScreen(CTowerPlacementScreen::kName));
    }
    // A placement that places at once, with a finger already held at the board point. Only the deployment bar's
    // tap opens one, and nothing in the game opens that bar: no input makes it, so the test opens it.
    CTowerPlacementScreen *OpenPlaceAtOnce(const CVec2 &at)
    {
        driver.PressAt(Shown(at));
        driver.RunFrames(1);
        STowerPlacementData data;
        data.towerType = "ZadiDaviv";
        data.startPosition = Shown(at);
        data.side = 1;
        data.placeAtOnce = true;
        CZorbsBaseScreen *screen =
            GetScreenForParadigm(CTowerPlacementScreen::kName, eUserInterfaceParadigm_Phone, local);
        if (screen != nullptr)
            driver.GetGame().m_pScreenManager->AddScreen(screen, &data, 0, -10.0f);
        return dynamic_cast<CTowerPlacementScreen *>(screen);
    }
    // The manual target screen of the tower as the player reaches it again: a tap on the tower opens its
    // upgrade menu, whose "Set Target" opens the aim (the phone's menu closes for it).
    CManualTargetScreen *AimAgain(CBaseTower &tower)
    {
        driver.TapAt(Shown(tower.GetPosition()));
        CTextureManager *textures = driver.GetGame().m_pTextureManager;
        if (!driver.RunUntilScreenRunning(CTowerUpgradeScreen::kName, kPlacementMenuFrames) ||
            !driver.RunUntil([textures] { return textures->IsTextureLoaded(CTowerUpgradeScreen::kSheet); },
                             kPlacementMenuFrames))
            return nullptr;
        driver.RunFrames(2);
        if (!driver.Tap(CTowerUpgradeScreen::kName, "SetManualTarget") ||
            !driver.RunUntilScreenRunning(CManualTargetScreen::kName, 3000) ||
            !driver.RunUntil([this] { return driver.FindScreen(CTowerUpgradeScreen::kName) == nullptr; }, 3000))
            return nullptr;
        return dynamic_cast<CManualTargetScreen *>(driver.FindScreen(CManualTargetScreen::kName));
    }
    // The definition of the placed type on the local side.
    STowerInfo *PlacementDefinition() const { return local->m_pTowerFactory->GetInfo("ZadiDaviv.tower"); }
    bool Closed()
    {
        return driver.RunUntil([this] { return driver.FindScreen(CTowerPlacementScreen::kName) == nullptr; },
                               3000);
    }

    CUIDriver driver;
    CGameScreen *match = nullptr;
    CGameSystemPointers *local = nullptr;
    CVec2 centre;
    std::unique_ptr<CPlacementLog> log;
    std::vector<tPlacementValues> placed;
};

// A preview dragged to a free spot stands when the finger lifts, costs the rules' price and is logged; while
// dragging its range circle darkens the board, over a refused spot it reddens it.
TEST_F(CPlacementLaunch, APreviewDroppedOnAFreeSpotStandsCostsItsPriceAndIsLogged)
{
    const CVec2 free = centre + CVec2(60.0f, -50.0f);
    const CVec2 blocked = centre + CVec2(20.0f, 30.0f);
    const CVec2 inRange(40.0f, 0.0f); // inside the range circle, clear of the tower's picture
    CTowerPlacementScreen *placement = DragOutTo(centre + CVec2(0.0f, -50.0f));
    ASSERT_NE(placement, nullptr);
    placement->AddBlockedArea({blocked.x - 20.0f, blocked.x + 20.0f, blocked.y - 20.0f, blocked.y + 20.0f});
    ASSERT_NE(placement->GetPreview(), nullptr);

    const std::string bare = driver.SaveScreenshot("tower_placement_board.png");
    driver.MoveTo(Shown(blocked));
    driver.RunFrames(2);
    EXPECT_EQ(placement->GetPreview()->GetTint(), CRGBA(255, 0, 0, 64));
    const std::string refused = driver.SaveScreenshot("tower_placement_refused.png");
    driver.MoveTo(Shown(free));
    driver.RunFrames(2);
    EXPECT_EQ(placement->GetPreview()->GetTint(), CRGBA(0, 0, 0, 64));
    const std::string dragging = driver.SaveScreenshot("tower_placement_dragging.png");
    if (driver.HasGraphics())
    {
        const std::array<int, 3> boardAtFree = ScreenshotPixelAt(bare, Shown(free + inRange));
        const std::array<int, 3> darkAtFree = ScreenshotPixelAt(dragging, Shown(free + inRange));
        const std::array<int, 3> boardAtBlocked = ScreenshotPixelAt(bare, Shown(blocked + inRange));
        const std::array<int, 3> redAtBlocked = ScreenshotPixelAt(refused, Shown(blocked + inRange));
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_LE(darkAtFree[i], boardAtFree[i]) << "channel " << i;
        EXPECT_LT(darkAtFree[0] + darkAtFree[1] + darkAtFree[2], boardAtFree[0] + boardAtFree[1] + boardAtFree[2]);
        EXPECT_GE(redAtBlocked[0], boardAtBlocked[0]);
        EXPECT_LT(redAtBlocked[1], boardAtBlocked[1]);
    }

    const std::int32_t price = local->m_pGameRules->GetTowerCost(placement->GetPreview(), 360,
                                                                 local->m_pGameProfile->m_round);
    ASSERT_GT(price, 0);
    driver.ReleaseAt(Shown(free));
    ASSERT_TRUE(Closed());
    ASSERT_EQ(local->m_pTowerManager->GetObjects().size(), 1u);
    CBaseTower *tower = local->m_pTowerManager->GetObjects().front();
    EXPECT_FLOAT_EQ(tower->GetPosition().x, free.x);
    EXPECT_FLOAT_EQ(tower->GetPosition().y, free.y);
    EXPECT_FALSE(tower->m_beingPlaced);
    EXPECT_EQ(tower->GetId(), 1u);
    EXPECT_DOUBLE_EQ(local->m_pGameProfile->m_money, 5000.0 - price);
    EXPECT_EQ(log->seen, (std::vector<std::string> {"done 10"}));
    EXPECT_EQ(log->tower, tower);
    ASSERT_EQ(placed.size(), 1u);
    std::vector<std::string> keys;
    for (const auto &[key, value] : placed[0])
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> {"start_game_timestamp", "towerID", "free", "cost", "round",
                                               "moneyBefore", "moneyAfter", "playerProfileInventoryCount",
                                               "gameProfileInventoryCount"}));
    EXPECT_EQ(placed[0][2].second, "0");
    EXPECT_EQ(placed[0][3].second, std::to_string(price));
    EXPECT_EQ(placed[0][5].second, "5000");
}

// A release over the bin or off the board charges nothing and reports the removed preview, then a failed
// placement; the tower ids the previews took are given back.
TEST_F(CPlacementLaunch, AReleaseOverTheBinOrOffTheBoardCancelsWithoutCharging)
{
    const std::array<float, 4> &board = local->m_pMap->GetBoard();
    struct SDrop
    {
        const char *what;
        bool overBin;
        CVec2 at;
    };
    // Off the board onto the tower panel beside it: the player puts the tower back.
    const SDrop drops[] = {{"over the bin", true, CVec2()}, {"off the board", false, CVec2(board[0] - 3.0f, centre.y)}};
    for (const SDrop &drop : drops)
    {
        log->seen.clear();
        CTowerPlacementScreen *placement = DragOutTo(centre);
        ASSERT_NE(placement, nullptr) << drop.what;
        ASSERT_NE(placement->GetBin(), nullptr);
        EXPECT_NE(placement->GetBin()->GetSpriteInfo(), nullptr) << "the bin's frame";
        const CVec3 bin = placement->GetBin()->GetWorldPosition();
        // The bin is where the display shows it.
        const CVec2 at = drop.overBin ? CVec2(bin.x, bin.y) : Shown(drop.at);
        driver.MoveTo(at);
        driver.RunFrames(2);
        if (drop.overBin)
        {
            EXPECT_TRUE(placement->IsOverTrash()) << drop.what;
            driver.SaveScreenshot("tower_placement_bin.png");
        }
        driver.ReleaseAt(at);
        ASSERT_TRUE(Closed()) << drop.what;
        EXPECT_TRUE(local->m_pTowerManager->GetObjects().empty()) << drop.what;
        EXPECT_DOUBLE_EQ(local->m_pGameProfile->m_money, 5000.0) << drop.what;
        EXPECT_EQ(log->seen, (std::vector<std::string> {"removed 1", "done 00"})) << drop.what;
        // Put back on purpose: nothing to explain.
        EXPECT_EQ(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kRefusalText), "") << drop.what;
    }
    EXPECT_TRUE(placed.empty());
    CTowerIdAllocator ids = local->m_pTowerManager->GetTowerIds();
    EXPECT_EQ(ids.Next(), 1u);
}

// A finger lifted where the tower may not stand puts it back: the placement ends, nothing stands or is charged,
// the HUD says why in a few words near the drop (the spot, the price, or the opponent's board, naming the own
// track's side), the word fades, and the panel's next drag starts a placement again.
TEST_F(CPlacementLaunch, ARefusedDropPutsTheTowerBackAndTheHudSaysWhy)
{
    const std::array<float, 4> &board = local->m_pMap->GetBoard();
    struct SRefusal
    {
        const char *what;
        CVec2 at;
        bool blocked;
        double moneyAtDrop;
        const char *said;
    };
    const SRefusal refusals[] = {
        {"a refused spot", centre + CVec2(20.0f, 30.0f), true, 5000.0, CTowerPlacementScreen::kRefusedSpotText},
        {"short of money", centre + CVec2(60.0f, -50.0f), false, 10.0, CTowerPlacementScreen::kRefusedMoneyText},
        {"the opponent's board", CVec2(board[1] + 60.0f, centre.y), false, 5000.0,
         CTowerPlacementScreen::kOtherTrackText[0]},
    };
    auto *hud = dynamic_cast<CGameHudScreen *>(driver.FindScreen(CGameHudScreen::kName));
    ASSERT_NE(hud, nullptr);
    for (const SRefusal &refusal : refusals)
    {
        SCOPED_TRACE(refusal.what);
        log->seen.clear();
        local->m_pGameProfile->m_money = 5000.0;
        CTowerPlacementScreen *placement = DragOutTo(refusal.at);
        ASSERT_NE(placement, nullptr);
        if (refusal.blocked)
            placement->AddBlockedArea(
                {refusal.at.x - 20.0f, refusal.at.x + 20.0f, refusal.at.y - 20.0f, refusal.at.y + 20.0f});
        local->m_pGameProfile->m_money = refusal.moneyAtDrop;
        driver.MoveTo(Shown(refusal.at));
        driver.RunFrames(1);
        driver.ReleaseAt(Shown(refusal.at));
        ASSERT_TRUE(Closed());
        EXPECT_TRUE(local->m_pTowerManager->GetObjects().empty());
        EXPECT_DOUBLE_EQ(local->m_pGameProfile->m_money, refusal.moneyAtDrop);
        EXPECT_EQ(log->seen, (std::vector<std::string> {"removed 1", "done 00"}));
        EXPECT_EQ(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kRefusalText), refusal.said);
        // On the own board, above the drop, whatever board the drop was on.
        const CVec3 note = hud->GetRefusalNote()->GetTextObject()->GetWorldPosition();
        const std::array<float, 4> &own = hud->GetPanelArea();
        EXPECT_GT(note.x, own[0]);
        EXPECT_LT(note.x, own[1]);
        EXPECT_LT(note.y, Shown(refusal.at).y);
        if (refusal.blocked)
        {
            const std::string picture = driver.SaveScreenshot("tower_placement_refused_drop.png");
            EXPECT_TRUE(!driver.HasGraphics() || !picture.empty());
        }
    }
    // The word fades; the panel is free again: the next drag opens a placement.
    driver.RunFrames(static_cast<int>((CRefusalNote::kShownSeconds + CRefusalNote::kFadeSeconds) * 60.0f) + 2);
    EXPECT_EQ(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kRefusalText), "");
    EXPECT_FALSE(hud->GetRefusalNote()->IsOnShow());
    local->m_pGameProfile->m_money = 5000.0;
    CTowerPlacementScreen *again = DragOutTo(centre + CVec2(60.0f, -50.0f));
    ASSERT_NE(again, nullptr);
    driver.ReleaseAt(Shown(centre + CVec2(60.0f, -50.0f)));
    ASSERT_TRUE(Closed());
    EXPECT_EQ(local->m_pTowerManager->GetObjects().size(), 1u);
    EXPECT_EQ(placed.size(), 1u);
}

// An item placed at once stands where it was asked when the side can pay; without the money the placement is
// cancelled: nothing stands and nothing is charged.
TEST_F(CPlacementLaunch, PlaceAtOnceWithoutTheMoneyCancels)
{
    for (const double money : {5000.0, 0.0})
    {
        log->seen.clear();
        local->m_pGameProfile->m_money = money;
        const std::size_t before = local->m_pTowerManager->GetObjects().size();
        ASSERT_NE(OpenPlaceAtOnce(centre + CVec2(60.0f, -50.0f)), nullptr);
        ASSERT_TRUE(Closed()) << money;
        driver.ReleaseAt(Shown(centre));
        driver.RunFrames(1);
        if (money > 0.0)
        {
            EXPECT_EQ(local->m_pTowerManager->GetObjects().size(), before + 1);
            EXPECT_LT(local->m_pGameProfile->m_money, money);
            EXPECT_EQ(placed.size(), 1u);
        }
        else
        {
            EXPECT_EQ(local->m_pTowerManager->GetObjects().size(), before);
            EXPECT_DOUBLE_EQ(local->m_pGameProfile->m_money, 0.0);
            EXPECT_EQ(log->seen, (std::vector<std::string> {"removed 1", "done 00"}));
        }
    }
}

// An item that may stand on the path, dropped where it may not, moves to the nearest path point and stands
// there when the side can pay; short of money it is refused there too and nothing is charged.
TEST_F(CPlacementLaunch, APathItemDroppedOnARefusedSpotSnapsToThePathOnlyWhenPaid)
{
    for (const double money : {5000.0, 10.0})
    {
        // The panel lets only a tower the side can pay for be pulled out: the money falls short once it is.
        local->m_pGameProfile->m_money = 5000.0;
        const std::size_t before = local->m_pTowerManager->GetObjects().size();
        const CVec2 drop = centre + CVec2(-40.0f, 60.0f);
        // On the definition: the match places a tower of its own from it.
        ASSERT_NE(PlacementDefinition(), nullptr);
        PlacementDefinition()->prototype->m_properties.canBePlacedOnPath = true;
        CTowerPlacementScreen *placement = DragOutTo(drop);
        ASSERT_NE(placement, nullptr);
        local->m_pGameProfile->m_money = money;
        placement->AddBlockedArea({drop.x - 3.0f, drop.x + 3.0f, drop.y - 3.0f, drop.y + 3.0f});
        const CVec2 onPath = tower_placement::find_nearest_path_pos(local->m_pPathManager, *placement->GetPreview());
        ASSERT_FALSE(PlacementScreen::IsInArea(placement->GetBlockedAreas()[0], onPath.x, onPath.y));
        driver.ReleaseAt(Shown(drop));
        driver.RunFrames(2);
        if (money > 100.0)
        {
            ASSERT_TRUE(Closed());
            ASSERT_EQ(local->m_pTowerManager->GetObjects().size(), before + 1);
            const CBaseTower *tower = local->m_pTowerManager->GetObjects().back();
            EXPECT_FLOAT_EQ(tower->GetPosition().x, onPath.x);
            EXPECT_FLOAT_EQ(tower->GetPosition().y, onPath.y);
        }
        else
        {
            // Refused on the path too: put back, with the reason.
            ASSERT_TRUE(Closed());
            EXPECT_EQ(local->m_pTowerManager->GetObjects().size(), before);
            EXPECT_DOUBLE_EQ(local->m_pGameProfile->m_money, money);
            EXPECT_EQ(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kRefusalText),
                      CTowerPlacementScreen::kRefusedMoneyText);
        }
    }
}

// A tower aimed by hand opens the manual target screen once placed: the reticule follows the finger and stays on
// the map's edge when the finger leaves it, a touch seen only as begun and ended keeps the screen open, lifting
// on the current point marks nothing for the opponent, and a win while aiming closes it with the target kept.
TEST_F(CPlacementLaunch, AManuallyAimedTowerOpensTheTargetScreenWhoseReticuleStaysOnTheMap)
{
    const CVec2 free = centre + CVec2(60.0f, -50.0f);
    // On the definition: the match places a tower of its own from it.
    ASSERT_NE(PlacementDefinition(), nullptr);
    PlacementDefinition()->prototype->m_properties.targetingMode = CTowerPlacementScreen::kManualTargetMode;
    CTowerPlacementScreen *placement = DragOutTo(free);
    ASSERT_NE(placement, nullptr);
    driver.ReleaseAt(Shown(free));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CManualTargetScreen::kName, 3000));
    auto *aim = dynamic_cast<CManualTargetScreen *>(driver.FindScreen(CManualTargetScreen::kName));
    ASSERT_NE(aim, nullptr);
    CBaseTower *tower = aim->GetTower();
    ASSERT_NE(tower, nullptr);
    EXPECT_STREQ(aim->GetReticuleName(), CManualTargetScreen::kLargeReticule);
    ASSERT_NE(aim->GetReticule(), nullptr);

    // Begun and ended within one frame: never seen held, so the screen waits on.
    driver.PressAt(Shown(centre));
    driver.ReleaseAt(Shown(centre));
    driver.RunFrames(2);
    EXPECT_FALSE(aim->IsClosing());

    // Dragged past the map's right edge: the reticule stays on the edge.
    const std::array<float, 4> &board = local->m_pMap->GetBoard();
    driver.PressAt(Shown(centre));
    driver.RunFrames(1);
    driver.MoveTo(Shown(CVec2(board[1] + 80.0f, centre.y)));
    driver.RunFrames(2);
    // The reticule is drawn where the display shows the edge.
    EXPECT_FLOAT_EQ(aim->GetReticule()->GetPosition().x, Shown(CVec2(board[1], centre.y)).x);
    EXPECT_FLOAT_EQ(aim->GetReticule()->GetPosition().y, Shown(CVec2(board[1], centre.y)).y);
    driver.SaveScreenshot("manual_target_edge.png");
    driver.ReleaseAt(Shown(CVec2(board[1] + 80.0f, centre.y)));
    driver.RunFrames(2);
    EXPECT_FLOAT_EQ(tower->GetTargetPosition().x, board[1]);
    EXPECT_FLOAT_EQ(tower->GetTargetPosition().y, centre.y);
    EXPECT_TRUE(tower->HasTargetChanged());
    ASSERT_TRUE(driver.RunUntil([this] { return driver.FindScreen(CManualTargetScreen::kName) == nullptr; }, 3000));

    // Lifting exactly on the current point marks no change for the opponent.
    tower->SendTargetPosition();
    EXPECT_FALSE(tower->HasTargetChanged());
    ASSERT_NE(AimAgain(*tower), nullptr);
    const CVec2 current = tower->GetTargetPosition();
    driver.PressAt(Shown(current));
    driver.RunFrames(2);
    driver.ReleaseAt(Shown(current));
    ASSERT_TRUE(driver.RunUntil([this] { return driver.FindScreen(CManualTargetScreen::kName) == nullptr; }, 3000));
    EXPECT_FALSE(tower->HasTargetChanged());

    // A win while aiming closes the screen; the target stays.
    ASSERT_NE(AimAgain(*tower), nullptr);
    driver.PressAt(Shown(centre));
    driver.RunFrames(2);
    local->m_pEventManager->SendEvent(new CWonGameEvent(CWonGameEvent::kPopupKind, 0, 0, 0));
    ASSERT_TRUE(driver.RunUntil([this] { return driver.FindScreen(CManualTargetScreen::kName) == nullptr; }, 3000));
    driver.ReleaseAt(Shown(centre));
    driver.RunFrames(1);
    EXPECT_FLOAT_EQ(tower->GetTargetPosition().x, current.x);
    EXPECT_FLOAT_EQ(tower->GetTargetPosition().y, current.y);
}
} // namespace TowerPlacementLaunchTestDetail
