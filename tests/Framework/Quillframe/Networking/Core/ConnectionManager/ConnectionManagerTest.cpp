#include "Networking/Core/ConnectionManager/ConnectionManager.h"

#include "Networking/Core/ConnectionManager/Connection/Connection.h"

#include "Events/EventManager.h"
#include "Networking/Core/ConnectionManager/Delegate/ConnectionDelegate.h"
#include "Networking/IPv4_Helper.h"
#include "Platform/Shared/Core.h"

#include "Support/LogCapture.h"
#include "servers/Relay/LoopbackRelay.h"
#include "../../Support/StalledListener.h"
#include "../../Support/V2/V2RelayPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// Records notifications (network thread) and received messages (dispatching thread).
class CRecordingDelegate : public IConnectionDelegate
{
public:
    explicit CRecordingDelegate(CConnectionManager *manager) : m_manager(manager) {}
    ~CRecordingDelegate() override { UnregisterFromManager(); }

    void ConnectionEstablished(tConnectionHandle handle) override { Add("established", handle); }
    void ConnectionAccepted(tConnectionHandle handle) override { Add("accepted", handle); }
    void ConnectionReestablished(tConnectionHandle handle, const std::string &) override
    {
        Add("reestablished", handle);
    }
    void ConnectionFailed(tConnectionHandle handle) override { Add("failed", handle); }
    void ConnectionClosed(tConnectionHandle handle) override
    {
        // The reason stays readable while the notification is on its way, even after the connection is retired.
        Add("closed:" + std::to_string(m_manager->GetDisconnectReason(handle)), handle);
    }
    bool MessageReceived(tConnectionHandle, const CNetworkMessage &message) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.emplace_back(message.GetBytes().begin(), message.GetBytes().end());
        m_changed.notify_all();
        return m_consume;
    }

    bool WaitFor(const std::string &event, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            for (const auto &entry : m_events)
            {
                if (entry.first == event)
                    return true;
            }
            return false;
        });
    }
    std::vector<std::pair<std::string, tConnectionHandle>> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<std::string> Received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    void SetConsume(bool consume)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_consume = consume;
    }

private:
    void Add(const std::string &event, tConnectionHandle handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.emplace_back(event, handle);
        m_changed.notify_all();
    }

    CConnectionManager *m_manager;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<std::string, tConnectionHandle>> m_events;
    std::vector<std::string> m_received;
    bool m_consume = true;
};

size_t OpenDescriptors()
{
    size_t count = 0;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        (void)entry;
        ++count;
    }
    return count;
}

// Calls back into the manager from its notifications, once from another thread that it waits for: a manager
// that notified under its lock would hold that thread up for good.
class CCallingBackDelegate : public CRecordingDelegate
{
public:
    explicit CCallingBackDelegate(CConnectionManager *manager) : CRecordingDelegate(manager), m_manager(manager) {}
    ~CCallingBackDelegate() override { UnregisterFromManager(); }

    void ConnectionEstablished(tConnectionHandle handle) override
    {
        auto other = std::async(std::launch::async, [this, handle]() { return m_manager->HasConnection(handle); });
        otherThreadAnswered = other.wait_for(std::chrono::seconds(3)) == std::future_status::ready && other.get();
        SNetworkHost host;
        sameThreadAnswered = m_manager->GetHost(host, handle);
        // Closing from inside the notification raises the next one.
        tConnectionHandle closing = handle;
        m_manager->Disconnect(closing);
        CRecordingDelegate::ConnectionEstablished(handle);
    }
    void ConnectionClosed(tConnectionHandle handle) override
    {
        CRecordingDelegate::ConnectionClosed(handle);
        m_manager->EndConnection(handle);
    }

    std::atomic<bool> otherThreadAnswered {false};
    std::atomic<bool> sameThreadAnswered {false};

private:
    CConnectionManager *m_manager;
};

