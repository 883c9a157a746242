/*
 * Exercises the legacy network queue at two levels: its implementation, driven by hand-fed
 * connection reports, and the public facade, run against a relay on localhost. At the first level
 * the captured log is the probe for what goes out, while incoming messages are injected straight
 * into the queue. Frame numbers and frame lengths are arguments too, so a one-minute timeout
 * passes without waiting. At the second level, whole frames are pumped until a condition holds or
 * time runs out. The queues are not handed the legacy manager by argument; the fixtures keep one
 * as a member, which outlives the queues local to a test body.
 */
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"

#include "Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Networking/Legacy/Multiplayer/Impl/LegacyNetworkQueueImpl.h"
#include "Networking/Legacy/Multiplayer/LatencyReportMessage.h"
#include "Networking/Legacy/Multiplayer/LatencyTestMessage.h"
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"
#include "Platform/Shared/Core.h"

#include "Support/LogCapture.h"
#include "servers/Relay/LoopbackRelay.h"
#include "../../Support/NetPump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace std::chrono_literals;
using RelayCodec::Bytes;

namespace
{
constexpr tConnectionHandle kHandle = 500;

CNetworkMessage Message(const Bytes &bytes)
{
    CNetworkMessage message;
    message.SetBytes(bytes.data(), bytes.size());
    return message;
}

// Truncates to whole milliseconds. The latency tests stamp messages with this reading, so their
// bounds hold only while the queue measures round trips on the same clock.
uint64_t NowMs()
{
    return static_cast<uint64_t>(CCore::GetCurrentMediaTime() * 1000.0);
}

// The queue's implementation on its own: connection reports are fed to it directly, and what it hands to the
// manager shows up as "connection doesn't exist" lines, since the handle is not a real connection.
class LegacyNetworkQueueImpl : public ::testing::Test
{
protected:
    // The constructor takes no handle, so these two reports are how the queue learns which
    // connection it belongs to. Connecting comes first, as in a real attempt.
    void Connect(CLegacyNetworkQueueImpl &queue, tConnectionHandle handle = kHandle)
    {
        queue.ConnectionStateChanged_(handle, eConnectionStatus_Connecting);
        queue.ConnectionStateChanged_(handle, eConnectionStatus_Connected);
    }

    // The total for the whole test, not for the last update, because the log is never reset
    // between calls.
    size_t Handed() const { return m_log.Count("connection doesn't exist"); }

    // Declared before the manager, so it is constructed first and destroyed last and can capture
    // lines from the manager's whole lifetime.
    CLogCapture m_log;
    CLegacyNetConnectionManager m_manager;
    // Shared by all queues in a test and incremented before use. An update that repeats the
    // previous frame number does nothing, so a reused value would silently skip a step.
    int m_frame = 0;
};

// The queue over the legacy manager against the loopback relay, pumped as the application's frame does.
class LegacyNetworkQueueRelay : public ::testing::Test
{
protected:
    // The order matters. The manager's update is what reports a new connection, and the queue
    // ignores connection types while not connected. With the type coming last, the frame that
    // connects also records it, so a later change from 1 to 2 counts as a real change.
    void Frame(CLegacyNetworkQueue &queue, int connectionType = 1)
    {
        queue.Update(++m_frame, 0.02f);
        m_manager.Update(0.02f);
        queue.OnConnectionTypeChanged(connectionType);
    }

    bool FrameUntil(CLegacyNetworkQueue &queue, const std::function<bool()> &done, int connectionType = 1)
    {
        return PumpUntil([&] { Frame(queue, connectionType); }, done, 10s);
    }

    // Returns void because ASSERT_TRUE requires it; a failed assertion leaves this helper, not the
    // calling test. The frames pumped here use type 1, so the queue comes out connected with WiFi
    // remembered.
    void ConnectTo(CLegacyNetworkQueue &queue, const CLoopbackRelay &relay, eRealtimeProtocol protocol)
    {
        SNetworkHost host;
        host.host = "localhost";
        host.port = relay.GetPort();
        queue.AttemptConnection(protocol, false, host);
        EXPECT_TRUE(queue.IsConnecting());
        ASSERT_TRUE(FrameUntil(queue, [&] { return queue.IsConnected(); }));
    }

