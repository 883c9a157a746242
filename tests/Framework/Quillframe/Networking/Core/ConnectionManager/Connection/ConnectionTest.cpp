#include "Networking/Core/ConnectionManager/Connection/Connection.h"

#include "Support/LogCapture.h"
#include "Networking/Core/ConnectionManager/Connection/ConnectionMap.h"
#include "Networking/Core/ConnectionManager/Connection/MessageQueue.h"
#include "Networking/Protocols/Realtime/QXMulti/QXMulti.h"
#include "Networking/Protocols/Realtime/ZUVO/ZUVO.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using tFrame = std::vector<uint8_t>;

CNetworkMessage Message(const std::string &text)
{
    CNetworkMessage message;
    message.SetBytes(std::vector<uint8_t>(text.begin(), text.end()));
    return message;
}

std::unique_ptr<CConnection> Make(bool server, bool udp, const std::string &session = "",
                                  eRealtimeProtocol protocol = eRealtimeProtocol_QXMultiV2, tConnectionHandle handle = 1)
{
    auto connection = std::make_unique<CConnection>(server, udp, protocol, session);
    connection->handle = handle;
    connection->transportConnections.push_back(Transport::Connection {handle, nullptr});
    return connection;
}

// Takes every frame out of a send buffer, as a write that completes would.
std::vector<tFrame> TakeFrames(CConnection &connection)
{
    std::vector<tFrame> frames;
    tFrame frame;
    connection.sendBuffer.Seek(0);
    while (connection.sendBuffer.Read(frame).status == eRingBufferResult_Success)
        frames.push_back(frame);
    connection.sendBuffer.Clear();
    return frames;
}

void Deliver(CConnection &to, const tFrame &frame)
{
    to.receiveBuffer.Write(frame.data(), frame.size());
}

QXMulti::V2::SPacket Decode(const tFrame &frame)
{
    tPacketReceiveBuffer buffer;
    buffer.Write(frame.data(), frame.size());
    QXMulti::V2::SPacket packet;
    EXPECT_TRUE(QXMulti::V2::DecodeNextPacket(packet, buffer));
    return packet;
}

std::vector<std::string> Drain(CMessageQueue &queue, tConnectionHandle handle)
{
    std::vector<std::string> texts;
    CNetworkMessage message;
    while (queue.Receive(message, handle))
    {
        texts.emplace_back(message.GetBytes().begin(), message.GetBytes().end());
        queue.PopReceiveQueue(handle);
    }
    return texts;
}

// Client and server connections joined in memory, with a fixed schedule of what happens to each frame.
struct SLink
{
    enum class Fate
    {
        Pass,
        Drop,
        Duplicate,
        Delay, // held back and delivered after the next frame
    };

    SLink(bool udp) : client(Make(false, udp, "session-1", eRealtimeProtocol_QXMultiV2, 1)),
                      server(Make(true, udp, "", eRealtimeProtocol_QXMultiV2, 2))
    {
    }

    // Moves the frames one way and lets the receiver decode them.
    void Carry(CConnection &from, CConnection &to, CMessageQueue &queue)
    {
        for (const tFrame &frame : TakeFrames(from))
        {
            const Fate fate = schedule ? schedule(count++) : Fate::Pass;
            if (fate == Fate::Drop)
                continue;
            if (fate == Fate::Delay)
            {
                delayed.push_back(frame);
                continue;
            }
            Deliver(to, frame);
            if (fate == Fate::Duplicate)
                Deliver(to, frame);
            for (const tFrame &late : delayed)
                Deliver(to, late);
            delayed.clear();
            to.Receive(queue);
        }
    }

    // One 12.5 ms step of both sides: flush, update, carry both ways.
    void Step()
    {
        client->FlushSend();
        server->FlushSend();
        client->Update(0.0125f);
        server->Update(0.0125f);
        Carry(*client, *server, serverQueue);
        Carry(*server, *client, clientQueue);
    }

    std::unique_ptr<CConnection> client;
    std::unique_ptr<CConnection> server;
    CMessageQueue clientQueue;
    CMessageQueue serverQueue;
    std::function<Fate(size_t)> schedule;
    size_t count = 0;
    std::vector<tFrame> delayed;
};
}

