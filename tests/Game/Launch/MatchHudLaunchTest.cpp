#include "Support/UI/LocalMatchOpening.h"
#include "Support/UI/ScriptLine.h"
#include "platform/desktop/UIDriver.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameHudWidgets.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/Phone/GameHudScreen_Phone.h"
#include "Game/UI/Screens/Match/TipsScreen.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/TowerSelectionScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeScreen.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Widgets/Match/RefusalNote.h"
#include "Game/UI/Widgets/Match/RoundStartDisplay.h"
#include "Game/UI/Screens/Match/TowerUpgradeWidgets.h"
#include "Game/UI/Widgets/ZorbButton.h"
#include "Game/UI/Widgets/ZorbSpawnQueue.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Render/DrawnLayout.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace MatchHudLaunchTestDetail
{
constexpr int kHudFrames = 3000;

// The three screens a player plays on, each with the player's board on either side.
struct SHudDevice
{
    const char *name;
    int width;
    int height;
    bool tablet;
};
constexpr SHudDevice kHudDevices[] = {
    {"wide phone", 1136, 640, false},
    {"narrow phone", 960, 640, false},
    {"tablet", 1024, 768, true},
};

CUIDriver::SOptions HudOptions(const SHudDevice &device)
{
    return CUIDriver::Device(device.width, device.height, device.tablet);
}

// A local match with the player on the side, its HUD up, rich enough for every tower.
struct SHudMatch
{
    bool Open(CUIDriver &ui, std::int32_t side, const std::vector<std::string> &towers = {"ZadiDaviv"})
    {
        driver = &ui;
        if (!NLocalMatchOpening::OpenLocalMatch(ui, towers, side))
            return false;
        match = dynamic_cast<CGameScreen *>(ui.FindScreen("GameScreen"));
        hud = dynamic_cast<CGameHudScreen *>(ui.FindScreen(CGameHudScreen::kName));
        local = match != nullptr ? match->GetBundle(side) : nullptr;
        if (hud == nullptr || local == nullptr || local->m_pGameProfile == nullptr || match->GetLocalSide() != side)
            return false;
        local->m_pGameProfile->m_money = 5000.0;
        return true;
    }
    // The tower panel as the player reaches it: up from the start on a wide phone and a tablet, opened by
    // "Towers" on a narrow phone.
    bool TowerPanel()
    {
        if (driver->FindScreen(CTowerSelectionScreen::kName) == nullptr &&
            !PlayScriptLine(*driver, "tap GameHudScreen Towers"))
            return false;
        return driver->RunUntilScreenRunning(CTowerSelectionScreen::kName, kHudFrames);
    }
    // The first tower of the panel dragged onto the own board (points from its top-left, either side): let go
    // at the first of the free spots where it may stand.
    bool Place(const std::string &spots = "126 192 56 296 180 296 72 20 104 20")
    {
        const std::size_t before = local->m_pTowerManager->GetObjects().size();
        return TowerPanel() && PlayScriptLine(*driver, "drag-board TowerSelectionScreen Tower_0 " + spots) &&
               driver->RunUntil([&] { return local->m_pTowerManager->GetObjects().size() > before; }, kHudFrames);
    }
    // A point of a board (0 the left one) on the display, from the board's top-left corner in the match's units.
    CVec2 OnBoard(std::int32_t side, const CVec2 &point) const
    {
        const CGameSystemPointers *bundle = match->GetBundle(side);
        const std::array<float, 4> &board = bundle->m_pMap->GetBoard();
        return match->BoardToScreen(CVec2(board[0] + point.x, board[2] + point.y));
    }
    // The first tower of the panel pulled out and carried, held, to the display point, then let go there.
    bool DropAt(const CVec2 &shown)
    {
        const float pixels = GetScreenMetrics()->pixelsPerLogicalUnit;
        char line[96];
        std::snprintf(line, sizeof(line), "drag TowerSelectionScreen Tower_0 %.0f %.0f", shown.x * pixels,
                      shown.y * pixels);
        return TowerPanel() && PlayScriptLine(*driver, line) &&
               driver->RunUntil([this] { return driver->FindScreen(CTowerPlacementScreen::kName) == nullptr; },
                                kHudFrames);
    }
    bool OpenMenuOn(std::size_t placed)
    {
        return PlayScriptLine(*driver, "tap GameHudScreen PlacedTower_" + std::to_string(placed)) &&
               driver->RunUntilScreenRunning(CTowerUpgradeScreen::kName, kHudFrames) && Settled();
    }
    CTowerUpgradeScreen *Menu() const
    {
        return dynamic_cast<CTowerUpgradeScreen *>(driver->FindScreen(CTowerUpgradeScreen::kName));
    }
    bool IsOpen(const char *name) const
    {
        CBaseScreen *screen = driver->FindScreen(name);
        return screen != nullptr && screen->GetState() == CBaseScreen::eState_Running;
    }
    // Panels slide in: a few frames until they stand still.
    bool Settled()
    {
        driver->RunFrames(40);
        return true;
    }
    std::string Refusal() const { return driver->ReadText(CGameHudScreen::kName, CGameHudScreen::kRefusalText); }

    CUIDriver *driver = nullptr;
    CGameScreen *match = nullptr;
    CGameHudScreen *hud = nullptr;
    CGameSystemPointers *local = nullptr;
};

// Every object of the widget's tree, compound sprites' parts among them.
void Collect(const CBasePositionableObject &object, std::set<const void *> &out)
{
    out.insert(&object);
    for (const CBasePositionableObject &child : object.GetChildren())
        Collect(child, out);
    if (const auto *compound = dynamic_cast<const CCompoundSprite *>(&object); compound != nullptr &&
                                                                              compound->GetRoot() != nullptr)
        Collect(*compound->GetRoot(), out);
}

DrawnLayout::SRect Union(const DrawnLayout::SRect &a, const DrawnLayout::SRect &b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Where the last picture drew the widget and everything under it (its pieces and its texts' ink); empty when
// none of it was drawn.
DrawnLayout::SRect Drawn(const CBasePositionableObject *widget)
{
    DrawnLayout::SRect extent;
    if (widget == nullptr)
        return extent;
    std::set<const void *> mine;
    Collect(*widget, mine);
    const DrawnLayout::SFrame &frame = DrawnLayout::LastFrame();
    for (const DrawnLayout::SArea &area : frame.areas)
        if (mine.count(area.object) != 0)
            extent = Union(extent, area.visible);
    for (const DrawnLayout::SText &text : frame.texts)
        if (mine.count(text.object) != 0 && !text.hidden)
            extent = Union(extent, text.visible);
    return extent;
}

// Where the last picture drew the screen's own pieces.
DrawnLayout::SRect DrawnBy(const std::string &screen)
{
    DrawnLayout::SRect extent;
    for (const DrawnLayout::SArea &area : DrawnLayout::LastFrame().areas)
        if (area.screen == screen)
            extent = Union(extent, area.visible);
    return extent;
}

std::string Describe(const DrawnLayout::SRect &rect)
{
    char text[96];
    std::snprintf(text, sizeof(text), "(%.0f, %.0f)-(%.0f, %.0f)", rect.left, rect.top, rect.right, rect.bottom);
    return rect.IsEmpty() ? "nothing" : text;
}

// The two pieces share no point of the display (a unit of slack for edges drawn against each other).
void ExpectApart(const char *what, const DrawnLayout::SRect &a, const DrawnLayout::SRect &b)
{
    const DrawnLayout::SRect both = a.Intersect(b);
    EXPECT_TRUE(both.IsEmpty() || both.Width() <= 1.0f || both.Height() <= 1.0f)
        << what << ": " << Describe(a) << " and " << Describe(b);
}

// A set bought on the sending panel, by a tap on its first set, once the side has the money and the round.
bool SendWaves(SHudMatch &open, int count)
{
    open.local->m_pGameProfile->m_money = 1000000.0;
    // A narrow phone's tower popup is closed by its own button first.
    const auto *phone = dynamic_cast<const CGameHudScreen_Phone *>(open.hud);
    if (phone != nullptr && !phone->IsWide() && open.IsOpen(CTowerSelectionScreen::kName) &&
        (!PlayScriptLine(*open.driver, "tap GameHudScreen Towers") ||
         !open.driver->RunUntil([&] { return open.driver->FindScreen(CTowerSelectionScreen::kName) == nullptr; },
                                kHudFrames)))
        return false;
    if (!open.IsOpen(CZorbSpawningScreen::kName) && !PlayScriptLine(*open.driver, "tap GameHudScreen Zorbs"))
        return false;
    if (!open.driver->RunUntilScreenRunning(CZorbSpawningScreen::kName, kHudFrames) || !open.Settled())
        return false;
    for (int i = 0; i < count; ++i)
        if (!open.driver->Tap(CZorbSpawningScreen::kName, CZorbButton::kName))
            return false;
    open.driver->RunFrames(2);
    return true;
}
} // namespace MatchHudLaunchTestDetail

using namespace MatchHudLaunchTestDetail;

// A tower dropped where it may not stand is put back at once, on either side of the match: the HUD says why
// (the spot, or that the player's track is the other one, naming where it is), and the next taps on a placed
// tower and on the sending panel's button work while the word is still up.
TEST(MatchHudLaunch, ARefusedDropIsPutBackWithItsReasonAndTheNextTapsWork)
{
    for (std::int32_t side = 0; side < 2; ++side)
    {
        SCOPED_TRACE("the player on side " + std::to_string(side));
        CUIDriver driver;
        SHudMatch open;
        ASSERT_TRUE(open.Open(driver, side));
        // The host's board is the left one, the guest's the right one.
        const CGameScreen::SBoardLayout &layout = open.match->GetBoardLayout();
        EXPECT_EQ(layout.boards[static_cast<std::size_t>(side)][0] < layout.boards[static_cast<std::size_t>(1 - side)][0],
                  side == 0);
        ASSERT_TRUE(open.Place());

        // The first drag of a match onto the other track: refused, and the player told which track is his.
        const double money = open.local->m_pGameProfile->m_money;
        ASSERT_TRUE(open.DropAt(open.OnBoard(1 - side, CVec2(126.0f, 192.0f))));
        EXPECT_EQ(open.local->m_pTowerManager->GetObjects().size(), 1u);
        EXPECT_DOUBLE_EQ(open.local->m_pGameProfile->m_money, money);
        EXPECT_EQ(open.Refusal(), CTowerPlacementScreen::kOtherTrackText[side]);
        const std::string picture =
            driver.SaveScreenshot("match_hud_other_track_side" + std::to_string(side) + ".png");
        EXPECT_TRUE(!driver.HasGraphics() || !picture.empty());
        // The placed tower's tap opens its menu at once.
        ASSERT_TRUE(open.OpenMenuOn(0));
        driver.PressBackKey();
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CTowerUpgradeScreen::kName) == nullptr; }, kHudFrames));

        // Onto the track itself: refused for the spot; the sending panel's button opens its panel at once.
        const std::array<float, 4> &board = open.local->m_pMap->GetBoard();
        CPath *path = open.local->m_pPathManager->FindNearestPath(open.local->m_pMap->GetBoardCentre());
        ASSERT_NE(path, nullptr);
        float distance = 0.0f;
        float along = 0.0f;
        CVec2 direction;
        const CVec2 track = path->GetNearestPoint(open.local->m_pMap->GetBoardCentre(), false, distance, along, direction);
        ASSERT_TRUE(open.DropAt(open.OnBoard(side, track - CVec2(board[0], board[2]))));
        EXPECT_EQ(open.local->m_pTowerManager->GetObjects().size(), 1u);
        EXPECT_EQ(open.Refusal(), CTowerPlacementScreen::kRefusedSpotText);
        ASSERT_TRUE(PlayScriptLine(driver, "tap GameHudScreen Zorbs"));
        EXPECT_TRUE(driver.RunUntilScreenRunning(CZorbSpawningScreen::kName, kHudFrames));
    }
}

