#include "Support/Match/HeadlessMatch.h"
#include "Support/TempFolder.h"
#include "Support/UI/ScreenshotPixel.h"
#include "platform/desktop/UIDriver.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/Observer.h"
#include "Game/Events/PanelEvents.h"
#include "Game/Events/TowerEvents.h"
#include "Game/Factories/GameRules.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/BlankScreen.h"
#include "Game/Events/GameEvents.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/TowerInfo.h"
#include "Game/Screens/Generic/Game/ManualTargetScreen.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"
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

// Draws the match screen of a headless match (not stepped) in the application's frame.
class CPlacementMatchHolder : public CBlankScreen
{
public:
    explicit CPlacementMatchHolder(CHeadlessMatch &match) : CBlankScreen(nullptr), m_match(match) {}
    void Draw() override
    {
        CBlankScreen::Draw();
        m_match.GetScreen().Draw();
    }

private:
    CHeadlessMatch &m_match;
};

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

// The application at its menu (no finger held while the menu walks), a headless match drawn over it.
class CPlacementLaunch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            if (event.GetName() == "towerPlaced")
                placed.push_back(event.GetValues());
        });
        ASSERT_TRUE(driver.Launch() && driver.RunUntilScreenRunning("MainMenuScreen", kPlacementMenuFrames));
        auto *menu = dynamic_cast<CMainMenuScreen *>(driver.FindGameScreen(CMainMenuScreen::kName));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(driver.RunUntil(
            [menu] {
                return menu->GetMenuState() == CMainMenuScreen::eStartupTasks ||
                       menu->GetMenuState() == CMainMenuScreen::eIdle;
            },
            3000));
        SMatchStart start;
        start.towers = {"ZadiDaviv"};
        match = std::make_unique<CHeadlessMatch>(QF_SOURCE_DIR, scratch.Path().string(), start, nullptr, nullptr,
                                                 driver.GetGame().m_pTextureManager);
        ASSERT_TRUE(match->GetStartError().empty()) << match->GetStartError();
        local = match->GetScreen().GetBundle(0);
        ASSERT_NE(local, nullptr);
        local->m_pGameProfile->m_money = 5000.0;
        centre = local->m_pMap->GetBoardCentre();
        log = std::make_unique<CPlacementLog>(local->m_pEventManager);
        driver.GetGame().m_pScreenManager->AddScreen(new CPlacementMatchHolder(*match), nullptr, 0, -1.0f);
        ASSERT_TRUE(driver.RunUntilScreenRunning("BlankScreen", kPlacementMenuFrames));
    }
    void TearDown() override
    {
        QFAnalytics::Instance()->SetEventSink(nullptr);
        log.reset();
    }

    // Opens the placement of a tower of the type under the finger already held at the point.
    CTowerPlacementScreen *OpenUnderFinger(const CVec2 &at, bool placeAtOnce = false)
    {
        driver.PressAt(at);
        driver.RunFrames(1);
        STowerPlacementData data;
        data.towerType = "ZadiDaviv";
        data.startPosition = at;
        data.side = 1;
        data.placeAtOnce = placeAtOnce;
        if (placeAtOnce)
        {
            CZorbsBaseScreen *screen =
                GetScreenForParadigm(CTowerPlacementScreen::kName, eUserInterfaceParadigm_Phone, local);
            if (screen != nullptr)
                driver.GetGame().m_pScreenManager->AddScreen(screen, &data, 0, -10.0f);
            return dynamic_cast<CTowerPlacementScreen *>(screen);
        }
        CZorbsBaseScreen *screen =
            GetScreenForParadigm(CTowerPlacementScreen::kName, eUserInterfaceParadigm_Phone, local);
        if (screen == nullptr)
            return nullptr;
        driver.GetGame().m_pScreenManager->AddScreen(screen, &data, 0, -10.0f);
        if (!driver.RunUntilScreenRunning(CTowerPlacementScreen::kName, kPlacementMenuFrames))
            return nullptr;
        // The sheet of the bin and the reticules reaches the GPU a few frames after the screen runs.
        CTextureManager *textures = driver.GetGame().m_pTextureManager;
        if (!driver.RunUntil([textures] { return textures->IsTextureLoaded(CTowerPlacementScreen::kBinSheet); },
                             kPlacementMenuFrames))
            return nullptr;
        return dynamic_cast<CTowerPlacementScreen *>(screen);
    }
    // The definition of the placed type on the local side.
    STowerInfo *PlacementDefinition() const { return local->m_pTowerFactory->GetInfo("ZadiDaviv.tower"); }
    bool Closed()
    {
        return driver.RunUntil([this] { return driver.FindScreen(CTowerPlacementScreen::kName) == nullptr; },
                               3000);
    }

    CUIDriver driver;
    const CTempFolder scratch {"zg_tower_placement"};
    std::unique_ptr<CHeadlessMatch> match;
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
    CTowerPlacementScreen *placement = OpenUnderFinger(centre + CVec2(0.0f, -50.0f));
    ASSERT_NE(placement, nullptr);
    placement->AddBlockedArea({blocked.x - 20.0f, blocked.x + 20.0f, blocked.y - 20.0f, blocked.y + 20.0f});
    ASSERT_NE(placement->GetPreview(), nullptr);

    const std::string bare = driver.SaveScreenshot("tower_placement_board.png");
    driver.MoveTo(blocked);
    driver.RunFrames(2);
    EXPECT_EQ(placement->GetPreview()->GetTint(), CRGBA(255, 0, 0, 64));
    const std::string refused = driver.SaveScreenshot("tower_placement_refused.png");
    driver.MoveTo(free);
    driver.RunFrames(2);
    EXPECT_EQ(placement->GetPreview()->GetTint(), CRGBA(0, 0, 0, 64));
    const std::string dragging = driver.SaveScreenshot("tower_placement_dragging.png");
    if (driver.HasGraphics())
    {
        const std::array<int, 3> boardAtFree = ScreenshotPixelAt(bare, free + inRange);
        const std::array<int, 3> darkAtFree = ScreenshotPixelAt(dragging, free + inRange);
        const std::array<int, 3> boardAtBlocked = ScreenshotPixelAt(bare, blocked + inRange);
        const std::array<int, 3> redAtBlocked = ScreenshotPixelAt(refused, blocked + inRange);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_LE(darkAtFree[i], boardAtFree[i]) << "channel " << i;
        EXPECT_LT(darkAtFree[0] + darkAtFree[1] + darkAtFree[2], boardAtFree[0] + boardAtFree[1] + boardAtFree[2]);
        EXPECT_GE(redAtBlocked[0], boardAtBlocked[0]);
        EXPECT_LT(redAtBlocked[1], boardAtBlocked[1]);
    }

    const std::int32_t price = local->m_pGameRules->GetTowerCost(placement->GetPreview(), 360,
                                                                 local->m_pGameProfile->m_round);
    ASSERT_GT(price, 0);
    driver.ReleaseAt(free);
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
    const SDrop drops[] = {{"over the bin", true, CVec2()}, {"off the board", false, CVec2(board[1] + 3.0f, centre.y)}};
    for (const SDrop &drop : drops)
    {
        log->seen.clear();
        CTowerPlacementScreen *placement = OpenUnderFinger(centre);
        ASSERT_NE(placement, nullptr) << drop.what;
        ASSERT_NE(placement->GetBin(), nullptr);
        EXPECT_NE(placement->GetBin()->GetSpriteInfo(), nullptr) << "the bin's frame";
        const CVec3 bin = placement->GetBin()->GetWorldPosition();
        const CVec2 at = drop.overBin ? CVec2(bin.x, bin.y) : drop.at;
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
    }
    EXPECT_TRUE(placed.empty());
    CTowerIdAllocator ids = local->m_pTowerManager->GetTowerIds();
    EXPECT_EQ(ids.Next(), 1u);
}