    CLogCapture m_log;
    CLegacyNetConnectionManager m_manager;
    int m_frame = 0;
};
}

TEST_F(LegacyNetworkQueueImpl, SameFrameNumberRunsOnce)
{
    // A latency delay of zero makes a test due on each counted frame, so the number of messages
    // handed over equals the number of frames run after the first.
    CLegacyNetworkQueueImpl queue(1446, true, 60.0f, 0.0f);
    Connect(queue);
    queue.Update(1, 0.02f); // queues the first latency test
    queue.Update(2, 0.02f); // hands it over and queues the next
    EXPECT_EQ(Handed(), 1u);
    queue.Update(2, 0.02f);
    EXPECT_EQ(Handed(), 1u);
    queue.Update(3, 0.02f);
    EXPECT_EQ(Handed(), 2u);
}

TEST_F(LegacyNetworkQueueImpl, FirstLatencyTestAfterTwoSecondsOfConnectedTime)
{
    CLegacyNetworkQueueImpl queue(1446, true, 60.0f, 2.0f);
    // Were this frame counted, the 2 s would be reached one update earlier and the expectation of
    // zero below would fail.
    queue.Update(++m_frame, 0.25f); // not connected: counts nothing
    Connect(queue);
    // Eight updates of 0.25 s add up to exactly 2 s, the ninth finds the timer due and queues the
    // test, and the tenth hands it over. The full 0.25 s counts here, unlike in the dead-man
    // timer, which takes at most 0.05 s from a frame.
    for (int i = 0; i < 9; ++i)
        queue.Update(++m_frame, 0.25f);
    EXPECT_EQ(Handed(), 0u);
    queue.Update(++m_frame, 0.25f);
    EXPECT_EQ(Handed(), 1u);
}

TEST_F(LegacyNetworkQueueImpl, DeadManSwitchFiresAfterTheTimeoutOfCountedFrameTime)
{
    struct Case
    {
        const char *name;
        float dt;
        int expectedUpdates; // the update that finds the timer at the limit
    };
    // At 60 fps the timer reaches 60 s after 3600 updates; at 10 fps each frame counts only 0.05 s.
    const Case cases[] = {{"64 fps", 1.0f / 64.0f, 3841}, {"60 fps", 1.0f / 60.0f, 3601}, {"10 fps", 0.1f, 1201}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The 1000 s latency delay keeps latency tests out of the run; even the 10 fps case passes
        // only about 120 s.
        CLegacyNetworkQueueImpl queue(1446, true, 60.0f, 1000.0f);
        Connect(queue);
        int updates = 0;
        // The cap of 10000 ends the loop if the switch never fires, and the count check below then
        // reports it.
        while (queue.IsConnected() && updates < 10000)
            queue.Update(++m_frame, c.dt), ++updates;
        // One update of tolerance, because 1/60 and 0.05 have no exact float value and their sums
        // can land on either side of the limit.
        EXPECT_NEAR(updates, c.expectedUpdates, 1);
        EXPECT_EQ(queue.GetConnectionStatus(), eConnectionStatus_NotConnected);
        // At least one rather than exactly one, since the log also holds the lines of the earlier
        // cases.
        EXPECT_GE(m_log.Count("(local dead-man switch)"), 1u);
    }
}

TEST_F(LegacyNetworkQueueImpl, ReceivedMessagesResetTheDeadManSwitch)
{
    CLegacyNetworkQueueImpl queue(1446, true, 1.0f, 1000.0f);
    Connect(queue);
    // 100 frames of 0.05 s make 5 s, five times the timeout, but a message every tenth frame keeps
    // the silent stretches near 0.5 s.
    for (int i = 0; i < 100; ++i)
    {
        queue.Update(++m_frame, 0.05f);
        if (i % 10 == 0)
            queue.MessageReceived(kHandle, Message({'g'}));
    }
    EXPECT_TRUE(queue.IsConnected());
}

