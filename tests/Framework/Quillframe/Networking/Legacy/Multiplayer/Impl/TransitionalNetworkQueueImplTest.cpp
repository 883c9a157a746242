/*
 * Drives the legacy network queue on top of the connection manager, first end to end against
 * loopback relays and peers, then through its notifications alone. In the end-to-end tests the
 * manager's network thread runs while Frame() plays the game's main thread: it dispatches what has
 * arrived, updates the queue and pumps messages into m_received. The state tests never start that
 * thread, so what the queue hands on stays countable. Latency tests travel in the same stream as
 * game messages and are filtered out before payloads are compared.
 */
#include "Networking/Legacy/Multiplayer/Impl/TransitionalNetworkQueueImpl.h"

#include "Events/EventManager.h"
#include "Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LatencyTestMessage.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/Core.h"

#include "Support/LogCapture.h"
#include "servers/Relay/LoopbackRelay.h"
#include "../../../Support/V2/V2RelayPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>
#include <thread>

using namespace std::chrono_literals;

namespace
{
CNetworkMessage Message(const std::string &text)
{
    CNetworkMessage message;
    message.SetBytes(reinterpret_cast<const uint8_t *>(text.data()), text.size());
    return message;
}

std::string Text(const CNetworkMessage &message)
{
    return std::string(message.GetBytes().begin(), message.GetBytes().end());
}

// Decides by trial: a payload counts as a latency test if CLatencyTestMessage can read it. Relays
// and peers record whatever the queue sends, so this separates the queue's own tests from the
// game's messages.
bool IsLatencyTest(const std::string &payload)
{
    CNetworkMessage message = Message(payload);
    LegacyNet::CLatencyTestMessage latency;
    return latency.ReadFrom(message);
}

std::vector<std::string> GamePayloads(const std::vector<std::string> &payloads)
{
    std::vector<std::string> game;
    for (const std::string &payload : payloads)
    {
        if (!IsLatencyTest(payload))
            game.push_back(payload);
    }
    return game;
}

SNetworkHost Local(uint16_t port)
{
    SNetworkHost host;
    host.host = "127.0.0.1";
    host.address = "127.0.0.1";
    host.port = port;
    return host;
}

// The application's end of frame: dispatch, then the queue's update; then the game's pump.
class TransitionalQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_manager = std::make_shared<CConnectionManager>(&m_events, nullptr);
        // With delivery off the network thread, received messages wait for DispatchReceived(), so
        // the queue is called on the test's own thread and m_received needs no lock.
        m_manager->SetDeliverOnNetworkThread(false);
        m_manager->StartNetworkThread();
    }
    void TearDown() override
    {
        m_manager->StopNetworkThread();
        EXPECT_FALSE(m_manager->IsRunning());
    }

    void Frame(CLegacyNetworkQueue &queue, float dt = 1.0f / 60.0f)
    {
        m_manager->DispatchReceived();
        // The number has to change with every call, because Update() does nothing for a frame it
        // has already seen.
        queue.Update(++m_frame, dt);
        CNetworkMessage message;
        while (queue.Receive(message))
            m_received.push_back(Text(message));
        // Gives the network thread real time to work. The queue's timers go by dt and do not
        // notice this pause.
        std::this_thread::sleep_for(1ms);
    }

    // Runs frames until done() holds and returns false if the deadline passes first. The condition
    // is tested before the first frame, so one that already holds costs none. The timeout is real
    // time, while dt is only what the queue is told has passed: a large dt takes its timers
    // through seconds within a few milliseconds.
    template <typename Done>
    bool FrameUntil(CLegacyNetworkQueue &queue, Done done, std::chrono::milliseconds timeout, float dt = 1.0f / 60.0f)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Frame(queue, dt);
        }
        return true;
    }

    CEventManager m_events;
    std::shared_ptr<CConnectionManager> m_manager;
    int m_frame = 0;
    std::vector<std::string> m_received;
};
}

