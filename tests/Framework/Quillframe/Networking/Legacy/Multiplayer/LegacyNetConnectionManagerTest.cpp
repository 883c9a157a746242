/*
 * Runs the legacy connection manager against loopback relays and hand-made sockets, from name
 * resolution and connecting through framing and stream repair to failures and callbacks. Connect()
 * starts an attempt, and its outcome and any messages reach the delegate through Update(), so the
 * tests pump Update() until the delegate has recorded what they wait for. A Disconnect() is
 * likewise reported by the next Update(), which is why cases that share the fixture end with both
 * calls. The delegate's records have to be cleared between such cases, as an old Connected would
 * satisfy the next wait at once.
 */
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"

#include "Networking/Core/Message/NetworkMessage.h"
#include "Networking/Protocols/Realtime/QXMulti/QXMulti.h"
#include "Networking/QXAPI/QXSKUSettings.h"

#include "Support/LogCapture.h"
#include "servers/Relay/LoopbackRelay.h"
#include "../../Support/NetPump.h"
#include "../../Support/StalledListener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>

using namespace std::chrono_literals;
using RelayCodec::Bytes;

namespace
{
// Records what the manager reports; everything arrives on the main thread.
class CRecordingDelegate : public CLegacyNetConnectionManager::IConnectionDelegate
{
public:
    void ConnectionAccepted(tConnectionHandle, eConnectionStatus) override {}
    void ConnectionStateChanged(tConnectionHandle handle, eConnectionStatus status) override
    {
        lastHandle = handle;
        statuses.push_back(status);
    }
    void MessageReceived(tConnectionHandle handle, const CNetworkMessage &message) override
    {
        lastHandle = handle;
        messages.push_back(message.GetBytes());
    }

    // Searches the whole history: a status counts from its first report until statuses is cleared,
    // even if the connection has since moved on.
    bool Has(eConnectionStatus status) const
    {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }

    tConnectionHandle lastHandle = 0;
    std::vector<eConnectionStatus> statuses;
    std::vector<Bytes> messages;
};

CNetworkMessage Message(const Bytes &bytes)
{
    CNetworkMessage message;
    message.SetBytes(bytes.data(), bytes.size());
    return message;
}

// Makes count payloads of 1 to 200 bytes that are the same on every run for a given seed. A
// payload that happens to contain FN is thrown away and another one drawn, so the list still
// reaches its full length.
std::vector<Bytes> RandomPayloads(uint32_t seed, size_t count)
{
    std::mt19937 random(seed);
    std::vector<Bytes> payloads;
    const Bytes endMarker = {'F', 'N'};
    while (payloads.size() < count)
    {
        Bytes payload(1 + random() % 200);
        for (uint8_t &byte : payload)
            byte = static_cast<uint8_t>(random());
        // ZUVO cannot carry its end marker.
        if (std::search(payload.begin(), payload.end(), endMarker.begin(), endMarker.end()) == payload.end())
            payloads.push_back(payload);
    }
    return payloads;
}

void SetConnectTimeout(double seconds)
{
    json_spirit::mObject network;
    network["use_custom_connect"] = true;
    network["custom_connect_timeout"] = seconds;
    json_spirit::mObject settings;
    settings["network"] = network;
    json_spirit::mObject document;
    document["settings"] = settings;
    QXSKUSettings::Instance().SetDocument(document);
}

class LegacyNetConnectionManager : public ::testing::Test
{
protected:
    // The settings are shared by the whole test program. Without the reset a short connect timeout
    // set by one test would stay in force for the next ones.
    void TearDown() override { QXSKUSettings::Instance().Reset(); }

    tConnectionHandle ConnectTo(uint16_t port, eRealtimeProtocol protocol = eRealtimeProtocol_ZUVO)
    {
        SNetworkHost host;
        host.host = "localhost";
        host.port = port;
        return m_manager.Connect(protocol, host, &m_delegate);
    }

    // Calls Update() with a fixed step of 0.02 s until done() holds or the time is up. A done()
    // that always returns false turns this into a plain wait during which the manager keeps
    // working.
    bool Pump(std::chrono::milliseconds timeout, const std::function<bool()> &done)
    {
        return PumpUntil([this] { m_manager.Update(0.02f); }, done, timeout);
    }

    // Declared first: outlives the manager, whose connect threads log.
    CLogCapture m_log;
    // Declared before the manager too: the manager is given a pointer to it with each connection
    // and so must be destroyed first.
    CRecordingDelegate m_delegate;
    CLegacyNetConnectionManager m_manager;
};
}

