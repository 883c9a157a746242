/*
 * Plays one or two devices against a relay running on the local machine, from connecting through
 * the handshake into the match, with the timeouts, refusals and dropped connections on the way.
 * Each device has its own events, queue and matchmaking manager, while the relay, the connection
 * manager and the frame counter are shared. Most tests place a manager straight into the relay
 * state, so no web request has to be answered first. Frames are then pumped until a condition
 * holds, and results are read from the recorded events, the relay's counters and the captured log.
 */
#include "Game/Online/MatchmakingManager.h"

#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Online/Matchmaking/Buckets/ExpansionSchedule.h"
#include "Game/Online/Matchmaking/Buckets/ExpansionSettings.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/CleanupMatchState.h"
#include "Game/Online/Matchmaking/States/ConnectToRelayState.h"
#include "Game/Online/Matchmaking/States/InGameState.h"
#include "Game/Online/Matchmaking/States/InitialHandshakeState.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Networking/QXAPI/Modules/QXModuleScheduler.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "servers/Relay/LoopbackRelay.h"
#include "Framework/Quillframe/Networking/Support/NetPump.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <bit>

using namespace std::chrono_literals;

namespace match_room_test
{
// A parse failure is only recorded, and get_obj then throws if the value is not an object, so the
// text must be a JSON object.
json_spirit::mObject RoomSettingsFrom(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value.get_obj();
}

// What one device's matchmaking reports.
class CRoomEvents : public CObserver<MatchmakingEvents::CMatchReadyEvent>,
                    public CObserver<MatchmakingEvents::CMatchmakingErrorEvent>,
                    public CObserver<MatchmakingEvents::CPrivateMatchCreatedEvent>
{
public:
    explicit CRoomEvents(CEventManager &events)
    {
        CObserver<MatchmakingEvents::CMatchReadyEvent>::Subscribe(&events);
        CObserver<MatchmakingEvents::CMatchmakingErrorEvent>::Subscribe(&events);
        CObserver<MatchmakingEvents::CPrivateMatchCreatedEvent>::Subscribe(&events);
    }
    // Stored by value, so the tests can read the map, match and opponent later without relying on
    // the event's lifetime.
    void HandleEvent(MatchmakingEvents::CMatchReadyEvent *event, bool &) override { ready.push_back(*event); }
    void HandleEvent(MatchmakingEvents::CMatchmakingErrorEvent *event, bool &) override
    {
        errors.push_back(event->m_stateName);
    }
    void HandleEvent(MatchmakingEvents::CPrivateMatchCreatedEvent *, bool &) override { ++created; }

    std::vector<MatchmakingEvents::CMatchReadyEvent> ready;
    std::vector<std::string> errors;
    int created = 0;
};

// One device: its events, queue over the legacy manager, matchmaking manager and what it was told.
struct SDevice
{
    // Members are built in the order of their declaration, so events exists before reported
    // subscribes to it. The manager is made last, in the body, because it takes the addresses of
    // the scheduler, events, profile and queue.
    explicit SDevice(const std::string &settings) : queue(nullptr, 60.0f, 1000.0f, 1446, true, false), reported(events)
    {
        manager = std::make_unique<CMatchmakingManager>(std::make_unique<QXModuleMatchMaker>(&scheduler), &events,
                                                        nullptr, &profile, &queue);
        manager->SetConfiguration(RoomSettingsFrom(settings));
    }
    // Destroys the manager before any member goes. Left to the default order, the blueprint and
    // tick, declared after it, would be destroyed first.
    ~SDevice() { manager.reset(); }

    QXModuleScheduler scheduler{[] { return int64_t(0); }, 9};
    CEventManager events;
    CPlayerProfileV1 profile;
    CLegacyNetworkQueue queue;
    CRoomEvents reported;
    std::unique_ptr<CMatchmakingManager> manager;
    CMatchmakingBlueprint blueprint;
    LegacyNet::CGameNetTickMessage tick;
};

class MatchRoomTest : public ::testing::Test
{
protected:
    // The allow-list must name localhost, or the devices would refuse the test's own relay. The
    // two-second wait keeps the tests that run into the time limit short.
    static constexpr const char *kSettings =
        R"({"relay_server_allow_list":["localhost"],"generate_replays":true,"private_matches":{"max_wait_time":2.0}})";

