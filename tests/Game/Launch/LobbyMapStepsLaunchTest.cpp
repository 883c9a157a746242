#include "LobbyLaunch.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule_MapSelect.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreenData.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

namespace LobbyMapStepsLaunchDetail
{
constexpr int kMapStepsMenuFrames = 100000;
constexpr int kMapStepsFrames = 1200;

// The app's room list becomes two rooms without a live opponent: room 0 lets the host choose the map, room 1
// is a medallion room (entry 10, prize 20) whose map is rolled, room 2 a medallion room whose host chooses.
void UseMapStepRooms(CGameSystemPointers *bundle)
{
    json_spirit::mValue rooms;
    ASSERT_TRUE(json_spirit::read(R"([
        {"name": "Choose", "entryCost": 0, "payout": 0, "enabled": true, "hidden": false, "RuleSet": "Default",
         "ImageIndex": 0, "AdditionalRules": {"LobbyRules": {"CanChooseMap": true, "HasLiveOpponent": false}}},
        {"name": "Arena", "entryCost": 10, "payout": 20, "enabled": true, "hidden": false, "RuleSet": "Default",
         "ImageIndex": 1, "AdditionalRules": {"LobbyRules": {"CanChooseMap": false, "HasLiveOpponent": false}}},
        {"name": "ArenaChoose", "entryCost": 10, "payout": 20, "enabled": true, "hidden": false, "RuleSet": "Default",
         "ImageIndex": 0, "AdditionalRules": {"LobbyRules": {"CanChooseMap": true, "HasLiveOpponent": false}}}])",
                                  rooms));
    ASSERT_TRUE(bundle->m_pRoomList->RebuildCache(rooms.get_array(), true));
}

CLobbyScreen *OpenMapStepLobby(CUIDriver &driver, std::int32_t roomIndex)
{
    SLobbyScreenData data;
    data.gameMode = 0;
    data.roomIndex = roomIndex;
    data.mapName = "Meadow";
    data.opponentIndex = 1; // the local player hosts
    data.players[0].stats.Name = "Local";
    data.players[1].stats.Name = "Rival";
    return LobbyLaunch::OpenLobby(driver, data);
}

bool RunsKind(const CLobbyScreen *lobby, eLobbyModuleKind kind)
{
    return lobby->GetModule() != nullptr && lobby->GetModule()->GetKind() == kind &&
           lobby->GetModule()->GetStatus() == eLobbyModuleStatus_Active;
}
} // namespace LobbyMapStepsLaunchDetail

using namespace LobbyMapStepsLaunchDetail;

TEST(LobbyMapStepsLaunch, TheHostStepsThroughTheMapsWithTheArrowsAndConfirms)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kMapStepsMenuFrames) &&
                driver.RunUntilMenuSettled(kMapStepsMenuFrames));
    UseMapStepRooms(driver.GetGame().GetSystemPointers());
    CLobbyScreen *lobby = OpenMapStepLobby(driver, 0);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return RunsKind(lobby, eLobbyModuleKind_MapSelect); }, kMapStepsFrames));
    EXPECT_EQ(driver.ReadText("LobbyScreen", "Info"), CLobbyModule_MapSelect::kHostText);
    driver.RunFrames(30);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_map_select.png").empty());
    }
    const std::string first = lobby->GetLobbyData()->mapName;
    ASSERT_TRUE(driver.Tap("LobbyScreen", "NextMap"));
    driver.RunFrames(2);
    const std::string second = lobby->GetLobbyData()->mapName;
    EXPECT_NE(second, first);
    EXPECT_EQ(driver.ReadText("LobbyScreen", "MapName"), second == "Harbour" ? "Harbour Docks" : "Meadow Loop");
    ASSERT_TRUE(driver.Tap("LobbyScreen", "PrevMap"));
    driver.RunFrames(2);
    EXPECT_EQ(lobby->GetLobbyData()->mapName, first);
    ASSERT_TRUE(driver.Tap("LobbyScreen", "Confirm"));
    ASSERT_TRUE(driver.RunUntil([&] { return !lobby->GetLobbyData()->awaitingHostOptions; }, kMapStepsFrames));
    ASSERT_TRUE(driver.RunUntil(
        [&] { return lobby->GetModule() == nullptr || lobby->GetModule()->GetKind() != eLobbyModuleKind_MapSelect; },
        kMapStepsFrames));
}

TEST(LobbyMapStepsLaunch, AMedallionRoomShowsTheCupThenRollsTheMap)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kMapStepsMenuFrames) &&
                driver.RunUntilMenuSettled(kMapStepsMenuFrames));
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    UseMapStepRooms(bundle);
    bundle->m_pProfile->m_levels.Medallions = 100;
    CLobbyScreen *lobby = OpenMapStepLobby(driver, 1);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return RunsKind(lobby, eLobbyModuleKind_PayIn); }, kMapStepsFrames));
    driver.RunFrames(20);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_pay_in.png").empty());
    }
    ASSERT_TRUE(driver.RunUntil([&] { return RunsKind(lobby, eLobbyModuleKind_MapRandomise); }, kMapStepsFrames));
    driver.RunFrames(20);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_map_roll.png").empty());
    }
    ASSERT_TRUE(driver.RunUntil(
        [&] { return lobby->GetModule() == nullptr || lobby->GetModule()->GetKind() != eLobbyModuleKind_MapRandomise; },
        kMapStepsFrames));
    const std::string rolled = lobby->GetLobbyData()->mapName;
    EXPECT_TRUE(rolled == "Meadow" || rolled == "Harbour") << rolled;
    EXPECT_EQ(lobby->GetLobbyData()->shownMaps.count(rolled), 1u);
}

TEST(LobbyMapStepsLaunch, QuittingAMedallionRoomShowsThePrizeGoingToTheOpponentThenLeaves)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kMapStepsMenuFrames) &&
                driver.RunUntilMenuSettled(kMapStepsMenuFrames));
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    UseMapStepRooms(bundle);
    bundle->m_pProfile->m_levels.Medallions = 100;
    CLobbyScreen *lobby = OpenMapStepLobby(driver, 2);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return RunsKind(lobby, eLobbyModuleKind_MapSelect); }, kMapStepsFrames));
    ASSERT_TRUE(driver.Tap("LobbyScreen", "Quit"));
    ASSERT_TRUE(driver.RunUntilScreenRunning("ConfirmationScreen", kMapStepsFrames));
    driver.RunFrames(40);
    ASSERT_TRUE(driver.Tap("ConfirmationScreen", "ConfirmYes_Quit"));
    ASSERT_TRUE(driver.RunUntil([&] { return RunsKind(lobby, eLobbyModuleKind_PayOut); }, kMapStepsFrames));
    EXPECT_EQ(lobby->GetLobbyData()->winnerIndex, 1);
    EXPECT_NE(driver.ReadText("LobbyScreen", "Info").find("Your opponent wins the 20 Medallion prize"), std::string::npos)
        << driver.ReadText("LobbyScreen", "Info");
    driver.RunFrames(20);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_pay_out.png").empty());
    }
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("LobbyScreen") == nullptr; }, kMapStepsFrames));
    EXPECT_NE(driver.FindScreen("MainMenuScreen"), nullptr);
}