TEST_F(TransitionalQueue, ThousandMessagesOverTcpArriveOnceInOrder)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    // The 60 is the receive timeout and the 2 the latency test interval, both in seconds. The
    // timeout must be longer than the test's quiet spells, or the queue would disconnect itself.
    CLegacyNetworkQueue queue(m_manager, 60.0f, 2.0f, 1446, true, true);
    queue.AttemptConnection(eRealtimeProtocol_ZUVO, false, Local(relay.GetPort()));
    EXPECT_TRUE(queue.IsConnecting());
    ASSERT_TRUE(FrameUntil(queue, [&] { return queue.IsConnected(); }, 5s));

    std::vector<std::string> sent;
    for (int i = 0; i < 1000; ++i)
    {
        sent.push_back("tcp message " + std::to_string(i));
        queue.Send(Message(sent.back()));
    }
    ASSERT_TRUE(FrameUntil(queue, [&] { return m_received.size() >= sent.size(); }, 20s));
    EXPECT_EQ(m_received, sent);
    std::vector<std::string> atRelay;
    // The relay's record includes the latency tests, so the game's payloads are picked out before
    // the comparison.
    for (const RelayCodec::Bytes &bytes : relay.GetReceived())
        atRelay.emplace_back(bytes.begin(), bytes.end());
    EXPECT_EQ(GamePayloads(atRelay), sent);

    // The echoed latency test became a sample and never reached the game.
    double seconds = -1.0;
    ASSERT_TRUE(FrameUntil(queue, [&] { return queue.PopLatencySample(seconds); }, 5s));
    // The variable starts at -1, so this also shows that PopLatencySample() wrote a value.
    EXPECT_GE(seconds, 0.0);
    EXPECT_LT(seconds, 5.0);
}

TEST_F(TransitionalQueue, ThousandMessagesOverUdpSurviveAForcedDrop)
{
    CV2RelayPeer peer(CV2RelayPeer::Transport::UDP, CV2RelayPeer::SOptions());
    // A latency test interval that never comes round again: the only tests are the first ones.
    CLegacyNetworkQueue queue(m_manager, 60.0f, 1000.0f, peer.GetPort(), true, true);
    // The peer files what it receives by session id, so this must be the same name that
    // GetReceived(), WaitForReceived() and WaitForHangup() are given below.
    queue.sessionID = "udp-match";
    // The second argument selects UDP. The port then comes from the constructor's argument,
    // peer.GetPort(), which is why the host may carry port 0.
    queue.AttemptConnection(eRealtimeProtocol_QXMultiV2, true, Local(0));
    ASSERT_TRUE(FrameUntil(queue, [&] { return queue.IsConnected(); }, 5s));
    // Counted by subtraction: everything the peer has recorded for the session less the game
    // payloads among it.
    auto latencyTestsAtPeer = [&] {
        const std::vector<std::string> atPeer = peer.GetReceived("udp-match");
        return atPeer.size() - GamePayloads(atPeer).size();
    };
    // The first latency test goes out right after connecting.
    ASSERT_TRUE(FrameUntil(queue, [&] { return latencyTestsAtPeer() == 1u; }, 5s));

    std::vector<std::string> sent;
    for (int i = 0; i < 500; ++i)
    {
        sent.push_back("udp message " + std::to_string(i));
        queue.Send(Message(sent.back()));
    }
    // Stopping at 200 of 500 puts the drop in the middle of the traffic: up to 300 messages are
    // still on the way to the peer or back.
    ASSERT_TRUE(FrameUntil(queue, [&] { return m_received.size() >= 200; }, 20s));

    // Forced drop in the middle of the traffic, then the match's reconnect.
    queue.Disconnect(true);
    EXPECT_EQ(queue.GetConnectionStatus(), eConnectionStatus_Disconnected);
    // Sent while disconnected. Send() has to keep these, and they must follow the first 500 in
    // order after the reconnect.
    for (int i = 500; i < 1000; ++i)
    {
        sent.push_back("udp message " + std::to_string(i));
        queue.Send(Message(sent.back()));
    }
    queue.Reconnect();
    EXPECT_TRUE(queue.IsConnecting());
    ASSERT_TRUE(FrameUntil(queue, [&] { return queue.IsConnected(); }, 5s));
    // The peer must see one reconnect handshake for the session it already knows, so that its
    // record under the same id goes on.
    EXPECT_EQ(peer.GetReconnectHandshakes(), 1u);

    // After the reconnect the next one waits 6 s of frame time.
    for (int i = 0; i < 11; ++i)
        Frame(queue, 0.5f);
    // 11 frames of 0.5 s make 5.5 s, just short of the wait. The pause gives a test sent too early
    // time to reach the peer and show in the count.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(latencyTestsAtPeer(), 1u);
    ASSERT_TRUE(FrameUntil(queue, [&] { return latencyTestsAtPeer() == 2u; }, 5s, 0.5f));

    ASSERT_TRUE(FrameUntil(queue, [&] { return m_received.size() >= sent.size(); }, 30s));
    EXPECT_EQ(m_received, sent);
    // The 2 stands for the latency tests, which the peer records along with the 1000 game
    // messages, so this waits for 1002 entries.
    ASSERT_TRUE(peer.WaitForReceived("udp-match", sent.size() + 2, 5s));
    EXPECT_EQ(GamePayloads(peer.GetReceived("udp-match")), sent);
    EXPECT_EQ(latencyTestsAtPeer(), 2u);

    // Ending the match hangs the session up; the connection is retired within one collection.
    queue.Disconnect(false);
    ASSERT_TRUE(peer.WaitForHangup("udp-match", 3s));
    ASSERT_TRUE(FrameUntil(queue, [&] { return m_manager->GetConnectionCount() == 0; }, 2s));
}

