#include "Game/Launch/MenuTaps.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"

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
    StartUpRunDetail::SIdleMenu idle;
    CUIDriver &driver = *idle.run.driver;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::Pair);
    MenuTaps::SFoundMatch found;
    found.matchId = "TOMENU1";
    found.host = false;
    // Two Assault rooms: the mode's button shows them, and so does the new menu.
    CLobbyScreen *lobby = MenuTaps::WalkToLiveLobby(idle, relay, "AssaultMode", R"([{"name": "ToMenu", "gameMode":
        "Assault", "entryCost": 0, "payout": 0, "enabled": true, "hidden": false, "RuleSet": "Default",
        "ImageIndex": 0, "Order": 1, "AdditionalRules": {"LobbyRules": {"HasLiveOpponent": true}}},
        {"name": "ToMenuToo", "gameMode": "Assault", "entryCost": 0, "payout": 0, "enabled": true, "hidden": false,
        "RuleSet": "Default", "ImageIndex": 0, "Order": 2, "AdditionalRules": {"LobbyRules": {"HasLiveOpponent":
        true}}}])",
                                                    "ToMenu", found);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntil(
        [&] { return lobby->GetModule() != nullptr && lobby->GetModule()->GetKind() == eLobbyModuleKind_WaitForOpponent; },
        kLobbyToMenuStepFrames));
    // No menu under the lobby: leaving it opens a new one. No input closes the menu under a pre-match lobby.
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
