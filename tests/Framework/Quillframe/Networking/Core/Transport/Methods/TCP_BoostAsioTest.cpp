/*
 * Runs the TCP transport method against real loopback sockets and checks connecting, reading,
 * writing, listening and timers. A hand-driven raw server plays the remote side, while a client
 * wrapper starts a connection through the transport loop and turns its callbacks into text lines
 * in a recorder. The test thread waits for those lines, then looks at transport state from inside
 * loop.Call, which has finished its work by the time it returns. Connections and listeners are
 * deleted before the loop is stopped, because pending work would keep it running.
 */
#include "Networking/Core/Transport/Methods/TCP_BoostAsio.h"

#include "Framework/Quillframe/Networking/Support/V2/Recorder.h"
#include "Framework/Quillframe/Networking/Support/V2/TransportLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// A plain TCP server on 127.0.0.1 that the test drives by hand.
class CRawServer
{
public:
    // The port is left at zero, so the system picks a free one and getsockname reads it back.
    // Tests can then run side by side without agreeing on a port.
    CRawServer()
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        listen(m_listen, 4);
        socklen_t length = sizeof(address);
        getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~CRawServer()
    {
        if (m_client >= 0)
            close(m_client);
        close(m_listen);
    }

    uint16_t GetPort() const { return m_port; }

    bool Accept()
    {
        // Waiting at most 5 seconds turns a connection that never comes into a failed check
        // instead of a hang in accept.
        pollfd polled {m_listen, POLLIN, 0};
        if (poll(&polled, 1, 5000) <= 0)
            return false;
        m_client = accept(m_listen, nullptr, nullptr);
        return m_client >= 0;
    }

    void SendAll(size_t count)
    {
        std::vector<uint8_t> bytes(count, 'z');
        size_t sent = 0;
        while (sent < count)
        {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed
            // peer show up as an error result instead of a signal that would end the test process.
            const ssize_t now = send(m_client, bytes.data() + sent, count - sent, MSG_NOSIGNAL);
            if (now <= 0)
                return;
            sent += static_cast<size_t>(now);
        }
    }

