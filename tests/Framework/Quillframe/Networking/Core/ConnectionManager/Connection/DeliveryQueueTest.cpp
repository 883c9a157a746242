#include "Networking/Core/ConnectionManager/Connection/DeliveryQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
CNetworkMessage Message(size_t length, uint8_t fill = 'x')
{
    CNetworkMessage message;
    message.SetBytes(std::vector<uint8_t>(length, fill));
    return message;
}

// A reliable queue whose next number is start (numbers are primed by sending messages that are then
// acknowledged: the constructor starts at a random value).
struct SReliable
{
    explicit SReliable(uint32_t lastReceived = 1000) { queue.SetLastReceived(lastReceived); }
    CDeliveryQueue queue;
};

std::vector<uint32_t> SendAll(CDeliveryQueue &queue)
{
    std::vector<uint32_t> numbers;
    CNetworkMessage message;
    uint32_t sequence = 0;
    uint32_t ack = 0;
    while (queue.TakeNextToSend(message, sequence, ack))
        numbers.push_back(sequence);
    return numbers;
}

std::vector<size_t> DeliverAll(CDeliveryQueue &queue)
{
    std::vector<size_t> lengths;
    CNetworkMessage message;
    while (queue.TakeDelivered(message))
        lengths.push_back(message.GetSize());
    return lengths;
}
}

TEST(DeliveryQueue, SequenceNumbersCountPayloadBytesAndAcknowledgementsCoverEarlierMessages)
{
    CDeliveryQueue queue;
    const uint32_t start = queue.GetNextSequence();
    ASSERT_TRUE(queue.QueueMessage(Message(10)));
    ASSERT_TRUE(queue.QueueMessage(Message(5)));
    EXPECT_EQ(queue.GetNextSequence(), start + 15);
    EXPECT_EQ(SendAll(queue), (std::vector<uint32_t> {start + 10, start + 15}));

    struct Case
    {
        uint32_t ackOffset;
        bool stillUnacknowledged;
    };
    const Case cases[] = {{0, true}, {10, true}, {14, true}, {15, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.ackOffset);
        queue.Acknowledge(start + c.ackOffset);
        EXPECT_EQ(queue.HasUnacknowledged(), c.stillUnacknowledged);
    }
    EXPECT_EQ(queue.GetLastAcknowledged(), start + 15);
}

TEST(DeliveryQueue, AcknowledgeRemovesOnlyCoveredEntriesAndKeepsUnsentOnes)
{
    CDeliveryQueue queue;
    const uint32_t start = queue.GetNextSequence();
    queue.QueueMessage(Message(10));
    queue.QueueMessage(Message(5));
    queue.QueueMessage(Message(7));
    CNetworkMessage message;
    uint32_t sequence = 0;
    uint32_t ack = 0;
    ASSERT_TRUE(queue.TakeNextToSend(message, sequence, ack));
    ASSERT_TRUE(queue.TakeNextToSend(message, sequence, ack));

    queue.Acknowledge(start + 10);
    EXPECT_EQ(queue.GetUnsentCount(), 1u);
    // The next one to send is still the unsent third message, not a repeat of the second.
    ASSERT_TRUE(queue.TakeNextToSend(message, sequence, ack));
    EXPECT_EQ(sequence, start + 22);
}

TEST(DeliveryQueue, AcknowledgementAboveTheHighestNumberSentIsIgnored)
{
    CDeliveryQueue queue;
    const uint32_t start = queue.GetNextSequence();
    queue.QueueMessage(Message(10));
    queue.QueueMessage(Message(5));
    CNetworkMessage message;
    uint32_t sequence = 0;
    uint32_t ack = 0;
    ASSERT_TRUE(queue.TakeNextToSend(message, sequence, ack));

    // The second message was never sent: an acknowledgement of it cannot be genuine.
    queue.Acknowledge(start + 15);
    EXPECT_EQ(queue.GetUnsentCount(), 1u);
    EXPECT_TRUE(queue.HasUnacknowledged());
    EXPECT_NE(queue.GetLastAcknowledged(), start + 15);
    queue.Acknowledge(start + 10);
    ASSERT_TRUE(queue.TakeNextToSend(message, sequence, ack));
    EXPECT_EQ(sequence, start + 15);
}

TEST(DeliveryQueue, OutOfOrderMessagesAreHeldUntilTheGapIsFilled)
{
    SReliable side;
    EXPECT_TRUE(side.queue.ReceiveMessage(Message(10, 'b'), 1020, 0));
    CNetworkMessage message;
    EXPECT_FALSE(side.queue.TakeDelivered(message));
    EXPECT_EQ(side.queue.GetReceivedCount(), 1u);

    EXPECT_TRUE(side.queue.ReceiveMessage(Message(10, 'a'), 1010, 0));
    ASSERT_TRUE(side.queue.TakeDelivered(message));
    EXPECT_EQ(message.GetBytes()[0], 'a');
    ASSERT_TRUE(side.queue.TakeDelivered(message));
    EXPECT_EQ(message.GetBytes()[0], 'b');
    EXPECT_EQ(side.queue.GetLastReceived(), 1020u);
    uint32_t ack = 0;
    ASSERT_TRUE(side.queue.TakeAck(ack));
    EXPECT_EQ(ack, 1020u);
    EXPECT_FALSE(side.queue.TakeAck(ack));
}

