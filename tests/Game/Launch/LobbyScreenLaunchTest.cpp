/*
 * Drives the lobby screen in a running game, from its first step to the point where the player
 * leaves it or the match begins, and checks it through what the screens show and what the lobby's
 * current module reports. A case reaches the lobby either by walking there from the idle menu
 * through a room's card, or by adding a lobby screen built from hand-filled data. Everything
 * happens over frames, so a case acts, then runs frames until a condition holds or a frame limit
 * is reached, and only then reads the result. Fatal checks guard the steps that later lines depend
 * on, such as a null lobby or an absent screen.
 */
#include "Game/Launch/MenuTaps.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyEnterGame.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/MainMenuScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace LobbyScreenLaunchDetail
{
// Both are upper limits, not delays: a wait ends as soon as its condition holds. At the 60 frames
// a second used below, 1200 frames are 20 seconds of game time. Start-up to the settled menu gets
// the far larger limit.
constexpr int kLobbyScreenMenuFrames = 100000;
constexpr int kLobbyScreenFrames = 1200;

// Two free Assault rooms, whose opponents play live over the match's relay: the mode's button shows them.
const char *const kLiveOpponentRooms = R"([{"name": "LiveRoom", "gameMode": "Assault", "entryCost": 0,
    "payout": 0, "enabled": true, "hidden": false, "RuleSet": "Default", "ImageIndex": 0, "Order": 1,
    "AdditionalRules": {"LobbyRules": {"HasLiveOpponent": true}}}, {"name": "LiveRoomToo", "gameMode": "Assault",
    "entryCost": 0, "payout": 0, "enabled": true, "hidden": false, "RuleSet": "Default", "ImageIndex": 0,
    "Order": 2, "AdditionalRules": {"LobbyRules": {"HasLiveOpponent": true}}}])";

// The first live room's lobby, walked to from the idle menu through its card, for the guest of the opponent the search found (its host,
// player 0). Null when a step did not come.
CLobbyScreen *WalkToLiveLobby(StartUpRunDetail::SIdleMenu &idle, CLoopbackRelay &relay)
{
    // Being the guest puts the opponent in seat 0, which is why the first case expects
    // opponentIndex 0 and finds the rival's name in PlayerStatus_0.
    MenuTaps::SFoundMatch found;
    found.matchId = "LIVELOBBY1";
    found.host = false;
    return MenuTaps::WalkToLiveLobby(idle, relay, "AssaultMode", kLiveOpponentRooms, "LiveRoom", found);
}

// Opened directly (the private host's and the analytics cases): see their comments.
CLobbyScreen *OpenLobby(CUIDriver &driver, const SLobbyScreenData &data)
{
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    CZorbsBaseScreen *screen = GetScreenForParadigm("LobbyScreen", GetDeviceUserInterfaceParadigm(), bundle);
    // The cast gives null both when no screen was made and when it is of another type. Deleting a
    // null pointer does nothing, so one branch covers both.
    auto *lobby = dynamic_cast<CLobbyScreen *>(screen);
    if (lobby == nullptr)
    {
        // The screen has not been added to the screen manager yet, so it is still this function's
        // to free.
        delete screen;
        return nullptr;
    }
    bundle->m_pScreenManager->AddScreen(lobby, const_cast<SLobbyScreenData *>(&data), 0, 0.0f);
    return lobby;
}

// Looks at the module's kind only, not its status, so the wait can end before that module is
// active. A caller that reads what the module sets up has to wait for the status as well, as the
// private host's case does. The module is tested for null in every frame because the lobby may not
// have one yet.
bool RunUntilWaiting(CUIDriver &driver, CLobbyScreen *lobby)
{
    return driver.RunUntil(
        [&]
        { return lobby->GetModule() != nullptr && lobby->GetModule()->GetKind() == eLobbyModuleKind_WaitForOpponent; },
        kLobbyScreenFrames);
}

// The relay reports the waited-for opponent gone.
void PostOpponentGone(CUIDriver &driver)
{
    const SNetworkEventData gone(eNET_OpponentDisconnectGone);
    driver.GetGame().GetSystemPointers()->m_pEventManager->SendEvent(
        new CGameNetworkEvent<eNET_OpponentDisconnectGone>(&gone));
}
} // namespace LobbyScreenLaunchDetail

using namespace LobbyScreenLaunchDetail;