TEST_F(LegacyNetConnectionManager, MessagesEchoIntactAndInOrderThroughADamagingRelay)
{
    struct Case
    {
        const char *name;
        eRealtimeProtocol protocol;
        RelayCodec::Format format;
        SRelayFaults faults;
    };
    const std::vector<Case> cases = {
        {"ZUVO", eRealtimeProtocol_ZUVO, RelayCodec::Format::ZUVO, {}},
        {"ZUVO split byte by byte", eRealtimeProtocol_ZUVO, RelayCodec::Format::ZUVO, {true, 1, {}}},
        {"ZUVO coalesced", eRealtimeProtocol_ZUVO, RelayCodec::Format::ZUVO, {false, 7, {}}},
        {"ZUVO junk before markers", eRealtimeProtocol_ZUVO, RelayCodec::Format::ZUVO, {false, 1, {'x', 'y', 'z'}}},
        {"V1", eRealtimeProtocol_QXMultiV1, RelayCodec::Format::V1, {}},
        {"V1 split byte by byte", eRealtimeProtocol_QXMultiV1, RelayCodec::Format::V1, {true, 1, {}}},
        {"V1 coalesced", eRealtimeProtocol_QXMultiV1, RelayCodec::Format::V1, {false, 7, {}}},
        {"V1 junk before markers", eRealtimeProtocol_QXMultiV1, RelayCodec::Format::V1, {false, 1, {'F', 'n', '!'}}},
    };
    // One set of payloads serves both protocols, which works because RandomPayloads() leaves out
    // ZUVO's end marker.
    const std::vector<Bytes> payloads = RandomPayloads(17u, 200);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_delegate.messages.clear();
        CLoopbackRelay relay(c.format, CLoopbackRelay::Mode::Echo, c.faults);
        const tConnectionHandle handle = ConnectTo(relay.GetPort(), c.protocol);
        ASSERT_TRUE(Pump(5s, [&] { return m_delegate.Has(eConnectionStatus_Connected); }));
        for (const Bytes &payload : payloads)
            EXPECT_TRUE(m_manager.Send(handle, Message(payload)));
        ASSERT_TRUE(Pump(20s, [&] { return m_delegate.messages.size() >= payloads.size(); }));
        EXPECT_TRUE(m_delegate.messages == payloads);
        // Comparing the relay's own record as well tells damage on the way out from damage on the
        // way back.
        EXPECT_TRUE(relay.GetReceived() == payloads);
        m_manager.Disconnect(handle);
        // Has to run before the clear: it reports the Disconnected of this case, which would
        // otherwise turn up in the records of the next one.
        m_manager.Update(0.0f);
        m_delegate.statuses.clear();
    }
}

TEST_F(LegacyNetConnectionManager, V2PacketsEchoIntactThroughTheRelay)
{
    // The legacy path does not speak V2; a plain socket with the engine's V2 codec checks it against the relay.
    CLoopbackRelay relay(RelayCodec::Format::V2);
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(relay.GetPort());
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    // Limits each recv() to 5 s, so a relay that goes quiet fails the assertion in the loop
    // instead of hanging the test.
    timeval timeout {5, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));

    const std::vector<Bytes> payloads = RandomPayloads(18u, 200);
    Bytes stream;
    for (uint32_t i = 0; i < payloads.size(); ++i)
    {
        Bytes frame;
        // Even packets use the overload with two extra numbers, odd ones the overload without
        // them, so the relay has to cope with both forms mixed in one stream.
        ASSERT_TRUE(i % 2 == 0 ? QXMulti::V2::EncodeData(frame, i, i, Message(payloads[i]))
                               : QXMulti::V2::EncodeData(frame, Message(payloads[i])));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    ASSERT_EQ(send(client, stream.data(), stream.size(), MSG_NOSIGNAL), static_cast<ssize_t>(stream.size()));

    auto buffer = std::make_unique<tPacketReceiveBuffer>();
    std::vector<Bytes> echoed;
    while (echoed.size() < payloads.size())
    {
        uint8_t chunk[4096];
        const ssize_t count = recv(client, chunk, sizeof(chunk), 0);
        ASSERT_GT(count, 0) << "relay went quiet";
        buffer->Write(chunk, static_cast<size_t>(count));
        QXMulti::V2::SPacket packet;
        // One read may hold several packets or only part of one. All complete packets are taken
        // out here, and a partial one stays in the buffer until the next read completes it.
        while (QXMulti::V2::DecodeNextPacket(packet, *buffer))
            echoed.push_back(packet.message.GetBytes());
    }
    close(client);
    EXPECT_TRUE(echoed == payloads);
}