// A finger lifted over a refused spot keeps the preview and switches to relative drag: the next touch moves it
// by a quarter of the finger's movement until the finger comes within 35 units of it.
TEST_F(CPlacementLaunch, ARefusedDropKeepsThePreviewAndTheNextTouchNudgesIt)
{
    const CVec2 blocked = centre + CVec2(20.0f, 30.0f);
    CTowerPlacementScreen *placement = OpenUnderFinger(blocked);
    ASSERT_NE(placement, nullptr);
    placement->AddBlockedArea({blocked.x - 20.0f, blocked.x + 20.0f, blocked.y - 20.0f, blocked.y + 20.0f});
    driver.ReleaseAt(blocked);
    driver.RunFrames(2);
    ASSERT_EQ(driver.FindScreen(CTowerPlacementScreen::kName), placement);
    EXPECT_TRUE(placement->IsRelativeDrag());
    EXPECT_DOUBLE_EQ(local->m_pGameProfile->m_money, 5000.0);

    const CVec2 finger = blocked + CVec2(-100.0f, 0.0f);
    driver.PressAt(finger);
    driver.RunFrames(1);
    driver.MoveTo(finger + CVec2(40.0f, 0.0f));
    driver.RunFrames(1);
    EXPECT_NEAR(placement->GetPreview()->GetPosition().x, blocked.x + 10.0f, 0.01f);
    EXPECT_TRUE(placement->IsRelativeDrag());
    // Within 35 units the finger takes the preview again.
    const CVec2 near = placement->GetPreview()->GetPosition() + CVec2(-20.0f, 0.0f);
    driver.MoveTo(near);
    driver.RunFrames(1);
    EXPECT_FALSE(placement->IsRelativeDrag());
    EXPECT_NEAR(placement->GetPreview()->GetPosition().x, near.x, 0.01f);
    placement->CancelPlacement();
    driver.ReleaseAt(near);
    EXPECT_TRUE(Closed());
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
        ASSERT_NE(OpenUnderFinger(centre + CVec2(60.0f, -50.0f), true), nullptr);
        ASSERT_TRUE(Closed()) << money;
        driver.ReleaseAt(centre);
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
        local->m_pGameProfile->m_money = money;
        const std::size_t before = local->m_pTowerManager->GetObjects().size();
        const CVec2 drop = centre + CVec2(-40.0f, 60.0f);
        // On the definition: the match places a tower of its own from it.
        ASSERT_NE(PlacementDefinition(), nullptr);
        PlacementDefinition()->prototype->m_properties.canBePlacedOnPath = true;
        CTowerPlacementScreen *placement = OpenUnderFinger(drop);
        ASSERT_NE(placement, nullptr);
        placement->AddBlockedArea({drop.x - 3.0f, drop.x + 3.0f, drop.y - 3.0f, drop.y + 3.0f});
        const CVec2 onPath = tower_placement::find_nearest_path_pos(local->m_pPathManager, *placement->GetPreview());
        ASSERT_FALSE(PlacementScreen::IsInArea(placement->GetBlockedAreas()[0], onPath.x, onPath.y));
        driver.ReleaseAt(drop);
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
            EXPECT_EQ(driver.FindScreen(CTowerPlacementScreen::kName), placement);
            EXPECT_TRUE(placement->IsRelativeDrag());
            EXPECT_EQ(local->m_pTowerManager->GetObjects().size(), before);
            EXPECT_DOUBLE_EQ(local->m_pGameProfile->m_money, money);
            placement->CancelPlacement();
            EXPECT_TRUE(Closed());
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
    CTowerPlacementScreen *placement = OpenUnderFinger(free);
    ASSERT_NE(placement, nullptr);
    driver.ReleaseAt(free);
    ASSERT_TRUE(driver.RunUntilScreenRunning(CManualTargetScreen::kName, 3000));
    auto *aim = dynamic_cast<CManualTargetScreen *>(driver.FindScreen(CManualTargetScreen::kName));
    ASSERT_NE(aim, nullptr);
    CBaseTower *tower = aim->GetTower();
    ASSERT_NE(tower, nullptr);
    EXPECT_STREQ(aim->GetReticuleName(), CManualTargetScreen::kLargeReticule);
    ASSERT_NE(aim->GetReticule(), nullptr);

    // Begun and ended within one frame: never seen held, so the screen waits on.
    driver.PressAt(centre);
    driver.ReleaseAt(centre);
    driver.RunFrames(2);
    EXPECT_FALSE(aim->IsClosing());

    // Dragged past the map's right edge: the reticule stays on the edge.
    const std::array<float, 4> &board = local->m_pMap->GetBoard();
    driver.PressAt(centre);
    driver.RunFrames(1);
    driver.MoveTo(CVec2(board[1] + 80.0f, centre.y));
    driver.RunFrames(2);
    EXPECT_FLOAT_EQ(aim->GetReticule()->GetPosition().x, board[1]);
    EXPECT_FLOAT_EQ(aim->GetReticule()->GetPosition().y, centre.y);
    driver.SaveScreenshot("manual_target_edge.png");
    driver.ReleaseAt(CVec2(board[1] + 80.0f, centre.y));
    driver.RunFrames(2);
    EXPECT_FLOAT_EQ(tower->GetTargetPosition().x, board[1]);
    EXPECT_FLOAT_EQ(tower->GetTargetPosition().y, centre.y);
    EXPECT_TRUE(tower->HasTargetChanged());
    ASSERT_TRUE(driver.RunUntil([this] { return driver.FindScreen(CManualTargetScreen::kName) == nullptr; }, 3000));

    // Lifting exactly on the current point marks no change for the opponent.
    tower->SendTargetPosition();
    EXPECT_FALSE(tower->HasTargetChanged());
    CTowerPlacementScreen::OpenManualTarget(local, driver.GetGame().m_pScreenManager, tower, false);
    ASSERT_TRUE(driver.RunUntilScreenRunning(CManualTargetScreen::kName, 3000));
    const CVec2 current = tower->GetTargetPosition();
    driver.PressAt(current);
    driver.RunFrames(2);
    driver.ReleaseAt(current);
    ASSERT_TRUE(driver.RunUntil([this] { return driver.FindScreen(CManualTargetScreen::kName) == nullptr; }, 3000));
    EXPECT_FALSE(tower->HasTargetChanged());

    // A win while aiming closes the screen; the target stays.
    CTowerPlacementScreen::OpenManualTarget(local, driver.GetGame().m_pScreenManager, tower, false);
    ASSERT_TRUE(driver.RunUntilScreenRunning(CManualTargetScreen::kName, 3000));
    driver.PressAt(centre);
    driver.RunFrames(2);
    local->m_pEventManager->SendEvent(new CWonGameEvent(CWonGameEvent::kPopupKind, 0, 0, 0));
    ASSERT_TRUE(driver.RunUntil([this] { return driver.FindScreen(CManualTargetScreen::kName) == nullptr; }, 3000));
    driver.ReleaseAt(centre);
    driver.RunFrames(1);
    EXPECT_FLOAT_EQ(tower->GetTargetPosition().x, current.x);
    EXPECT_FLOAT_EQ(tower->GetTargetPosition().y, current.y);
}
} // namespace TowerPlacementLaunchTestDetail
