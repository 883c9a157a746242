/*
 * Checks how a CSpectateWaitingState asks a relay to let a spectator in, waits for both players'
 * streams and reports success or failure. Step() is the path everything takes: the queue and
 * connections are updated, received messages become events, then the state is processed, and
 * CSpectateOutcome records the events it sends. The first group of tests withholds the relay's
 * reply and injects responses and replayed messages as events, which fixes their order and times.
 * The second group connects two players to the loopback relay and lets the relay itself answer.
 * Connect() must succeed before a state can send its join request.
 */
#include "Game/Online/Matchmaking/States/SpectateWaitingState.h"

#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Networking/QXAPI/Modules/QXModuleScheduler.h"
#include "Platform/Shared/GameTime.h"

#include "servers/Relay/LoopbackRelay.h"
#include "Framework/Quillframe/Networking/Support/NetPump.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace std::chrono_literals;

namespace spectate_waiting_state_test
{
// What the spectate-wait screen is told.
class CSpectateOutcome : public CObserver<MatchmakingEvents::CSpectateReadyEvent>,
                         public CObserver<MatchmakingEvents::CSpectateFailedEvent>,
                         public CObserver<CLiveStatsChangedEvent>
{
public:
    // Each of the three observer bases has its own Subscribe, so the calls must name the base to
    // be unambiguous.
    explicit CSpectateOutcome(CEventManager &events)
    {
        CObserver<MatchmakingEvents::CSpectateReadyEvent>::Subscribe(&events);
        CObserver<MatchmakingEvents::CSpectateFailedEvent>::Subscribe(&events);
        CObserver<CLiveStatsChangedEvent>::Subscribe(&events);
    }
    void HandleEvent(MatchmakingEvents::CSpectateReadyEvent *event, bool &) override
    {
        ++ready;
        readyMatch = event->m_match.matchId;
        // Keeps the shared streams themselves, so a test can go on looking at them as they fill
        // after the ready event.
        clients = event->m_clients;
    }
    void HandleEvent(MatchmakingEvents::CSpectateFailedEvent *event, bool &) override
    {
        // The pair is ordered match finished, then match full. The expected values in the tests
        // rely on that order.
        failed.push_back({event->m_matchFinished, event->m_matchFull});
    }
    void HandleEvent(CLiveStatsChangedEvent *event, bool &) override { stats.push_back({event->m_views, event->m_likes}); }

    int ready = 0;
    std::string readyMatch;
    Replays::tSharedSpectateClients clients;
    std::vector<std::pair<bool, bool>> failed;
    std::vector<std::pair<int, int>> stats;
};

// Gives the record in its binary form, the payload from which CGameEventNetworkMessage is built in
// Replay().
std::string RecordBytes(const SNetworkEventData &record)
{
    std::ostringstream out;
    record.WriteBinary(out);
    return out.str();
}

class SpectateWaitingStateTest : public ::testing::Test
{
protected:
    CMatchData Match() const
    {
        CMatchData match;
        match.matchId = "m-watch";
        match.relayAddress = "localhost";
        // The port is read from the running relay at each call, so no fixed port is assumed.
        match.relayPort = relay.GetPort();
        return match;
    }

    // The default ticket serves tests in which the relay's reply is withheld. When the relay has
    // to find the room, the caller passes the ticket computed from the match id.
    std::unique_ptr<CSpectateWaitingState> MakeState(std::uint32_t ticket = 0xC0FFEEu)
    {
        return std::make_unique<CSpectateWaitingState>(&module, &events, &blueprint, nullptr, Match(), &queue, ticket);
    }

    // Runs one frame of the spectator. The order matters: messages received in this frame are
    // turned into events before Process(), so the state acts on them in the same frame.
    void Step(CSpectateWaitingState &state, float dt)
    {
        queue.Update(++frame, dt);
        connections.Update(dt);
        CNetworkMessage message;
        // Empties the queue, since one update can bring in several messages.
        while (queue.Receive(message))
            NetworkMessageTranslator(&events, message, tick);
        GameTime time;
        time.elapsed = dt;
        state.Process(time);
    }