TEST_F(LegacyNetConnectionManager, RefusedPortFails)
{
    uint16_t port = 0;
    {
        // The relay gives its port up again at the end of this scope, which leaves a port number
        // where nothing listens.
        CLoopbackRelay closed(RelayCodec::Format::ZUVO);
        port = closed.GetPort();
    }
    const tConnectionHandle handle = ConnectTo(port);
    // Connecting is reported from within Connect(), before any Update() has run. Every later
    // status needs the pump.
    EXPECT_EQ(m_delegate.statuses, std::vector<eConnectionStatus>({eConnectionStatus_Connecting}));
    ASSERT_TRUE(Pump(5s, [&] { return m_delegate.Has(eConnectionStatus_ConnectionFailed); }));
    EXPECT_FALSE(m_delegate.Has(eConnectionStatus_Connected));
    EXPECT_EQ(m_delegate.lastHandle, handle);
    // A failed connection is forgotten in the same update.
    EXPECT_EQ(m_manager.GetHost(handle).host, "");
    EXPECT_EQ(m_log.Count("ERROR: Can't connect"), 1u);
}

TEST_F(LegacyNetConnectionManager, PeerThatNeverAcceptsFailsAfterTheTimeLimit)
{
    CStalledListener listener;
    if (!listener.IsStalled())
        GTEST_SKIP() << "this kernel accepts past the backlog";
    SetConnectTimeout(0.4);
    const auto start = std::chrono::steady_clock::now();
    ConnectTo(listener.GetPort());
    ASSERT_TRUE(Pump(5s, [&] { return m_delegate.Has(eConnectionStatus_ConnectionFailed); }));
    // The lower bound shows that the attempt was given its time instead of failing at once; 350 ms
    // leaves a little slack below the 0.4 s limit.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 350ms);
    EXPECT_FALSE(m_delegate.Has(eConnectionStatus_Connected));
}

// A hosts file may list "localhost" as ::1, 127.0.0.1 or both in either order: the system's own resolver and
// resolvers that stand for the other hosts files all reach a relay on both families.
TEST_F(LegacyNetConnectionManager, LocalhostOfEitherFamilyReachesTheRelay)
{
    struct Case
    {
        const char *name;
        CLegacyNetConnectionManager::tResolver resolver;
    };
    // Makes a resolver that returns a fixed list. The inner lambda copies the addresses, because
    // the manager calls it after this function has returned. It also checks that the name arrives
    // unchanged.
    auto fixed = [](std::vector<std::string> addresses) {
        return [addresses](const std::string &name) {
            EXPECT_EQ(name, "localhost");
            return addresses;
        };
    };
    const std::vector<Case> cases = {
        {"this machine's resolver", &CLegacyNetConnectionManager::ResolveHostName},
        {"IPv6 first", fixed({"::1", "127.0.0.1"})},
        {"IPv4 first", fixed({"127.0.0.1", "::1"})},
        {"IPv6 only", fixed({"::1"})},
    };
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_delegate.statuses.clear();
        m_delegate.messages.clear();
        m_manager.SetResolver(c.resolver);
        const tConnectionHandle handle = ConnectTo(relay.GetPort());
        ASSERT_TRUE(Pump(5s, [&] { return m_delegate.Has(eConnectionStatus_Connected); }));
        EXPECT_TRUE(m_manager.Send(handle, Message({'h', 'i'})));
        ASSERT_TRUE(Pump(5s, [&] { return !m_delegate.messages.empty(); }));
        EXPECT_EQ(m_delegate.messages.front(), Bytes({'h', 'i'}));
        m_manager.Disconnect(handle);
        m_manager.Update(0.0f);
    }
}