CNetworkMessage Message(const std::string &text)
{
    CNetworkMessage message;
    message.SetBytes(reinterpret_cast<const uint8_t *>(text.data()), text.size());
    return message;
}

SNetworkHost Local(uint16_t port)
{
    SNetworkHost host;
    host.host = "127.0.0.1";
    host.address = "127.0.0.1";
    host.port = port;
    return host;
}

template <typename Done>
bool Dispatch(CConnectionManager &manager, Done done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        manager.DispatchReceived();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A TCP server on 127.0.0.1 that completes connections in its backlog and never reads them.
class CSilentServer
{
public:
    CSilentServer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        listen(m_socket, 4);
        socklen_t length = sizeof(address);
        getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~CSilentServer() { close(m_socket); }
    uint16_t GetPort() const { return m_port; }

private:
    int m_socket = -1;
    uint16_t m_port = 0;
};

class ConnectionManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_manager = std::make_shared<CConnectionManager>(&m_events, nullptr);
        m_manager->SetDeliverOnNetworkThread(false);
    }
    void TearDown() override
    {
        m_manager->StopNetworkThread();
        EXPECT_FALSE(m_manager->IsRunning());
    }

    CEventManager m_events;
    std::shared_ptr<CConnectionManager> m_manager;
};
}

TEST_F(ConnectionManager, HandlesStartAtOneAndHostsAppearOnTheNetworkThread)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    CRecordingDelegate delegate(m_manager.get());
    m_manager->StartNetworkThread();

    tConnectionHandle handle = 0;
    m_manager->Connect(handle, &delegate, eRealtimeProtocol_ZUVO, false, Local(relay.GetPort()), "");
    EXPECT_EQ(handle, 1u);
    SNetworkHost host;
    EXPECT_FALSE(m_manager->GetHost(host, handle));
    ASSERT_TRUE(delegate.WaitFor("established", 5s));
    ASSERT_TRUE(m_manager->GetHost(host, handle));
    EXPECT_EQ(host.host, IPv4_to_domain_name("127.0.0.1"));
    EXPECT_EQ(host.port, relay.GetPort());

    // Only QXMulti V2 runs over UDP.
    CLogCapture log;
    tConnectionHandle refused = 7;
    m_manager->Connect(refused, &delegate, eRealtimeProtocol_ZUVO, true, Local(relay.GetPort()), "");
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(log.Count("cannot run over UDP"), 1u);

    // A second thread is refused; the first goes on.
    m_manager->StartNetworkThread();
    EXPECT_EQ(log.Count("Tried to make another network thread"), 1u);
    EXPECT_TRUE(m_manager->IsRunning());

    m_manager->Reconnect(handle, "no-such-session");
    EXPECT_EQ(handle, 1u);
    EXPECT_EQ(log.Count("Unable to reconnect session no-such-session"), 1u);
}

TEST_F(ConnectionManager, MessagesFlowOverTcpAndTheSendEntryGoesWhenDrained)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    CRecordingDelegate delegate(m_manager.get());
    m_manager->StartNetworkThread();
    tConnectionHandle handle = 0;
    m_manager->Connect(handle, &delegate, eRealtimeProtocol_ZUVO, false, Local(relay.GetPort()), "");
    ASSERT_TRUE(delegate.WaitFor("established", 5s));

    EXPECT_FALSE(delegate.SendMessage(0, Message("x")));
    EXPECT_FALSE(delegate.SendMessage(handle, CNetworkMessage()));
    std::vector<std::string> sent;
    for (int i = 0; i < 300; ++i)
    {
        sent.push_back("tcp-" + std::to_string(i));
        ASSERT_TRUE(delegate.SendMessage(handle, Message(sent.back())));
    }
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return delegate.Received().size() >= sent.size(); }, 10s));
    EXPECT_EQ(delegate.Received(), sent);
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->GetSendTrackingCount() == 0; }, 2s));
}