    bool Connect()
    {
        SNetworkHost host;
        host.host = "localhost";
        host.port = relay.GetPort();
        queue.AttemptConnection(eRealtimeProtocol_ZUVO, false, host);
        return PumpUntil(
            [&]
            {
                // Zero seconds are passed, so however many rounds the connection takes, no game
                // time goes by. Only the frame number advances.
                queue.Update(++frame, 0.0f);
                connections.Update(0.0f);
            },
            [&] { return queue.IsConnected(); }, 20s);
    }

    // Sends the join response straight to the event manager, without the relay. Flag0 carries
    // joined, Flag1 finished and Flag2 full.
    void Respond(bool joined, bool finished, bool full)
    {
        SSpectatorJoinResponse record;
        record.Flag0 = joined ? 1 : 0;
        record.Flag1 = finished ? 1 : 0;
        record.Flag2 = full ? 1 : 0;
        events.SendEvent(new CGameNetworkEvent<eNET_SpectatorJoinResponse>(&record));
    }

    // Presents a record as the relay would replay it: the serialised event together with its time
    // on the stream and the side it belongs to.
    void Replay(std::int32_t player, float time, const SNetworkEventData &record)
    {
        events.SendEvent(
            new CReplayedNetworkMessage(LegacyNet::CGameEventNetworkMessage(RecordBytes(record)), time, player));
    }

    // Declared first, so it already captures while the other members are built and is destroyed
    // after them.
    CLogCapture log;
    // The clock handed to the scheduler always returns 0, so its time does not depend on the real
    // clock.
    QXModuleScheduler scheduler {[] { return int64_t(0); }, 9};
    QXModuleMatchMaker module {&scheduler};
    CEventManager events;
    CMatchmakingBlueprint blueprint;
    CLegacyNetConnectionManager connections;
    CLoopbackRelay relay {RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::MatchRoom};
    CLegacyNetworkQueue queue {nullptr, 60.0f, 1000.0f, 1446, true, false};
    // Subscribes in its constructor, so it has to be declared after the event manager.
    CSpectateOutcome outcome {events};
    LegacyNet::CGameNetTickMessage tick;
    int frame = 0;
};

TEST_F(SpectateWaitingStateTest, TheJoinResponseDecidesBetweenWaitingAndTheFailureReasons)
{
    struct Case
    {
        bool joined, finished, full;
        bool fails;
        bool finishedReason, fullReason;
    };
    // The state fails when it was not joined or when the match is finished, and then passes both
    // flags on as reasons. Joined but full is no failure: {true, false, true} goes on waiting. In
    // the last row neither flag is set, so the failure carries no reason.
    const Case cases[] = {
        {true, false, false, false, false, false},
        {true, false, true, false, false, false},
        {true, true, false, true, true, false},
        {true, true, true, true, true, true},
        {false, false, true, true, false, true},
        {false, true, false, true, true, false},
        {false, false, false, true, false, false},
    };
    // The responses come from the test.
    relay.SetWithholdSpectatorReply(true);
    ASSERT_TRUE(Connect());
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.joined) + std::to_string(c.finished) + std::to_string(c.full));
        // The outcome is shared by all rows, so the failures of the previous row must go first.
        outcome.failed.clear();
        std::unique_ptr<CSpectateWaitingState> state = MakeState();
        Step(*state, 0.02f);
        Respond(c.joined, c.finished, c.full);
        // Two frames follow the response, so a failure reported again by a later frame would show
        // up as a second pair.
        Step(*state, 0.02f);
        Step(*state, 0.02f);
        if (c.fails)
        {
            EXPECT_EQ(outcome.failed, (std::vector<std::pair<bool, bool>> {{c.finishedReason, c.fullReason}}));
        }
        else
        {
            EXPECT_TRUE(outcome.failed.empty());
            EXPECT_EQ((*state->GetClients())[0].IsRecorded(), 0) << "a live match";
            EXPECT_EQ((*state->GetClients())[1].IsRecorded(), 0);
        }
        EXPECT_EQ(outcome.ready, 0);
        // A failure is only announced: the state records no successor of its own.
        EXPECT_FALSE(state->HasNextState());
    }
}