TEST_F(LegacyNetworkQueueImpl, LatencyTestsBecomeSamplesAndReports)
{
    CLegacyNetworkQueueImpl queue(1446, true, 60.0f, 1000.0f);
    Connect(queue);
    // Stamped 150 ms ago: the round trip is 150 ms plus however long the call took, which the
    // clock readings around it bound whatever the load.
    const uint64_t sent = NowMs() - 150;
    queue.MessageReceived(kHandle, LegacyNet::CLatencyTestMessage(sent, 0, 0, 0));
    const uint64_t longest = NowMs() - sent;
    double seconds = 0.0;
    ASSERT_TRUE(queue.PopLatencySample(seconds));
    const uint64_t roundTripMs = static_cast<uint64_t>(std::llround(seconds * 1000.0));
    // Exact equality works because a sample is a whole number of milliseconds divided by 1000, and
    // the same division is repeated here.
    EXPECT_EQ(seconds, static_cast<double>(roundTripMs) / 1000.0);
    EXPECT_GE(roundTripMs, 150u);
    EXPECT_LE(roundTripMs, longest);
    EXPECT_EQ(m_log.Count("Ping: " + std::to_string(roundTripMs)), 1u);
    CNetworkMessage received;
    EXPECT_FALSE(queue.Receive(received)) << "a latency test never reaches the game";

    // A test from the future says nothing about the round trip.
    queue.MessageReceived(kHandle, LegacyNet::CLatencyTestMessage(NowMs() + 100000, 0, 0, 0));
    EXPECT_FALSE(queue.PopLatencySample(seconds));

    // The queue of samples is empty at this point, so eleven tests yielding ten samples shows that
    // it holds no more than ten.
    for (int i = 0; i < 11; ++i)
        queue.MessageReceived(kHandle, LegacyNet::CLatencyTestMessage(NowMs() - static_cast<uint64_t>(i), 0, 0, 0));
    int samples = 0;
    while (queue.PopLatencySample(seconds))
        ++samples;
    EXPECT_EQ(samples, 10);

    // A report is an ordinary message for the game.
    queue.MessageReceived(kHandle, LegacyNet::CLatencyReportMessage(5));
    ASSERT_TRUE(queue.Receive(received));
    EXPECT_EQ(received.GetSize(), 16u);
}