// The upgrade menu on either side: its panel stands over the two boards (never under the tower or sending
// panel beside them) with its buttons in the same places of it; "Sell" asks first, so two taps there sell
// nothing, "CANCEL" keeps the tower, and only "SELL" sells, one tower.
TEST(MatchHudLaunch, TheUpgradeMenuKeepsItsLayoutAndASaleIsAskedFirst)
{
    struct SPlaces
    {
        float sell = 0.0f;
        float path0 = 0.0f;
        float path1 = 0.0f;
    };
    std::array<SPlaces, 2> places {};
    for (std::int32_t side = 0; side < 2; ++side)
    {
        SCOPED_TRACE("the player on side " + std::to_string(side));
        CUIDriver driver;
        SHudMatch open;
        ASSERT_TRUE(open.Open(driver, side));
        for (int tower = 0; tower < 3; ++tower)
            ASSERT_TRUE(open.Place());
        ASSERT_EQ(open.local->m_pTowerManager->GetObjects().size(), 3u);
        ASSERT_TRUE(open.OpenMenuOn(0));
        CTowerUpgradeScreen *menu = open.Menu();
        ASSERT_NE(menu, nullptr);
        const std::array<float, 4> panel = menu->GetPanelRect();
        const CGameScreen::SBoardLayout &layout = open.match->GetBoardLayout();
        EXPECT_GE(panel[0], std::min(layout.boards[0][0], layout.boards[1][0]));
        EXPECT_LE(panel[0] + panel[2], std::max(layout.boards[0][1], layout.boards[1][1]) + 1.0f);
        places[static_cast<std::size_t>(side)] = {menu->GetSellButton()->CSprite::GetWorldPosition().x - panel[0],
                                                  menu->GetUpgradeButtons(0)->GetWorldPosition().x - panel[0],
                                                  menu->GetUpgradeButtons(1)->GetWorldPosition().x - panel[0]};
        const std::string picture = driver.SaveScreenshot("match_hud_upgrade_side" + std::to_string(side) + ".png");
        EXPECT_TRUE(!driver.HasGraphics() || !picture.empty());
        ExpectApart("the tower panel and the upgrade panel", DrawnBy(CTowerSelectionScreen::kName),
                    Drawn(menu->GetPanel()));

        const double money = open.local->m_pGameProfile->m_money;
        CVec2 sell;
        ASSERT_TRUE(driver.FindPlace(CTowerUpgradeScreen::kName, "Sell", sell));
        driver.TapAt(sell);
        driver.RunFrames(2);
        driver.TapAt(sell);
        ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, kHudFrames));
        EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "title"), CTowerUpgradeScreen::kSellTitle);
        driver.RunFrames(30);
        EXPECT_EQ(open.local->m_pTowerManager->GetObjects().size(), 3u);
        EXPECT_DOUBLE_EQ(open.local->m_pGameProfile->m_money, money);
        const std::string asked = driver.SaveScreenshot("match_hud_sell_question_side" + std::to_string(side) + ".png");
        EXPECT_TRUE(!driver.HasGraphics() || !asked.empty());

        ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName,
                               std::string(CConfirmationScreen::kNoPrefix) + CTowerUpgradeScreen::kSellSuffix));
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CConfirmationScreen::kName) == nullptr; }, kHudFrames));
        EXPECT_EQ(open.local->m_pTowerManager->GetObjects().size(), 3u);
        EXPECT_TRUE(open.IsOpen(CTowerUpgradeScreen::kName));

        ASSERT_TRUE(driver.Tap(CTowerUpgradeScreen::kName, "Sell"));
        ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, kHudFrames));
        ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName,
                               std::string(CConfirmationScreen::kYesPrefix) + CTowerUpgradeScreen::kSellSuffix));
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CTowerUpgradeScreen::kName) == nullptr; }, kHudFrames));
        driver.RunFrames(10);
        EXPECT_EQ(open.local->m_pTowerManager->GetObjects().size(), 2u);
        EXPECT_GT(open.local->m_pGameProfile->m_money, money);
    }
    EXPECT_FLOAT_EQ(places[0].sell, places[1].sell);
    EXPECT_FLOAT_EQ(places[0].path0, places[1].path0);
    EXPECT_FLOAT_EQ(places[0].path1, places[1].path1);
}