TEST_F(ConnectionManager, DisconnectKeepsTheConnectionAndEndSessionRetiresIt)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    CRecordingDelegate delegate(m_manager.get());
    m_manager->StartNetworkThread();
    tConnectionHandle handle = 0;
    m_manager->Connect(handle, &delegate, eRealtimeProtocol_ZUVO, false, Local(relay.GetPort()), "zuvo-session");
    ASSERT_TRUE(delegate.WaitFor("established", 5s));

    m_manager->SetDisconnectReason(handle, eDisconnectReason_Other);
    m_manager->Disconnect(handle);
    ASSERT_TRUE(delegate.WaitFor("closed:9", 1s));
    EXPECT_TRUE(m_manager->HasConnection(handle));

    // A reconnect without a session layer is a fresh connection under the next handle.
    tConnectionHandle reconnected = handle;
    m_manager->Reconnect(reconnected, "zuvo-session");
    EXPECT_EQ(reconnected, 2u);
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->HasConnection(reconnected); }, 2s));
    ASSERT_TRUE(relay.WaitForClients(2, 5s));

    m_manager->EndSession("zuvo-session");
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->GetConnectionCount() == 0; }, 3s));
    EXPECT_EQ(m_manager->GetDisconnectCounter().GetCounts().at(9), 1);
}

TEST_F(ConnectionManager, AStalledWriteSaturatesTheConnection)
{
    CSilentServer server;
    CRecordingDelegate delegate(m_manager.get());
    m_manager->StartNetworkThread();
    tConnectionHandle handle = 0;
    m_manager->Connect(handle, &delegate, eRealtimeProtocol_ZUVO, false, Local(server.GetPort()), "");
    ASSERT_TRUE(delegate.WaitFor("established", 5s));

    const std::string big(16000, 'x');
    // Sending stops being accepted once the connection has been retired as saturated.
    for (int i = 0; i < 1000 && delegate.SendMessage(handle, Message(big)); ++i)
    {
    }
    ASSERT_TRUE(delegate.WaitFor("closed:7", 20s));
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->GetConnectionCount() == 0; }, 3s));
    EXPECT_EQ(m_manager->GetDisconnectCounter().GetCounts().at(7), 1);
}

TEST_F(ConnectionManager, UdpSessionReconnectsAndItsEndIsRetiredWithinACollection)
{
    CV2RelayPeer peer(CV2RelayPeer::Transport::UDP, CV2RelayPeer::SOptions());
    CRecordingDelegate delegate(m_manager.get());
    m_manager->StartNetworkThread();
    tConnectionHandle handle = 0;
    m_manager->Connect(handle, &delegate, eRealtimeProtocol_QXMultiV2, true, Local(peer.GetPort()), "udp-session");
    ASSERT_TRUE(delegate.WaitFor("established", 5s));
    ASSERT_TRUE(delegate.SendMessage(handle, Message("before")));
    ASSERT_TRUE(peer.WaitForReceived("udp-session", 1, 5s));

    m_manager->Disconnect(handle);
    ASSERT_TRUE(delegate.WaitFor("closed:0", 1s));
    const tConnectionHandle old = handle;
    m_manager->Reconnect(handle, "udp-session");
    EXPECT_EQ(handle, old + 1);
    tConnectionHandle again = handle;
    m_manager->Reconnect(again, "udp-session");
    EXPECT_EQ(again, handle);
    ASSERT_TRUE(delegate.WaitFor("reestablished", 5s));
    ASSERT_TRUE(delegate.SendMessage(handle, Message("after")));
    ASSERT_TRUE(peer.WaitForReceived("udp-session", 2, 5s));
    EXPECT_EQ(peer.GetReceived("udp-session"), (std::vector<std::string> {"before", "after"}));
    EXPECT_EQ(peer.GetReconnectHandshakes(), 1u);
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return delegate.Received().size() >= 2; }, 5s));
    EXPECT_EQ(delegate.Received(), (std::vector<std::string> {"before", "after"}));

    m_manager->EndSession("udp-session");
    ASSERT_TRUE(peer.WaitForHangup("udp-session", 3s));
    const auto hungUp = std::chrono::steady_clock::now();
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->GetConnectionCount() == 0; }, 3s));
    EXPECT_LT(std::chrono::steady_clock::now() - hungUp, 1500ms);
}

