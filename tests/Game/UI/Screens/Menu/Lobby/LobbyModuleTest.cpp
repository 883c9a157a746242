/*
 * Checks the behaviour that lobby modules share: how a requested state becomes a module, how a
 * lobby ends early, and how the opponent's presence and panel are handled. Each test fills a
 * fixture whose data record points at its own lobby, rules, room, network handler and fake screen,
 * then builds a module from that record. Calls on the module change the lobby and its next state,
 * and the fake screen and network handler record the effects. Map reports and the internet skip
 * flag live outside the fixture, so the tests that use them reset them.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"

#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "LobbyTestSupport.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lobby_module_test
{
using lobby_test::CFakeLobbyScreen;

// One lobby: its data, rules, room, network side and screen, wired into the module record.
struct SLobbyFixture
{
    SLobbyFixture() : lobby(&screenData, nullptr), rules(SLobbyRulesInfo{}), screen(lobby)
    {
        // The record holds addresses of this fixture's own members. Pass the fixture by reference,
        // because a copy would carry a record that still points into the source object.
        data.lobbyData = &lobby;
        data.lobbyRules = &rules;
        data.room = &room;
        data.netHandler = &net;
        data.lobbyScreen = &screen;
    }

    // The declaration order matters: lobby takes the address of screenData and screen is built
    // from lobby, so each must come after what it depends on.
    SLobbyScreenData screenData;
    SLobbyData lobby;
    CLobbyRules rules;
    RoomInfo room;
    CLobbyNetHandler net;
    CFakeLobbyScreen screen;
    SLobbyModuleData data;
};

// A module that runs: Active once entered.
class CActiveModule : public CLobbyModule
{
public:
    using CLobbyModule::CLobbyModule;
    void Enter() override { m_status = eLobbyModuleStatus_Active; }
    eLobbyModuleKind GetKind() const override { return eLobbyModuleKind_TowerSelect; }
};

// Fill in the fixture before calling this, since the module is built from fixture.data here. The
// next state starts as StartGame, so a test that still finds StartGame afterwards knows that
// nothing redirected the module.
std::unique_ptr<CActiveModule> EnteredModule(SLobbyFixture &fixture, eLobbyState state = eLobbyState_Loadout)
{
    auto module = std::make_unique<CActiveModule>(state, eLobbyState_StartGame, fixture.data);
    module->Enter();
    return module;
}
} // namespace lobby_module_test

using namespace lobby_module_test;

TEST(LobbyModuleResolution, RequestedStatesResolveToModulesAndNextStates)
{
    struct Case
    {
        const char *name;
        std::int32_t payout, entryCost;
        bool postMatch, allowRematch, canChooseMap;
        // Compared with regard to case: "Cards" leads to the deck editor, while "cards" ends up at
        // tower select.
        const char *loadoutType;
        bool ending;
        // Mode 5 with a map choice goes from the map straight to StartGame, where the mode 0 rows
        // go on to Loadout.
        std::int32_t gameMode;
        eLobbyState requested;
        eLobbyModuleKind kind;
        eLobbyState next;
    };
    // A stage that does not apply is passed over until one does. In the third row a payout of 50
    // is ignored because no match has been played, the rematch is skipped for the same reason, and
    // an entry cost of 0 skips the pay-in, so a request for PayOut gives MapSelect. The next state
    // belongs to the module that was chosen, hence Loadout. When the screen is ending, only the
    // payout counts: 50 gives PayOut and then Leave, 0 gives BackOut.
    const Case cases[] = {
        {"setup", 0, 0, false, false, false, "Towers", false, 0, eLobbyState_Setup, eLobbyModuleKind_Setup,
         eLobbyState_WaitForOpponent},
        {"wait", 0, 0, false, false, false, "Towers", false, 0, eLobbyState_WaitForOpponent,
         eLobbyModuleKind_WaitForOpponent, eLobbyState_PayOut},
        {"first lobby skips payout and rematch to the map", 50, 0, false, true, true, "Towers", false, 0,
         eLobbyState_PayOut, eLobbyModuleKind_MapSelect, eLobbyState_Loadout},
        {"first lobby with an entry cost pays in", 50, 20, false, true, false, "Towers", false, 0, eLobbyState_PayOut,
         eLobbyModuleKind_PayIn, eLobbyState_Map},
        {"post-match payout, then rematch", 50, 20, true, true, false, "Towers", false, 0, eLobbyState_PayOut,
         eLobbyModuleKind_PayOut, eLobbyState_Rematch},
        {"post-match without payout offers the rematch", 0, 20, true, true, false, "Towers", false, 0,
         eLobbyState_PayOut, eLobbyModuleKind_Rematch, eLobbyState_WaitForOpponent},
        {"post-match without rematch pays in", 0, 20, true, false, false, "Towers", false, 0, eLobbyState_Rematch,
         eLobbyModuleKind_PayIn, eLobbyState_Map},
        {"ending with a payout pays out, then leaves", 50, 0, false, false, false, "Towers", true, 0,
         eLobbyState_PayOut, eLobbyModuleKind_PayOut, eLobbyState_Leave},
        {"ending without a payout backs out", 0, 20, true, true, true, "Towers", true, 0, eLobbyState_PayOut,
         eLobbyModuleKind_BackOut, eLobbyState_None},
        {"random map", 0, 0, false, false, false, "Towers", false, 0, eLobbyState_Map, eLobbyModuleKind_MapRandomise,
         eLobbyState_Loadout},
        {"sandbox map choice starts the game", 0, 0, false, false, true, "Towers", false, 5, eLobbyState_Map,
         eLobbyModuleKind_MapSelect, eLobbyState_StartGame},
        {"Cards gives the deck", 0, 0, false, false, false, "Cards", false, 0, eLobbyState_Loadout,
         eLobbyModuleKind_EditDeck, eLobbyState_StartGame},
        {"cards gives tower select", 0, 0, false, false, false, "cards", false, 0, eLobbyState_Loadout,
         eLobbyModuleKind_TowerSelect, eLobbyState_StartGame},
        {"start game backs out", 0, 0, false, false, false, "Towers", false, 0, eLobbyState_StartGame,
         eLobbyModuleKind_BackOut, eLobbyState_None},
        {"leave backs out", 0, 0, false, false, false, "Towers", false, 0, eLobbyState_Leave, eLobbyModuleKind_BackOut,
         eLobbyState_None},
        {"reconnect returns to the interrupted state", 0, 0, false, false, false, "Towers", false, 0,
         eLobbyState_Reconnect, eLobbyModuleKind_Reconnect, eLobbyState_Loadout},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SLobbyFixture fixture;
        fixture.room.payout = c.payout;
        fixture.room.entryCost = c.entryCost;
        fixture.room.gameMode = c.gameMode;
        fixture.lobby.postMatch = c.postMatch;
        fixture.rules.m_values.allowRematch = c.allowRematch;
        fixture.rules.m_values.canChooseMap = c.canChooseMap;
        fixture.rules.m_values.loadoutType = c.loadoutType;
        fixture.screen.ending = c.ending;
        // Despite its name, this returns a module kind and not a state. It has to agree with the
        // kind that ConstructModule builds below.
        EXPECT_EQ(CLobbyModule::NextLobbyState(c.requested, &fixture.data), c.kind);
        // The first argument is the state being left. The reconnect row depends on it: it expects
        // Loadout back as its next state.
        const std::unique_ptr<CLobbyModule> module =
            CLobbyModule::ConstructModule(eLobbyState_Loadout, c.requested, &fixture.data);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->GetKind(), c.kind);
        // The module keeps the state that was asked for, even when skipped stages gave it another
        // kind, such as a MapSelect module under PayOut.
        EXPECT_EQ(module->GetLobbyState(), c.requested);
        EXPECT_EQ(module->GetNextLobbyState(), c.next);
        // A module reports Done before Enter has been called, so Done means finished only for a
        // module that was entered.
        EXPECT_EQ(module->GetStatus(), eLobbyModuleStatus_Done);
    }
}

TEST(LobbyModuleResolution, NoStateOrAnUnknownOneBuildsNothing)
{
    SLobbyFixture fixture;
    CLogCapture log;
    EXPECT_EQ(CLobbyModule::ConstructModule(eLobbyState_None, eLobbyState_None, &fixture.data), nullptr);
    // Asking for no state is a normal end and stays silent. This must be checked before the next
    // call, which does write the message.
    EXPECT_FALSE(log.Contains("No lobby module found"));
    EXPECT_EQ(CLobbyModule::ConstructModule(eLobbyState_None, static_cast<eLobbyState>(10), &fixture.data), nullptr);
    EXPECT_TRUE(log.Contains("No lobby module found for lobby state: 10"));
    // The requested state is a valid one here, so the null result comes from the kind number
    // alone. 11 and -1 try both sides of the range.
    EXPECT_EQ(CLobbyModule::BuildLobbyModule(11, eLobbyState_None, eLobbyState_Setup, &fixture.data), nullptr);
    EXPECT_EQ(CLobbyModule::BuildLobbyModule(-1, eLobbyState_None, eLobbyState_Setup, &fixture.data), nullptr);
}

TEST(LobbyModuleResolution, AFirstLobbyWithoutCostsRunsItsChainToTheMatch)
{
    SLobbyFixture fixture;
    fixture.rules.m_values.canChooseMap = true;
    std::vector<eLobbyState> states;
    std::vector<eLobbyModuleKind> kinds;
    std::unique_ptr<CLobbyModule> module =
        CLobbyModule::ConstructModule(eLobbyState_None, eLobbyState_Setup, &fixture.data);
    // The chain ends by itself: the BackOut module has None as its next state, and None builds
    // nothing.
    while (module != nullptr)
    {
        states.push_back(module->GetLobbyState());
        kinds.push_back(module->GetKind());
        // The state is recorded in the lobby before the next module is created, so that module is
        // built from an up-to-date lobby.
        fixture.lobby.SetLobbyState(module->GetLobbyState());
        // The old module stays alive while it creates its successor and is destroyed only by the
        // assignment.
        module = module->CreateNextModule();
    }
    // Map is absent although a map is chosen: the map module was built for the PayOut request and
    // carries that state. The list of kinds below shows it as MapSelect.
    EXPECT_EQ(states, (std::vector<eLobbyState>{eLobbyState_Setup, eLobbyState_WaitForOpponent, eLobbyState_PayOut,
                                                eLobbyState_Loadout, eLobbyState_StartGame}));
    EXPECT_EQ(kinds, (std::vector<eLobbyModuleKind>{eLobbyModuleKind_Setup, eLobbyModuleKind_WaitForOpponent,
                                                    eLobbyModuleKind_MapSelect, eLobbyModuleKind_TowerSelect,
                                                    eLobbyModuleKind_BackOut}));
}

TEST(LobbyModuleQuit, APrivateHostKeepsTheRoomAndEmptiesTheSeatOnlyOnExit)
{
    SLobbyFixture fixture;
    fixture.lobby.isPrivate = true;
    // The opponent at index 1 makes the local player index 0, the host. Together with the private
    // flag and no finished match, this lets the room wait for another guest.
    fixture.lobby.opponentIndex = 1;
    fixture.lobby.opponentSurrendered = true;
    fixture.lobby.players[1].stats.Name = "Guest";
    fixture.screen.ending = true;
    const std::unique_ptr<CActiveModule> module = EnteredModule(fixture);
    ASSERT_TRUE(module->IsPrivateHostAwaitingNewOpponent());

    // With false the quit changes nothing in the room: the guest's name, the surrender flag and
    // the ending flag all stay.
    module->QuitLobby(false);
    EXPECT_EQ(fixture.lobby.players[1].stats.Name, "Guest");
    EXPECT_TRUE(fixture.lobby.opponentSurrendered);
    EXPECT_TRUE(fixture.screen.ending);

    // With true the seat is emptied: the name returns to the default, the opponent flags are
    // cleared and the screen is no longer ending.
    module->QuitLobby(true);
    EXPECT_EQ(fixture.lobby.players[1].stats.Name, "Player");
    EXPECT_FALSE(fixture.lobby.opponentSurrendered || fixture.lobby.opponentConnected ||
                 fixture.lobby.opponentWasConnected);
    EXPECT_FALSE(fixture.screen.ending);
    EXPECT_FALSE(fixture.net.HasSentGameFinished());
    // The room lives on, so the module is not sent to Leave, no winner is named and no finish
    // message goes out.
    EXPECT_EQ(module->GetNextLobbyState(), eLobbyState_StartGame);
    EXPECT_EQ(fixture.lobby.winnerIndex, -1);
}

TEST(LobbyModuleQuit, AnEarlyEndNamesTheWinnerSettlesAndSendsOneFinish)
{
    struct Case
    {
        const char *name;
        // The local player has the other index: 1 here means the local player is the host at 0,
        // and 0 means a guest at 1.
        std::uint8_t opponentIndex;
        bool isPrivate, postMatch, surrendered, opponentConnected, charged, tournament;
        // A seat index, not a flag. It names the opponent when the local player quits, and the
        // local player when the opponent surrendered or lost the connection.
        std::int32_t winner;
        eLobbyState next;
        std::vector<std::int32_t> reports; // state 3 first on the host, then the result
    };
    // Two things decide each row: who is gone and whether the entry was charged. In the first row
    // the opponent is still there, so the local quit gives the win to index 1, and with nothing
    // charged the lobby leaves. In the fourth the opponent is not connected, so index 0 wins, and
    // the charged entry leads to PayOut. The third row differs from a waiting private host only by
    // the finished match, which is enough to end the lobby. Tournament results are seen from the
    // local side: the winning host reports 1 and the losing guest 2.
    const Case cases[] = {
        {"local player quits", 1, false, false, false, true, false, false, 1, eLobbyState_Leave, {}},
        {"guest whose host surrendered wins", 0, true, false, true, true, false, false, 1, eLobbyState_Leave, {}},
        {"private host after a match ends the lobby",
         1,
         true,
         true,
         true,
         true,
         false,
         false,
         0,
         eLobbyState_Leave,
         {}},
        {"charged entry settles and pays out", 1, false, false, false, false, true, false, 0, eLobbyState_PayOut, {}},
        {"tournament host reports the state first",
         1,
         false,
         false,
         false,
         false,
         true,
         true,
         0,
         eLobbyState_PayOut,
         {3, 1}},
        {"tournament guest reports only the result",
         0,
         false,
         false,
         false,
         true,
         false,
         true,
         0,
         eLobbyState_Leave,
         {2}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reports collect outside the fixture, so each row starts from an empty list; the call
        // after the loop keeps the last row's reports out of later tests.
        Tournament::ClearMapReports();
        SLobbyFixture fixture;
        fixture.lobby.opponentIndex = c.opponentIndex;
        fixture.lobby.isPrivate = c.isPrivate;
        fixture.lobby.postMatch = c.postMatch;
        fixture.lobby.opponentSurrendered = c.surrendered;
        fixture.lobby.opponentConnected = c.opponentConnected;
        fixture.lobby.entryCharged = c.charged;
        fixture.lobby.matchData.matchId = "M1";
        // Rows without a tournament leave these fields at their defaults and expect no reports at
        // all.
        if (c.tournament)
        {
            fixture.lobby.tournament.id = "T";
            fixture.lobby.tournament.creator = "C";
            fixture.lobby.tournament.rules.maxPlayers = 8;
            fixture.lobby.tournament.rules.mapsPerGame = 1;
        }
        const std::unique_ptr<CActiveModule> module = EnteredModule(fixture);
        module->QuitLobby(false);
        // The local player can win an early end only because the opponent left. In the second row
        // the opponent is 0, the local index is 1 and the winner is 1, so this is true.
        const bool opponentLeft = c.winner == fixture.lobby.LocalIndex();
        EXPECT_EQ(fixture.lobby.winnerIndex, c.winner);
        EXPECT_EQ(module->GetNextLobbyState(), c.next);
        // Settling clears the flag, and the cleared flag is what keeps a repeated quit from
        // settling again.
        EXPECT_FALSE(fixture.lobby.entryCharged);
        std::vector<std::int32_t> reports;
        for (const Tournament::SMapReport &report : Tournament::GetMapReports())
            reports.push_back(report.value);
        EXPECT_EQ(reports, c.reports);
        // A repeated end (a second disconnect message) settles nothing more and sends no second finish.
        module->QuitLobby(false);
        // One entry after two quits shows that a charged lobby is settled once. An uncharged lobby
        // has nothing to settle, so its list stays empty.
        EXPECT_EQ(fixture.screen.earlyEnds, c.charged ? std::vector<bool>{opponentLeft} : std::vector<bool>{});
        EXPECT_TRUE(fixture.net.HasSentGameFinished());
        EXPECT_EQ(fixture.net.GetGameFinishedMode(), 1);
        EXPECT_EQ(fixture.net.GetGameFinishedOpponentLeft(), opponentLeft);
    }
    Tournament::ClearMapReports();
}

TEST(LobbyModuleQuit, ASingleQuitOfAChargedLobbyGoesToThePayout)
{
    SLobbyFixture fixture;
    fixture.lobby.opponentIndex = 1;
    fixture.lobby.entryCharged = true;
    const std::unique_ptr<CActiveModule> module = EnteredModule(fixture);
    // Confirming the quit marks the local player as the one who left and then ends the lobby in
    // the same call, with no separate QuitLobby needed.
    module->OnQuitConfirmed();
    EXPECT_TRUE(fixture.lobby.localPlayerQuit);
    EXPECT_EQ(module->GetNextLobbyState(), eLobbyState_PayOut);
    // The single false says that the opponent did not leave. The charged entry is still settled,
    // which is why the next state is PayOut and not Leave.
    EXPECT_EQ(fixture.screen.earlyEnds, std::vector<bool>{false});
}

TEST(LobbyModulePresence, EachOpponentAlertIsShownOnceAcrossFrames)
{
    struct Case
    {
        const char *name;
        // The third flag is the opponent's reconnect, the fourth the local connection, and the
        // last switches the internet checks off.
        bool surrendered, opponentConnected, reconnecting, connected, skip;
        std::vector<std::string> alerts;
        eLobbyState next;
    };
    // The second and third rows differ only in the reconnecting flag: an opponent who is coming
    // back causes no alert and a move to Reconnect, while one who is simply gone ends the lobby.
    // The last row has both sides unconnected, yet the skip flag leaves the module on its way to
    // StartGame.
    const Case cases[] = {
        {"surrendered", true, true, false, true, false, {"_Quit OPPONENT QUIT!"}, eLobbyState_Leave},
        {"disconnected", false, false, false, true, false, {"_DC OPPONENT DISCONNECTED! +id"}, eLobbyState_Leave},
        {"opponent reconnecting", false, false, true, true, false, {}, eLobbyState_Reconnect},
        {"local connection lost", false, true, false, false, false, {}, eLobbyState_Reconnect},
        {"offline flag: never gone, never reconnecting", false, false, false, false, true, {}, eLobbyState_StartGame},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // This flag is set outside the fixture and outlives it, so every row sets it anew and the
        // test turns it off at the end.
        SetInternetSkip(c.skip);
        SLobbyFixture fixture;
        fixture.lobby.opponentIndex = 1;
        fixture.lobby.opponentWasConnected = true;
        fixture.lobby.opponentSurrendered = c.surrendered;
        fixture.lobby.opponentConnected = c.opponentConnected;
        fixture.lobby.opponentReconnecting = c.reconnecting;
        fixture.lobby.connected = c.connected;
        const std::unique_ptr<CActiveModule> module = EnteredModule(fixture);
        // The check is made to run on every frame while the opponent's flags stay the same, so
        // three rounds would give three alerts if the first did not end the matter.
        for (int frame = 0; frame < 3; ++frame)
            module->CheckOpponentPresence();
        EXPECT_EQ(fixture.screen.alerts, c.alerts);
        EXPECT_EQ(module->GetNextLobbyState(), c.next);
        // A finish is sent exactly in the rows with an alert. A reconnect must not send one,
        // because the match may still go on.
        EXPECT_EQ(fixture.net.HasSentGameFinished(), !c.alerts.empty());
    }
    SetInternetSkip(false);
}

TEST(LobbyModulePresence, NoChecksAfterAMatchOrWithoutALiveOpponent)
{
    for (const bool postMatch : {true, false})
    {
        SLobbyFixture fixture;
        // A surrender would normally raise an alert at once, so an empty list proves that the
        // check was skipped.
        fixture.lobby.opponentSurrendered = true;
        fixture.lobby.postMatch = postMatch;
        // One variable drives both settings so that each pass has a single reason to skip: first a
        // finished match with a live opponent, then an unplayed match without one.
        fixture.rules.m_values.hasLiveOpponent = postMatch;
        const std::unique_ptr<CActiveModule> module = EnteredModule(fixture);
        module->CheckOpponentPresence();
        EXPECT_TRUE(fixture.screen.alerts.empty());
    }
}

TEST(LobbyModulePanel, TheEntryIsChargedOnceTheOpponentLobbyIsLoaded)
{
    struct Case
    {
        const char *name;
        bool liveOpponent, loaded, postMatch;
        int entries;
    };
    // The loaded flag matters only with a live opponent, as the third row is charged without it. A
    // finished match blocks the charge even when the opponent's lobby is loaded.
    const Case cases[] = {
        {"waiting for the opponent's lobby", true, false, false, 0},
        {"opponent's lobby loaded", true, true, false, 1},
        {"no live opponent charges at once", false, false, false, 1},
        {"after a match nothing is charged", true, true, true, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SLobbyFixture fixture;
        fixture.rules.m_values.hasLiveOpponent = c.liveOpponent;
        fixture.lobby.opponentLobbyLoaded = c.loaded;
        fixture.lobby.postMatch = c.postMatch;
        const std::unique_ptr<CActiveModule> module = EnteredModule(fixture);
        // Called twice, as on two frames, to show that a charged entry is not charged again: the
        // count stays at 1.
        module->UpdateOpponentPanel();
        module->UpdateOpponentPanel();
        EXPECT_EQ(fixture.screen.entries, c.entries);
    }
}

TEST(LobbyModulePanel, AnEntryThePlayerCannotPayLeavesTheLobbyOnce)
{
    SLobbyFixture fixture;
    fixture.rules.m_values.hasLiveOpponent = true;
    fixture.lobby.opponentLobbyLoaded = true;
    // The fake screen turns the payment down, which stands for a player who cannot afford the
    // entry.
    fixture.screen.refuseEntry = true;
    const std::unique_ptr<CActiveModule> module = EnteredModule(fixture);
    // The first call asks for the entry, is refused, shows the alert and ends the lobby. The
    // second finds the lobby ending, so neither the request nor the alert is repeated.
    module->UpdateOpponentPanel();
    module->UpdateOpponentPanel();
    EXPECT_EQ(fixture.screen.entries, 1) << "asked once; the ending lobby asks no more";
    EXPECT_FALSE(fixture.lobby.entryCharged);
    EXPECT_EQ(fixture.screen.alerts, (std::vector<std::string>{"_Quit NOT ENOUGH MEDALLIONS"}));
    // Leave and not PayOut, because the refused entry was never marked as charged.
    EXPECT_EQ(module->GetNextLobbyState(), eLobbyState_Leave);
    EXPECT_TRUE(fixture.screen.earlyEnds.empty()) << "nothing was charged, so nothing is settled";
}

TEST(LobbyModulePanel, APrivateRoomShowsItsCodeWhileWaitingAndTheOpponentOtherwise)
{
    struct Case
    {
        const char *name;
        bool waiting, liveOpponent;
        const char *code;
        bool panelShown, buttonsDisabled, cardShown, cardButtonDisabled;
    };
    // The code panel and the opponent's card exclude each other: waiting shows the panel with its
    // buttons enabled, and an arrived guest swaps it for the card. In the last row nobody waits
    // but there is no live opponent either, so both stay hidden and the card button stays off.
    const Case cases[] = {
        {"waiting with a code", true, true, "K7Q2", true, false, false, true},
        {"guest arrived", false, true, "K7Q2", false, true, true, false},
        {"waiting without a code shows the match id", true, true, "", true, false, false, true},
        {"no live opponent keeps the card button off", false, false, "K7Q2", false, true, false, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SLobbyFixture fixture;
        fixture.lobby.opponentIndex = 1;
        fixture.lobby.matchData.matchId = "M-1234";
        // The room code travels in the match name.
        fixture.lobby.matchData.matchName = c.code;
        fixture.rules.m_values.hasLiveOpponent = c.liveOpponent;
        CBasePositionableObject panel;
        CTextObject code;
        CBasePositionableObject card;
        // The card starts hidden, so finding it shown later proves that the call itself revealed
        // it.
        card.SetShown(false);
        CBaseButton invite(nullptr, "Invite", true);
        CBaseButton copy(nullptr, "CopyCodeToClipboard", true);
        CBaseButton cardButton(nullptr, "Card_1", true);
        fixture.data.codePanel = &panel;
        fixture.data.codeText = &code;
        fixture.data.inviteButton = &invite;
        fixture.data.copyCodeButton = &copy;
        // Slot 1 matches the opponentIndex set above; the card and button of that seat are the
        // ones the module switches.
        fixture.data.playerCards[1] = &card;
        fixture.data.playerCardButtons[1] = &cardButton;
        const std::unique_ptr<CActiveModule> module = EnteredModule(fixture);
        module->ShowPrivateRoomWaiting(c.waiting);
        // A first character of zero means the row has no code, and then the match id is expected
        // in its place. The text is filled in whether or not the panel is shown.
        EXPECT_EQ(code.GetText(), *c.code != 0 ? c.code : "M-1234");
        EXPECT_EQ(panel.IsShown(), c.panelShown);
        EXPECT_EQ(invite.IsDisabled(), c.buttonsDisabled);
        EXPECT_EQ(copy.IsDisabled(), c.buttonsDisabled);
        EXPECT_EQ(card.IsShown(), c.cardShown);
        EXPECT_EQ(cardButton.IsDisabled(), c.cardButtonDisabled);
    }
}
