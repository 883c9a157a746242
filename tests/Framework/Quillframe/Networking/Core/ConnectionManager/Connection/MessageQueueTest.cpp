#include "Networking/Core/ConnectionManager/Connection/MessageQueue.h"

#include "Support/LogCapture.h"
#include "Networking/Core/ConnectionManager/Connection/Connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
CNetworkMessage Message(const std::string &text)
{
    CNetworkMessage message;
    message.SetBytes(std::vector<uint8_t>(text.begin(), text.end()));
    return message;
}

std::string Text(const CNetworkMessage &message)
{
    return std::string(message.GetBytes().begin(), message.GetBytes().end());
}

// Takes every received message of the handle, oldest first.
std::vector<std::string> Drain(CMessageQueue &queue, tConnectionHandle handle)
{
    std::vector<std::string> texts;
    CNetworkMessage message;
    while (queue.Receive(message, handle))
    {
        texts.push_back(Text(message));
        queue.PopReceiveQueue(handle);
    }
    return texts;
}

class CTypedMessage : public CNetworkMessage
{
};
}

TEST(MessageQueue, SendRefusesWithoutAQueueWhenEmptyAndWhenFull)
{
    CLogCapture log;
    CMessageQueue queue;
    EXPECT_FALSE(queue.Send(7, Message("a")));
    EXPECT_EQ(log.Count("Something's wrong with the send queue..."), 1u);

    queue.AddSendQueue(7);
    EXPECT_FALSE(queue.Send(7, CNetworkMessage()));
    EXPECT_EQ(log.Count("Attempted to add empty message to send queue (connection 7)"), 1u);

    for (uint32_t i = 0; i < CMessageQueue::kMaxSendQueueLength; ++i)
        ASSERT_TRUE(queue.Send(7, Message("m")));
    EXPECT_FALSE(queue.Send(7, Message("one too many")));
    EXPECT_EQ(log.Count("Something's wrong with the send queue..."), 2u);
    EXPECT_EQ(queue.GetSendQueueLength(7), CMessageQueue::kMaxSendQueueLength);
}

TEST(MessageQueue, InvalidAndRepeatedQueueOperationsLogAndKeepState)
{
    CLogCapture log;
    CMessageQueue queue;
    struct Case
    {
        void (CMessageQueue::*operation)(const tConnectionHandle);
        tConnectionHandle handle;
        const char *text;
    };
    const Case cases[] = {
        {&CMessageQueue::AddSendQueue, 0, "Connection handle 0 is invalid - couldn't add send queue"},
        {&CMessageQueue::AddReceiveQueue, 0, "Connection handle 0 is invalid - couldn't add receive queue"},
        {&CMessageQueue::RemoveSendQueue, 0, "Invalid connection handle - couldn't remove send queue"},
        {&CMessageQueue::RemoveReceiveQueue, 0, "Invalid connection handle - couldn't remove receive queue"},
        {&CMessageQueue::AddSendQueue, 5, "Attempted to replace existing send queue for connection 5"},
        {&CMessageQueue::AddReceiveQueue, 5, "Attempted to replace existing receive queue for connection 5"},
    };
    queue.AddSendQueue(5);
    queue.AddReceiveQueue(5);
    queue.Send(5, Message("kept"));
    queue.PushReceiveQueue(5, Message("kept too"));
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        (queue.*c.operation)(c.handle);
        EXPECT_EQ(log.Count(c.text), 1u);
    }
    EXPECT_EQ(queue.GetSendQueueLength(5), 1u);
    EXPECT_EQ(Drain(queue, 5), (std::vector<std::string> {"kept too"}));
    EXPECT_FALSE(queue.PushReceiveQueue(0, Message("nowhere")));
}

TEST(MessageQueue, ReceivePeeksUntilPoppedAndCreatesQueuesOnPush)
{
    CMessageQueue queue;
    ASSERT_TRUE(queue.PushReceiveQueue(9, Message("first")));
    ASSERT_TRUE(queue.PushReceiveQueue(9, Message("second")));

    CTypedMessage typed;
    ASSERT_TRUE(queue.Receive(typed, 9));
    EXPECT_EQ(Text(typed), "first");
    CNetworkMessage again;
    ASSERT_TRUE(queue.Receive(again, 9));
    EXPECT_EQ(Text(again), "first");
    EXPECT_EQ(again.GetMessageNumber(), typed.GetMessageNumber());

    EXPECT_TRUE(queue.PopReceiveQueue(9));
    EXPECT_EQ(Drain(queue, 9), (std::vector<std::string> {"second"}));
    EXPECT_FALSE(queue.PopReceiveQueue(9));
    EXPECT_FALSE(queue.Receive(again, 9));
}

TEST(MessageQueue, ReceiveQueueHasALimit)
{
    CLogCapture log;
    CMessageQueue queue;
    for (uint32_t i = 0; i < CMessageQueue::kMaxReceiveQueueLength; ++i)
        ASSERT_TRUE(queue.PushReceiveQueue(2, Message("r")));
    EXPECT_FALSE(queue.PushReceiveQueue(2, Message("r")));
    EXPECT_EQ(log.Count("Exceeded maximum receive queue length for connection 2 (max length is 81920)"), 1u);
}