TEST_F(TransitionalQueue, StatusFollowsFailuresAndRefusals)
{
    CLegacyNetworkQueue queue(m_manager, 60.0f, 2.0f, 1446, true, true);
    // Nothing listens on a port of a closed relay.
    uint16_t closedPort = 0;
    {
        CLoopbackRelay relay(RelayCodec::Format::ZUVO);
        closedPort = relay.GetPort();
    }
    queue.AttemptConnection(eRealtimeProtocol_ZUVO, false, Local(closedPort));
    ASSERT_TRUE(FrameUntil(queue, [&] { return queue.GetConnectionStatus() == eConnectionStatus_ConnectionFailed; },
                           5s));
    EXPECT_EQ(queue.GetDisconnectReasonText(), "Could Not Establish");

    // ZUVO is not taken over UDP. No frame runs before the check, so the status must be failed as
    // soon as the call returns.
    queue.AttemptConnection(eRealtimeProtocol_ZUVO, true, Local(closedPort));
    EXPECT_EQ(queue.GetConnectionStatus(), eConnectionStatus_ConnectionFailed);
}

TEST_F(TransitionalQueue, DeadManSwitchAndConnectionTypeChangesDrop)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::Pair);
    // Here the receive timeout is 1 s so that it can expire, while the latency interval lies far
    // beyond the length of the test.
    CLegacyNetworkQueue queue(m_manager, 1.0f, 1000.0f, 1446, true, true);
    queue.AttemptConnection(eRealtimeProtocol_ZUVO, false, Local(relay.GetPort()));
    ASSERT_TRUE(FrameUntil(queue, [&] { return queue.IsConnected(); }, 5s));

    // The first type is only remembered, having nothing to be compared with. The 1 that follows
    // differs from it and so drops the connection.
    queue.OnConnectionTypeChanged(2);
    EXPECT_TRUE(queue.IsConnected());
    queue.OnConnectionTypeChanged(1);
    EXPECT_EQ(queue.GetConnectionStatus(), eConnectionStatus_Disconnected);

    queue.Reconnect();
    ASSERT_TRUE(FrameUntil(queue, [&] { return queue.IsConnected(); }, 5s));
    // Nothing comes back in pair mode without a partner: 1 s of counted frame time (0.05 s per long frame).
    CLogCapture log;
    int frames = 0;
    // A frame of 0.1 s counts as 0.05 s, so the switch needs about 20 frames for its 1 s and not
    // 10.
    ASSERT_TRUE(FrameUntil(queue, [&] { return !queue.IsConnected(); }, 5s, 0.1f));
    (void)frames;
    EXPECT_EQ(log.Count("Receive timer expired (local dead-man switch) - disconnecting network queue"), 1u);
}