TEST_F(ConnectionManager, UndeliverableMessagesAreDroppedOneAtATime)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    CRecordingDelegate delegate(m_manager.get());
    m_manager->StartNetworkThread();
    tConnectionHandle handle = 0;
    m_manager->Connect(handle, &delegate, eRealtimeProtocol_ZUVO, false, Local(relay.GetPort()), "");
    ASSERT_TRUE(delegate.WaitFor("established", 5s));

    CLogCapture log;
    delegate.SetConsume(false);
    ASSERT_TRUE(delegate.SendMessage(handle, Message("one")));
    ASSERT_TRUE(delegate.SendMessage(handle, Message("two")));
    ASSERT_TRUE(relay.WaitForReceived(2, 5s));
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return delegate.Received().size() >= 2; }, 5s));
    EXPECT_EQ(log.Count("didn't consume a message - message was dropped"), 2u);
    EXPECT_EQ(delegate.Received(), (std::vector<std::string> {"one", "two"}));
}

TEST_F(ConnectionManager, StoppingWhilePausedResumesFirst)
{
    m_manager->StartNetworkThread();
    std::this_thread::sleep_for(50ms);
    m_manager->Pause();
    EXPECT_TRUE(m_manager->IsPaused());
    std::this_thread::sleep_for(50ms);
    const auto start = std::chrono::steady_clock::now();
    m_manager->StopNetworkThread();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(m_manager->IsRunning());
    EXPECT_FALSE(m_manager->IsPaused());
}

TEST_F(ConnectionManager, DestroyingADelegateRetiresItsConnections)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    m_manager->StartNetworkThread();
    tConnectionHandle handle = 0;
    {
        CRecordingDelegate delegate(m_manager.get());
        m_manager->Connect(handle, &delegate, eRealtimeProtocol_ZUVO, false, Local(relay.GetPort()), "");
        ASSERT_TRUE(delegate.WaitFor("established", 5s));
        ASSERT_TRUE(delegate.SendMessage(handle, Message("bye")));
    }
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->GetConnectionCount() == 0; }, 3s));
    EXPECT_EQ(m_manager->GetDisconnectCounter().GetCounts().at(3), 1);

    // A delegate whose connection never left the pending queue.
    {
        CRecordingDelegate delegate(m_manager.get());
        m_manager->Pause();
        m_manager->Connect(handle, &delegate, eRealtimeProtocol_ZUVO, false, Local(relay.GetPort()), "");
    }
    m_manager->Resume();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(m_manager->GetConnectionCount(), 0u);
}