// A relay name whose first address refuses (here ::1, where nothing listens) connects through the next one,
// whichever address the attempt starts with.
TEST_F(LegacyNetConnectionManager, RefusedAddressGivesWayToTheNextOne)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::Echo, SRelayFaults(),
                         CLoopbackRelay::Families::IPv4Only);
    m_manager.SetResolver([](const std::string &) { return std::vector<std::string>({"::1", "127.0.0.1"}); });
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt);
        m_delegate.statuses.clear();
        const tConnectionHandle handle = ConnectTo(relay.GetPort());
        ASSERT_TRUE(Pump(5s, [&] {
            return m_delegate.Has(eConnectionStatus_Connected) || m_delegate.Has(eConnectionStatus_ConnectionFailed);
        }));
        EXPECT_TRUE(m_delegate.Has(eConnectionStatus_Connected));
        m_manager.Disconnect(handle);
        m_manager.Update(0.0f);
    }
    EXPECT_TRUE(relay.WaitForClients(2, 5s));
    EXPECT_EQ(m_log.Count("Could not connect to ::1"), 1u);
}

TEST_F(LegacyNetConnectionManager, UnresolvableOrEmptyNameFails)
{
    struct Case
    {
        const char *name;
        CLegacyNetConnectionManager::tResolver resolver;
        const char *logged;
    };
    // An empty list and a text that is no address both end as Host not found, whereas an exception
    // thrown by the resolver is caught and its own text logged. In each case the delegate must
    // still hear of the failure.
    const std::vector<Case> cases = {
        {"no address", [](const std::string &) { return std::vector<std::string>(); }, "(Host not found)"},
        {"resolver error", [](const std::string &) -> std::vector<std::string> { throw std::runtime_error("no such"); },
         "(no such)"},
        {"not an address", [](const std::string &) { return std::vector<std::string>({"local host"}); },
         "(Host not found)"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_delegate.statuses.clear();
        m_manager.SetResolver(c.resolver);
        // The log runs on through all cases and two of them expect the same text, so each one
        // compares with the count from before its own attempt.
        const size_t before = m_log.Count(c.logged);
        // The port does not matter, since no address comes out of the resolver to connect to.
        ConnectTo(9);
        ASSERT_TRUE(Pump(5s, [&] { return m_delegate.Has(eConnectionStatus_ConnectionFailed); }));
        EXPECT_EQ(m_log.Count(c.logged), before + 1);
    }
}

// Calls back into the manager from its notifications: on the first connection's arrival it drops that one and
// connects again (the manager then tells it of status 1 for the new one), and it answers each message.
class CCallingBackDelegate : public CRecordingDelegate
{
public:
    CCallingBackDelegate(CLegacyNetConnectionManager &manager, SNetworkHost host)
        : m_manager(manager), m_host(std::move(host))
    {
    }

    void ConnectionStateChanged(tConnectionHandle handle, eConnectionStatus status) override
    {
        CRecordingDelegate::ConnectionStateChanged(handle, status);
        // Acts on the first Connected alone. The second connection's Connected finds second
        // already set; without that check each arrival would drop the connection and open yet
        // another.
        if (status != eConnectionStatus_Connected || second != 0)
            return;
        m_manager.Disconnect(handle);
        second = m_manager.Connect(eRealtimeProtocol_ZUVO, m_host, this);
        // Taken as soon as Connect() returns. A value of 2, the first connection's Connecting and
        // Connected, shows that nothing was reported from inside this notification.
        statusesAfterConnect = statuses.size();
    }
    void MessageReceived(tConnectionHandle handle, const CNetworkMessage &message) override
    {
        CRecordingDelegate::MessageReceived(handle, message);
        // Only a ping is answered. The relay echoes the pong as well, and answering that too would
        // keep the two going forever.
        if (message.GetBytes() == Bytes({'p', 'i', 'n', 'g'}))
            m_manager.Send(handle, Message({'p', 'o', 'n', 'g'}));
    }

    tConnectionHandle second = 0;
    size_t statusesAfterConnect = 0;

private:
    CLegacyNetConnectionManager &m_manager;
    SNetworkHost m_host;
};

TEST_F(LegacyNetConnectionManager, DelegateMayCallBackFromItsNotifications)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    SNetworkHost host;
    host.host = "localhost";
    host.port = relay.GetPort();
    CCallingBackDelegate delegate(m_manager, host);
    const tConnectionHandle first = m_manager.Connect(eRealtimeProtocol_ZUVO, host, &delegate);
    ASSERT_TRUE(Pump(5s, [&] { return delegate.second != 0 && delegate.Has(eConnectionStatus_Disconnected); }));
    // Status 1 of the second connection came after the notification that asked for it.
    EXPECT_EQ(delegate.statusesAfterConnect, 2u);
    ASSERT_TRUE(Pump(5s, [&] {
        return std::count(delegate.statuses.begin(), delegate.statuses.end(), eConnectionStatus_Connected) == 2;
    }));
    // Although the delegate calls Disconnect() before Connect(), the new connection's Connecting
    // is reported ahead of the old one's Disconnected. Code that follows these reports must
    // therefore go by the handle and not by their order.
    EXPECT_EQ(delegate.statuses,
              std::vector<eConnectionStatus>({eConnectionStatus_Connecting, eConnectionStatus_Connected,
                                              eConnectionStatus_Connecting, eConnectionStatus_Disconnected,
                                              eConnectionStatus_Connected}));
    EXPECT_EQ(m_manager.GetHost(first).host, "");

    // The relay echoes the ping; the delegate's answer from inside MessageReceived goes out too.
    EXPECT_TRUE(m_manager.Send(delegate.second, Message({'p', 'i', 'n', 'g'})));
    ASSERT_TRUE(Pump(5s, [&] { return relay.GetReceived().size() >= 2; }));
    EXPECT_EQ(relay.GetReceived(), std::vector<Bytes>({{'p', 'i', 'n', 'g'}, {'p', 'o', 'n', 'g'}}));
    // This delegate is a local and dies before the fixture's manager, so its connection has to be
    // ended, and the end reported, while it still exists.
    m_manager.Disconnect(delegate.second);
    m_manager.Update(0.0f);
}

