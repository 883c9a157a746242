/*
 * Checks what a running match sends to the server and which state follows it, and how a rematch is
 * synchronised before the relay connection. A real CMatchmakingManager owns the states; the tests
 * place a state in it directly with ChangeState, then send events or run frames. Some results can
 * be read from the state right after an event, while the move to another state needs a frame of
 * the manager's Process. The requests are judged from the loopback's call log, which keeps growing
 * within a test.
 */
#include "Game/Online/Matchmaking/States/InGameState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/CleanupMatchState.h"
#include "Game/Online/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Online/Matchmaking/States/RematchSyncState.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"
#include "servers/GameDocuments.h"

#include <algorithm>

namespace in_game_state_test
{
// The text is added to the failure message, since several tests pass their settings inline.
json_spirit::mObject InGameObjectFrom(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value.get_obj();
}

// The two sides differ in the player id and the host flag, which lets a test tell whose record
// reached a later state.
CMatchData InGameMatch(bool host)
{
    CMatchData match;
    match.matchId = "m-4";
    match.matchName = "m-4";
    match.playerGlobalId = host ? "p-host" : "p-guest";
    match.isHost = host;
    return match;
}

class InGameStateTest : public CMatchmakingLoopbackTest
{
protected:
    void SetUp() override
    {
        CMatchmakingLoopbackTest::SetUp();
        // The loopback gets its own answer for removals here: a successful reply with an empty
        // invitation list, whatever the request says.
        Api().Handle("/matchmaking/invite/remove",
                     [](const SWebAPICall &)
                     {
                         SWebAPIReply reply;
                         reply.data = R"({"invites":[]})";
                         return reply;
                     });
        manager = std::make_unique<CMatchmakingManager>(std::make_unique<QXModuleMatchMaker>(&scheduler), &events,
                                                        nullptr, &profile, nullptr);
    }
    void TearDown() override
    {
        // The manager works with the fixture's event manager and scheduler, so it and its states
        // have to go before the base class takes those down.
        manager.reset();
        CMatchmakingLoopbackTest::TearDown();
    }

    // JoinMatch comes first because it gives the manager the wish and the invitation; the in-game
    // state is then built on the manager's own blueprint. ChangeState replaces the join at once,
    // so no join has to be played through. The manager owns the new state and the returned pointer
    // is borrowed. It is null if the foreground state is of another type.
    CInGameState *StartInGame(const CMatchmakingBlueprint &wish, bool host,
                              const CPrivateMatchInvite &invite = CPrivateMatchInvite())
    {
        manager->JoinMatch("m-4", wish, invite);
        manager->ChangeState(CMatchmakingManager::eInGame,
                             new CInGameState(manager->GetModule(), &events, &manager->GetBlueprint(), nullptr,
                                              InGameMatch(host), nullptr, "p-other", invite));
        return dynamic_cast<CInGameState *>(manager->GetForegroundStateObject());
    }

    // Lists the paths in the order recorded, including the calls of earlier starts in the same
    // test.
    std::vector<std::string> Paths()
    {
        std::vector<std::string> paths;
        for (const SWebAPICall &call : Api().GetCalls())
            paths.push_back(call.path);
        return paths;
    }

    CPlayerProfileV1 profile;
    std::unique_ptr<CMatchmakingManager> manager;
};

// An invitation can address one player under several provider ids, and each id needs a removal of
// its own. Two ids therefore give two removals and one start, three calls in all.
TEST_F(InGameStateTest, APrivateJoinerRemovesItsInvitationPerProviderIDThenStarts)
{
    CMatchmakingBlueprint wish;
    wish.isPrivate = true;
    CPrivateMatchInvite invite;
    invite.matchID = "m-4";
    invite.providerIDs = {"me-a", "me-b"};
    StartInGame(wish, false, invite);
    ASSERT_TRUE(WaitForCalls(3));
    ASSERT_TRUE(DeliverAll());
    // The three go out side by side, so the server may see them in any order.
    std::vector<std::string> paths = Paths();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/matchmaking/invite/remove", "/matchmaking/invite/remove",
                                               "/matchmaking/start"}));
    // The paths alone would not show an id removed twice and the other left out, so the ids are
    // looked up in the request bodies as well.
    std::vector<std::string> removedIDs;
    for (const SWebAPICall &call : Api().GetCalls())
    {
        if (call.path != "/matchmaking/invite/remove")
            continue;
        for (const char *providerID : {"me-a", "me-b"})
            if (call.data.find(std::string(R"("providerId":")") + providerID + "\"") != std::string::npos)
                removedIDs.push_back(providerID);
    }
    std::sort(removedIDs.begin(), removedIDs.end());
    EXPECT_EQ(removedIDs, (std::vector<std::string>{"me-a", "me-b"}));

    // The creator removes nothing.
    wish.isPrivateMatchCreator = true;
    StartInGame(wish, true, invite);
    // The count runs on from the first part: three earlier calls plus the creator's single start.
    ASSERT_TRUE(WaitForCalls(4));
    ASSERT_TRUE(DeliverAll());
    EXPECT_EQ(Paths().back(), "/matchmaking/start");
}