    // Reads matchID when called, so a test that needs another ID sets it before connecting. The
    // map name is left unset on purpose: whatever appears there later came through the handshake.
    CMatchData Match(bool isHost) const
    {
        CMatchData match;
        match.matchId = matchID;
        match.matchName = matchID;
        match.playerGlobalId = isHost ? "p-host" : "p-guest";
        match.isHost = isHost;
        match.relayAddress = "localhost";
        match.relayPort = relay.GetPort();
        match.relayProtocol = "TCP";
        return match;
    }

    // A private match: the host created it, the guest joined it.
    void Connect(SDevice &device, bool isHost, const std::string &map)
    {
        device.blueprint.isPrivate = true;
        device.blueprint.isPrivateMatchCreator = isHost;
        device.blueprint.map = map;
        device.blueprint.displayName = isHost ? "Host" : "Guest";
        // JoinMatch comes first because it gives the manager its own blueprint, and the state
        // created next points at that one and not at the device's copy. ChangeState then replaces
        // the join before it needs an answer.
        device.manager->JoinMatch("m-1", device.blueprint, CPrivateMatchInvite());
        device.manager->ChangeState(CMatchmakingManager::eConnectToRelay,
                                    new CConnectToRelayState(device.manager->GetModule(), &device.events,
                                                             &device.manager->GetBlueprint(), nullptr, Match(isHost),
                                                             CPrivateMatchInvite()));
    }

    // One frame of the application for a device: the queue, then the received messages, then matchmaking.
    void Frame(SDevice &device, float dt = 0.02f)
    {
        // The counter is shared, so when both devices run, each round raises it by two and each
        // device sees every other number.
        device.queue.Update(++frame, dt);
        connections.Update(dt);
        device.queue.OnConnectionTypeChanged(1);
        CNetworkMessage message;
        // The queue is emptied before matchmaking runs, so Process already sees the effect of
        // everything that arrived in this frame.
        while (device.queue.Receive(message))
            NetworkMessageTranslator(&device.events, message, device.tick);
        GameTime time;
        time.elapsed = dt;
        time.total = frame * static_cast<double>(dt);
        device.manager->Process(time);
    }

    bool FramesUntil(const std::function<bool()> &done)
    {
        // Both devices advance in every round, the host first, because a handshake needs its peer
        // to keep running. The result is false when 20 seconds pass without the condition being
        // met, hence the assertions around the calls.
        return PumpUntil(
            [&]
            {
                Frame(host);
                Frame(guest);
            },
            done, 20s);
    }

    // Null while the device is in any other state, so wait for a result before using it. The
    // manager owns the object and replaces it on a state change; ask again after each frame
    // instead of keeping the pointer.
    CInitialHandshakeState *Handshake(SDevice &device)
    {
        return dynamic_cast<CInitialHandshakeState *>(device.manager->GetForegroundStateObject());
    }

