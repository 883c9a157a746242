#include "platform/desktop/UIDriver.h"

#include "Game/Factories/LobbyRules.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyEnterGame.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreenData.h"
#include "Game/ZorbsXR9Game.h"

#include <gtest/gtest.h>

namespace LobbyEnterGameLaunchDetail
{
constexpr int kLobbyMenuFrames = 100000;
constexpr int kLobbyOpenFrames = 600;
} // namespace LobbyEnterGameLaunchDetail

using namespace LobbyEnterGameLaunchDetail;

// An ordinary room and a new player's room, whose match is played against the shipped recording.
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
            ASSERT_TRUE(EnterLobbyGame(bundle, lobby, room, 0, &rules, nullptr));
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
    }
}
