/*
 * Runs the UDP transport method against raw loopback sockets and checks who is heard, how
 * datagrams enter the receive buffer, when silence ends a connection and how a listener tells
 * senders apart. An outgoing connection is wrapped so that its callbacks become recorder lines;
 * its local port is unknown to the remote until it has sent something, so most tests begin with an
 * introduction. Buffers and transport objects are touched through the transport loop, and
 * connections are deleted before it stops. Several checks rely on a later datagram, or a short
 * wait, to prove that an earlier one had no effect.
 */
#include "Networking/Core/Transport/Methods/UDP_BoostAsio.h"

#include "Support/LogCapture.h"
#include "Framework/Quillframe/Networking/Support/V2/Recorder.h"
#include "Framework/Quillframe/Networking/Support/V2/TransportLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace
{
using tBytes = std::vector<uint8_t>;

// A plain UDP socket on 127.0.0.1.
class CRawUdp
{
public:
    // Binding to port 0 gives the socket a free port, which getsockname reads back for the tests.
    CRawUdp()
    {
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~CRawUdp() { close(m_socket); }

    uint16_t GetPort() const { return m_port; }

    void SendTo(uint16_t port, const tBytes &bytes)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        sendto(m_socket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    }

    // The next datagram within the time, with the port it came from; false when none came.
    bool Receive(tBytes &bytes, uint16_t &fromPort, std::chrono::milliseconds timeout = 5s)
    {
        pollfd polled {m_socket, POLLIN, 0};
        // Returns false on a timeout as well as on an error, so a test can also use a short wait
        // to check that nothing was sent.
        if (poll(&polled, 1, static_cast<int>(timeout.count())) <= 0)
            return false;
        uint8_t datagram[4096];
        sockaddr_in sender {};
        socklen_t length = sizeof(sender);
        const ssize_t count = recvfrom(m_socket, datagram, sizeof(datagram), 0,
                                       reinterpret_cast<sockaddr *>(&sender), &length);
        if (count < 0)
            return false;
        // A datagram of zero bytes is still a datagram: the vector becomes empty and the result is
        // true.
        bytes.assign(datagram, datagram + count);
        fromPort = ntohs(sender.sin_port);
        return true;
    }

private:
    int m_socket = -1;
    uint16_t m_port = 0;
};

SNetworkHost Loopback(uint16_t port)
{
    SNetworkHost host;
    host.host = "127.0.0.1";
    host.port = port;
    return host;
}

tBytes Text(const std::string &text)
{
    return tBytes(text.begin(), text.end());
}

// An outgoing UDP connection of the loop to a raw socket, which learns the connection's port from a first
// datagram.
struct SOutgoing
{
    // Connects straight away, but the outcome arrives later through the recorder, so tests wait
    // for "connected" before using the connection.
    SOutgoing(CTransportLoop &transportLoop, CRawUdp &remoteSocket) : loop(transportLoop), remote(remoteSocket)
    {
        loop.Call([this]() {
            handle = loop.Udp().NewConnectionHandle();
            loop.Udp().Connect(handle, Loopback(this->remote.GetPort()),
                               [this](const Transport::Error &error, const Transport::Connection &c) {
                                   connection = c;
                                   recorder.Add(error.failed ? "connect failed" : "connected");
                                   // The buffer is attached inside the connect callback, so it is
                                   // in place before the remote can learn the port and answer.
                                   loop.Udp().Read(c, receive.get(),
                                                   [this](const Transport::Error &readError,
                                                          const Transport::Connection &) {
                                                       recorder.Add(readError.failed ? readError.message : "read");
                                                   });
                               });
        });
    }

    void Write(const tBytes &frame)
    {
        loop.Call([&]() {
            send->Write(frame);
            loop.Udp().Write(connection, send.get(),
                             [this](const Transport::Error &error, const Transport::Connection &, uint32_t sent) {
                                 recorder.Add(error.failed ? error.message : "sent " + std::to_string(sent));
                                 // Write leaves the sent frame at the front of the send buffer.
                                 // Without this discard the next write would send the old frame
                                 // again.
                                 send->Discard(1);
                             });
        });
    }

    // The port the connection sends from, learnt by the remote from a first datagram.
    uint16_t Introduce()
    {
        // Five bytes, which is why tests see "sent 5" in the recorder.
        Write(Text("hello"));
        tBytes bytes;
        uint16_t port = 0;
        // EXPECT is used because ASSERT cannot return from a function with a result. If nothing
        // arrives, the port stays 0.
        EXPECT_TRUE(remote.Receive(bytes, port));
        return port;
    }

    std::string Buffered()
    {
        std::string text;
        loop.Call([&]() {
            unsigned char byte = 0;
            // Reading moves the offset but keeps the bytes, so the position is set to the start
            // before and after. A second call therefore returns the old text plus whatever came
            // since.
            receive->Seek(0);
            while (receive->Read(byte).status == eRingBufferResult_Success)
                text.push_back(static_cast<char>(byte));
            receive->Seek(0);
        });
        return text;
    }

    ~SOutgoing() { Delete(); }

    // Also on the way out of a failed test, so that the loop can stop.
    void Delete()
    {
        loop.Call([this]() {
            // A handle of 0 means never connected or already deleted, so the destructor may call
            // this again after a test has done so.
            if (connection.handle != 0)
                loop.Udp().DeleteConnection(connection);
            connection = Transport::Connection();
        });
    }

    CTransportLoop &loop;
    CRawUdp &remote;
    CRecorder recorder;
    std::unique_ptr<tPacketReceiveBuffer> receive = std::make_unique<tPacketReceiveBuffer>();
    std::unique_ptr<tPacketSendBuffer> send = std::make_unique<tPacketSendBuffer>();
    uint64_t handle = 0;
    Transport::Connection connection;
};

// Waits until the connection's receive buffer holds length bytes.
bool PumpUntilLength(SOutgoing &client, size_t length)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;)
    {
        size_t held = 0;
        client.loop.Call([&]() { held = client.receive->GetLength(); });
        // Holding more than asked for fails at once, as unwanted bytes got in and waiting would
        // not remove them.
        if (held >= length)
            return held == length;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
}
}