TEST(LobbyScreenLaunch, WaitingForTheOpponentOffersQuitAfterFiveSecondsAndQuitLeaves)
{
    StartUpRunDetail::SIdleMenu idle;
    // The driver belongs to idle.run, so this reference is good only as long as idle lives. Reach
    // has to succeed before the walk to the lobby can start.
    CUIDriver &driver = *idle.run.driver;
    ASSERT_NE(idle.Reach(), nullptr);
    CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::Pair);
    CLobbyScreen *lobby = WalkToLiveLobby(idle, relay);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(driver.RunUntilScreenRunning("LobbyScreen", kLobbyScreenFrames));
    ASSERT_TRUE(RunUntilWaiting(driver, lobby));
    EXPECT_EQ(driver.ReadText("LobbyScreen", "MapName"), "Meadow");
    // The found match's opponent, its host.
    EXPECT_EQ(driver.ReadText("LobbyScreen", "PlayerStatus_0"), "Rival");
    EXPECT_EQ(lobby->GetLobbyData()->opponentIndex, 0);
    // A room's lobby is titled with its rule set's lobby name.
    EXPECT_EQ(driver.ReadText("LobbyScreen", "Title"), "STANDARD");
    EXPECT_EQ(lobby->GetLobbyData()->lobbyState, eLobbyState_WaitForOpponent) << "each step's state is recorded";
    // A track change may still be pending when the lobby starts waiting, so the pending track
    // counts first and the current one only if none is pending.
    EXPECT_EQ(C_GameMusicManager::GetInstance()->GetPendingTrack().empty()
                  ? C_GameMusicManager::GetInstance()->GetCurrentTrack()
                  : C_GameMusicManager::GetInstance()->GetPendingTrack(),
              "musicTowerSelect.mp3");

    // Five seconds of frames: then Quit has slid in with the waiting text.
    ASSERT_TRUE(driver.RunUntil(
        [&] { return driver.ReadText("LobbyScreen", "Info") == "Waiting for opponent to connect..."; }, 5 * 60 + 30));
    // The wait above allows 330 frames: five seconds at 60 frames each, plus half a second of
    // slack. These 40 more let the slide go on before the picture and the tap.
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
    EXPECT_EQ(driver.ReadText("ConfirmationScreen", "message"), "Are you sure you want to quit the lobby?")
        << "the English text when the language file has none";
    driver.RunFrames(40);
    ASSERT_TRUE(driver.Tap("ConfirmationScreen", "ConfirmYes_Quit"));
    // The lobby pointer must not be used after this wait, since the screen it points to has been
    // removed.
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("LobbyScreen") == nullptr; }, kLobbyScreenFrames));
    // A public Assault lobby sends the open menu back to the mode's rooms.
    auto *menu = dynamic_cast<CMainMenuScreen *>(driver.FindScreen("MainMenuScreen"));
    ASSERT_NE(menu, nullptr);
    // The history is searched instead of the current state, because the menu may already have
    // moved on from eSwitchToPending by the time it is read.
    const std::vector<CMainMenuScreen::eState> &states = menu->GetStateHistory();
    EXPECT_NE(std::find(states.begin(), states.end(), CMainMenuScreen::eSwitchToPending), states.end());
    // The menu acts on the mode's button: its rooms (or, with one free room, its matchmaking) open.
    EXPECT_TRUE(driver.RunUntil(
        [&] {
            return driver.FindScreen("RoomSelectScreen") != nullptr ||
                   driver.FindScreen("VeLOMatchmakingScreen") != nullptr;
        },
        kLobbyScreenFrames));
}

TEST(LobbyScreenLaunch, AnOpponentWhoLeftGivesTheDisconnectAlertWhoseOkLeaves)
{
    StartUpRunDetail::SIdleMenu idle;
    CUIDriver &driver = *idle.run.driver;
    ASSERT_NE(idle.Reach(), nullptr);
    CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::Pair);
    CLobbyScreen *lobby = WalkToLiveLobby(idle, relay);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(RunUntilWaiting(driver, lobby));
    PostOpponentGone(driver);
    ASSERT_TRUE(driver.RunUntilScreenRunning("AlertScreen", kLobbyScreenFrames));
    // The lobby counts as ending while the alert is still up, before OK is tapped.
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