// On every device and either side, the HUD's pieces stand apart as a round starts with waves queued: the
// round's banner and the boxes of the sent waves, the lives and the connection icon, the names and the
// icon; with the upgrade menu open beside the sending panel, the panel and the menu's second path.
TEST(MatchHudLaunch, TheHudPiecesStandApartOnEveryDeviceAndSide)
{
    for (const SHudDevice &device : kHudDevices)
        for (std::int32_t side = 0; side < 2; ++side)
        {
            const std::string name = std::string(device.name) + " side " + std::to_string(side);
            SCOPED_TRACE(name);
            CUIDriver driver(HudOptions(device));
            SHudMatch open;
            ASSERT_TRUE(open.Open(driver, side));
            ASSERT_TRUE(open.Place());
            // Every set unlocked from the start, so waves are queued before the first round starts.
            open.local->m_pGameRules->m_values.zorbUnlockRoundOffset = -1000;
            ASSERT_TRUE(SendWaves(open, 4));
            if (!device.tablet && device.width < 1100)
            {
                // The narrow phone's sending popup closes again before the round is watched.
                ASSERT_TRUE(PlayScriptLine(driver, "tap GameHudScreen Zorbs"));
                ASSERT_TRUE(driver.RunUntil([&] { return !open.IsOpen(CZorbSpawningScreen::kName); }, kHudFrames));
            }
            const ZorbSpawnQueue *strip = open.hud->GetWidgets()->GetSentQueue();
            ASSERT_NE(strip, nullptr);
            ASSERT_GE(strip->GetChildren().size(), 3u);
            const CRoundStartDisplay *banner = open.hud->GetWidgets()->GetRoundBanner();
            ASSERT_TRUE(driver.RunUntil([&] { return !banner->GetLetters().empty(); }, 60 * 60));
            // The letters at their full size.
            driver.RunFrames(30);
            const std::string picture = driver.SaveScreenshot(
                "match_hud_round_" + std::string(device.tablet ? "tablet" : device.width < 1100 ? "narrow" : "wide") +
                "_side" + std::to_string(side) + ".png");
            if (!driver.HasGraphics())
                continue;
            ASSERT_FALSE(picture.empty());
            EXPECT_FALSE(Drawn(banner).IsEmpty());
            ExpectApart("the round's banner and the sent waves", Drawn(banner), Drawn(strip));
            const CBasePositionableObject *signal = open.hud->GetSignalIcon();
            ASSERT_NE(signal, nullptr);
            ExpectApart("the lives and the connection icon", Drawn(open.hud->GetHealthBar(side)->GetLivesText()),
                        Drawn(signal));
            ExpectApart("the name and the connection icon", Drawn(open.hud->GetNameText(static_cast<std::size_t>(side))),
                        Drawn(signal));
            // An icon drawn larger than it was first placed for (a sheet of another size) keeps clear too.
            open.hud->GetSignalIcon()->SetScale(2.0f, 2.0f);
            driver.RunFrames(2);
            ASSERT_FALSE(driver.SaveScreenshot("match_hud_large_signal.png").empty());
            ExpectApart("the lives and a larger connection icon",
                        Drawn(open.hud->GetHealthBar(side)->GetLivesText()), Drawn(signal));
            open.hud->GetSignalIcon()->SetScale(1.0f, 1.0f);
            // A phone's corner buttons beside the income button on the local board.
            if (const auto *phone = dynamic_cast<const CGameHudScreen_Phone *>(open.hud))
                for (const CSpriteButton *corner : {phone->GetTowersButton(), phone->GetSecondButton()})
                    if (corner != nullptr && corner->CSprite::IsShown())
                        ExpectApart("a corner button and the income button", Drawn(corner),
                                    Drawn(open.hud->GetIncomeBoostButton()));

            // The menu opened while the sending panel is up where a player sends from it beside the boards.
            if (!device.tablet && device.width >= 1100)
            {
                ASSERT_TRUE(SendWaves(open, 0));
                ASSERT_TRUE(open.OpenMenuOn(0));
                CTowerUpgradeScreen *menu = open.Menu();
                ASSERT_NE(menu, nullptr);
                const std::string both = driver.SaveScreenshot("match_hud_send_and_upgrade_side" + std::to_string(side) + ".png");
                ASSERT_FALSE(both.empty());
                ASSERT_FALSE(Drawn(menu->GetUpgradeButtons(1)).IsEmpty());
                ExpectApart("the sending panel and the second path", DrawnBy(CZorbSpawningScreen::kName),
                            Drawn(menu->GetUpgradeButtons(1)));
                ExpectApart("the sending panel and the upgrade panel", DrawnBy(CZorbSpawningScreen::kName),
                            Drawn(menu->GetPanel()));
            }
        }
}