TEST(Connection, ClientStartsWithItsHandshakeAndServerWithNothing)
{
    auto client = Make(false, true, "abc");
    auto server = Make(true, true);
    EXPECT_EQ(client->GetState(), CConnection::WaitServerHandshake);
    EXPECT_EQ(server->GetState(), CConnection::WaitClientHandshake);
    EXPECT_EQ(server->sendBuffer.GetLength(), 0u);

    const std::vector<tFrame> frames = TakeFrames(*client);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 20u);
    const QXMulti::V2::SPacket packet = Decode(frames[0]);
    EXPECT_EQ(packet.type, QXMulti::V2::Handshake);
    EXPECT_EQ(packet.sessionId, "abc");
    EXPECT_FALSE(packet.reconnect);
    EXPECT_EQ(packet.sequence, client->deliveryQueue->GetNextSequence());
}

TEST(Connection, ServerAnswersAFirstHandshakeWithTheClientsSessionAndPrimedNumbers)
{
    auto client = Make(false, true, "match-42");
    auto server = Make(true, true);
    CMessageQueue queue;
    Deliver(*server, TakeFrames(*client)[0]);
    EXPECT_EQ(server->Receive(queue), CConnection::HasOutput);
    EXPECT_EQ(server->GetState(), CConnection::WaitHandshakeAck);
    EXPECT_EQ(server->sessionId, "match-42");
    EXPECT_EQ(server->deliveryQueue->GetLastReceived(), client->deliveryQueue->GetNextSequence());

    const std::vector<tFrame> answer = TakeFrames(*server);
    ASSERT_EQ(answer.size(), 1u);
    const QXMulti::V2::SPacket packet = Decode(answer[0]);
    EXPECT_EQ(packet.sessionId, "match-42");
    EXPECT_EQ(packet.ack, client->deliveryQueue->GetNextSequence());
    EXPECT_TRUE(server->HasPendingSend());
}

TEST(Connection, ClientKeepsItsOwnSessionIdWhateverTheServerSays)
{
    auto client = Make(false, true, "mine");
    CMessageQueue queue;
    tFrame frame;
    QXMulti::V2::EncodeHandshake(frame, "someone else's", false, 500, client->deliveryQueue->GetNextSequence());
    Deliver(*client, frame);
    client->Receive(queue);
    EXPECT_EQ(client->GetState(), CConnection::Active);
    EXPECT_EQ(client->sessionId, "mine");
    EXPECT_EQ(client->deliveryQueue->GetLastReceived(), 500u);
}

TEST(Connection, OperationsInTheWrongRoleOrStateChangeNothing)
{
    CLogCapture log;
    auto server = Make(true, true);
    server->SendReconnectHandshake();
    EXPECT_EQ(log.Count("Only client connections can attempt to reconnect"), 1u);

    auto client = Make(false, true, "s");
    TakeFrames(*client);
    client->SendReconnectHandshake();
    EXPECT_EQ(log.Count("Cannot reconnect an existing connection until the initial handshake has been completed"), 1u);
    EXPECT_EQ(client->sendBuffer.GetLength(), 0u);

    auto old = Make(true, true, "", eRealtimeProtocol_QXMultiV2, 9);
    server->Adopt(old.get());
    EXPECT_EQ(log.Count("Cannot adopt a connection if we're not in the 'WaitAdopt' state"), 1u);
    EXPECT_EQ(server->previousHandle, 0u);
    EXPECT_NE(server->deliveryQueue, old->deliveryQueue);
}

TEST(Connection, FlushSendWaitsForTheSessionAndForRoomInTheSendBuffer)
{
    CLogCapture log;
    auto client = Make(false, true, "s");
    TakeFrames(*client);
    ASSERT_TRUE(client->QueueMessage(Message("hello")));
    EXPECT_TRUE(client->FlushSend());
    EXPECT_EQ(client->sendBuffer.GetLength(), 0u);

    // A TCP connection in pass-through mode keeps a message whose frame has no room, instead of losing it.
    auto tcp = Make(false, false, "", eRealtimeProtocol_QXMultiV1);
    for (size_t i = 0; i < tPacketSendBuffer::kCapacity; ++i)
        tcp->sendBuffer.Write(tFrame(1, 0));
    ASSERT_TRUE(tcp->QueueMessage(Message("kept")));
    EXPECT_FALSE(tcp->FlushSend());
    EXPECT_EQ(log.Count("Connection 1 send buffer has reached maximum size (1024)"), 1u);
    tcp->sendBuffer.Clear();
    EXPECT_TRUE(tcp->FlushSend());
    ASSERT_EQ(tcp->sendBuffer.GetLength(), 1u);
    EXPECT_EQ(TakeFrames(*tcp)[0].size(), 4u + 10u);
}