TEST_F(LegacyNetworkQueueImpl, ConnectionTypeChangesDropOnlyWhileConnected)
{
    // Types are 0 for unknown, 1 for WiFi or Ethernet and 2 for cellular. A new queue starts at
    // unknown, so the first type in a list is only remembered and the second causes the drop: {1,
    // 2} stores 1, then disconnects on 2.
    struct Case
    {
        const char *name;
        bool reachabilityCanDisconnect;
        std::vector<int> types;
        bool stillConnected;
    };
    const Case cases[] = {
        {"wifi to cellular", true, {1, 2}, false},
        {"cellular to wifi", true, {2, 1}, false},
        {"wifi to unknown", true, {1, 0}, false},
        {"unknown to cellular only remembers", true, {2}, true},
        {"switch off", false, {1, 2, 0}, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLegacyNetworkQueueImpl queue(1446, c.reachabilityCanDisconnect, 60.0f, 1000.0f);
        Connect(queue);
        for (int type : c.types)
            queue.OnConnectionTypeChanged(type);
        EXPECT_EQ(queue.IsConnected(), c.stillConnected);
    }

    // A change while not connected is not remembered: 1 seen while disconnected, then 2 after 0 only remembers.
    CLegacyNetworkQueueImpl queue(1446, true, 60.0f, 1000.0f);
    queue.OnConnectionTypeChanged(1);
    Connect(queue);
    queue.OnConnectionTypeChanged(2);
    EXPECT_TRUE(queue.IsConnected());
    queue.OnConnectionTypeChanged(1);
    EXPECT_FALSE(queue.IsConnected());
    // One line comes from the cellular to WiFi case in the table and one from the change just
    // above.
    EXPECT_EQ(m_log.Count("Cellular became WiFi/Ethernet"), 2u);
}

TEST_F(LegacyNetworkQueueImpl, ReceiveOnlyWhileConnectedAndDisconnectKeepsOrEmptiesQueues)
{
    CLegacyNetworkQueueImpl queue(1446, true, 60.0f, 1000.0f);
    Connect(queue);
    queue.MessageReceived(kHandle, Message({'a'}));
    queue.MessageReceived(kHandle, Message({'b'}));
    // Passing true keeps received messages, but they stay out of reach until a connected report
    // arrives.
    queue.Disconnect(true);
    EXPECT_EQ(queue.GetConnectionStatus(), eConnectionStatus_NotConnected);
    CNetworkMessage received;
    EXPECT_FALSE(queue.Receive(received));
    for (eConnectionStatus status : {eConnectionStatus_Connecting, eConnectionStatus_ConnectionFailed,
                                     eConnectionStatus_Disconnected})
    {
        queue.ConnectionStateChanged_(kHandle, status);
        EXPECT_FALSE(queue.Receive(received));
    }
    queue.ConnectionStateChanged_(kHandle, eConnectionStatus_Connected);
    ASSERT_TRUE(queue.Receive(received));
    EXPECT_EQ(received.GetBytes(), Bytes({'a'}));
    // 'b' is still queued here; passing false discards it, so the next connected report brings
    // nothing back.
    queue.Disconnect(false);
    queue.ConnectionStateChanged_(kHandle, eConnectionStatus_Connected);
    EXPECT_FALSE(queue.Receive(received));
}

TEST_F(LegacyNetworkQueueImpl, ReportsAboutAnEarlierConnectionAreIgnored)
{
    CLegacyNetworkQueueImpl queue(1446, true, 60.0f, 1000.0f);
    Connect(queue, kHandle);
    // Handle 499 differs from the queue's own 500, as a late report from a replaced connection
    // would. Acting on it would tear down the current connection.
    queue.ConnectionStateChanged_(kHandle - 1, eConnectionStatus_Disconnected);
    EXPECT_TRUE(queue.IsConnected());
    queue.MessageReceived(kHandle - 1, Message({'o', 'l', 'd'}));
    CNetworkMessage received;
    EXPECT_FALSE(queue.Receive(received));
}

TEST_F(LegacyNetworkQueueImpl, UdpAndV2AreRefused)
{
    CLegacyNetworkQueueImpl queue(1446, true, 60.0f, 1000.0f);
    SNetworkHost host;
    host.host = "localhost";
    host.port = 1;
    // The two refusals end differently: UDP leaves the status at not connected, while V2 sets
    // connection failed. The UDP check therefore has to come first in this test.
    queue.AttemptConnection(eRealtimeProtocol_ZUVO, true, host);
    EXPECT_EQ(m_log.Count("UDP not supported by legacy network queue"), 1u);
    EXPECT_EQ(queue.GetConnectionStatus(), eConnectionStatus_NotConnected);
    queue.AttemptConnection(eRealtimeProtocol_QXMultiV2, false, host);
    EXPECT_EQ(m_log.Count("QXMulti V2 not supported by legacy network queue"), 1u);
    EXPECT_EQ(queue.GetConnectionStatus(), eConnectionStatus_ConnectionFailed);
}

TEST_F(LegacyNetworkQueueImpl, RefusedMessageWaitsForTheNextFrame)
{
    // A V2 connection made past the queue: the manager refuses every message, and Update must still return.
    CLoopbackRelay relay(RelayCodec::Format::V2);
    CLegacyNetworkQueueImpl queue(1446, true, 60.0f, 1000.0f);
    SNetworkHost host;
    host.host = "localhost";
    host.port = relay.GetPort();
    // Connecting through the manager bypasses the queue's own refusal of V2; the queue follows
    // along purely from the reports sent to it as the listener.
    m_manager.Connect(eRealtimeProtocol_QXMultiV2, host, &queue);
    ASSERT_TRUE(PumpUntil([&] { m_manager.Update(0.02f); }, [&] { return queue.IsConnected(); }, 5s));
    queue.Send(Message({'x'}));
    queue.Update(++m_frame, 0.02f);
    // The message refused in the previous update is still pending. An update that kept retrying
    // within one frame would never return.
    queue.Update(++m_frame, 0.02f);
    EXPECT_TRUE(queue.IsConnected());
}

// Uses TEST with its own suite name, as a suite cannot mix TEST and TEST_F, and so builds its own
// log and manager.
TEST(LegacyNetworkQueue, FacadeChoosesItsImplementation)
{
    CLogCapture log;
    CLegacyNetConnectionManager manager;
    // The argument order differs from the implementation's: timeout and latency delay come before
    // the port and the reachability switch. The last flag selects the transitional implementation.
    CLegacyNetworkQueue legacy(nullptr, 60.0f, 2.0f, 1446, true, false);
    EXPECT_FALSE(legacy.IsTransitional());
    legacy.Reconnect();
    EXPECT_EQ(legacy.GetConnectionStatus(), eConnectionStatus_NotConnected);
    legacy.AttemptConnection(eRealtimeProtocol_ZUVO, true, SNetworkHost());
    EXPECT_EQ(log.Count("UDP not supported by legacy network queue"), 1u);

    // Transitional without a connection manager: the constructor logs the problem, and the calls
    // below must do nothing rather than crash.
    CLegacyNetworkQueue orphan(nullptr, 60.0f, 2.0f, 1446, true, true);
    EXPECT_EQ(log.Count("Please specify a connection manager when constructing transitional network queue"), 1u);
    orphan.Update(1, 0.1f);
    orphan.Send(Message({'a'}));
    CNetworkMessage received;
    EXPECT_FALSE(orphan.Receive(received));
    EXPECT_EQ(orphan.GetConnectionStatus(), eConnectionStatus_NotConnected);

    CLegacyNetworkQueue transitional(std::make_shared<CConnectionManager>(nullptr, nullptr), 60.0f, 2.0f, 1446, true,
                                     true);
    EXPECT_TRUE(transitional.IsTransitional());
    EXPECT_EQ(transitional.GetSettings().port, 1446);
}

TEST_F(LegacyNetworkQueueRelay, MessagesEchoBackInOrderInBothFormats)
{
    for (const auto &[protocol, format] : {std::pair {eRealtimeProtocol_ZUVO, RelayCodec::Format::ZUVO},
                                           std::pair {eRealtimeProtocol_QXMultiV1, RelayCodec::Format::V1}})
    {
        SCOPED_TRACE(static_cast<int>(protocol));
        CLoopbackRelay relay(format, CLoopbackRelay::Mode::Echo, {false, 3, {'j'}});
        CLegacyNetworkQueue queue(nullptr, 60.0f, 1000.0f, 1446, true, false);
        ConnectTo(queue, relay, protocol);
        EXPECT_EQ(queue.GetHost().host, "localhost");
        std::vector<Bytes> sent;
        for (int i = 0; i < 200; ++i)
        {
            // The second byte alone is unique for i below 200, so lost, repeated or swapped
            // messages show up in the comparison. For i = 30 the payload is 'e', 30, 0.
            sent.push_back({static_cast<uint8_t>('a' + i % 26), static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)});
            queue.Send(Message(sent.back()));
        }
        std::vector<Bytes> received;
        ASSERT_TRUE(FrameUntil(queue, [&] {
            CNetworkMessage message;
            while (queue.Receive(message))
                received.push_back(message.GetBytes());
            return received.size() >= sent.size();
        }));
        EXPECT_TRUE(received == sent);
        queue.Disconnect(false);
        // Disconnect alone leaves the status at not connected; the manager's report during this
        // frame turns it into disconnected.
        Frame(queue);
        EXPECT_EQ(queue.GetConnectionStatus(), eConnectionStatus_Disconnected);
    }
}