TEST_F(SpectateWaitingStateTest, ADisconnectedQueueFailsAtTheFirstAttemptWithNoReason)
{
    // Connect() is left out on purpose, so the queue is offline when the first attempt falls due.
    // The second frame shows that the failure is reported once.
    std::unique_ptr<CSpectateWaitingState> state = MakeState();
    Step(*state, 0.02f);
    Step(*state, 0.02f);
    EXPECT_EQ(outcome.failed, (std::vector<std::pair<bool, bool>> {{false, false}}));
    EXPECT_EQ(state->GetJoinRequests(), 0);
}

// The relay's silence: "SJR" with the ticket at once and again every 6 s, without limit; an answer stops it.
TEST_F(SpectateWaitingStateTest, RelaySilenceRepeatsTheJoinRequestEverySixSeconds)
{
    relay.SetWithholdSpectatorReply(true);
    ASSERT_TRUE(Connect());
    std::unique_ptr<CSpectateWaitingState> state = MakeState();
    // 26 steps of 0.5 s make 13 s, which covers requests at 0, 6 and 12 s.
    for (int step = 0; step < 26; ++step)
        Step(*state, 0.5f);
    EXPECT_EQ(state->GetJoinRequests(), 3);
    // Counting a request in the state does not mean it has arrived, so the test waits for the
    // relay before it inspects the bytes.
    ASSERT_TRUE(relay.WaitForReceived(3, 20s));
    ASSERT_EQ(relay.CountReceived("SJR"), 3u);
    const RelayCodec::Bytes sent = relay.GetReceived().back();
    EXPECT_EQ(sent, LegacyNet::CSpectatorJoinRoomMessage(static_cast<std::int32_t>(0xC0FFEEu)).GetBytes());
    Respond(true, false, false);
    // Another 13 s would bring requests at 18 and 24 s if the answer had not ended the repetition.
    for (int step = 0; step < 26; ++step)
        Step(*state, 0.5f);
    EXPECT_EQ(state->GetJoinRequests(), 3);
    EXPECT_TRUE(outcome.failed.empty());
}

TEST_F(SpectateWaitingStateTest, BothStreamsStartAtTheLaterReadyTimeAndAStopWithoutMatchOverEndsIt)
{
    relay.SetWithholdSpectatorReply(true);
    ASSERT_TRUE(Connect());
    std::unique_ptr<CSpectateWaitingState> state = MakeState();
    Step(*state, 0.02f);
    Respond(true, false, false);
    SOpponentLoaded loaded;
    SSendingPlayerInfo info;
    // Gives both sides two of the four messages early, so that readiness below depends on the
    // loaded and player info messages alone.
    for (const std::int32_t side : {0, 1})
    {
        Replay(side, 1.0f, SOpponentLobbyLoaded());
        Replay(side, 1.0f, SOpponentDeclaredRaziriFarmers());
    }
    Replay(0, 1.0f, loaded);
    Replay(0, 2.0f, info);
    Replay(1, 3.5f, loaded);
    Replay(2, 9.0f, info); // no such side: dropped
    EXPECT_NE(log.Text().find("a replayed message for player 2 dropped"), std::string::npos);
    Step(*state, 0.02f);
    EXPECT_EQ(outcome.ready, 0) << "side 1 has no player info yet";
    Replay(1, 4.0f, info);
    Step(*state, 0.02f);
    ASSERT_EQ(outcome.ready, 1);
    EXPECT_EQ(outcome.readyMatch, "m-watch");
    ASSERT_EQ(outcome.clients, state->GetClients());
    // Side 0 is complete at 2 s and side 1 at 4 s. Both streams take the later time as their base,
    // so they start from the same moment.
    EXPECT_EQ((*outcome.clients)[0].GetBaseTime(), 4.0f);
    EXPECT_EQ((*outcome.clients)[1].GetBaseTime(), 4.0f);
    EXPECT_EQ((*outcome.clients)[0].GetPlayerIndex(), 0);
    EXPECT_EQ((*outcome.clients)[1].GetPlayerIndex(), 1);

    // Watching: the streams go on filling, the statistics are passed on, ready comes once.
    Replay(0, 5.0f, loaded);
    EXPECT_EQ((*outcome.clients)[0].GetLastQueuedTime(), 1.0f) << "5 s on the stream, 4 s after the base";
    SSpectatorStats stats;
    stats.Views = 12;
    stats.Likes = 3;
    events.SendEvent(new CGameNetworkEvent<eNET_SpectatorStats>(&stats));
    EXPECT_EQ(outcome.stats, (std::vector<std::pair<int, int>> {{12, 3}}));
    // A further frame with both sides complete must not announce readiness again.
    Step(*state, 0.02f);
    EXPECT_EQ(outcome.ready, 1);

    // The watched match ended: the spectator stays. The spectator left: idle.
    events.SendEvent(new CStopSpectatingEvent(1, "GameOverScreen"));
    EXPECT_FALSE(state->HasNextState());
    events.SendEvent(new CStopSpectatingEvent(0, "MainMenuScreen"));
    ASSERT_TRUE(state->HasNextState());
    EXPECT_EQ(state->PeekNextState(), CMatchmakingManager::eIdle);
}
} // namespace spectate_waiting_state_test