TEST(MessageQueue, AdoptMovesBothQueuesToTheNewHandleOnce)
{
    CLogCapture log;
    CMessageQueue queue;
    queue.AddSendQueue(3);
    queue.Send(3, Message("s1"));
    queue.Send(3, Message("s2"));
    queue.PushReceiveQueue(3, Message("r1"));
    queue.PushReceiveQueue(3, Message("r2"));

    queue.Adopt(3, 4);
    EXPECT_EQ(queue.GetSendQueueLength(3), 0u);
    EXPECT_EQ(queue.GetSendQueueLength(4), 2u);
    EXPECT_EQ(queue.GetReceiveQueueLength(3), 0u);
    EXPECT_EQ(log.Count("already exists"), 0u);

    queue.Adopt(3, 4);
    EXPECT_EQ(log.Count("## Message Queue - Send queue already exists for new connection 4"), 1u);
    EXPECT_EQ(log.Count("## Message Queue - No send queue exists for old connection 3"), 1u);
    EXPECT_EQ(log.Count("## Message Queue - Receive queue already exists for new connection 4"), 1u);
    EXPECT_EQ(log.Count("## Message Queue - No receive queue exists for old connection 3"), 1u);
    EXPECT_EQ(queue.GetSendQueueLength(4), 2u);
    EXPECT_EQ(Drain(queue, 4), (std::vector<std::string> {"r1", "r2"}));
}

TEST(MessageQueue, TransferReplacesTheTargetsQueuesWithTheSourcesMessages)
{
    CMessageQueue source;
    CMessageQueue target;
    source.AddSendQueue(6);
    source.Send(6, Message("mine"));
    source.PushReceiveQueue(6, Message("got"));
    target.AddSendQueue(6);
    target.Send(6, Message("stale"));
    target.Send(6, Message("stale too"));
    target.PushReceiveQueue(6, Message("old"));

    source.TransferConnectionToMessageQueue(target, 6);
    EXPECT_EQ(target.GetSendQueueLength(6), 1u);
    EXPECT_EQ(Drain(target, 6), (std::vector<std::string> {"got"}));
    EXPECT_EQ(source.GetSendQueueLength(6), 0u);
    // The source keeps its emptied queues.
    EXPECT_TRUE(source.Send(6, Message("still there")));
}

TEST(MessageQueue, FlushStopsAtTheFirstMessageTheConnectionRefuses)
{
    auto connection = std::make_unique<CConnection>(false, false, eRealtimeProtocol_QXMultiV1, "");
    connection->handle = 11;
    CMessageQueue queue;
    queue.AddSendQueue(11);

    // Fill the connection's delivery queue so that it refuses the next message.
    for (size_t i = 0; i < CDeliveryQueue::kQueueLength; ++i)
        ASSERT_TRUE(connection->QueueMessage(Message("q")));
    queue.Send(11, Message("waits"));
    queue.Send(11, Message("waits too"));
    connection->sendBuffer.Write(std::vector<uint8_t>(1, 0));
    for (size_t i = 1; i < tPacketSendBuffer::kCapacity; ++i)
        connection->sendBuffer.Write(std::vector<uint8_t>(1, 0));
    EXPECT_FALSE(queue.FlushSendQueueToConnection(connection.get()));
    EXPECT_EQ(queue.GetSendQueueLength(11), 2u);

    // With room in the send buffer the connection frames what it holds, but its delivery queue is still full.
    connection->sendBuffer.Clear();
    EXPECT_TRUE(queue.FlushSendQueueToConnection(connection.get()));
    EXPECT_EQ(queue.GetSendQueueLength(11), 2u);
    EXPECT_EQ(connection->sendBuffer.GetLength(), CDeliveryQueue::kQueueLength);

    connection->sendBuffer.Clear();
    EXPECT_TRUE(queue.FlushSendQueueToConnection(connection.get()));
    EXPECT_EQ(queue.GetSendQueueLength(11), 0u);
    EXPECT_EQ(connection->sendBuffer.GetLength(), 2u);
}

// A message the connection's framing can never carry is dropped with a log line; the ones behind it go out.
TEST(MessageQueue, FlushDropsWhatTheConnectionCanNeverCarry)
{
    CLogCapture log;
    auto connection = std::make_unique<CConnection>(false, false, eRealtimeProtocol_ZUVO, "");
    connection->handle = 12;
    CMessageQueue queue;
    queue.AddSendQueue(12);
    ASSERT_TRUE(queue.Send(12, Message("before")));
    ASSERT_TRUE(queue.Send(12, Message("ends FN early")));
    ASSERT_TRUE(queue.Send(12, Message("after")));
    EXPECT_TRUE(queue.FlushSendQueueToConnection(connection.get()));
    EXPECT_EQ(queue.GetSendQueueLength(12), 0u);
    EXPECT_EQ(connection->sendBuffer.GetLength(), 2u);
    EXPECT_EQ(log.Count("Message of 13 bytes cannot travel on connection 12 - dropped from its send queue"), 1u);
}

TEST(MessageQueue, FlushToHandleZeroIsRefused)
{
    CLogCapture log;
    auto connection = std::make_unique<CConnection>(false, false, eRealtimeProtocol_ZUVO, "");
    CMessageQueue queue;
    EXPECT_FALSE(queue.FlushSendQueueToConnection(connection.get()));
    EXPECT_EQ(log.Count("Can't flush to invalid connection handle 0"), 1u);
}
