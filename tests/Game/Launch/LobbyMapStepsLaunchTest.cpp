/*
 * Drives the lobby's map steps by running the launched game frame by frame and tapping its widgets
 * by name. Each test reaches the idle menu, walks to a lobby of one of the rooms defined here,
 * then waits for lobby modules to become active in the order the game should run them. Results are
 * read from the screen's texts and from the shared lobby data. Medallion tests set the profile's
 * balance between reaching the menu and walking to the room.
 */
#include "LobbyLaunch.h"
#include "Game/Launch/MenuTaps.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_MapSelect.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"

#include <gtest/gtest.h>

namespace LobbyMapStepsLaunchDetail
{
// Upper limit for each wait, not a delay: a wait that uses it up fails its assertion.
constexpr int kMapStepsFrames = 1200;

// Three Assault rooms without a live opponent: "Choose" lets the host choose the map, "Arena" is a medallion room
// (entry 10, prize 20) whose map is rolled, "ArenaChoose" a medallion room whose host chooses.
const char *const kMapStepRooms = R"([
    {"name": "Choose", "gameMode": "Assault", "entryCost": 0, "payout": 0, "enabled": true, "hidden": false,
     "RuleSet": "Default", "ImageIndex": 0, "Order": 1,
     "AdditionalRules": {"LobbyRules": {"CanChooseMap": true, "HasLiveOpponent": false}}},
    {"name": "Arena", "gameMode": "Assault", "entryCost": 10, "payout": 20, "enabled": true, "hidden": false,
     "RuleSet": "Default", "ImageIndex": 1, "Order": 2,
     "AdditionalRules": {"LobbyRules": {"CanChooseMap": false, "HasLiveOpponent": false}}},
    {"name": "ArenaChoose", "gameMode": "Assault", "entryCost": 10, "payout": 20, "enabled": true, "hidden": false,
     "RuleSet": "Default", "ImageIndex": 0, "Order": 3,
     "AdditionalRules": {"LobbyRules": {"CanChooseMap": true, "HasLiveOpponent": false}}}])";

// The room's lobby, walked to from the idle menu through the Assault rooms; the local player hosts.
CLobbyScreen *WalkToMapStepLobby(StartUpRunDetail::SIdleMenu &idle, const std::string &room)
{
    return MenuTaps::WalkToLobby(idle, "AssaultMode", kMapStepRooms, room);
}

// The null check must come first, since the lobby can be without a module. Requiring the active
// status as well keeps a test from acting on a step that exists but is not running yet.
bool RunsKind(const CLobbyScreen *lobby, eLobbyModuleKind kind)
{
    return lobby->GetModule() != nullptr && lobby->GetModule()->GetKind() == kind &&
           lobby->GetModule()->GetStatus() == eLobbyModuleStatus_Active;
}
} // namespace LobbyMapStepsLaunchDetail

using namespace LobbyMapStepsLaunchDetail;

TEST(LobbyMapStepsLaunch, TheHostStepsThroughTheMapsWithTheArrowsAndConfirms)
{
    StartUpRunDetail::SIdleMenu idle;
    CUIDriver &driver = *idle.run.driver;
    ASSERT_NE(idle.Reach(), nullptr);
    CLobbyScreen *lobby = WalkToMapStepLobby(idle, "Choose");
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return RunsKind(lobby, eLobbyModuleKind_MapSelect); }, kMapStepsFrames));
    EXPECT_EQ(driver.ReadText("LobbyScreen", "Info"), CLobbyModule_MapSelect::kHostText);
    driver.RunFrames(30);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_map_select.png").empty());
    }
    // Copied by value: a reference would follow the lobby data when the arrow changes the map, and
    // the comparisons below would prove nothing.
    const std::string first = lobby->GetLobbyData()->mapName;
    ASSERT_TRUE(driver.Tap("LobbyScreen", "NextMap"));
    driver.RunFrames(2);
    const std::string second = lobby->GetLobbyData()->mapName;
    EXPECT_NE(second, first);
    // The data holds the map's key while the label shows its display name. Stepping from "Meadow"
    // gives "Harbour", so the label must read "Harbour Docks"; the starting map is not assumed.
    EXPECT_EQ(driver.ReadText("LobbyScreen", "MapName"), second == "Harbour" ? "Harbour Docks" : "Meadow Loop");
    ASSERT_TRUE(driver.Tap("LobbyScreen", "PrevMap"));
    driver.RunFrames(2);
    EXPECT_EQ(lobby->GetLobbyData()->mapName, first);
    ASSERT_TRUE(driver.Tap("LobbyScreen", "Confirm"));
    ASSERT_TRUE(driver.RunUntil([&] { return !lobby->GetLobbyData()->awaitingHostOptions; }, kMapStepsFrames));
    // The step counts as left when no module remains or another kind has replaced it, so null is
    // tested before the kind is read.
    ASSERT_TRUE(driver.RunUntil(
        [&] { return lobby->GetModule() == nullptr || lobby->GetModule()->GetKind() != eLobbyModuleKind_MapSelect; },
        kMapStepsFrames));
}