    std::string matchID = "m-1";
    // The order of these members matters: the devices come last and so are destroyed first, while
    // the relay, the connection manager and the log still exist.
    CLogCapture log;
    CLegacyNetConnectionManager connections;
    CLoopbackRelay relay{RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::MatchRoom};
    int frame = 0;
    SDevice host{kSettings};
    SDevice guest{kSettings};
};

TEST_F(MatchRoomTest, BothSidesShakeHandsOnTheHostsMapAndEachSendsItsRecordAtMostTwice)
{
    // The two sides name different maps, so a guest that reports "Vorn" must have taken it from
    // the host.
    Connect(host, true, "Vorn");
    Connect(guest, false, "Glacier");
    ASSERT_TRUE(FramesUntil([&] { return Handshake(host) != nullptr && Handshake(guest) != nullptr; }));
    EXPECT_EQ(host.reported.created, 1);
    EXPECT_EQ(guest.reported.created, 0);

    // Before the relay answered the ticket, asking changes nothing.
    host.events.SendEvent(new MatchmakingEvents::CCheckMatchReadyEvent());
    EXPECT_TRUE(host.reported.ready.empty());

    ASSERT_TRUE(FramesUntil([&] { return Handshake(host)->IsComplete() && Handshake(guest)->IsComplete(); }));
    // Some more frames: nothing echoes.
    for (int extra = 0; extra < 20; ++extra)
    {
        Frame(host);
        Frame(guest);
    }
    // Two sends allow for one record of its own and one in response to the peer. If each record
    // received triggered another, the extra frames above would push the count higher.
    EXPECT_LE(Handshake(host)->GetInfoSends(), 2);
    EXPECT_LE(Handshake(guest)->GetInfoSends(), 2);
    // One timer from each side, sent during the handshake; the match adds two more later.
    EXPECT_EQ(relay.GetCleanupTimers("m-1"), (std::vector<float>{10.0f, 10.0f}));
    EXPECT_EQ(relay.CountReceived("TKT"), 2u);

    host.events.SendEvent(new MatchmakingEvents::CCheckMatchReadyEvent());
    guest.events.SendEvent(new MatchmakingEvents::CCheckMatchReadyEvent());
    // No frame runs between the question and this check, so the ready event has to be sent while
    // the question is being handled.
    ASSERT_EQ(host.reported.ready.size(), 1u);
    ASSERT_EQ(guest.reported.ready.size(), 1u);
    EXPECT_EQ(host.reported.ready[0].m_map, "Vorn");
    EXPECT_EQ(guest.reported.ready[0].m_map, "Vorn");
    EXPECT_EQ(guest.reported.ready[0].m_match.mapName, "Vorn");
    EXPECT_EQ(guest.reported.ready[0].m_opponentName, "Host");
    EXPECT_EQ(host.reported.ready[0].m_opponentName, "Guest");
    EXPECT_TRUE(host.reported.ready[0].m_opponentPrivate);

    // Being ready only reports the match; it takes one more frame for each manager to enter it.
    Frame(host);
    Frame(guest);
    EXPECT_EQ(host.manager->GetState(), CMatchmakingManager::eInGame);
    EXPECT_EQ(guest.manager->GetState(), CMatchmakingManager::eInGame);
    const auto *inGame = dynamic_cast<const CInGameState *>(host.manager->GetForegroundStateObject());
    ASSERT_NE(inGame, nullptr);
    // This ID was given only to the guest's match data, so the host can know it only from the
    // guest's record.
    EXPECT_EQ(inGame->GetOpponentID(), "p-guest");

    // In the match: each side's clean-up timer, and the host's one replay request whatever objects apply.
    host.manager->SetRoomConfiguration(RoomSettingsFrom(R"({"generate_replays":true})"));
    ASSERT_TRUE(
        FramesUntil([&] { return relay.GetCleanupTimers("m-1").size() == 4 && relay.GetReplayRequests("m-1") == 1; }));
    // The wait above ends as soon as the counts are right, so it would miss a duplicate that
    // follows. These frames give a second replay request or a fifth timer time to show up.
    for (int extra = 0; extra < 10; ++extra)
    {
        Frame(host);
        Frame(guest);
    }
    EXPECT_EQ(relay.GetReplayRequests("m-1"), 1u);
    EXPECT_EQ(relay.GetCleanupTimers("m-1").size(), 4u);
    // The ticket and the identity text are never logged.
    EXPECT_EQ(log.Text().find("m-1:host"), std::string::npos);
}

TEST_F(MatchRoomTest, TheHandshakeSendsTicketCleanupTimerAndRecordOnePerFrame)
{
    Connect(host, true, "Vorn");
    ASSERT_TRUE(PumpUntil([&] { Frame(host); }, [&] { return Handshake(host) != nullptr; }, 20s));
    // Each row is the state before a frame. The first frame sends the ticket, so the second row no
    // longer wants to; the second frame sends the timer, which the third row shows. The record
    // goes out in the third frame, so it reads false in all three rows and true after the loop.
    // The host runs alone, as none of these steps waits for a peer.
    const std::vector<std::pair<const char *, const char *>> steps = {
        {"Should send match ticket: true", "Sent cleanup time (10.000000): false"},
        {"Should send match ticket: false", "Sent cleanup time (10.000000): false"},
        {"Should send match ticket: false", "Sent cleanup time (10.000000): true"},
    };
    for (const auto &step : steps)
    {
        const std::string text = Handshake(host)->GetDebugText();
        EXPECT_NE(text.find(step.first), std::string::npos) << text;
        EXPECT_NE(text.find(step.second), std::string::npos) << text;
        EXPECT_NE(text.find("Sent info: false"), std::string::npos) << text;
        Frame(host);
    }
    EXPECT_NE(Handshake(host)->GetDebugText().find("Sent info: true"), std::string::npos);
}

TEST_F(MatchRoomTest, AWithheldTicketReplyEndsInTheErrorAfterTheMaximumWait)
{
    // The devices still connect and send their tickets; only the answer is missing, so the
    // handshake cannot finish and has to run into its time limit.
    relay.SetWithholdTicketReply(true);
    Connect(host, true, "Vorn");
    Connect(guest, false, "Vorn");
    ASSERT_TRUE(FramesUntil([&] { return !host.reported.errors.empty() && !guest.reported.errors.empty(); }));
    EXPECT_EQ(host.reported.errors, std::vector<std::string>{"initial_handshake"});
    EXPECT_TRUE(host.reported.ready.empty());
    // The ways out differ by role: the creator cleans up the match it made, while the guest merely
    // leaves it.
    ASSERT_TRUE(FramesUntil([&] { return host.manager->GetState() == CMatchmakingManager::eCleanupMatch; }));
    ASSERT_TRUE(FramesUntil([&] { return guest.manager->GetState() == CMatchmakingManager::eLeaveMatch; }));
}

TEST_F(MatchRoomTest, APeerRecordNamingAnUnknownMapIsRefused)
{
    // Only the guest gets this catalogue, so the refusal must come from the guest's check of the
    // host's map and not from the host.
    guest.manager->SetMapCatalog([](const std::string &map) { return map == "Vorn"; });
    Connect(host, true, "Nowhere");
    Connect(guest, false, "Vorn");
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            // The null checks come first because either device may not have reached the handshake
            // yet. An unknown map does not keep the handshake from completing; it is turned down
            // when the match is asked for.
            return Handshake(host) != nullptr && Handshake(guest) != nullptr && Handshake(host)->IsComplete() &&
                   Handshake(guest)->IsComplete();
        }));
    guest.events.SendEvent(new MatchmakingEvents::CCheckMatchReadyEvent());
    EXPECT_TRUE(guest.reported.ready.empty());
    ASSERT_TRUE(FramesUntil([&] { return !guest.reported.errors.empty(); }));
    EXPECT_EQ(log.Count("the host's map is not a map of this game"), 1u);
}

