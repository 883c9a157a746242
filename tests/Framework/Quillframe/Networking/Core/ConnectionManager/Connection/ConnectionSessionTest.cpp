// Client connections over the real transports against the relay's half of the session.

#include "Support/LogCapture.h"
#include "Framework/Quillframe/Networking/Support/V2/SessionClient.h"
#include "Framework/Quillframe/Networking/Support/V2/V2RelayPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
using Fate = CV2RelayPeer::Fate;

std::vector<std::string> Numbered(const std::string &prefix, int from, int count)
{
    std::vector<std::string> texts;
    for (int i = from; i < from + count; ++i)
        texts.push_back(prefix + std::to_string(i) + std::string(static_cast<size_t>(i % 17), '.'));
    return texts;
}

bool IsActive(const CConnection &connection)
{
    return connection.GetState() == CConnection::Active;
}

// Queues the texts a few at a time, as a game sends them frame by frame.
void SendPaced(CSessionClient &client, const std::vector<std::string> &texts)
{
    for (size_t i = 0; i < texts.size(); ++i)
    {
        ASSERT_TRUE(client.Send(texts[i]));
        if (i % 50 == 49)
            std::this_thread::sleep_for(10ms);
    }
}
}

TEST(ConnectionSession, UdpDeliversAThousandMessagesOnceAndInOrderThroughLossDuplicationAndReordering)
{
    CV2RelayPeer::SOptions options;
    // The client's first handshake is lost; after it every 5th datagram is lost or duplicated, in turn.
    options.incoming = [](size_t index) {
        if (index == 0)
            return Fate::Drop;
        if (index % 5 != 0)
            return Fate::Pass;
        return (index / 5) % 2 == 0 ? Fate::Drop : Fate::Duplicate;
    };
    // What the relay sends is reordered, lost and duplicated on a schedule of its own.
    options.outgoing = [](size_t index) {
        if (index % 7 == 3)
            return Fate::Delay;
        if (index % 11 == 5)
            return Fate::Drop;
        return index % 13 == 8 ? Fate::Duplicate : Fate::Pass;
    };
    CV2RelayPeer peer(CV2RelayPeer::Transport::UDP, options);
    CTransportLoop loop;
    {
        CSessionClient client(loop, true, "udp-1000");
        client.Connect(peer.GetPort());
        ASSERT_TRUE(client.WaitFor(IsActive, 10s));
        EXPECT_GE(peer.GetFirstHandshakes(), 1u);

        const std::vector<std::string> texts = Numbered("message ", 0, 1000);
        SendPaced(client, texts);
        ASSERT_TRUE(peer.WaitForReceived("udp-1000", texts.size(), 60s));
        ASSERT_TRUE(client.WaitForReceived(texts.size(), 60s));
        EXPECT_TRUE(peer.WaitForEchoesAcknowledged("udp-1000", 20s));
        ASSERT_TRUE(client.WaitFor([](const CConnection &c) { return !c.HasPendingSend(); }, 20s));

        EXPECT_EQ(peer.GetReceived("udp-1000"), texts);
        EXPECT_EQ(client.GetAllReceived(), texts);
        client.Inspect([](CConnection &connection) {
            // Nothing is left behind in the ordering queue: no duplicate builds up.
            EXPECT_EQ(connection.deliveryQueue->GetReceivedCount(), 0u);
            EXPECT_EQ(connection.sessionId, "udp-1000");
        });
        EXPECT_TRUE(client.GetReadErrors().empty());
        client.Close();
    }
    loop.Stop();
}

TEST(ConnectionSession, UdpSessionResumesFromANewPortAndHangsUp)
{
    CV2RelayPeer peer(CV2RelayPeer::Transport::UDP, CV2RelayPeer::SOptions());
    CTransportLoop loop;
    {
        CSessionClient client(loop, true, "resume");
        client.Connect(peer.GetPort());
        ASSERT_TRUE(client.WaitFor(IsActive, 10s));
        const std::vector<std::string> before = Numbered("before ", 0, 40);
        SendPaced(client, before);
        ASSERT_TRUE(peer.WaitForReceived("resume", before.size(), 20s));
        const uint16_t firstPort = peer.GetClientPort("resume");

        client.Reconnect(peer.GetPort());
        const std::vector<std::string> after = Numbered("after ", 0, 40);
        SendPaced(client, after);
        ASSERT_TRUE(client.WaitFor(
            [](const CConnection &c) { return IsActive(c) && !c.reconnecting && c.handshakeDone; }, 10s));
        ASSERT_TRUE(peer.WaitForReceived("resume", before.size() + after.size(), 20s));
        EXPECT_EQ(peer.GetReconnectHandshakes(), 1u);
        EXPECT_NE(peer.GetClientPort("resume"), firstPort);

        std::vector<std::string> all = before;
        all.insert(all.end(), after.begin(), after.end());
        EXPECT_EQ(peer.GetReceived("resume"), all);
        ASSERT_TRUE(client.WaitForReceived(all.size(), 20s));
        EXPECT_EQ(client.GetAllReceived(), all);

        client.Hangup();
        ASSERT_TRUE(peer.WaitForHangup("resume", 5s));
        EXPECT_TRUE(client.WaitFor([](const CConnection &c) { return c.GetState() == CConnection::HungUp; }, 5s));
        client.Close();
    }
    loop.Stop();
}

TEST(ConnectionSession, UnansweredHandshakeTimesOutAndIsResentOnlyOverUdp)
{
    struct Case
    {
        const char *name;
        CV2RelayPeer::Transport transport;
        bool udp;
        size_t minFrames;
        size_t maxFrames;
    };
    // UDP: one handshake at once, then one a second. TCP delivers the one it took: nothing is sent again.
    const Case cases[] = {
        {"UDP", CV2RelayPeer::Transport::UDP, true, 3, 100},
        {"TCP", CV2RelayPeer::Transport::TCP, false, 1, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        CV2RelayPeer::SOptions options;
        options.incoming = [](size_t) { return Fate::Drop; };
        CV2RelayPeer peer(c.transport, options);
        CTransportLoop loop;
        {
            CSessionClient client(loop, c.udp, "nobody");
            client.Inspect([](CConnection &connection) { connection.handshakeTimeout = 2.5f; });
            client.Connect(peer.GetPort());
            ASSERT_TRUE(client.WaitFor([](const CConnection &connection) { return connection.HasHandshakeTimedOut(); }, 10s));
            EXPECT_GE(peer.GetFramesReceived(), c.minFrames);
            EXPECT_LE(peer.GetFramesReceived(), c.maxFrames);
            EXPECT_EQ(log.Count("## Connection - No handshake answer on connection 1 after 2.5 s"), 1u);
            client.Close();
        }
        loop.Stop();
    }
}

TEST(ConnectionSession, TcpSessionPassesMessagesThroughInOrder)
{
    CV2RelayPeer peer(CV2RelayPeer::Transport::TCP, CV2RelayPeer::SOptions());
    CTransportLoop loop;
    {
        CSessionClient client(loop, false, "tcp-session");
        client.Connect(peer.GetPort());
        ASSERT_TRUE(client.WaitFor(IsActive, 10s));
        const std::vector<std::string> texts = Numbered("tcp ", 0, 300);
        SendPaced(client, texts);
        ASSERT_TRUE(peer.WaitForReceived("tcp-session", texts.size(), 20s));
        ASSERT_TRUE(client.WaitForReceived(texts.size(), 20s));
        EXPECT_EQ(peer.GetReceived("tcp-session"), texts);
        EXPECT_EQ(client.GetAllReceived(), texts);
        client.Close();
    }
    loop.Stop();
}