namespace spectate_waiting_state_test
{
// Two players in the loopback relay's match room, and a spectator let in by the relay: its backlog and the live
// messages after it arrive as replayed messages of the right sides.
class SpectateOverTheRelayTest : public SpectateWaitingStateTest
{
protected:
    // Must equal the id set in Match(), because the tickets are computed from this one while the
    // state is given the other.
    static constexpr const char *kMatch = "m-watch";

    // Updates both players and throws away what they receive. It does not update the connections,
    // so the caller has to do that in the same round.
    void StepPlayers()
    {
        for (CLegacyNetworkQueue *player : {&host, &guest})
        {
            player->Update(++frame, 0.02f);
            CNetworkMessage ignored;
            while (player->Receive(ignored))
            {
            }
        }
    }

    // Brings one player into the room and returns only when the relay holds everything that player
    // sent. The host, flag 0, has to come before the guest, flag 1, because the expected totals
    // count both.
    bool ConnectPlayer(CLegacyNetworkQueue &player, int guestFlag, const std::string &name)
    {
        SNetworkHost to;
        to.host = "localhost";
        to.port = relay.GetPort();
        player.AttemptConnection(eRealtimeProtocol_ZUVO, false, to);
        // Nothing is sent until the connection stands. On a timeout the function gives up and
        // returns false.
        if (!PumpUntil(
                [&]
                {
                    StepPlayers();
                    connections.Update(0.02f);
                },
                [&] { return player.IsConnected(); }, 20s))
            return false;
        // The ticket the game computes: the CRC-32 of the match id.
        player.Send(LegacyNet::CSpecifyMatchTicketMessage(static_cast<std::int32_t>(RelayCodec::TicketOf(kMatch)),
                                                          guestFlag, 0, kMatch, 10.0f, 10.0f));
        SSendingPlayerInfo info;
        info.PlayerName = name;
        SendNetworkEvent(info, &player);
        SendNetworkEvent(SOpponentLobbyLoaded(), &player);
        SendNetworkEvent(SOpponentLoaded(), &player);
        SendNetworkEvent(SOpponentDeclaredRaziriFarmers(), &player);
        // The flag gives the expected room size: 0 + 1 = 1 member and 4 events after the host, 1 +
        // 1 = 2 members and 8 events after the guest.
        const size_t members = static_cast<size_t>(guestFlag) + 1;
        // Waiting for the events and not just the membership ensures that a spectator joining
        // afterwards finds a complete backlog.
        return PumpUntil(
            [&]
            {
                StepPlayers();
                connections.Update(0.02f);
            },
            [&] { return relay.GetRoomMembers(kMatch) == members && relay.CountReceived("GE") == 4 * members; }, 20s);
    }