// A host sends the match-wide fields as well as its own player fields, a guest just its own under
// the guest keys. Single values are written with set:, list entries with one add: each, and the
// name with setraw:, which carries the %s through unchanged. The rules become one string with a
// semicolon after every entry, r1;r2; here.
TEST_F(InGameStateTest, TheMatchScreensChangesAreTheGoldenModifyTexts)
{
    MatchmakingEvents::CUpdateMatchEvent update;
    update.m_map = "Vorn";
    update.m_rulesIcon = "rules";
    update.m_roomIcon = "room";
    update.m_prestige = -3;
    update.m_rules = {"r1", "r2"};
    update.m_name = "Al %s";
    update.m_loadout = {"a", "b"};
    update.m_hand = {"h1"};
    EXPECT_EQ(json_spirit::write(CInGameState::BuildUpdate(update, true)),
              R"({"metadata.map":"set:Vorn","metadata.players.host.hand":["add:h1"],)"
              R"("metadata.players.host.loadout":["add:a","add:b"],"metadata.players.host.name":"setraw:Al %s",)"
              R"("metadata.players.host.prestige":"set:-3","metadata.room_icon":"set:room",)"
              R"("metadata.rules":"set:r1;r2;","metadata.rules_icon":"set:rules"})");
    EXPECT_EQ(json_spirit::write(CInGameState::BuildUpdate(update, false)),
              R"({"metadata.players.guest.hand":["add:h1"],"metadata.players.guest.loadout":["add:a","add:b"],)"
              R"("metadata.players.guest.name":"setraw:Al %s","metadata.players.guest.prestige":"set:-3"})");
    // An event with nothing filled in still sends its single values, as empty texts and a prestige
    // of 0, whereas the empty hand and loadout lists are left out altogether.
    MatchmakingEvents::CUpdateMatchEvent bare;
    EXPECT_EQ(json_spirit::write(CInGameState::BuildUpdate(bare, true)),
              R"({"metadata.map":"set:","metadata.players.host.name":"setraw:",)"
              R"("metadata.players.host.prestige":"set:0","metadata.room_icon":"set:","metadata.rules":"set:",)"
              R"("metadata.rules_icon":"set:"})");
}

TEST_F(InGameStateTest, TheReplayDecisionGoesOutOncePerMatchWhateverTheConfigurationObjects)
{
    manager->SetConfiguration(InGameObjectFrom(R"({"generate_replays":false})"));
    manager->SetRoomConfiguration(InGameObjectFrom(R"({"public_matches":{"cleanup_timer":4.5}})"));
    CInGameState *state = StartInGame(CMatchmakingBlueprint(), true);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetCleanupTimer(), 4.5f);
    // Settings arriving again during the match change nothing sent.
    manager->SetConfiguration(InGameObjectFrom(R"({"generate_replays":false})"));
    for (int frameIndex = 0; frameIndex < 3; ++frameIndex)
        Frame(0.1f, [&](const GameTime &time) { manager->Process(time); });
    ASSERT_TRUE(DeliverAll());
    std::vector<SWebAPICall> hides;
    for (const SWebAPICall &call : Api().GetCalls())
    {
        if (call.path == "/matchmaking/update")
            hides.push_back(call);
    }
    // Three frames and a repeated configuration still give a single update; a second one would
    // mean the decision is tied to the settings or the frame.
    ASSERT_EQ(hides.size(), 1u);
    EXPECT_NE(hides[0].data.find(R"("metadata.visible":"set:false")"), std::string::npos) << hides[0].data;
}

// The servers' shipped settings: a host keeps its match listed (no hiding update), as the replay browser lists
// the matches the servers recorded.
TEST_F(InGameStateTest, WithTheServedSettingsAHostKeepsItsMatchListed)
{
    json_spirit::mValue document;
    ASSERT_TRUE(json_spirit::read(GameDocuments::kSettings, document));
    // The lookups use at, which throws on a missing key, so a changed document layout fails the
    // test instead of quietly running it on defaults.
    manager->SetConfiguration(
        document.get_obj().at("settings").get_obj().at("settings").get_obj().at("matchmaking").get_obj());
    ASSERT_NE(StartInGame(CMatchmakingBlueprint(), true), nullptr);
    for (int frameIndex = 0; frameIndex < 3; ++frameIndex)
        Frame(0.1f, [&](const GameTime &time) { manager->Process(time); });
    ASSERT_TRUE(DeliverAll());
    const std::vector<std::string> paths = Paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/matchmaking/update"), 0) << paths.size();
    // The start request shows that the match did run, so the absence of updates above means
    // something.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/matchmaking/start"), 1);
}