TEST(LobbyScreenLaunch, APrivateHostSeesTheCodePanelCopiesTheCodeAndInvites)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kLobbyScreenMenuFrames) &&
                driver.RunUntilMenuSettled(kLobbyScreenMenuFrames));
    // Opened directly: the match the local servers create for a host reaches its lobby too unreliably here.
    SLobbyScreenData data;
    data.roomIndex = -1;
    data.mapName = "Meadow";
    data.isPrivate = true;
    // The host sits in seat 0 here, the reverse of the guest's cases, so the opponent is player 1.
    // The card checks below rest on this: card 0 is shown and card 1 gives way to the code panel.
    data.opponentIndex = 1;
    data.opponentConnected = false; // as the private host's builder leaves it
    // The id and the name differ on purpose: with equal strings, the check of the Code text could
    // not tell which of the two is displayed.
    data.matchData.matchId = "M-7781";
    data.matchData.matchName = "QZX42";
    data.players[0].stats.Name = "Host";
    CLobbyScreen *lobby = OpenLobby(driver, data);
    ASSERT_NE(lobby, nullptr);
    // The kind alone is not enough here, since the panel and the cards are read right afterwards:
    // the module must also be active.
    ASSERT_TRUE(driver.RunUntil(
        [&]
        {
            return lobby->GetModule() != nullptr && lobby->GetModule()->GetKind() == eLobbyModuleKind_WaitForOpponent &&
                   lobby->GetModule()->GetStatus() == eLobbyModuleStatus_Active;
        },
        kLobbyScreenFrames));
    driver.RunFrames(10);
    EXPECT_EQ(driver.ReadText("LobbyScreen", "Code"), "QZX42") << "the battle code, not the match id";
    const SLobbyModuleData &modules = lobby->GetModule()->GetData();
    // A fatal check comes before each pointer is used, so a missing panel or card ends the case
    // instead of crashing it in IsShown.
    ASSERT_NE(modules.codePanel, nullptr);
    EXPECT_TRUE(modules.codePanel->IsShown());
    ASSERT_NE(modules.playerCards[1], nullptr);
    EXPECT_FALSE(modules.playerCards[1]->IsShown()) << "the panel stands in the guest's card";
    ASSERT_NE(modules.playerCards[0], nullptr);
    EXPECT_TRUE(modules.playerCards[0]->IsShown());
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_screen_private_host.png").empty());
    }
    // Emptied first, so that a code left over from earlier cannot make the check below pass
    // without the tap having copied anything.
    CUIDriver::SetClipboardText("");
    ASSERT_TRUE(driver.Tap("LobbyScreen", "CopyCodeToClipboard"));
    driver.RunFrames(2);
    EXPECT_EQ(CUIDriver::GetClipboardText(), "QZX42");
    ASSERT_TRUE(driver.Tap("LobbyScreen", "Invite"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("PrivateGameInviteScreen") != nullptr; }, 60));

    // The invite screen's choice: the manager invites the player's ids, and the host is told by name.
    lobby->InvitePlayer("Friend-1", "Pal", {"Friend-1-alt"});
    ASSERT_TRUE(driver.RunUntilScreenRunning("AlertScreen", kLobbyScreenFrames));
    EXPECT_EQ(driver.ReadText("AlertScreen", "title"), "INVITED");
    EXPECT_EQ(driver.ReadText("AlertScreen", "message"), "Pal has been invited to your game.");
}

TEST(LobbyScreenLaunch, AnOpponentWhoLeftIsReportedToAnalyticsOnce)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kLobbyScreenMenuFrames) &&
                driver.RunUntilMenuSettled(kLobbyScreenMenuFrames));
    std::vector<std::string> reasons;
    QFAnalytics::Instance()->SetEventSink(
        [&](const AnalyticsEventBuilder &event, bool, int group, unsigned)
        {
            // The sink is handed other events too, so anything but the lobby's disconnect report
            // is passed over.
            if (event.GetName() != "lobbyDisconnect")
                return;
            EXPECT_EQ(group, QFAnalytics::kAlwaysSendGroup);
            // A fatal check inside a lambda returns from the lambda only, not from the test. The
            // reason is then not recorded, so the comparison at the end fails as well.
            ASSERT_EQ(event.GetValues().size(), 2u);
            EXPECT_EQ(event.GetValues()[0].first, "avg_latency");
            // Of the latency only the key is checked, as its value can vary from run to run. The
            // second pair's value is the reason that gets collected.
            reasons.push_back(event.GetValues()[1].second);
        });
    // Opened directly: the opponent counts as connected only once it joined the relay; no second client joins it.
    SLobbyScreenData data;
    data.roomIndex = -1;
    data.players[0].stats.Name = "Rival";
    CLobbyScreen *lobby = OpenLobby(driver, data);
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(RunUntilWaiting(driver, lobby));
    PostOpponentGone(driver);
    ASSERT_TRUE(driver.RunUntilScreenRunning("AlertScreen", kLobbyScreenFrames));
    // Half a second more gives a repeated report time to arrive. The final comparison wants
    // exactly one entry, so a second report would fail it just as a missing one would.
    driver.RunFrames(30);
    QFAnalytics::Instance()->SetEventSink(nullptr);
    EXPECT_EQ(reasons, std::vector<std::string>{"OpponentDisconnected"});
}