TEST_F(TransitionalQueue, MatchWithoutSessionIdEndsItsConnectionAndReconnectsOnlyItsOwn)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    {
        // Neither queue sets a sessionID, so the second must not be confused with this one. This
        // connection is therefore ended and fully retired before the other queue starts.
        CLegacyNetworkQueue earlier(m_manager, 60.0f, 1000.0f, 1446, true, true);
        earlier.AttemptConnection(eRealtimeProtocol_ZUVO, false, Local(relay.GetPort()));
        ASSERT_TRUE(FrameUntil(earlier, [&] { return earlier.IsConnected(); }, 5s));
        earlier.Disconnect(false);
        ASSERT_TRUE(FrameUntil(earlier, [&] { return m_manager->GetConnectionCount() == 0; }, 3s));
    }

    CLegacyNetworkQueue queue(m_manager, 60.0f, 1000.0f, 1446, true, true);
    queue.AttemptConnection(eRealtimeProtocol_ZUVO, false, Local(relay.GetPort()));
    ASSERT_TRUE(FrameUntil(queue, [&] { return queue.IsConnected(); }, 5s));
    queue.Disconnect(true);
    queue.Reconnect();
    ASSERT_TRUE(FrameUntil(queue, [&] { return queue.IsConnected(); }, 5s));
    // Three clients in all: the earlier queue's, this queue's first connection and its reconnect.
    // The manager must hold just the last of them, since the forced drop may not leave the old
    // connection behind.
    EXPECT_TRUE(relay.WaitForClients(3, 5s));
    EXPECT_EQ(m_manager->GetConnectionCount(), 1u);
    queue.Disconnect(false);
    ASSERT_TRUE(FrameUntil(queue, [&] { return m_manager->GetConnectionCount() == 0; }, 3s));
}

TEST_F(TransitionalQueue, LatencyTestFromTheFutureGivesNoSample)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    CLegacyNetworkQueue queue(m_manager, 60.0f, 1000.0f, 1446, true, true);
    queue.AttemptConnection(eRealtimeProtocol_ZUVO, false, Local(relay.GetPort()));
    ASSERT_TRUE(FrameUntil(queue, [&] { return queue.IsConnected(); }, 5s));
    // The queue's own first test comes back as one sample.
    double seconds = -1.0;
    // Taking this sample leaves none waiting, and the long interval brings no further test. The
    // failed pop below can thus only mean that the injected message gave no sample.
    ASSERT_TRUE(FrameUntil(queue, [&] { return queue.PopLatencySample(seconds); }, 5s));

    CLogCapture log;
    const uint64_t now = static_cast<uint64_t>(CCore::GetCurrentMediaTime() * 1000.0);
    // Stamps are milliseconds of media time. 3600 * 1000 ms puts this one an hour ahead, which
    // would come out as a negative round trip.
    const LegacyNet::CLatencyTestMessage future(now + 3600u * 1000u, 0, 0, 0);
    relay.SendRaw(RelayCodec::Frame(RelayCodec::Format::ZUVO, future.GetBytes()));
    ASSERT_TRUE(FrameUntil(queue, [&] { return log.Contains("Ignoring a latency test stamped"); }, 5s));
    EXPECT_FALSE(queue.PopLatencySample(seconds));
    EXPECT_TRUE(queue.IsConnected());
}