TEST_F(ConnectionManager, ServerHalfAcceptsAndAdoptsAReconnectedSession)
{
    CEventManager serverEvents;
    auto server = std::make_shared<CConnectionManager>(&serverEvents, nullptr);
    server->SetDeliverOnNetworkThread(true);
    server->StartNetworkThread();
    {
        CRecordingDelegate listening(server.get());
        server->Listen(&listening, eRealtimeProtocol_QXMultiV2, false, Local(0));
        ASSERT_TRUE(Dispatch(*m_manager, [&] { return server->GetListenerPort(&listening) != 0; }, 2s));

        CRecordingDelegate client(m_manager.get());
        m_manager->StartNetworkThread();
        tConnectionHandle handle = 0;
        m_manager->Connect(handle, &client, eRealtimeProtocol_QXMultiV2, false,
                           Local(server->GetListenerPort(&listening)), "server-session");
        ASSERT_TRUE(client.WaitFor("established", 5s));
        // A V2 server connection is established by the client's first packet after the handshake.
        ASSERT_TRUE(client.SendMessage(handle, Message("first")));
        ASSERT_TRUE(listening.WaitFor("accepted", 5s));
        ASSERT_TRUE(Dispatch(*m_manager, [&] { return listening.Received().size() == 1; }, 5s));

        // The client comes back on a new transport connection; the server adopts it into the session.
        m_manager->Disconnect(handle);
        m_manager->Reconnect(handle, "server-session");
        ASSERT_TRUE(client.WaitFor("reestablished", 5s));
        ASSERT_TRUE(client.SendMessage(handle, Message("second")));
        ASSERT_TRUE(Dispatch(*m_manager, [&] { return listening.Received().size() == 2; }, 5s));
        EXPECT_EQ(listening.Received(), (std::vector<std::string> {"first", "second"}));
    }
    // The listening delegate is gone: its listener record left the tables before it was deleted.
    EXPECT_TRUE(Dispatch(*m_manager, [&] { return server->GetConnectionCount() == 0; }, 3s));
    server->StopNetworkThread();
    EXPECT_FALSE(server->IsRunning());
}

TEST_F(ConnectionManager, SendingWithoutAQueueRefusesButStillTracksOnce)
{
    CRecordingDelegate delegate(m_manager.get());
    tConnectionHandle handle = 0;
    // Without a running thread the connection stays pending and its queues are never created.
    m_manager->Connect(handle, &delegate, eRealtimeProtocol_ZUVO, false, Local(9), "");
    ASSERT_NE(handle, 0u);
    CLogCapture log;
    EXPECT_FALSE(delegate.SendMessage(handle, Message("a")));
    EXPECT_FALSE(delegate.SendMessage(handle, Message("b")));
    EXPECT_EQ(log.Count("Unable to send message over network (connection " + std::to_string(handle) +
                        ", queue size is 0)"),
              2u);
    EXPECT_EQ(m_manager->GetSendTrackingCount(), 1u);
}

TEST_F(ConnectionManager, FailedConnectsLeaveNoDescriptorsBehind)
{
    uint16_t closedPort = 0;
    {
        CLoopbackRelay relay(RelayCodec::Format::ZUVO);
        closedPort = relay.GetPort();
    }
    CRecordingDelegate delegate(m_manager.get());
    m_manager->StartNetworkThread();
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->IsRunning(); }, 2s));
    const size_t before = OpenDescriptors();
    constexpr size_t kConnects = 100;
    for (size_t i = 0; i < kConnects; ++i)
    {
        tConnectionHandle handle = 0;
        m_manager->Connect(handle, &delegate, eRealtimeProtocol_ZUVO, false, Local(closedPort), "");
    }
    auto failures = [&] {
        size_t count = 0;
        for (const auto &event : delegate.Events())
            count += event.first == "failed" ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return failures() == kConnects; }, 20s));
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->GetConnectionCount() == 0; }, 3s));
    // Descriptors the process had open for other reasons may close meanwhile; none may be left over.
    EXPECT_LE(OpenDescriptors(), before);
}

TEST_F(ConnectionManager, StoppingWithAConnectPendingEndsWithinTwoSeconds)
{
    CStalledListener listener;
    if (!listener.IsStalled())
        GTEST_SKIP() << "this kernel accepts past the backlog";
    CRecordingDelegate delegate(m_manager.get());
    m_manager->StartNetworkThread();
    tConnectionHandle handle = 0;
    m_manager->Connect(handle, &delegate, eRealtimeProtocol_ZUVO, false, Local(listener.GetPort()), "");
    // On the network thread and connecting.
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->HasConnection(handle); }, 2s));
    const auto start = std::chrono::steady_clock::now();
    m_manager->StopNetworkThread();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(m_manager->IsRunning());
}