// Behind the end screen the match clock stands: a surrender through the quit tab ends the match, and the
// HUD's clock reads the same seconds later.
TEST(MatchHudLaunch, TheClockStandsBehindTheEndScreen)
{
    CUIDriver driver;
    SHudMatch open;
    ASSERT_TRUE(open.Open(driver, 0));
    ASSERT_TRUE(driver.RunUntil([&] { return open.local->m_pGameProfile->m_matchClock >= 3.0; }, kHudFrames));
    ASSERT_TRUE(PlayScriptLine(driver, "tap GameHudScreen Quit"));
    driver.RunFrames(20);
    ASSERT_TRUE(PlayScriptLine(driver, "tap GameHudScreen Quit"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, kHudFrames));
    ASSERT_TRUE(PlayScriptLine(driver, "tap ConfirmationScreen ConfirmYes"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CEndGameScreen::kName, kHudFrames));
    driver.RunFrames(2);
    const std::string shown = driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kTimerText);
    const double clock = open.local->m_pGameProfile->m_matchClock;
    EXPECT_FALSE(shown.empty());
    driver.RunFrames(180);
    EXPECT_EQ(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kTimerText), shown);
    EXPECT_DOUBLE_EQ(open.local->m_pGameProfile->m_matchClock, clock);
    const std::string picture = driver.SaveScreenshot("match_hud_end_clock.png");
    EXPECT_TRUE(!driver.HasGraphics() || !picture.empty());
}