TEST(DeliveryQueue, CopiesOfDeliveredOrHeldMessagesAreRefusedAndAskForAnAcknowledgement)
{
    struct Case
    {
        const char *name;
        uint32_t sequence;
    };
    const Case cases[] = {{"delivered", 1010}, {"older than delivered", 1005}, {"held out of order", 1030}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SReliable side;
        ASSERT_TRUE(side.queue.ReceiveMessage(Message(10), 1010, 0));
        ASSERT_TRUE(side.queue.ReceiveMessage(Message(10), 1030, 0));
        CNetworkMessage message;
        ASSERT_TRUE(side.queue.TakeDelivered(message));
        uint32_t ack = 0;
        side.queue.TakeAck(ack);

        EXPECT_FALSE(side.queue.ReceiveMessage(Message(c.sequence - 1000 > 10 ? 10 : 5), c.sequence, 0));
        EXPECT_TRUE(side.queue.TakeAck(ack));
        EXPECT_EQ(ack, 1010u);
        EXPECT_EQ(side.queue.GetReceivedCount(), 1u);
    }
}

TEST(DeliveryQueue, DuplicatesOfAHeldMessageNeverFillTheReceiveQueue)
{
    SReliable side;
    // The message numbered 1010 is lost; 1020 arrives again and again (resends of a go-back-N sender).
    for (int copy = 0; copy < 3000; ++copy)
        side.queue.ReceiveMessage(Message(10), 1020, 0);
    EXPECT_EQ(side.queue.GetReceivedCount(), 1u);
    EXPECT_TRUE(side.queue.ReceiveMessage(Message(10), 1010, 0));
    EXPECT_EQ(DeliverAll(side.queue).size(), 2u);
    EXPECT_EQ(side.queue.GetReceivedCount(), 0u);
}

TEST(DeliveryQueue, EntriesOvertakenByPrimedNumbersAreDropped)
{
    SReliable side;
    ASSERT_TRUE(side.queue.ReceiveMessage(Message(10), 1020, 0));
    side.queue.SetLastReceived(1050);
    CNetworkMessage message;
    EXPECT_FALSE(side.queue.TakeDelivered(message));
    EXPECT_EQ(side.queue.GetReceivedCount(), 0u);
}

TEST(DeliveryQueue, PassThroughHandsOnInArrivalOrderAndNeverResends)
{
    CDeliveryQueue queue;
    queue.SetPassThrough(true);
    for (uint32_t sequence : {50u, 7u, 50u, 3u})
        EXPECT_TRUE(queue.ReceiveMessage(Message(sequence % 10 + 1), sequence, 0));
    EXPECT_EQ(DeliverAll(queue), (std::vector<size_t> {1, 8, 1, 4}));

    queue.QueueMessage(Message(4));
    queue.QueueMessage(Message(6));
    EXPECT_EQ(SendAll(queue).size(), 2u);
    EXPECT_FALSE(queue.HasUnacknowledged());
    queue.Update(10.0f);
    EXPECT_TRUE(SendAll(queue).empty());
}

TEST(DeliveryQueue, UnacknowledgedMessagesGoAgainAfterTheResendInterval)
{
    CDeliveryQueue queue;
    const uint32_t start = queue.GetNextSequence();
    queue.QueueMessage(Message(10));
    queue.QueueMessage(Message(5));
    ASSERT_EQ(SendAll(queue).size(), 2u);

    struct Step
    {
        float elapsed;
        size_t resent;
    };
    // Steps exact in binary, so that the sums hit 0.5 s exactly.
    const Step steps[] = {{0.25f, 0}, {0.125f, 0}, {0.125f, 2}, {0.375f, 0}, {0.125f, 2}};
    for (const Step &step : steps)
    {
        queue.Update(step.elapsed);
        EXPECT_EQ(SendAll(queue).size(), step.resent);
    }

    // An acknowledgement restarts the wait, and only what it leaves goes again.
    queue.Acknowledge(start + 10);
    queue.Update(0.375f);
    EXPECT_TRUE(SendAll(queue).empty());
    queue.Update(0.125f);
    EXPECT_EQ(SendAll(queue), (std::vector<uint32_t> {start + 15}));
}

TEST(DeliveryQueue, FullQueuesRefuse)
{
    CDeliveryQueue queue;
    for (size_t i = 0; i < CDeliveryQueue::kQueueLength; ++i)
        ASSERT_TRUE(queue.QueueMessage(Message(1)));
    EXPECT_FALSE(queue.QueueMessage(Message(1)));

    SReliable side(0);
    for (uint32_t i = 0; i < CDeliveryQueue::kQueueLength; ++i)
        ASSERT_TRUE(side.queue.ReceiveMessage(Message(1), 2 + i, 0));
    EXPECT_FALSE(side.queue.ReceiveMessage(Message(1), 5000, 0));
}