TEST(UDP_BoostAsio, ConnectSendsNothingAndOnlyTheRemoteEndpointIsHeard)
{
    CRawUdp remote;
    CRawUdp stranger;
    CTransportLoop loop;
    SOutgoing client(loop, remote);
    ASSERT_TRUE(client.recorder.WaitFor("connected", 1, 10s));
    tBytes bytes;
    uint16_t port = 0;
    // The remote hears nothing for 50 ms, so connecting alone puts no datagram on the wire.
    EXPECT_FALSE(remote.Receive(bytes, port, 50ms));

    const uint16_t clientPort = client.Introduce();
    ASSERT_TRUE(client.recorder.WaitFor("sent 5", 1, 5s));
    stranger.SendTo(clientPort, Text("intruder"));
    // Gives the stranger's datagram time to arrive first, so that its text would stand ahead of
    // the answer if it were let in.
    std::this_thread::sleep_for(30ms);
    remote.SendTo(clientPort, Text("answer"));
    ASSERT_TRUE(client.recorder.WaitFor("read", 1, 5s));
    EXPECT_EQ(client.Buffered(), "answer");
    remote.SendTo(clientPort, Text("+more"));
    ASSERT_TRUE(client.recorder.WaitFor("read", 2, 5s));
    // The second datagram is added after the first, since nothing has cleared the buffer.
    EXPECT_EQ(client.Buffered(), "answer+more");
    client.Delete();
    loop.Stop();
}