TEST(Connection, HandshakeIsResentEverySecondAndTimesOut)
{
    auto client = Make(false, true, "s");
    TakeFrames(*client);
    struct Step
    {
        float elapsed;
        size_t frames;
    };
    const Step steps[] = {{0.4f, 0}, {0.4f, 0}, {0.4f, 1}, {0.5f, 0}, {0.5f, 1}};
    for (const Step &step : steps)
    {
        client->Update(step.elapsed);
        EXPECT_EQ(TakeFrames(*client).size(), step.frames);
    }
    // Waiting for the answer keeps the manager writing.
    EXPECT_TRUE(client->HasPendingSend());
    EXPECT_FALSE(client->HasHandshakeTimedOut());
    for (int i = 0; i < 8; ++i)
        client->Update(1.0f);
    EXPECT_TRUE(client->HasHandshakeTimedOut());
}

TEST(Connection, TcpSessionIgnoresHangupsAndUdpAnswersThem)
{
    CMessageQueue queue;
    for (bool udp : {false, true})
    {
        SCOPED_TRACE(udp);
        SLink link(udp);
        for (int i = 0; i < 3; ++i)
            link.Step();
        ASSERT_EQ(link.client->GetState(), CConnection::Active);
        tFrame hangup;
        QXMulti::V2::EncodeHangup(hangup, 77, 0);
        Deliver(*link.client, hangup);
        const CConnection::eReceiveResult result = link.client->Receive(queue);
        EXPECT_EQ(link.client->GetState(), udp ? CConnection::WaitSendHangupAck : CConnection::Active);
        EXPECT_EQ(result, udp ? CConnection::HasOutput : CConnection::Nothing);
        if (udp)
        {
            const QXMulti::V2::SPacket ack = Decode(TakeFrames(*link.client).at(0));
            EXPECT_EQ(ack.type, QXMulti::V2::Ack);
            EXPECT_EQ(ack.ack, 77u);
        }
    }
}

TEST(Connection, HangupEndsOnlyWithTheMatchingAcknowledgement)
{
    SLink link(true);
    for (int i = 0; i < 3; ++i)
        link.Step();
    link.client->Hangup();
    EXPECT_EQ(link.client->GetState(), CConnection::WaitHangupAck);
    EXPECT_TRUE(link.client->IsClosing());
    const uint32_t hangupSequence = link.client->hangupSequence;

    CMessageQueue queue;
    tFrame ack;
    QXMulti::V2::EncodeAck(ack, hangupSequence - 1);
    Deliver(*link.client, ack);
    link.client->Receive(queue);
    EXPECT_EQ(link.client->GetState(), CConnection::WaitHangupAck);

    // Lost hang-ups are sent again until the peer answers.
    TakeFrames(*link.client);
    link.client->Update(1.0f);
    link.Carry(*link.client, *link.server, link.serverQueue);
    EXPECT_EQ(link.server->GetState(), CConnection::WaitSendHangupAck);
    link.Carry(*link.server, *link.client, link.clientQueue);
    EXPECT_EQ(link.client->GetState(), CConnection::HungUp);
}

