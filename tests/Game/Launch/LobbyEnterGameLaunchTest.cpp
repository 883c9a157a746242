#include "platform/desktop/UIDriver.h"
#include "platform/desktop/UIScript.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyEnterGame.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/App/ZorbsXR9Game.h"

#include <gtest/gtest.h>

#include <cmath>

namespace LobbyEnterGameLaunchDetail
{
constexpr int kLobbyMenuFrames = 100000;
constexpr int kLobbyOpenFrames = 600;
} // namespace LobbyEnterGameLaunchDetail

using namespace LobbyEnterGameLaunchDetail;

// An ordinary room and a new player's room, whose match is played against the shipped recording; in the
// ordinary room's match the back key closes a placed tower's upgrade menu and nothing else.
TEST(LobbyEnterGameLaunch, TheSettledLobbyOpensTheMatchScreen)
{
    struct Case
    {
        const char *name;
        bool newPlayer;
        const char *screenshot;
    };
    const Case cases[] = {
        {"ordinary room", false, "lobby_enter_game.png"},
        {"new player room", true, "lobby_new_player_game.png"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CUIDriver driver;
        ASSERT_TRUE(driver.Launch());
        ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kLobbyMenuFrames));
        CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
        SLobbyScreenData screenData;
        SLobbyData lobby(&screenData, nullptr);
        lobby.opponentIndex = 1;
        lobby.mapName = "Meadow";
        SLobbyRulesInfo info;
        info.hasLiveOpponent = false;
        const CLobbyRules rules(info);
        RoomInfo room;
        room.gameMode = 0;
        if (c.newPlayer)
        {
            room.roomTypes.insert("NewPlayerGame");
            // Played as a ghost match, so that the recorded opponent's plays drive its side.
            json_spirit::mObject ghost;
            ghost["GhostModeGame"] = true;
            room.additionalRules["Rules"] = ghost;
            ASSERT_TRUE(EnterLobbyNewPlayerGame(bundle, lobby, room, 0, &rules, nullptr));
            EXPECT_EQ(lobby.matchData.matchId, kNewPlayerGameMatchId);
        }
        else
        {
            // A tower in the loadout, for the upgrade menu below.
            lobby.SetPlayerTower(0, 0, static_cast<std::int64_t>(FlagNames::TowerType::kRodaReraru));
            ASSERT_TRUE(EnterLobbyGame(bundle, lobby, room, 0, &rules, nullptr));
        }
        ASSERT_TRUE(driver.RunUntilScreenRunning("GameScreen", kLobbyOpenFrames));
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }, kLobbyOpenFrames));
        auto *match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
        ASSERT_NE(match, nullptr);
        EXPECT_NE(match->GetGame(0), nullptr);
        if (c.newPlayer)
        {
            // The recorded opponent builds its first tower (id 1) 1.5 s into the match, as in its recording.
            CGameSystemPointers *opponent = match->GetBundle(1);
            ASSERT_NE(opponent, nullptr);
            EXPECT_TRUE(driver.RunUntil([&] { return opponent->m_pTowerManager->GetTowerByID(1) != nullptr; },
                                        kLobbyOpenFrames));
        }
        if (driver.HasGraphics())
        {
            EXPECT_FALSE(driver.SaveScreenshot(c.screenshot).empty());
        }
        if (c.newPlayer)
            continue;
        // A tower placed by a drag, its upgrade menu opened by a tap on it under the real match screen, then the
        // back key through the input state: the menu closes with its tower's range circle, and the match asks
        // nothing (the back key is the menu's alone). The drag's first point is on Meadow's track, where no tower
        // stands: the finger moves on to the second and lets go there.
        CUIScript placeAndOpen;
        std::string error;
        ASSERT_TRUE(placeAndOpen.Parse("drag-board TowerSelectionScreen Tower_0 100 150 126 192\n"
                                       "wait-gone TowerPlacementScreen 10\n"
                                       "tap GameHudScreen PlacedTower_0\n"
                                       "wait-screen TowerUpgradeScreen 10\n"
                                       "tap TowerUpgradeScreen FirstUpgrade\n"
                                       "frames 30\n",
                                       error))
            << error;
        const CUIScript::SResult opened = placeAndOpen.Run(driver);
        ASSERT_TRUE(opened.ok) << CUIScript::Describe(opened);
        CGameSystemPointers *local = match->GetBundle(match->GetLocalSide());
        ASSERT_NE(local, nullptr);
        ASSERT_FALSE(local->m_pTowerManager->GetOwnedTowers().empty());
        const CBaseTower *tower = local->m_pTowerManager->GetOwnedTowers().front();
        EXPECT_TRUE(tower->IsShowingRange());
        std::string why;
        CVec2 second;
        ASSERT_TRUE(driver.LocalBoardToScreen(CVec2(126.0f, 192.0f), second, why)) << why;
        const CVec2 placed = CGameScreen::BoardToScreen(match, tower->GetPosition());
        EXPECT_LT(std::abs(placed.x - second.x) + std::abs(placed.y - second.y), 8.0f)
            << "at " << placed.x << ", " << placed.y << ", not " << second.x << ", " << second.y;
        if (driver.HasGraphics())
        {
            EXPECT_FALSE(driver.SaveScreenshot("lobby_enter_game_upgrade_menu.png").empty());
        }
        driver.PressBackKey();
        EXPECT_TRUE(driver.RunUntil([&] { return driver.FindScreen("TowerUpgradeScreen") == nullptr; }, 60));
        driver.RunFrames(30);
        EXPECT_EQ(driver.FindScreen("ConfirmationScreen"), nullptr);
        EXPECT_EQ(match->GetState(), CBaseScreen::eState_Running);
        EXPECT_FALSE(tower->IsShowingRange());
        if (driver.HasGraphics())
        {
            EXPECT_FALSE(driver.SaveScreenshot("lobby_enter_game_upgrade_menu_closed.png").empty());
        }
    }
}