TEST_F(ConnectionManager, DelegateMayCallBackFromItsNotifications)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    CCallingBackDelegate delegate(m_manager.get());
    m_manager->StartNetworkThread();
    tConnectionHandle handle = 0;
    m_manager->Connect(handle, &delegate, eRealtimeProtocol_ZUVO, false, Local(relay.GetPort()), "");
    ASSERT_TRUE(delegate.WaitFor("established", 5s));
    EXPECT_TRUE(delegate.otherThreadAnswered);
    EXPECT_TRUE(delegate.sameThreadAnswered);
    // Closed from inside the first notification, retired from inside the second.
    ASSERT_TRUE(delegate.WaitFor("closed:0", 5s));
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->GetConnectionCount() == 0; }, 3s));
    const auto events = delegate.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].first, "established");
    EXPECT_EQ(events[1].first, "closed:0");
}

TEST_F(ConnectionManager, SessionLostBeforeItsHandshakeIsReportedAsFailed)
{
    // A relay that speaks no V2: the handshake goes unanswered until the relay hangs up.
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    CRecordingDelegate delegate(m_manager.get());
    m_manager->StartNetworkThread();
    tConnectionHandle handle = 0;
    m_manager->Connect(handle, &delegate, eRealtimeProtocol_QXMultiV2, false, Local(relay.GetPort()), "lost");
    ASSERT_TRUE(relay.WaitForClients(1, 5s));
    relay.CloseClients();
    ASSERT_TRUE(delegate.WaitFor("failed", 5s));
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->GetConnectionCount() == 0; }, 3s));
}

TEST_F(ConnectionManager, UnansweredTcpSessionHandshakeTimesOut)
{
    CSilentServer server;
    CRecordingDelegate delegate(m_manager.get());
    m_manager->StartNetworkThread();
    tConnectionHandle handle = 0;
    CLogCapture log;
    m_manager->Connect(handle, &delegate, eRealtimeProtocol_QXMultiV2, false, Local(server.GetPort()), "silent");
    const float timeout = CConnection::kDefaultHandshakeTimeout;
    ASSERT_TRUE(delegate.WaitFor("failed", std::chrono::milliseconds(static_cast<int>(timeout * 1000.0f)) + 5s));
    EXPECT_EQ(log.Count("Handshake timed out"), 1u);
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->GetConnectionCount() == 0; }, 3s));
}

TEST_F(ConnectionManager, EmptySessionReconnectsAndEndsOnlyItsOwnConnection)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO);
    CRecordingDelegate delegate(m_manager.get());
    m_manager->StartNetworkThread();
    // An earlier match's connection, without a session ID, closed but kept for a reconnect.
    tConnectionHandle earlier = 0;
    m_manager->Connect(earlier, &delegate, eRealtimeProtocol_ZUVO, false, Local(relay.GetPort()), "");
    ASSERT_TRUE(delegate.WaitFor("established", 5s));
    m_manager->Disconnect(earlier);

    tConnectionHandle current = 0;
    m_manager->Connect(current, &delegate, eRealtimeProtocol_ZUVO, false, Local(relay.GetPort()), "");
    ASSERT_TRUE(relay.WaitForClients(2, 5s));
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->HasConnection(current); }, 2s));
    m_manager->Disconnect(current);
    const tConnectionHandle before = current;
    m_manager->Reconnect(current, "");
    EXPECT_NE(current, before);
    ASSERT_TRUE(relay.WaitForClients(3, 5s));
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->HasConnection(current); }, 2s));
    // The earlier connection is still the closed one under its old handle.
    EXPECT_TRUE(m_manager->HasConnection(earlier));

    m_manager->EndConnection(earlier);
    m_manager->EndConnection(current);
    ASSERT_TRUE(Dispatch(*m_manager, [&] { return m_manager->GetConnectionCount() == 0; }, 3s));
}