// While a tip or the disconnect pop-up pauses the match, no money comes in on either side.
TEST(MatchHudLaunch, NoIncomeComesInWhileATipOrTheDisconnectPopUpPausesTheMatch)
{
    struct SPause
    {
        const char *what;
        const char *popUp;
    };
    for (const SPause &pause : {SPause {"a tip", CTipsScreen::kName}, SPause {"the disconnect pop-up", "DisconnectScreen"}})
    {
        SCOPED_TRACE(pause.what);
        CUIDriver driver;
        SHudMatch open;
        ASSERT_TRUE(open.Open(driver, 0));
        CGameSystemPointers *other = open.match->GetBundle(1);
        for (CGameSystemPointers *side : {open.local, other})
            side->m_pGameRules->m_values.giveCashTimer = 1.0f;
        open.local->m_pGameRules->m_values.allowPause = true;
        const auto money = [&] {
            return std::array<double, 2> {open.local->m_pGameProfile->m_money, other->m_pGameProfile->m_money};
        };
        // The income ticks while nothing pauses.
        std::array<double, 2> before = money();
        driver.RunFrames(150);
        EXPECT_GT(money()[0], before[0]);
        EXPECT_GT(money()[1], before[1]);

        if (std::string(pause.popUp) == CTipsScreen::kName)
            open.local->m_pEventManager->SendEvent(new CTipPopupEvent(1u << 2, {}, {}));
        else
            open.match->HandleOpponentDisconnected(1);
        ASSERT_TRUE(driver.RunUntil([&] { return open.IsOpen(pause.popUp); }, kHudFrames));
        ASSERT_TRUE(open.match->GetGame(0)->IsPaused());
        before = money();
        driver.RunFrames(300);
        EXPECT_EQ(money(), before);
    }
}