TEST_F(LegacyNetworkQueueRelay, BouncedLatencyTestGivesASampleAndAReport)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::Pair);
    CLegacyNetworkQueue queue(nullptr, 60.0f, 0.1f, 1446, true, false);
    ConnectTo(queue, relay, eRealtimeProtocol_ZUVO);
    // Starts negative so that a pop that returned true without writing a value would fail the
    // range check.
    double seconds = -1.0;
    ASSERT_TRUE(FrameUntil(queue, [&] { return queue.PopLatencySample(seconds); }));
    EXPECT_GE(seconds, 0.0);
    EXPECT_LT(seconds, 1.0);
    // The report leaves the queue in a later frame than the sample, so pumping continues until the
    // relay has recorded it. The size is tested first, which keeps the reads at offsets 4 to 8 in
    // bounds.
    ASSERT_TRUE(FrameUntil(queue, [&] {
        for (const Bytes &payload : relay.GetReceived())
        {
            if (payload.size() == 16 && std::equal(payload.begin() + 4, payload.begin() + 8, "ECHR"))
                return true;
        }
        return false;
    }));
}

TEST_F(LegacyNetworkQueueRelay, ConnectionTypeChangeDropsTheConnectionWhenAllowed)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    CLegacyNetworkQueue allowed(nullptr, 60.0f, 1000.0f, 1446, true, false);
    ConnectTo(allowed, relay, eRealtimeProtocol_ZUVO);
    // The type is reported last in the frame, so the drop is visible here before the manager has
    // run again. The next frame delivers its disconnected report.
    Frame(allowed, 2);
    EXPECT_EQ(allowed.GetConnectionStatus(), eConnectionStatus_NotConnected);
    Frame(allowed, 2);
    EXPECT_EQ(allowed.GetConnectionStatus(), eConnectionStatus_Disconnected);
    EXPECT_EQ(allowed.GetDisconnectReasonText(), "");

    CLegacyNetworkQueue refused(nullptr, 60.0f, 1000.0f, 1446, false, false);
    ConnectTo(refused, relay, eRealtimeProtocol_ZUVO);
    Frame(refused, 2);
    Frame(refused, 0);
    EXPECT_TRUE(refused.IsConnected());
}