// A new player's room (its type "NewPlayerGame", no live opponent) runs its lobby to the match against the
// recorded opponent, whose first tower stands 1.5 s into the match as in its recording.
TEST(LobbyScreenLaunch, ANewPlayersRoomEndsInTheMatchAgainstTheRecordedOpponent)
{
    StartUpRunDetail::SIdleMenu idle;
    CUIDriver &driver = *idle.run.driver;
    ASSERT_NE(idle.Reach(), nullptr);
    MenuTaps::SFoundMatch found;
    found.matchId = "NEWPLAYER1";
    CLobbyScreen *lobby = MenuTaps::WalkToLobby(idle, "AssaultMode", R"([{"name": "NewPlayerRoom", "gameMode":
        "Assault", "entryCost": 0, "payout": 0, "enabled": true, "hidden": false, "RuleSet": "Default",
        "ImageIndex": 0, "Order": 1, "roomTypes": ["NewPlayerGame"], "AdditionalRules": {"LobbyRules":
        {"HasLiveOpponent": false}, "Rules": {"GhostModeGame": true}}}])",
                                                "NewPlayerRoom", found);
    ASSERT_NE(lobby, nullptr);
    std::vector<eLobbyModuleKind> kinds;
    // Each step the lobby runs, recorded until the match screen is there.
    const auto stepsUntilTheMatch = [&]
    {
        if (driver.FindScreen("GameScreen") != nullptr)
            return true;
        // The lobby can be gone before the match screen appears, so the pointer is followed only
        // while the screen is still found.
        if (driver.FindScreen("LobbyScreen") != nullptr && lobby->GetModule() != nullptr)
        {
            const eLobbyModuleKind kind = lobby->GetModule()->GetKind();
            // Consecutive frames with the same kind become one entry, while a kind that returns
            // later is listed again: A, A, B, B, A is recorded as A, B, A.
            if (kinds.empty() || kinds.back() != kind)
                kinds.push_back(kind);
        }
        return false;
    };
    // The whole lobby runs within this one wait, hence 20 times the usual limit: 24000 frames, or
    // 400 seconds at 60 a second.
    ASSERT_TRUE(driver.RunUntil(stepsUntilTheMatch, 20 * kLobbyScreenFrames));
    // Reading front or back of an empty vector is undefined, so this check has to be fatal.
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), eLobbyModuleKind_Setup);
    EXPECT_EQ(kinds.back(), eLobbyModuleKind_BackOut) << "the lobby slid away before the match";
    ASSERT_TRUE(driver.RunUntilScreenRunning("GameScreen", kLobbyScreenFrames));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }, kLobbyScreenFrames));
    auto *match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    ASSERT_NE(match, nullptr);
    // The match is expected to carry the fixed id for new players' games, not the id set in found
    // above.
    EXPECT_EQ(match->GetPacket().matchData.matchId, kNewPlayerGameMatchId);
    EXPECT_EQ(match->GetPacket().gameType, 99);
    // Player 1 has its own set of system pointers, so the tower looked up below is the opponent's
    // and not the local player's.
    CGameSystemPointers *opponent = match->GetBundle(1);
    ASSERT_NE(opponent, nullptr);
    // At 60 frames a second the recorded tower is due about 90 frames into the match, well inside
    // the limit of 1200.
    EXPECT_TRUE(driver.RunUntil([&] { return opponent->m_pTowerManager->GetTowerByID(1) != nullptr; },
                                kLobbyScreenFrames));
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_new_player_room.png").empty());
    }
}
