#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreenData.h"
#include "Game/Screens/MainMenuScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"

#include <gtest/gtest.h>

namespace LobbyToMenuLaunchDetail
{
constexpr int kLobbyToMenuFrames = 100000;
constexpr int kLobbyToMenuStepFrames = 1200;
}

using namespace LobbyToMenuLaunchDetail;

// A lobby with no menu under it goes back through the loading screen to a new menu, which opens the room selection and
// frees the record it was handed (the leak check of the sanitizer run sees a record left behind).
TEST(LobbyToMenuLaunch, ALobbyWithoutAMenuReturnsThroughTheLoadingScreenToANewMenu)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kLobbyToMenuFrames) &&
                driver.RunUntilMenuSettled(kLobbyToMenuFrames));
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    SLobbyScreenData data;
    data.roomIndex = -1;
    data.mapName = "Meadow";
    data.players[0].stats.Name = "Rival";
    CZorbsBaseScreen *screen = GetScreenForParadigm("LobbyScreen", GetDeviceUserInterfaceParadigm(), bundle);
    auto *lobby = dynamic_cast<CLobbyScreen *>(screen);
    ASSERT_NE(lobby, nullptr);
    bundle->m_pScreenManager->AddScreen(lobby, &data, 0, 0.0f);
    ASSERT_TRUE(driver.RunUntil(
        [&] { return lobby->GetModule() != nullptr && lobby->GetModule()->GetKind() == eLobbyModuleKind_WaitForOpponent; },
        kLobbyToMenuStepFrames));
    // No menu under the lobby: leaving it opens a new one.
    CBaseScreen::MarkForClose(driver.FindScreen("MainMenuScreen"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("MainMenuScreen") == nullptr; }, kLobbyToMenuStepFrames));

    const SNetworkEventData gone(eNET_OpponentDisconnectGone);
    bundle->m_pEventManager->SendEvent(new CGameNetworkEvent<eNET_OpponentDisconnectGone>(&gone));
    ASSERT_TRUE(driver.RunUntilScreenRunning("AlertScreen", kLobbyToMenuStepFrames));
    driver.RunFrames(40);
    ASSERT_TRUE(driver.Tap("AlertScreen", "AlertOk_DC"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("LoadingScreen") != nullptr; }, kLobbyToMenuStepFrames));

    // The loading screen closes the old menu and adds the new one.
    CMainMenuScreen *menu = nullptr;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            menu = dynamic_cast<CMainMenuScreen *>(driver.FindScreen("MainMenuScreen"));
            return menu != nullptr && driver.FindScreen("LoadingScreen") == nullptr;
        },
        kLobbyToMenuFrames));
    EXPECT_EQ(driver.FindScreen("LobbyScreen"), nullptr);
    EXPECT_TRUE(driver.RunUntil([&] { return menu->FindChildScreen("RoomSelectScreen") != nullptr; },
                                kLobbyToMenuStepFrames));
}