TEST_F(LegacyNetConnectionManager, PeerCloseDisconnectsWithItsReason)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    const tConnectionHandle handle = ConnectTo(relay.GetPort());
    ASSERT_TRUE(Pump(5s, [&] { return m_delegate.Has(eConnectionStatus_Connected); }));
    ASSERT_TRUE(relay.WaitForClients(1, 5s));
    std::string reason;
    relay.CloseClients();
    // A connection is forgotten once its end has been reported, and its text may go with it. The
    // lambda therefore asks on each pass and keeps the first text it gets.
    ASSERT_TRUE(Pump(5s, [&] {
        if (reason.empty())
            reason = m_manager.GetStatusText(handle);
        return m_delegate.Has(eConnectionStatus_Disconnected);
    }));
    EXPECT_EQ(reason, "client closed connection");
    EXPECT_EQ(std::count(m_delegate.statuses.begin(), m_delegate.statuses.end(), eConnectionStatus_Disconnected), 1);
}

TEST_F(LegacyNetConnectionManager, DisconnectIsReportedOnceByTheNextUpdate)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    const tConnectionHandle handle = ConnectTo(relay.GetPort());
    ASSERT_TRUE(Pump(5s, [&] { return m_delegate.Has(eConnectionStatus_Connected); }));
    EXPECT_EQ(m_manager.GetHost(handle).host, "localhost");
    m_manager.Disconnect(handle);
    m_manager.Update(0.02f);
    // The first Update() has already reported the end; this one would bring a repeated report to
    // light.
    m_manager.Update(0.02f);
    EXPECT_EQ(std::count(m_delegate.statuses.begin(), m_delegate.statuses.end(), eConnectionStatus_Disconnected), 1);
    EXPECT_EQ(m_log.Count("Disconnected"), 1u);
    // A handle the manager no longer knows gives an empty host with port 0 and no error.
    EXPECT_EQ(m_manager.GetHost(handle).host, "");
    EXPECT_EQ(m_manager.GetHost(handle).port, 0);
}

TEST_F(LegacyNetConnectionManager, DottedAddressIsReachedByItsHostName)
{
    SNetworkHost host;
    host.host = "10.1.2.3";
    host.port = 9;
    const tConnectionHandle handle = m_manager.Connect(eRealtimeProtocol_ZUVO, host, &m_delegate);
    // Read back before any Update(), so the rewriting happens within Connect() itself and the host
    // name need not resolve for this check.
    EXPECT_EQ(m_manager.GetHost(handle).host, std::string("ip-10-1-2-3.") + QF_RELAY_DOMAIN_FOR_TESTS);
    m_manager.Disconnect(handle);
    m_manager.Update(0.0f);
}