TEST_F(TransitionalQueue, SendRefusesWhatTheFramingCannotCarry)
{
    struct Case
    {
        const char *name;
        bool transitional;
        eRealtimeProtocol protocol;
        std::string payload;
        bool accepted;
    };
    // The payload aFNb holds ZUVO's end marker FN, which would end the frame after the a, so
    // Send() has to refuse it in both kinds of queue. V1 framing carries the same bytes.
    const std::vector<Case> cases = {
        {"ZUVO end marker", true, eRealtimeProtocol_ZUVO, "aFNb", false},
        {"ZUVO plain", true, eRealtimeProtocol_ZUVO, "ok", true},
        {"ZUVO empty", true, eRealtimeProtocol_ZUVO, "", false},
        {"V1 carries the marker", true, eRealtimeProtocol_QXMultiV1, "aFNb", true},
        {"legacy ZUVO end marker", false, eRealtimeProtocol_ZUVO, "aFNb", false},
        {"legacy ZUVO plain", false, eRealtimeProtocol_ZUVO, "ok", true},
    };
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLegacyNetworkQueue queue(c.transitional ? m_manager : nullptr, 60.0f, 1000.0f, relay.GetPort(), true,
                                  c.transitional);
        if (c.transitional)
            queue.AttemptConnection(c.protocol, false, Local(relay.GetPort()));
        // Checked before any frame runs, so the result says whether the message was accepted, not
        // whether it was delivered.
        EXPECT_EQ(queue.Send(Message(c.payload)), c.accepted);
        queue.Disconnect(false);
    }
}

namespace
{
// The queue driven through its notifications, with a manager whose network thread never runs: what the queue
// hands on shows in its own per-connection send queue.
class TransitionalQueueStates : public ::testing::Test
{
protected:
    TransitionalQueueStates()
        : m_manager(std::make_shared<CConnectionManager>(&m_events, nullptr)),
          m_queue(m_manager, 1446, true, 60.0f, 2.0f)
    {
        std::string session = "states";
        // Nothing ever contacts port 1, as the network thread does not run. The attempt only
        // serves to obtain a handle, for which CreateQueues() then sets up the queues that
        // Handed() looks into.
        m_queue.AttemptConnection(eRealtimeProtocol_ZUVO, false, Local(1), session);
        m_handle = m_queue.GetHandle();
        m_queue.CreateQueues(m_handle);
    }

    // Number of messages the queue has handed on for the connection. No thread takes them away, so
    // they add up over a test.
    uint32_t Handed() { return m_queue.GetMessageQueue().GetSendQueueLength(m_handle); }
    void Update(float dt = 0.5f) { m_queue.Update(++m_frame, dt); }

    // Builds a latency test as if the queue had sent it msAgo milliseconds earlier: Echo(3000) is
    // read as a round trip of about 3 s.
    static CNetworkMessage Echo(uint64_t msAgo)
    {
        const uint64_t now = static_cast<uint64_t>(CCore::GetCurrentMediaTime() * 1000.0);
        return LegacyNet::CLatencyTestMessage(now - msAgo, 0, 0, 0);
    }

    CEventManager m_events;
    std::shared_ptr<CConnectionManager> m_manager;
    CTransitionalNetworkQueueImpl m_queue;
    tConnectionHandle m_handle = kInvalidConnectionHandle;
    int m_frame = 0;
};
}

TEST_F(TransitionalQueueStates, LatencyTestsWaitForTheCountdownAndARepeatedFrameDoesNothing)
{
    ASSERT_NE(m_handle, kInvalidConnectionHandle);
    m_queue.ConnectionEstablished(m_handle);
    ASSERT_TRUE(m_queue.IsConnected());

    m_queue.Update(1, 0.5f);
    m_queue.Update(1, 0.5f); // the same frame again: nothing
    m_queue.Update(2, 0.5f); // the countdown fell below 0 in frame 1: the test is queued now
    EXPECT_EQ(Handed(), 0u);
    m_queue.Update(3, 0.5f); // and handed on now
    EXPECT_EQ(Handed(), 1u);
    // Frames 1 to 3 were passed directly above, so Update() has to go on with 4; a repeated number
    // would be ignored and upset the count below.
    m_frame = 3;

    // After a reconnection the first test waits 6 s: 12 frames of 0.5 s bring the countdown to 0, the 13th
    // below it, the 14th queues the test and the 15th hands it on.
    m_queue.ConnectionReestablished(m_handle, "states");
    for (int frame = 1; frame <= 14; ++frame)
    {
        Update();
        ASSERT_EQ(Handed(), 1u) << "frame " << frame;
    }
    Update();
    EXPECT_EQ(Handed(), 2u);
}