TEST(Connection, SessionDeliversEverythingOnceAndInOrderThroughLossDuplicationAndReordering)
{
    SLink link(true);
    // The first frame (the client's handshake) is lost, then every 5th frame is lost, duplicated or delayed.
    link.schedule = [](size_t index) {
        if (index == 0)
            return SLink::Fate::Drop;
        if (index % 5 != 0)
            return SLink::Fate::Pass;
        const SLink::Fate fates[] = {SLink::Fate::Drop, SLink::Fate::Duplicate, SLink::Fate::Delay};
        return fates[(index / 5) % 3];
    };
    const int kMessages = 400;
    std::vector<std::string> expectedAtServer;
    std::vector<std::string> expectedAtClient;
    for (int i = 0; i < kMessages; ++i)
    {
        expectedAtServer.push_back("c" + std::to_string(i));
        expectedAtClient.push_back("s" + std::to_string(i));
    }
    for (int step = 0; step < 4000 && (link.serverQueue.GetReceiveQueueLength(2) < kMessages ||
                                       link.clientQueue.GetReceiveQueueLength(1) < kMessages ||
                                       link.client->HasPendingSend() || link.server->HasPendingSend());
         ++step)
    {
        link.Step();
        if (step == 200)
        {
            for (int i = 0; i < kMessages; ++i)
            {
                ASSERT_TRUE(link.client->QueueMessage(Message(expectedAtServer[i])));
                ASSERT_TRUE(link.server->QueueMessage(Message(expectedAtClient[i])));
            }
        }
    }
    EXPECT_EQ(Drain(link.serverQueue, 2), expectedAtServer);
    EXPECT_EQ(Drain(link.clientQueue, 1), expectedAtClient);
    EXPECT_EQ(link.client->deliveryQueue->GetReceivedCount(), 0u);
    EXPECT_EQ(link.server->deliveryQueue->GetReceivedCount(), 0u);
}

TEST(Connection, ServerAdoptsTheOldConnectionOnAReconnectHandshake)
{
    SLink link(true);
    for (int i = 0; i < 3; ++i)
        link.Step();
    // Two messages go unacknowledged: the transport under the client fails.
    link.client->QueueMessage(Message("lost 1"));
    link.client->QueueMessage(Message("lost 2"));
    link.client->FlushSend();
    TakeFrames(*link.client);

    auto fresh = Make(true, true, "", eRealtimeProtocol_QXMultiV2, 3);
    link.client->SendReconnectHandshake();
    EXPECT_EQ(link.client->GetState(), CConnection::WaitServerHandshake);
    const std::vector<tFrame> reconnect = TakeFrames(*link.client);
    ASSERT_EQ(reconnect.size(), 1u);
    EXPECT_EQ(reconnect[0][5], 0x10);
    Deliver(*fresh, reconnect[0]);
    CMessageQueue queue;
    EXPECT_EQ(fresh->Receive(queue), CConnection::HasOutput);
    EXPECT_EQ(fresh->GetState(), CConnection::WaitAdopt);
    EXPECT_TRUE(fresh->reconnecting);

    CConnectionMap map;
    CConnection *existing = nullptr;
    ASSERT_TRUE(map.AddConnection(existing, link.server.get()));
    ASSERT_TRUE(map.AddConnection(existing, fresh.get()));
    CConnection *old = map.FindAdoptable(fresh.get());
    ASSERT_EQ(old, link.server.get());
    fresh->Adopt(old);
    EXPECT_EQ(fresh->previousHandle, 2u);
    EXPECT_EQ(fresh->deliveryQueue, link.server->deliveryQueue);
    EXPECT_EQ(fresh->GetState(), CConnection::WaitHandshakeAck);

    map.RemoveConnection(old);
    const std::unique_ptr<CConnection> retired = std::move(link.server);
    link.server = std::move(fresh);
    for (int i = 0; i < 80; ++i)
        link.Step();
    EXPECT_EQ(link.client->GetState(), CConnection::Active);
    EXPECT_EQ(link.server->GetState(), CConnection::Active);
    // The new connection hands them on under its own handle; the manager re-keys the queues (Adopt).
    EXPECT_EQ(Drain(link.serverQueue, 3), (std::vector<std::string> {"lost 1", "lost 2"}));
}