TEST_F(MatchRoomTest, TheTicketIsGoldenOnHostAndGuest)
{
    EXPECT_EQ(CConnectToRelayState::MatchTicket(""), 0u);
    // Computed with zlib directly over the three bytes of "m-1", so the expected value does not
    // come from the code under test.
    const auto crc = static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef *>("m-1"), 3));
    EXPECT_EQ(CConnectToRelayState::MatchTicket("m-1"), crc);
    for (const bool isHost : {true, false})
    {
        SCOPED_TRACE(isHost ? "host" : "guest");
        SDevice &device = isHost ? host : guest;
        Connect(device, isHost, "Vorn");
        ASSERT_TRUE(PumpUntil([&] { Frame(device); }, [&] { return Handshake(device) != nullptr; }, 20s));
        // The expected message is built by hand, and the bytes are compared, so the order, type
        // and value of each field are all fixed. The role is the one field that differs: 0 for the
        // host, 1 for the guest. The CRC is written as a signed integer with the same 32 bits.
        CNetworkMessage expected;
        expected.AddItem("TKT");
        expected.AddInt(static_cast<std::int32_t>(crc));
        expected.AddInt(isHost ? 0 : 1);
        expected.AddDouble(30.0);
        expected.AddDouble(6.0);
        expected.AddInt(0);
        expected.AddItem("m-1");
        ASSERT_NE(Handshake(device)->GetTicket(), nullptr);
        EXPECT_EQ(Handshake(device)->GetTicket()->GetBytes(), expected.GetBytes());
        EXPECT_EQ(device.queue.matchNumber, static_cast<std::int32_t>(crc));
        // rfind with position 0 tests for a prefix. What follows the last colon is left unchecked.
        EXPECT_EQ(device.queue.sessionID.rfind(isHost ? "NO_VELO:m-1:host:" : "NO_VELO:m-1:guest:", 0), 0u);
    }
}