TEST(UDP_BoostAsio, DatagramsAreTakenWholeOrNotAtAll)
{
    CLogCapture log;
    CRawUdp remote;
    CTransportLoop loop;
    SOutgoing client(loop, remote);
    ASSERT_TRUE(client.recorder.WaitFor("connected", 1, 10s));
    const uint16_t clientPort = client.Introduce();

    struct Case
    {
        size_t size;
        size_t kept;
        const char *logged;
    };
    // 1024 bytes is the largest datagram kept; one byte more and it is dropped whole, not cut
    // short. An empty datagram adds nothing and is logged differently.
    const Case cases[] = {
        {1024, 1024, nullptr},
        {1025, 0, "## UDP Transport - Dropped a datagram of more than 1024 bytes on connection"},
        {1500, 0, "## UDP Transport - Dropped a datagram of more than 1024 bytes on connection"},
        {0, 0, "## UDP Transport - ERROR! Unexpected code path"},
    };
    size_t expected = 0;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.size);
        log.Clear();
        remote.SendTo(clientPort, tBytes(c.size, 'd'));
        // The one-byte marker follows the datagram under test. Once it is in the buffer, the
        // earlier datagram has been dealt with, so its absence is certain and no fixed wait is
        // needed.
        remote.SendTo(clientPort, Text("#"));
        // The buffer is not cleared between cases, so the sum runs 1025, 1026, 1027, 1028.
        expected += c.kept + 1;
        ASSERT_TRUE(PumpUntilLength(client, expected));
        if (c.logged != nullptr)
        {
            EXPECT_EQ(log.Count(c.logged), 1u);
        }
    }

    // A datagram with no room left is dropped whole, so the next one does not arrive stitched to a part of it.
    loop.Call([&]() {
        client.receive->Clear();
        // Leaves room for 10 bytes: the 20-byte datagram does not fit, the 4-byte one does, and
        // the length ends at capacity minus 6.
        const tBytes filler(tPacketReceiveBuffer::kCapacity - 10, 'f');
        client.receive->Write(filler.data(), filler.size());
    });
    remote.SendTo(clientPort, tBytes(20, 'x'));
    remote.SendTo(clientPort, Text("tail"));
    ASSERT_TRUE(PumpUntilLength(client, tPacketReceiveBuffer::kCapacity - 6));
    const std::string buffered = client.Buffered();
    // The last filler byte stands directly before "tail", so no x from the dropped datagram was
    // stored.
    EXPECT_EQ(buffered.substr(buffered.size() - 5), "ftail");
    client.Delete();
    loop.Stop();
}

TEST(UDP_BoostAsio, SilentConnectionTimesOutOnceWithinTwoSweeps)
{
    CRawUdp remote;
    // The argument is the sweep period in seconds, here 200 ms.
    CTransportLoop loop(0.2);
    SOutgoing client(loop, remote);
    ASSERT_TRUE(client.recorder.WaitFor("connected", 1, 10s));
    const uint16_t clientPort = client.Introduce();
    // Datagrams keep it alive...
    auto lastDatagram = std::chrono::steady_clock::now();
    // Six datagrams 100 ms apart cover about three sweep periods, enough for a timeout if they did
    // not count as activity.
    for (int i = 0; i < 6; ++i)
    {
        std::this_thread::sleep_for(100ms);
        remote.SendTo(clientPort, Text("ping"));
        // Taken again after each send, so the wait below is measured from the last datagram.
        lastDatagram = std::chrono::steady_clock::now();
    }
    EXPECT_EQ(client.recorder.Count("UDP connection timed out"), 0u);
    // ...silence ends it between one and two sweep periods later.
    ASSERT_TRUE(client.recorder.WaitFor("UDP connection timed out", 1, 5s));
    const auto waited = std::chrono::steady_clock::now() - lastDatagram;
    // One to two periods would be 200 to 400 ms; the limits of 180 and 700 ms leave slack for
    // scheduling.
    EXPECT_GE(waited, 180ms);
    EXPECT_LE(waited, 700ms);
    // Two more sweeps pass in this time and must not report the same connection again.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(client.recorder.Count("UDP connection timed out"), 1u);
    client.Delete();
    loop.Stop();
}

TEST(UDP_BoostAsio, NothingTimesOutAfterShutdown)
{
    CRawUdp remote;
    CTransportLoop loop(0.1);
    SOutgoing client(loop, remote);
    ASSERT_TRUE(client.recorder.WaitFor("connected", 1, 10s));
    // Shutdown comes while the connection is open and silent. The 400 ms that follow are four
    // sweep periods, in which a running sweep would have reported it.
    loop.Call([&]() { loop.Udp().Shutdown(); });
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(client.recorder.Count("UDP connection timed out"), 0u);
    client.Delete();
    loop.Stop();
}