TEST(ConnectionMap, LookupsFollowHandleOrderAndRemovalChecksIdentity)
{
    CLogCapture log;
    auto a = Make(true, true, "", eRealtimeProtocol_QXMultiV2, 5);
    auto b = Make(true, true, "", eRealtimeProtocol_QXMultiV2, 3);
    auto c = Make(true, true, "", eRealtimeProtocol_QXMultiV2, 5);
    a->sessionId = b->sessionId = "same";
    CConnectionMap map;
    CConnection *existing = nullptr;
    EXPECT_TRUE(map.AddConnection(existing, a.get()));
    EXPECT_TRUE(map.AddConnection(existing, b.get()));
    EXPECT_FALSE(map.AddConnection(existing, c.get()));
    EXPECT_EQ(existing, a.get());

    EXPECT_EQ(map.FindBySessionId("same"), b.get());
    EXPECT_EQ(map.FindAdoptable(b.get()), a.get());
    a->garbage = true;
    EXPECT_EQ(map.FindAdoptable(b.get()), nullptr);

    map.RemoveConnection(c.get());
    EXPECT_EQ(log.Count("ERROR: Couldn't remove connection with ID 5"), 1u);
    EXPECT_EQ(map.GetConnection(5), a.get());
    map.RemoveConnection(a.get());
    EXPECT_EQ(map.GetConnection(5), nullptr);
}

TEST(Connection, UdpNeedsTheSessionProtocol)
{
    EXPECT_TRUE(CConnection::SupportsTransport(eRealtimeProtocol_QXMultiV2, true));
    EXPECT_FALSE(CConnection::SupportsTransport(eRealtimeProtocol_QXMultiV1, true));
    EXPECT_FALSE(CConnection::SupportsTransport(eRealtimeProtocol_ZUVO, true));
    EXPECT_TRUE(CConnection::SupportsTransport(eRealtimeProtocol_ZUVO, false));
}

TEST(Connection, UnlengthedAndV1FramesAreDecodedIntoTheMessageQueue)
{
    struct Case
    {
        eRealtimeProtocol protocol;
        bool (*encode)(std::vector<uint8_t> &, const CNetworkMessage &);
    };
    const Case cases[] = {{eRealtimeProtocol_ZUVO, &ZUVO::EncodeMessage},
                          {eRealtimeProtocol_QXMultiV1, &QXMulti::V1::EncodeMessage}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.protocol);
        auto connection = Make(false, false, "", c.protocol, 4);
        EXPECT_EQ(connection->GetState(), CConnection::Created);
        CMessageQueue queue;
        EXPECT_EQ(connection->Receive(queue), CConnection::Nothing);
        for (const char *text : {"one", "two"})
        {
            tFrame frame;
            ASSERT_TRUE(c.encode(frame, Message(text)));
            Deliver(*connection, frame);
        }
        EXPECT_EQ(connection->Receive(queue), CConnection::Received);
        EXPECT_EQ(Drain(queue, 4), (std::vector<std::string> {"one", "two"}));

        // Outgoing messages are framed as soon as they are flushed: no session to wait for.
        ASSERT_TRUE(connection->QueueMessage(Message("out")));
        EXPECT_TRUE(connection->FlushSend());
        EXPECT_EQ(TakeFrames(*connection).size(), 1u);
    }
}

TEST(Connection, MessagesTheTransportCannotCarryAreRefused)
{
    CLogCapture log;
    struct Case
    {
        bool udp;
        eRealtimeProtocol protocol;
        std::string payload;
        bool queued;
    };
    const Case cases[] = {
        {true, eRealtimeProtocol_QXMultiV2, std::string(CConnection::kMaxUdpPayload, 'p'), true},
        {true, eRealtimeProtocol_QXMultiV2, std::string(CConnection::kMaxUdpPayload + 1, 'p'), false},
        {false, eRealtimeProtocol_QXMultiV2, std::string(32768, 'p'), true},
        {false, eRealtimeProtocol_QXMultiV2, std::string(32769, 'p'), false},
        {false, eRealtimeProtocol_ZUVO, "FN", false},
        {false, eRealtimeProtocol_ZUVO, "aFNa", false},
        {false, eRealtimeProtocol_ZUVO, "F N", true},
        {false, eRealtimeProtocol_QXMultiV1, "FN", true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.payload.size() < 8 ? c.payload : std::to_string(c.payload.size()));
        auto connection = Make(false, c.udp, "s", c.protocol);
        EXPECT_EQ(connection->QueueMessage(Message(c.payload)), c.queued);
        EXPECT_EQ(connection->deliveryQueue->GetUnsentCount(), c.queued ? 1u : 0u);
    }
    EXPECT_EQ(log.Count("cannot travel on connection 1 - message was refused"), 4u);
}