TEST_F(TransitionalQueueStates, TenLatencySamplesAreKeptOldestFirst)
{
    m_queue.ConnectionEstablished(m_handle);
    // Round trips of 11 s down to 1 s: the eleventh pushes out the first.
    for (uint64_t seconds = 11; seconds >= 1; --seconds)
        EXPECT_TRUE(m_queue.MessageReceived(m_handle, Echo(seconds * 1000)));
    double sample = 0.0;
    for (double expected = 10.0; expected >= 1.0; expected -= 1.0)
    {
        ASSERT_TRUE(m_queue.PopLatencySample(sample));
        // A little time passes between stamping and reading. Half a second absorbs it and still
        // tells neighbouring samples, which lie 1 s apart, from each other.
        EXPECT_NEAR(sample, expected, 0.5);
    }
    EXPECT_FALSE(m_queue.PopLatencySample(sample));
    // A latency test never reaches the game.
    CNetworkMessage message;
    EXPECT_FALSE(m_queue.Receive(message));
}

TEST_F(TransitionalQueueStates, ReceiveWaitsForTheConnectedStatus)
{
    // Connecting (1): a message for the connection waits.
    EXPECT_TRUE(m_queue.IsConnecting());
    m_queue.MessageReceived(m_handle, Message("first"));
    CNetworkMessage message;
    EXPECT_FALSE(m_queue.Receive(message));

    m_queue.ConnectionEstablished(m_handle);
    m_queue.MessageReceived(m_handle, Message("second"));
    // Both messages are still waiting at this point. Closing and failing only make Receive() hold
    // them back; the next ConnectionEstablished() must release them in order of arrival.
    m_queue.ConnectionClosed(m_handle);
    EXPECT_EQ(m_queue.GetConnectionStatus(), eConnectionStatus_Disconnected);
    EXPECT_FALSE(m_queue.Receive(message));
    m_queue.ConnectionFailed(m_handle);
    EXPECT_EQ(m_queue.GetConnectionStatus(), eConnectionStatus_ConnectionFailed);
    EXPECT_FALSE(m_queue.Receive(message));

    m_queue.ConnectionEstablished(m_handle);
    ASSERT_TRUE(m_queue.Receive(message));
    EXPECT_EQ(Text(message), "first");
    ASSERT_TRUE(m_queue.Receive(message));
    EXPECT_EQ(Text(message), "second");
    EXPECT_FALSE(m_queue.Receive(message));
}

TEST_F(TransitionalQueueStates, ConnectionTypesAreRememberedOnlyWhileConnected)
{
    m_queue.ConnectionEstablished(m_handle);
    m_queue.OnConnectionTypeChanged(1); // after 0: only remembered
    EXPECT_TRUE(m_queue.IsConnected());
    m_queue.OnConnectionTypeChanged(2); // WiFi became cellular: dropped
    EXPECT_EQ(m_queue.GetConnectionStatus(), eConnectionStatus_Disconnected);

    // Had this 1 been remembered, the 2 below would count as a change and drop the connection.
    m_queue.OnConnectionTypeChanged(1); // not connected: not remembered
    m_queue.ConnectionEstablished(m_handle);
    ASSERT_TRUE(m_queue.IsConnected());
    m_queue.OnConnectionTypeChanged(2); // still cellular as far as the queue knows
    EXPECT_TRUE(m_queue.IsConnected());
    m_queue.OnConnectionTypeChanged(1); // cellular became WiFi: dropped
    EXPECT_EQ(m_queue.GetConnectionStatus(), eConnectionStatus_Disconnected);
}