TEST(LobbyMapStepsLaunch, AMedallionRoomShowsTheCupThenRollsTheMap)
{
    StartUpRunDetail::SIdleMenu idle;
    CUIDriver &driver = *idle.run.driver;
    ASSERT_NE(idle.Reach(), nullptr);
    // Set only once the menu is reached, because the saved profile is read on the way there and
    // would overwrite it. 100 covers the entry of 10.
    driver.GetGame().GetSystemPointers()->m_pProfile->m_levels.Medallions = 100;
    CLobbyScreen *lobby = WalkToMapStepLobby(idle, "Arena");
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return RunsKind(lobby, eLobbyModuleKind_PayIn); }, kMapStepsFrames));
    driver.RunFrames(20);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_pay_in.png").empty());
    }
    // Waited for after the pay-in step, which fixes the order of the two.
    ASSERT_TRUE(driver.RunUntil([&] { return RunsKind(lobby, eLobbyModuleKind_MapRandomise); }, kMapStepsFrames));
    driver.RunFrames(20);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_map_roll.png").empty());
    }
    // The map name is read only after the roll has ended, when the result is settled.
    ASSERT_TRUE(driver.RunUntil(
        [&] { return lobby->GetModule() == nullptr || lobby->GetModule()->GetKind() != eLobbyModuleKind_MapRandomise; },
        kMapStepsFrames));
    const std::string rolled = lobby->GetLobbyData()->mapName;
    // The roll may land on either map, so both pass; a failure prints the name.
    EXPECT_TRUE(rolled == "Meadow" || rolled == "Harbour") << rolled;
    EXPECT_EQ(lobby->GetLobbyData()->shownMaps.count(rolled), 1u);
}

TEST(LobbyMapStepsLaunch, QuittingAMedallionRoomShowsThePrizeGoingToTheOpponentThenLeaves)
{
    StartUpRunDetail::SIdleMenu idle;
    CUIDriver &driver = *idle.run.driver;
    ASSERT_NE(idle.Reach(), nullptr);
    driver.GetGame().GetSystemPointers()->m_pProfile->m_levels.Medallions = 100;
    CLobbyScreen *lobby = WalkToMapStepLobby(idle, "ArenaChoose");
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return RunsKind(lobby, eLobbyModuleKind_MapSelect); }, kMapStepsFrames));
    ASSERT_TRUE(driver.Tap("LobbyScreen", "Quit"));
    ASSERT_TRUE(driver.RunUntilScreenRunning("ConfirmationScreen", kMapStepsFrames));
    // The confirmation screen can be running before its popup has finished opening, so frames pass
    // before the tap.
    driver.RunFrames(40);
    ASSERT_TRUE(driver.Tap("ConfirmationScreen", "ConfirmYes_Quit"));
    ASSERT_TRUE(driver.RunUntil([&] { return RunsKind(lobby, eLobbyModuleKind_PayOut); }, kMapStepsFrames));
    // The local player is index 0, so 1 means the opponent won by the quit.
    EXPECT_EQ(lobby->GetLobbyData()->winnerIndex, 1);
    // Only this part of the text is checked; its 20 is the room's payout.
    EXPECT_NE(driver.ReadText("LobbyScreen", "Info").find("Your opponent wins the 20 Medallion prize"), std::string::npos)
        << driver.ReadText("LobbyScreen", "Info");
    driver.RunFrames(20);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_pay_out.png").empty());
    }
    // Looked up by name rather than through the lobby pointer, whose screen goes away during this
    // wait.
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("LobbyScreen") == nullptr; }, kMapStepsFrames));
    EXPECT_NE(driver.FindScreen("MainMenuScreen"), nullptr);
}