TEST_F(LegacyNetworkQueueRelay, PeerCloseGivesDisconnectedWithTheReason)
{
    CLoopbackRelay relay(RelayCodec::Format::V1);
    CLegacyNetworkQueue queue(nullptr, 60.0f, 1000.0f, 1446, true, false);
    ConnectTo(queue, relay, eRealtimeProtocol_QXMultiV1);
    // The queue can see itself connected before the relay has counted the client, and closing too
    // early could find nobody to close.
    ASSERT_TRUE(relay.WaitForClients(1, 5s));
    relay.CloseClients();
    ASSERT_TRUE(FrameUntil(queue, [&] { return queue.GetConnectionStatus() == eConnectionStatus_Disconnected; }));
    EXPECT_EQ(queue.GetDisconnectReasonText(), "client closed connection");
}

TEST_F(LegacyNetworkQueueRelay, RefusedPortGivesConnectionFailed)
{
    // Borrows a port from a relay that is destroyed at the end of the inner scope, leaving a port
    // number on which nothing listens any more.
    uint16_t port = 0;
    {
        CLoopbackRelay closed(RelayCodec::Format::ZUVO);
        port = closed.GetPort();
    }
    CLegacyNetworkQueue queue(nullptr, 60.0f, 1000.0f, 1446, true, false);
    SNetworkHost host;
    host.host = "localhost";
    host.port = port;
    queue.AttemptConnection(eRealtimeProtocol_ZUVO, false, host);
    ASSERT_TRUE(FrameUntil(queue, [&] { return queue.GetConnectionStatus() == eConnectionStatus_ConnectionFailed; }));
}