    bool FramesUntil(CSpectateWaitingState &state, const std::function<bool()> &done)
    {
        return PumpUntil(
            [&]
            {
                // The players are stepped along with the spectator, so their connections keep
                // running while the state waits.
                StepPlayers();
                Step(state, 0.02f);
            },
            done, 20s);
    }

    CLegacyNetworkQueue host {nullptr, 60.0f, 1000.0f, 1446, true, false};
    CLegacyNetworkQueue guest {nullptr, 60.0f, 1000.0f, 1446, true, false};
};

TEST_F(SpectateOverTheRelayTest, ARunningMatchIsWatchedFromItsBacklogOn)
{
    ASSERT_TRUE(ConnectPlayer(host, 0, "Ada"));
    ASSERT_TRUE(ConnectPlayer(guest, 1, "Bob"));
    ASSERT_TRUE(Connect());
    std::unique_ptr<CSpectateWaitingState> state = MakeState(RelayCodec::TicketOf(kMatch));
    ASSERT_TRUE(FramesUntil(*state, [&] { return outcome.ready == 1; }));
    EXPECT_TRUE(outcome.failed.empty());
    EXPECT_EQ(relay.GetSpectators(kMatch), 1u);
    // The relay answered the first request, so no repetition was needed.
    EXPECT_EQ(state->GetJoinRequests(), 1);
    // The relay's statistics: one spectator.
    ASSERT_TRUE(FramesUntil(*state, [&] { return !outcome.stats.empty(); }));
    EXPECT_EQ(outcome.stats.front(), std::make_pair(1, 0));

    // A live message of the guest reaches side 1's stream.
    const std::size_t before = (*outcome.clients)[1].GetPendingCount();
    const std::size_t hostBefore = (*outcome.clients)[0].GetPendingCount();
    SOpponentLoaded loaded;
    SendNetworkEvent(loaded, &guest);
    ASSERT_TRUE(FramesUntil(*state, [&] { return (*outcome.clients)[1].GetPendingCount() > before; }));
    EXPECT_EQ((*outcome.clients)[0].GetPendingCount(), hostBefore) << "nothing queued on the host's side";
}

TEST_F(SpectateOverTheRelayTest, AFullOrFinishedMatchIsRefusedWithItsReason)
{
    ASSERT_TRUE(ConnectPlayer(host, 0, "Ada"));
    ASSERT_TRUE(Connect());
    // With a limit of 0 even the first spectator finds the match full.
    relay.SetSpectatorLimit(0);
    std::unique_ptr<CSpectateWaitingState> full = MakeState(RelayCodec::TicketOf(kMatch));
    ASSERT_TRUE(FramesUntil(*full, [&] { return !outcome.failed.empty(); }));
    EXPECT_EQ(outcome.failed, (std::vector<std::pair<bool, bool>> {{false, true}}));
    // Destroyed before the next attempt, so just one state is there to react to the second answer.
    full.reset();

    // Raised again so that the second refusal can only come from the finished match.
    relay.SetSpectatorLimit(4);
    host.Disconnect(false);
    // The host was the only member. The new request must wait until the relay has noticed the
    // departure, or the match would still count as running.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            StepPlayers();
            connections.Update(0.02f);
        },
        [&] { return relay.GetRoomMembers(kMatch) == 0; }, 20s));
    // Without this the wait below would end at once on the failure left from the first half.
    outcome.failed.clear();
    std::unique_ptr<CSpectateWaitingState> finished = MakeState(RelayCodec::TicketOf(kMatch));
    ASSERT_TRUE(FramesUntil(*finished, [&] { return !outcome.failed.empty(); }));
    EXPECT_EQ(outcome.failed, (std::vector<std::pair<bool, bool>> {{true, false}}));
}
} // namespace spectate_waiting_state_test