TEST_F(MatchRoomTest, OnlyAnExactUDPAsksForUDPAndTheLegacyQueueConnectsItOverTCP)
{
    // The comparison is exact: lower case or a trailing space does not count as asking for UDP.
    // All three end up on TCP, and only the last one logs that its wish was not met.
    for (const char *protocol : {"udp", "UDP ", "UDP"})
    {
        SCOPED_TRACE(protocol);
        // A capture of its own for each protocol, so the count covers this iteration alone.
        CLogCapture lines;
        CMatchData match = Match(true);
        match.relayProtocol = protocol;
        host.blueprint.isPrivate = true;
        host.manager->JoinMatch("m-1", host.blueprint, CPrivateMatchInvite());
        host.manager->ChangeState(CMatchmakingManager::eConnectToRelay,
                                  new CConnectToRelayState(host.manager->GetModule(), &host.events,
                                                           &host.manager->GetBlueprint(), nullptr, match,
                                                           CPrivateMatchInvite()));
        Frame(host);
        EXPECT_FALSE(host.queue.useUDP);
        // On the local machine the connection may be complete within the frame, so both stages are
        // accepted.
        EXPECT_TRUE(host.queue.IsConnecting() || host.queue.IsConnected());
        EXPECT_EQ(lines.Count("connects a UDP match over TCP"), std::string(protocol) == "UDP" ? 1u : 0u);
    }
}

TEST_F(MatchRoomTest, SixRefusedAttemptsEndInCleanupForTheCreatorAndLeaveForTheGuest)
{
    // Refusal is switched on before either device connects, so that not even the first attempt can
    // get through.
    ASSERT_TRUE(relay.RefuseConnections());
    for (const bool creator : {true, false})
    {
        SCOPED_TRACE(creator ? "creator" : "guest");
        SDevice &device = creator ? host : guest;
        Connect(device, creator, "Vorn");
        // Frames of one second let the waits between attempts pass in few steps. The longer limit
        // of 60 seconds leaves room for all six.
        ASSERT_TRUE(PumpUntil([&] { Frame(device, 1.0f); },
                              [&] { return device.manager->GetState() != CMatchmakingManager::eConnectToRelay; }, 60s));
        EXPECT_EQ(device.manager->GetState(),
                  creator ? CMatchmakingManager::eCleanupMatch : CMatchmakingManager::eLeaveMatch);
        // The six failures are reported as one error, not one for each attempt.
        EXPECT_EQ(device.reported.errors, std::vector<std::string>{"connect_to_relay"});
    }
}

TEST_F(MatchRoomTest, ASpectatorBuildsNoTicketAndARelayOutsideTheAllowListIsNeverConnected)
{
    host.manager->SpectateMatch("m-1", "localhost", relay.GetPort(), "TCP");
    ASSERT_TRUE(PumpUntil([&] { Frame(host); },
                          [&] { return host.manager->GetState() == CMatchmakingManager::eSpectateWaiting; }, 20s));
    // A spectator connects to the relay without a ticket, so the queue's match number stays at 0.
    EXPECT_EQ(host.queue.matchNumber, 0);
    EXPECT_EQ(relay.CountReceived("TKT"), 0u);

    // The other device is used here, so its queue has not been connected before and any connection
    // would come from this call.
    guest.manager->SpectateMatch("m-2", "relay.elsewhere.test", 4000, "TCP");
    Frame(guest);
    EXPECT_FALSE(guest.queue.IsConnecting() || guest.queue.IsConnected());
    EXPECT_EQ(log.Count("outside the relay domain and allow-list; not connecting"), 1u);
}

TEST_F(MatchRoomTest, ATicketHoldingTheFramingsEndMarkerIsRefusedNotSentCut)
{
    // "JEFFNUT" holds the bytes "FN".
    matchID = "JEFFNUT";
    Connect(host, true, "Vorn");
    ASSERT_TRUE(PumpUntil([&] { Frame(host); }, [&] { return Handshake(host) != nullptr; }, 20s));
    // Three frames cover the handshake's three steps of ticket, timer and record. The refusal must
    // appear once, not again in each frame.
    for (int step = 0; step < 3; ++step)
        Frame(host);
    EXPECT_EQ(log.Count("framing cannot carry this match's ticket; not sent"), 1u);
    EXPECT_EQ(log.Text().find("JEFFNUT"), std::string::npos);
    // Waits until something has reached the relay. Without this, a ticket count of 0 could simply
    // mean that nothing had arrived yet.
    ASSERT_TRUE(relay.WaitForReceived(1, 5s));
    EXPECT_EQ(relay.CountReceived("TKT"), 0u);
    EXPECT_EQ(relay.GetRoomMembers("JEFFNUT"), 0u);
}