// No frame is run here, so the chosen next state stays pending and can be inspected after each
// event.
TEST_F(InGameStateTest, AnOpponentsDisconnectMovesOnlyACreatorToRemovingThePlayer)
{
    // The creator comes last on purpose: its state is still in the foreground for the
    // finished-match event after the loop.
    for (const bool creator : {false, true})
    {
        SCOPED_TRACE(creator ? "creator" : "public host");
        CMatchmakingBlueprint wish;
        wish.isPrivate = creator;
        wish.isPrivateMatchCreator = creator;
        CInGameState *state = StartInGame(wish, true);
        ASSERT_NE(state, nullptr);
        events.SendEvent(new MatchmakingEvents::CLobbyOpponentDisconnected());
        EXPECT_EQ(state->HasNextState(), creator);
        if (creator)
        {
            EXPECT_EQ(state->PeekNextState(), CMatchmakingManager::eRemovePlayerFromMatch);
        }
    }
    // A finished match with its record cleans the creator's match up; without one the state rests.
    events.SendEvent(new MatchmakingEvents::CFinishedMatchEvent(InGameMatch(true), true));
    // The cleanup replaces the player removal that the disconnect had left pending on this same
    // state.
    EXPECT_EQ(manager->GetForegroundStateObject()->PeekNextState(), CMatchmakingManager::eCleanupMatch);
    CInGameState *bare = StartInGame(CMatchmakingBlueprint(), true);
    events.SendEvent(new MatchmakingEvents::CFinishedMatchEvent());
    EXPECT_EQ(bare->PeekNextState(), CMatchmakingManager::eIdle);
}

// The rematch's new match, as each device announces it.
class CRematchReadyLog : public CObserver<MatchmakingEvents::CRematchReadyEvent>
{
public:
    explicit CRematchReadyLog(CEventManager &events) { Subscribe(&events); }
    void HandleEvent(MatchmakingEvents::CRematchReadyEvent *event, bool &) override
    {
        matches.push_back(event->m_match);
    }
    std::vector<CMatchData> matches;
};

// The sync state announces the new match in its frames and then waits for the proceed event; the
// frame after that event moves on to the relay. The second half sends the event before any frame
// has run.
TEST_F(InGameStateTest, ARematchIsAnnouncedOnceWithTheDevicesOwnRecordThenProceeds)
{
    CMatchmakingBlueprint wish;
    wish.isRematch = true;
    CRematchReadyLog ready(events);
    manager->JoinMatch("m-4", wish, CPrivateMatchInvite());
    manager->ChangeState(
        CMatchmakingManager::eRematchSync,
        new CRematchSyncState(manager->GetModule(), &events, &manager->GetBlueprint(), nullptr, InGameMatch(false)));
    for (int frameIndex = 0; frameIndex < 3; ++frameIndex)
        Frame(0.1f, [&](const GameTime &time) { manager->Process(time); });
    // Three frames, one announcement: it is not repeated while the state waits.
    ASSERT_EQ(ready.matches.size(), 1u);
    EXPECT_EQ(ready.matches[0].playerGlobalId, "p-guest");
    EXPECT_FALSE(ready.matches[0].isHost);
    events.SendEvent(new MatchmakingEvents::CRematchProceedEvent());
    Frame(0.1f, [&](const GameTime &time) { manager->Process(time); });
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eConnectToRelay);

    // A proceed before the first frame goes straight on, without an announcement.
    manager->ChangeState(
        CMatchmakingManager::eRematchSync,
        new CRematchSyncState(manager->GetModule(), &events, &manager->GetBlueprint(), nullptr, InGameMatch(true)));
    events.SendEvent(new MatchmakingEvents::CRematchProceedEvent());
    Frame(0.1f, [&](const GameTime &time) { manager->Process(time); });
    EXPECT_EQ(manager->GetState(), CMatchmakingManager::eConnectToRelay);
    const auto *relay = dynamic_cast<const CConnectToRelayState *>(manager->GetForegroundStateObject());
    ASSERT_NE(relay, nullptr);
    EXPECT_FALSE(relay->IsSpectator());
    // The first round was played as a guest, so the host flag proves that this relay state comes
    // from the second sync.
    EXPECT_TRUE(relay->GetMatch().isHost);
    EXPECT_EQ(ready.matches.size(), 1u);
}
}
