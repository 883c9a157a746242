#include "Support/UI/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreenData.h"
#include "Game/Screens/MainMenuScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"

#include <gtest/gtest.h>

namespace LobbyScreenLaunchDetail
{
constexpr int kLobbyScreenMenuFrames = 100000;
constexpr int kLobbyScreenFrames = 1200;

CLobbyScreen *OpenLobby(CUIDriver &driver, const SLobbyScreenData &data)
{
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    CZorbsBaseScreen *screen = GetScreenForParadigm("LobbyScreen", GetDeviceUserInterfaceParadigm(), bundle);
    auto *lobby = dynamic_cast<CLobbyScreen *>(screen);
    if (lobby == nullptr)
    {
        delete screen;
        return nullptr;
    }
    bundle->m_pScreenManager->AddScreen(lobby, const_cast<SLobbyScreenData *>(&data), 0, 0.0f);
    return lobby;
}
} // namespace LobbyScreenLaunchDetail

using namespace LobbyScreenLaunchDetail;

TEST(LobbyScreenLaunch, WaitingForTheOpponentOffersQuitAfterFiveSecondsAndQuitLeaves)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kLobbyScreenMenuFrames));
    SLobbyScreenData data;
    data.gameMode = 0;
    data.roomIndex = -1;
    data.mapName = "Meadow";
    data.opponentIndex = 0;
    data.players[0].stats.Name = "Rival";
    data.players[1].stats.Name = "Local";
    CLobbyScreen *lobby = OpenLobby(driver, data);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntilScreenRunning("LobbyScreen", kLobbyScreenFrames));
    ASSERT_TRUE(driver.RunUntil(
        [&] { return lobby->GetModule() != nullptr && lobby->GetModule()->GetKind() == eLobbyModuleKind_WaitForOpponent; },
        kLobbyScreenFrames));
    EXPECT_EQ(driver.ReadText("LobbyScreen", "MapName"), "Meadow");
    EXPECT_EQ(driver.ReadText("LobbyScreen", "PlayerStatus_0"), "Rival");
    EXPECT_EQ(driver.ReadText("LobbyScreen", "Title"), "ASSAULT");

    // Five seconds of frames: then Quit has slid in with the waiting text.
    ASSERT_TRUE(driver.RunUntil(
        [&] { return driver.ReadText("LobbyScreen", "Info") == "Waiting for opponent to connect..."; }, 5 * 60 + 30));
    driver.RunFrames(40);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_screen_waiting.png").empty());
    }
    ASSERT_TRUE(driver.Tap("LobbyScreen", "Quit"));
    // The flashing Quit acts only once its flash has ended.
    ASSERT_NE(lobby->GetPendingButton(), nullptr);
    EXPECT_EQ(driver.FindScreen("ConfirmationScreen"), nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return lobby->GetPendingButton() == nullptr; }, kLobbyScreenFrames));
    ASSERT_TRUE(driver.RunUntilScreenRunning("ConfirmationScreen", kLobbyScreenFrames));
    driver.RunFrames(40);
    ASSERT_TRUE(driver.Tap("ConfirmationScreen", "ConfirmYes_Quit"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("LobbyScreen") == nullptr; }, kLobbyScreenFrames));
    // A public Assault lobby sends the open menu back to the mode's rooms.
    auto *menu = dynamic_cast<CMainMenuScreen *>(driver.FindScreen("MainMenuScreen"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetRequestedState(), 11);
    EXPECT_EQ(menu->GetNextSubScreen(), "AssaultMode");
}

TEST(LobbyScreenLaunch, AnOpponentWhoLeftGivesTheDisconnectAlertWhoseOkLeaves)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kLobbyScreenMenuFrames));
    SLobbyScreenData data;
    data.roomIndex = -1;
    data.mapName = "Meadow";
    data.players[0].stats.Name = "Rival";
    CLobbyScreen *lobby = OpenLobby(driver, data);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntil(
        [&] { return lobby->GetModule() != nullptr && lobby->GetModule()->GetKind() == eLobbyModuleKind_WaitForOpponent; },
        kLobbyScreenFrames));
    // The relay reports the waited-for opponent gone.
    const SNetworkEventData gone(eNET_OpponentDisconnectGone);
    driver.GetGame().GetSystemPointers()->m_pEventManager->SendEvent(
        new CGameNetworkEvent<eNET_OpponentDisconnectGone>(&gone));
    ASSERT_TRUE(driver.RunUntilScreenRunning("AlertScreen", kLobbyScreenFrames));
    EXPECT_TRUE(lobby->IsLobbyEnding());
    driver.RunFrames(40);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_screen_opponent_left.png").empty());
    }
    ASSERT_TRUE(driver.Tap("AlertScreen", "AlertOk_DC"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("LobbyScreen") == nullptr; }, kLobbyScreenFrames));
    EXPECT_NE(driver.FindScreen("MainMenuScreen"), nullptr);
}