// Counts the relay's notices that the opponent's connection dropped.
class COpponentDropLog : public CObserver<CGameNetworkEvent<eNET_OpponentDisconnected>>
{
public:
    explicit COpponentDropLog(CEventManager &events) { Subscribe(&events); }
    void HandleEvent(CGameNetworkEvent<eNET_OpponentDisconnected> *, bool &) override { ++drops; }
    int drops = 0;
};

TEST_F(MatchRoomTest, AMembersCloseIsNoticedByTheOtherAndAClosedHandshakeEndsTheAttempt)
{
    COpponentDropLog drops(guest.events);
    Connect(host, true, "Vorn");
    Connect(guest, false, "Vorn");
    // Both must be in the room before one leaves, or the relay would have nobody to tell about it.
    ASSERT_TRUE(FramesUntil([&] { return relay.GetRoomMembers("m-1") == 2; }));
    // Closes the connection beneath the manager, which has to discover the loss in its next
    // frames, as with a real drop.
    host.queue.Disconnect(false);
    ASSERT_TRUE(FramesUntil([&] { return drops.drops == 1; }));
    EXPECT_EQ(relay.GetRoomMembers("m-1"), 1u);
    ASSERT_TRUE(FramesUntil([&] { return host.manager->GetState() == CMatchmakingManager::eCleanupMatch; }));
    // The survivor says why its handshake ended, at once rather than at the time limit.
    ASSERT_TRUE(FramesUntil([&] { return !guest.reported.errors.empty(); }));
    EXPECT_EQ(log.Count("the opponent left the match before the handshake was complete"), 1u) << log.Text();
    // Together with the line above this shows which path ended the handshake: the opponent's
    // departure and not the time limit.
    EXPECT_EQ(log.Count("no complete handshake"), 0u);
    // The first half leaves an error behind, and the second half must end with this list empty.
    guest.reported.errors.clear();

    // The relay closes the guest's connection mid-handshake: the guest leaves the match, without an error.
    relay.SetCloseAfterTicket(true);
    Connect(guest, false, "Vorn");
    ASSERT_TRUE(FramesUntil([&] { return guest.manager->GetState() == CMatchmakingManager::eLeaveMatch; }));
    EXPECT_TRUE(guest.reported.errors.empty());
}

TEST_F(MatchRoomTest, AQuickMatchWhoseTicketIsNeverAnsweredSearchesAgainAfterHalfTheMaximumWait)
{
    relay.SetWithholdTicketReply(true);
    auto expansion = std::make_shared<MatchmakingBuckets::CExpansionSettings>();
    expansion->ApplyConfiguration(RoomSettingsFrom(
        R"({"bucket_expansion":{"max_wait_time":2,"battlescore_bounds":[0],"win_loss_divisions":1}})"));
    auto schedule = std::make_shared<MatchmakingBuckets::CExpansionSchedule>();
    schedule->Generate(*expansion, 100, 1.0f, -1);
    // Gives the manager its blueprint and a running search; the state change that follows skips
    // the search's own result.
    host.manager->FindMatch(host.blueprint);
    // The last argument is the fallback, the state to return to if this match comes to nothing.
    // Private matches are built without one, which is why they end in an error instead.
    host.manager->ChangeState(CMatchmakingManager::eConnectToRelay,
                              new CConnectToRelayState(host.manager->GetModule(), &host.events,
                                                       &host.manager->GetBlueprint(), nullptr, Match(true), "LEGACY-EU",
                                                       expansion, schedule, CMatchmakingManager::eFindMatch));
    ASSERT_TRUE(PumpUntil([&] { Frame(host); }, [&] { return Handshake(host) != nullptr; }, 20s));
    // Half of the configured two seconds, so that time remains to search again.
    EXPECT_EQ(Handshake(host)->GetMaxWait(), 1.0);
    ASSERT_TRUE(PumpUntil([&] { Frame(host); },
                          [&] { return host.manager->GetState() == CMatchmakingManager::eFindMatch; }, 20s));
    // Falling back to the search is not a failure for the player, so no error is reported, but the
    // old relay connection must be closed before another match is tried.
    EXPECT_TRUE(host.reported.errors.empty());
    EXPECT_FALSE(host.queue.IsConnected());
}
}