TEST_F(LegacyNetConnectionManager, SendRefusesV2AndDropsWhatCannotBeFramed)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    const tConnectionHandle v2 = ConnectTo(relay.GetPort(), eRealtimeProtocol_QXMultiV2);
    EXPECT_FALSE(m_manager.Send(v2, Message({'a'})));
    const tConnectionHandle zuvo = ConnectTo(relay.GetPort());
    // Both connections report to the same delegate, hence two Connected. The V2 one gets connected
    // as well, although Send() refuses it.
    ASSERT_TRUE(Pump(5s, [&] {
        return std::count(m_delegate.statuses.begin(), m_delegate.statuses.end(), eConnectionStatus_Connected) == 2;
    }));
    // Send() returns true even for messages it drops: an empty one, one containing the end marker
    // FN and one for an unknown handle. Its result is thus no proof of delivery; what counts is
    // the relay's record at the end.
    EXPECT_TRUE(m_manager.Send(zuvo, Message({})));
    EXPECT_EQ(m_log.Count("ERROR: Tried to send a zero-length message"), 1u);
    EXPECT_TRUE(m_manager.Send(zuvo, Message({'a', 'F', 'N'})));
    EXPECT_TRUE(m_manager.Send(99999, Message({'a'})));
    EXPECT_EQ(m_log.Count("connection doesn't exist"), 1u);
    EXPECT_TRUE(m_manager.Send(zuvo, Message({'o', 'k'})));
    ASSERT_TRUE(Pump(5s, [&] { return !relay.GetReceived().empty(); }));
    ASSERT_TRUE(Pump(5s, [&] { return !m_delegate.messages.empty(); }));
    // The stream keeps its order, so anything framed before ok would have reached the relay ahead
    // of it and would show up here.
    EXPECT_EQ(relay.GetReceived(), std::vector<Bytes>({{'o', 'k'}}));
}

TEST_F(LegacyNetConnectionManager, ZuvoStreamRepairTable)
{
    struct Case
    {
        const char *name;
        std::string first;
        std::string second; // sent once the first part has been read
        std::vector<Bytes> messages;
        const char *logged;
    };
    // In the first row FN stands at offset 2 and ZUVO at 4, so the bytes before ZUVO are given up
    // and abc is decoded from the rest. In the second row FN comes without any start code, and the
    // frame that arrives later must still be found behind the leftover gh. A frame with nothing
    // between its codes yields no message and does not disturb the one after it.
    const Case cases[] = {
        {"finish code before start code", "xyFNZUVOabcFN", "", {{'a', 'b', 'c'}}, "finish code appeared before start code"},
        {"no start code keeps the tail", "abcdFNgh", "ZUVOokFN", {{'o', 'k'}}, "packet has no start code"},
        {"garbage only", "abcdefgh", "", {}, "no start or finish code found"},
        {"empty frame", "ZUVOFNZUVOzFN", "", {{'z'}}, nullptr},
        {"frame across two reads", "ZUVOab", "cdFN", {{'a', 'b', 'c', 'd'}}, nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_delegate.messages.clear();
        m_delegate.statuses.clear();
        m_log.Clear();
        CLoopbackRelay relay(RelayCodec::Format::ZUVO);
        const tConnectionHandle handle = ConnectTo(relay.GetPort());
        ASSERT_TRUE(Pump(5s, [&] { return m_delegate.Has(eConnectionStatus_Connected); }));
        ASSERT_TRUE(relay.WaitForClients(1, 5s));
        relay.SendRaw(Bytes(c.first.begin(), c.first.end()));
        // The first part must be read on its own before the second is sent. If both came in one
        // read, the rows with two parts would not test what is kept between reads.
        Pump(200ms, [] { return false; });
        if (!c.second.empty())
        {
            relay.SendRaw(Bytes(c.second.begin(), c.second.end()));
            Pump(200ms, [] { return false; });
        }
        EXPECT_EQ(m_delegate.messages, c.messages);
        if (c.logged != nullptr)
        {
            EXPECT_EQ(m_log.Count(c.logged), 1u);
        }
        m_manager.Disconnect(handle);
        m_manager.Update(0.0f);
    }
}

TEST_F(LegacyNetConnectionManager, OverfullPacketBufferIsEmptiedAndDecodingGoesOn)
{
    CLoopbackRelay relay(RelayCodec::Format::V1);
    ConnectTo(relay.GetPort(), eRealtimeProtocol_QXMultiV1);
    ASSERT_TRUE(Pump(5s, [&] { return m_delegate.Has(eConnectionStatus_Connected); }));
    ASSERT_TRUE(relay.WaitForClients(1, 5s));
    // A run of a's gives the V1 decoder nothing to take out, so the bytes pile up until the packet
    // buffer is full.
    relay.SendRaw(Bytes(42000, 'a'));
    ASSERT_TRUE(Pump(5s, [&] { return m_log.Count("ERROR: Packet buffer full") > 0; }));
    // Let the rest of the garbage arrive, then a good frame.
    Pump(300ms, [] { return false; });
    // Garbage that arrived after the buffer was emptied may still lie in front of this frame, and
    // decoding has to get past it.
    relay.SendRaw(RelayCodec::Frame(RelayCodec::Format::V1, {'o', 'k'}));
    ASSERT_TRUE(Pump(5s, [&] { return !m_delegate.messages.empty(); }));
    EXPECT_EQ(m_delegate.messages.back(), Bytes({'o', 'k'}));
}

TEST_F(LegacyNetConnectionManager, WithoutDelegateMessagesAreDropped)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    SNetworkHost host;
    host.host = "localhost";
    host.port = relay.GetPort();
    m_manager.Connect(eRealtimeProtocol_ZUVO, host, nullptr);
    // With no delegate there is no status to wait for, so the relay's count of clients tells when
    // the connection is up.
    ASSERT_TRUE(relay.WaitForClients(1, 5s));
    relay.SendRaw(RelayCodec::Frame(RelayCodec::Format::ZUVO, {'h', 'i'}));
    ASSERT_TRUE(Pump(5s, [&] { return m_log.Count("ERROR: No delegate set") > 0; }));
}