    // Reads until count bytes have come or the deadline passes.
    std::vector<uint8_t> Receive(size_t count)
    {
        std::vector<uint8_t> bytes;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (bytes.size() < count && std::chrono::steady_clock::now() < deadline)
        {
            // Short waits of 50 ms let the loop look at its deadline again while no data comes.
            pollfd polled {m_client, POLLIN, 0};
            if (poll(&polled, 1, 50) <= 0)
                continue;
            uint8_t chunk[4096];
            const ssize_t got = recv(m_client, chunk, sizeof(chunk), 0);
            if (got <= 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        return bytes;
    }

    void CloseClient()
    {
        close(m_client);
        // Keeps the destructor from closing the same descriptor a second time.
        m_client = -1;
    }

private:
    int m_listen = -1;
    int m_client = -1;
    uint16_t m_port = 0;
};

// One client transport connection of the loop's TCP method, with what its callbacks reported.
struct SClient
{
    explicit SClient(CTransportLoop &transportLoop) : loop(transportLoop) {}
    ~SClient() { Delete(); }

    void Connect(const SNetworkHost &host)
    {
        loop.Call([this, host]() {
            handle = loop.Tcp().NewConnectionHandle();
            loop.Tcp().Connect(handle, host, [this](const Transport::Error &error, const Transport::Connection &c) {
                connection = c;
                // Kept apart from the handle asked for, so that a test can compare the two even
                // when connecting failed.
                connectedHandle = c.handle;
                hasRecord = c.record != nullptr;
                recorder.Add(error.failed ? "connect failed" : "connected");
                // Reading begins inside the connect callback, so data the server sends right after
                // accepting finds a reader in place.
                if (!error.failed)
                    loop.Tcp().Read(c, receive.get(), [this](const Transport::Error &readError,
                                                             const Transport::Connection &) {
                        // A failure carries its message in the line, so tests can tell an overflow
                        // from a disconnect by comparing text.
                        recorder.Add(readError.failed ? "read: " + readError.message : "read");
                    });
            });
        });
    }

    // Also on the way out of a failed test, so that the loop can stop.
    void Delete()
    {
        loop.Call([this]() {
            loop.Tcp().DeleteConnection(connection);
            // Tests call Delete themselves and the destructor calls it again. Resetting the
            // connection means the second call passes an empty one and not the deleted one.
            connection = Transport::Connection();
        });
    }

    CTransportLoop &loop;
    CRecorder recorder;
    // The transport works on the raw pointer to this buffer. The destructor body deletes the
    // connection before the members go, so the buffer outlives its use.
    std::unique_ptr<tPacketReceiveBuffer> receive = std::make_unique<tPacketReceiveBuffer>();
    std::unique_ptr<tPacketSendBuffer> send = std::make_unique<tPacketSendBuffer>();
    uint64_t handle = 0;
    Transport::Connection connection;
    uint64_t connectedHandle = 0;
    bool hasRecord = false;
};

SNetworkHost Loopback(uint16_t port, const std::string &host = "127.0.0.1", const std::string &address = "")
{
    SNetworkHost result;
    result.host = host;
    result.address = address;
    result.port = port;
    return result;
}
}

TEST(TCP_BoostAsio, ConnectResolvesTheAddressWhenSetAndTheHostOtherwise)
{
    CRawServer server;
    CTransportLoop loop;
    struct Case
    {
        const char *host;
        const char *address;
        const char *outcome;
    };
    // Names under .invalid never resolve, so the second case can only connect if the address takes
    // precedence over the host. The third shows that an empty address falls back to the host.
    const Case cases[] = {
        {"127.0.0.1", "", "connected"},
        {"host.invalid", "127.0.0.1", "connected"},
        {"host.invalid", "", "connect failed"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.host + std::string(" / ") + c.address);
        SClient client(loop);
        client.Connect(Loopback(server.GetPort(), c.host, c.address));
        ASSERT_TRUE(client.recorder.WaitFor(c.outcome, 1, 10s));
        // Does nothing itself; the round trip through the loop comes before the test reads the
        // fields set in the connect callback.
        client.loop.Call([] {});
        EXPECT_EQ(client.connectedHandle, client.handle);
        const bool resolved = std::string(c.outcome) == "connected";
        // A failed connect still reports its handle but comes without a record.
        EXPECT_EQ(client.hasRecord, resolved);
        if (resolved)
        {
            EXPECT_TRUE(server.Accept());
        }
        client.Delete();
    }
    loop.Stop();
}

TEST(TCP_BoostAsio, ReceiveBufferOverflowStopsReadingAt65535Bytes)
{
    CRawServer server;
    CTransportLoop loop;
    SClient client(loop);
    client.Connect(Loopback(server.GetPort()));
    ASSERT_TRUE(client.recorder.WaitFor("connected", 1, 10s));
    ASSERT_TRUE(server.Accept());
    // This is 4465 bytes more than the receive buffer takes, and nothing in the test drains it.
    server.SendAll(70000);
    ASSERT_TRUE(client.recorder.WaitFor("read: Receive buffer overflowed", 1, 10s));
    std::this_thread::sleep_for(50ms);
    // The buffer is filled to the last byte before the overflow is reported; the bytes that fit
    // are not thrown away.
    loop.Call([&]() { EXPECT_EQ(client.receive->GetLength(), 65535u); });
    EXPECT_EQ(client.recorder.Count("read: Receive buffer overflowed"), 1u);
    // Reading stopped: nothing further is reported.
    server.SendAll(10);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(client.recorder.Lines().back(), "read: Receive buffer overflowed");
    client.Delete();
    loop.Stop();
}

TEST(TCP_BoostAsio, PeerClosingIsReportedOnceAsDisconnected)
{
    CRawServer server;
    CTransportLoop loop;
    SClient client(loop);
    client.Connect(Loopback(server.GetPort()));
    ASSERT_TRUE(client.recorder.WaitFor("connected", 1, 10s));
    ASSERT_TRUE(server.Accept());
    // The three bytes give one ordinary read report before the disconnect.
    server.SendAll(3);
    server.CloseClient();
    ASSERT_TRUE(client.recorder.WaitFor("read: Disconnected", 1, 10s));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(client.recorder.Count("read: Disconnected"), 1u);
    // Count compares whole lines, so "read: Disconnected" does not add to this number.
    EXPECT_EQ(client.recorder.Count("read"), 1u);
    client.Delete();
    loop.Stop();
}

TEST(TCP_BoostAsio, WriteSendsTheOldestFrameAndLeavesItForTheCaller)
{
    CRawServer server;
    CTransportLoop loop;
    SClient client(loop);
    client.Connect(Loopback(server.GetPort()));
    ASSERT_TRUE(client.recorder.WaitFor("connected", 1, 10s));
    ASSERT_TRUE(server.Accept());

    // Records the outcome together with the byte count, for example "wrote 5".
    auto write = [&]() {
        loop.Call([&]() {
            loop.Tcp().Write(client.connection, client.send.get(),
                             [&](const Transport::Error &error, const Transport::Connection &, uint32_t written) {
                                 client.recorder.Add((error.failed ? error.message : "wrote") + std::string(" ") +
                                                     std::to_string(written));
                             });
        });
    };
    // The send buffer is still empty, so the write fails through its callback with a count of 0.
    write();
    ASSERT_TRUE(client.recorder.WaitFor("Unable to read packet from provided send buffer 0", 1, 5s));

    loop.Call([&]() {
        client.send->Write(std::vector<uint8_t> {'f', 'i', 'r', 's', 't'});
        client.send->Write(std::vector<uint8_t> {'2'});
    });
    write();
    ASSERT_TRUE(client.recorder.WaitFor("wrote 5", 1, 5s));
    // The bytes arrive as they were written, with no length in front of them.
    EXPECT_EQ(server.Receive(5), (std::vector<uint8_t> {'f', 'i', 'r', 's', 't'}));
    loop.Call([&]() {
        // The length here counts frames, not bytes: both the 5-byte and the 1-byte frame are still
        // queued. Write does not remove what it sent, so the caller has to discard it before the
        // next write.
        EXPECT_EQ(client.send->GetLength(), 2u);
        EXPECT_EQ(client.send->GetOffset(), 0u);
    });
    client.Delete();
    loop.Stop();
}

TEST(TCP_BoostAsio, DeletingAConnectionWithAPendingReadReportsNothing)
{
    CRawServer server;
    CTransportLoop loop;
    SClient client(loop);
    client.Connect(Loopback(server.GetPort()));
    ASSERT_TRUE(client.recorder.WaitFor("connected", 1, 10s));
    ASSERT_TRUE(server.Accept());
    client.Delete();
    // The server sends only after the delete. A read that was still active, or one reporting its
    // cancellation, would add a line after "connected".
    server.SendAll(10);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(client.recorder.Lines(), (std::vector<std::string> {"connected"}));
    // Run returns once nothing is pending any more: the cancelled read did not keep a reference alive.
    loop.Stop();
}

TEST(TCP_BoostAsio, ListenerAcceptsConnectionsWithFreshHandles)
{
    CTransportLoop loop;
    CRecorder accepted;
    Transport::Listener listener;
    std::vector<Transport::Connection> incoming;
    std::vector<SNetworkHost> hosts;
    tPacketReceiveBuffer serverBuffer;
    loop.Call([&]() {
        loop.Tcp().Listen(
            Loopback(0), [&](const Transport::Error &error, const Transport::Listener &l) {
                listener = l;
                accepted.Add(error.failed ? "listen failed" : "listening");
            },
            [&](const Transport::Error &error, const Transport::Listener &, const Transport::Connection &c,
                const SNetworkHost &host) {
                if (error.failed)
                    return;
                incoming.push_back(c);
                hosts.push_back(host);
                // Reading starts within the accept callback, before a client's data can be missed.
                // Both connections share one buffer, which works because only one client sends.
                loop.Tcp().Read(c, &serverBuffer, [&](const Transport::Error &readError, const Transport::Connection &) {
                    accepted.Add(readError.failed ? "server read failed" : "server read");
                });
                accepted.Add("accepted");
            });
    });
    ASSERT_TRUE(accepted.WaitFor("listening", 1, 10s));
    uint16_t port = 0;
    loop.Call([&]() { port = loop.Tcp().GetLocalPort(listener); });
    ASSERT_NE(port, 0);

    SClient first(loop);
    SClient second(loop);
    first.Connect(Loopback(port));
    second.Connect(Loopback(port));
    ASSERT_TRUE(accepted.WaitFor("accepted", 2, 10s));
    ASSERT_TRUE(first.recorder.WaitFor("connected", 1, 10s));
    loop.Call([&]() {
        ASSERT_EQ(incoming.size(), 2u);
        // Incoming and outgoing connections draw on the same handles without clashing, so a handle
        // identifies one connection across both directions.
        EXPECT_NE(incoming[0].handle, incoming[1].handle);
        EXPECT_NE(incoming[0].handle, first.handle);
        EXPECT_EQ(hosts[0].host, "127.0.0.1");
        // The host handed to the accept callback carries the listener's own port, not the
        // client's.
        EXPECT_EQ(hosts[0].port, port);
        first.send->Write(std::vector<uint8_t> {'h', 'i'});
        loop.Tcp().Write(first.connection, first.send.get(),
                         [](const Transport::Error &, const Transport::Connection &, uint32_t) {});
    });
    ASSERT_TRUE(accepted.WaitFor("server read", 1, 10s));

    first.Delete();
    second.Delete();
    loop.Call([&]() {
        // Accepted connections belong to the test, and their reads are still pending, so they are
        // deleted along with the listener before the loop stops.
        for (const Transport::Connection &c : incoming)
            loop.Tcp().DeleteConnection(c);
        loop.Tcp().DeleteListener(listener);
    });
    loop.Stop();
}

TEST(TCP_BoostAsio, TimerFiresEveryPeriodUntilStoppedAndSurvivesAThrowingCallback)
{
    CTransportLoop loop;
    // Atomic because the callback counts while the test thread polls.
    std::atomic<int> fired {0};
    Transport::Timer timer;
    const auto started = std::chrono::steady_clock::now();
    loop.Call([&]() {
        timer = loop.Tcp().StartTimer(
            [&]() {
                // The exception leaves the second call. Reaching 20 calls proves that the timer
                // was armed again afterwards.
                if (++fired == 2)
                    throw std::runtime_error("from a timer");
            },
            0.0125);
        EXPECT_TRUE(loop.Tcp().IsTimerActive(timer));
    });
    while (fired < 20 && std::chrono::steady_clock::now() - started < 10s)
        std::this_thread::sleep_for(5ms);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_GE(fired.load(), 20);
    // 20 periods of 12 ms, each a little later than the last callback ended.
    EXPECT_GE(elapsed, 20 * 12ms);

    loop.Call([&]() {
        loop.Tcp().StopTimer(timer);
        // Stopping clears the record in the caller's timer, and a timer without a record counts as
        // inactive, as the default-made one below also shows.
        EXPECT_EQ(timer.record, nullptr);
        EXPECT_FALSE(loop.Tcp().IsTimerActive(timer));
        EXPECT_FALSE(loop.Tcp().IsTimerActive(Transport::Timer()));
    });
    const int afterStop = fired;
    // More than four periods of 12.5 ms pass here, so a timer still running would change the
    // count.
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(fired.load(), afterStop);
    loop.Stop();
}