TEST(UDP_BoostAsio, ListenerAcceptsEachSenderAndAnswersFromItsOwnSocket)
{
    CTransportLoop loop;
    CRecorder events;
    Transport::Listener listener;
    std::vector<Transport::Connection> accepted;
    std::vector<SNetworkHost> hosts;
    // Held through pointers because the transport keeps using the address given to Read. The
    // vector may move its elements as it grows, but the buffers themselves stay put.
    std::vector<std::unique_ptr<tPacketReceiveBuffer>> buffers;
    tPacketSendBuffer send;
    loop.Call([&]() {
        loop.Udp().Listen(
            Loopback(0), [&](const Transport::Error &error, const Transport::Listener &l) {
                listener = l;
                events.Add(error.failed ? "listen failed" : "listening");
            },
            [&](const Transport::Error &error, const Transport::Listener &, const Transport::Connection &c,
                const SNetworkHost &host) {
                if (error.failed)
                    return;
                accepted.push_back(c);
                hosts.push_back(host);
                buffers.push_back(std::make_unique<tPacketReceiveBuffer>());
                // The buffer has to be attached within this callback, because the datagram that
                // caused the accept is delivered to it afterwards.
                loop.Udp().Read(c, buffers.back().get(),
                                [&](const Transport::Error &, const Transport::Connection &) { events.Add("read"); });
                events.Add("accepted");
            });
    });
    ASSERT_TRUE(events.WaitFor("listening", 1, 10s));
    uint16_t port = 0;
    loop.Call([&]() { port = loop.Udp().GetLocalPort(listener); });
    ASSERT_NE(port, 0);

    CRawUdp first;
    CRawUdp second;
    first.SendTo(port, Text("one"));
    // Waiting here fixes the order: the first sender is accepted before the second sends, so index
    // 0 below is certain to be the first.
    ASSERT_TRUE(events.WaitFor("read", 1, 5s));
    second.SendTo(port, Text("two"));
    first.SendTo(port, Text("three"));
    ASSERT_TRUE(events.WaitFor("read", 3, 5s));
    loop.Call([&]() {
        // Three datagrams came but only two connections exist, as the third came from a port
        // already known.
        ASSERT_EQ(accepted.size(), 2u);
        EXPECT_NE(accepted[0].handle, accepted[1].handle);
        EXPECT_EQ(hosts[0].port, first.GetPort());
        EXPECT_EQ(hosts[1].port, second.GetPort());
        // The first datagram of a sender is kept: the accept callback attached the buffer in time.
        EXPECT_EQ(buffers[0]->GetLength(), 8u);
        // The second sender's 3 bytes stay apart from the 8 of the first, which are "one" plus
        // "three".
        EXPECT_EQ(buffers[1]->GetLength(), 3u);
        EXPECT_EQ(loop.Udp().GetStats(listener), "Listener " + std::to_string(listener.handle) +
                                                     " has 2 transport connections");
        // A listener without a record gives an error text naming its handle instead of statistics.
        EXPECT_EQ(loop.Udp().GetStats(Transport::Listener {77, nullptr}),
                  "ERROR! Invalid listener data passed to GetStats() - handle was 77");
        send.Write(Text("reply"));
        loop.Udp().Write(accepted[1], &send,
                         [&](const Transport::Error &, const Transport::Connection &, uint32_t) { events.Add("sent"); });
    });
    tBytes bytes;
    uint16_t from = 0;
    ASSERT_TRUE(second.Receive(bytes, from));
    EXPECT_EQ(bytes, Text("reply"));
    // The reply comes from the listener's port, so an accepted connection has no socket of its own
    // and the sender sees the port it wrote to.
    EXPECT_EQ(from, port);

    loop.Call([&]() {
        // Deleting an accepted connection takes it off the listener's count while the other one
        // stays.
        loop.Udp().DeleteConnection(accepted[0]);
        EXPECT_EQ(loop.Udp().GetStats(listener), "Listener " + std::to_string(listener.handle) +
                                                     " has 1 transport connections");
        loop.Udp().DeleteConnection(accepted[1]);
        // The listener goes last, after the connections that send through its socket.
        loop.Udp().DeleteListener(listener);
    });
    loop.Stop();
}