TEST_F(LegacyNetConnectionManager, PartlyWrittenFramesResumeWithoutRepeatingBytes)
{
    // A peer that reads nothing for a while makes the socket take frames only in part.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    socklen_t length = sizeof(address);
    // The address was bound with port 0, which lets the kernel choose a free port; it is read back
    // here for ConnectTo().
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    const int receiveBuffer = 4096;
    // An accepted socket takes this size over from its listener, so it is set before the manager
    // connects. The small buffer makes the sender's socket fill up early.
    setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));

    const tConnectionHandle handle = ConnectTo(ntohs(address.sin_port), eRealtimeProtocol_QXMultiV1);
    ASSERT_TRUE(Pump(5s, [&] { return m_delegate.Has(eConnectionStatus_Connected); }));
    // The kernel completes the handshake through the listen backlog, so the manager could report
    // Connected before this call, which now finds the connection waiting.
    const int peer = accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    std::vector<Bytes> payloads;
    for (int i = 0; i < 200; ++i)
    {
        // Each payload has its own length and, through i * 31 + j below, its own starting byte, so
        // swapped or shifted pieces cannot pass for the right ones.
        Bytes payload(30000 + static_cast<size_t>(i));
        for (size_t j = 0; j < payload.size(); ++j)
            payload[j] = static_cast<uint8_t>(i * 31 + j);
        payloads.push_back(payload);
        m_manager.Send(handle, Message(payload));
    }
    // A few write passes against a full socket.
    for (int i = 0; i < 4; ++i)
        m_manager.Update(0.05f);

    RelayCodec::CDecoder decoder(RelayCodec::Format::V1);
    std::vector<Bytes> received;
    size_t bytesReceived = 0;
    // The condition does the reading: each pass drains the socket without blocking, which makes
    // room for the manager to write more on its next Update(). A blocking recv() would stop the
    // pump and with it the sender.
    ASSERT_TRUE(Pump(20s, [&] {
        uint8_t chunk[65536];
        ssize_t count = 0;
        while ((count = recv(peer, chunk, sizeof(chunk), MSG_DONTWAIT)) > 0)
        {
            decoder.Feed(chunk, static_cast<size_t>(count));
            bytesReceived += static_cast<size_t>(count);
        }
        Bytes payload;
        while (decoder.Next(payload))
            received.push_back(payload);
        return received.size() >= payloads.size();
    }));
    EXPECT_TRUE(received == payloads);
    // The decoder would skip a repeated frame start; the byte count would not.
    size_t expectedBytes = 0;
    // Each V1 frame is 10 bytes longer than its payload. The payloads add up to 200 * 30000 +
    // 19900 = 6019900 bytes, so the peer must have received exactly 6021900.
    for (const Bytes &payload : payloads)
        expectedBytes += payload.size() + 10;
    EXPECT_EQ(bytesReceived, expectedBytes);
    EXPECT_FALSE(m_delegate.Has(eConnectionStatus_Disconnected));
    close(peer);
    close(listener);
}
