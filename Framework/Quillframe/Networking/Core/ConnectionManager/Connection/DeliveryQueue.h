#pragma once

#include "Networking/Core/Buffering/RingBuffer.h"
#include "Networking/Core/Message/NetworkMessage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

// One message of a delivery queue with its sequence number.
struct SDeliveryEntry
{
    CNetworkMessage message;
    uint32_t sequence = 0;
};

// Reliable, ordered delivery over an unreliable transport, one per connection. Sequence numbers count payload
// bytes: a message's number is the previous number plus its length, so an acknowledgement X covers every message
// numbered X or less. Sent messages stay queued until acknowledged and go again (go-back-N) when the resend
// interval passes without one; received ones are handed on strictly in order. In pass-through mode (TCP)
// messages go out once and come in as they arrive. Every operation locks; the connection calls them on the
// network thread.
class CDeliveryQueue
{
public:
    static constexpr size_t kQueueLength = 1024;
    static constexpr float kResendInterval = 0.5f;

    CDeliveryQueue();
    CDeliveryQueue(const CDeliveryQueue &) = delete;
    CDeliveryQueue &operator=(const CDeliveryQueue &) = delete;

    void SetPassThrough(bool passThrough);
    bool IsPassThrough() const;

    // False when the send queue holds kQueueLength messages.
    bool QueueMessage(const CNetworkMessage &message);
    // The next message not yet sent, with its number and the acknowledgement to send with it.
    bool TakeNextToSend(CNetworkMessage &message, uint32_t &sequence, uint32_t &ack);
    void Acknowledge(uint32_t ack);
    // Accepts the message unless it was delivered or is held already; acknowledgements ride on data.
    bool ReceiveMessage(const CNetworkMessage &message, uint32_t sequence, uint32_t ack);
    // The next message in order, if it has arrived.
    bool TakeDelivered(CNetworkMessage &message);
    // The acknowledgement to send, when one is due.
    bool TakeAck(uint32_t &ack);

    uint32_t GetNextSequence() const;
    uint32_t GetLastReceived() const;
    void SetLastReceived(uint32_t sequence);
    uint32_t GetLastAcknowledged() const;
    size_t GetUnsentCount() const;
    size_t GetReceivedCount() const;
    bool HasUnacknowledged() const;

    // Counts down the resend timer while sent messages wait for an acknowledgement.
    void Update(float elapsedSeconds);

private:
    using tEntryRing = CRingBuffer<SDeliveryEntry, kQueueLength>;

    bool m_passThrough = false;
    // Both rings are large (the entries are inline), so they live on the heap.
    std::unique_ptr<tEntryRing> m_sendQueue;
    std::unique_ptr<tEntryRing> m_receiveQueue;
    // Numbers of the messages in the receive queue, so that a copy of one is refused without a scan.
    std::set<uint32_t> m_held;
    uint32_t m_lastReceived = 0;
    uint32_t m_lastAcknowledged = 0;
    uint32_t m_nextSequence;
    // Highest number handed out for sending (or the starting number): a peer cannot acknowledge beyond it.
    uint32_t m_highestSent;
    bool m_ackPending = false;
    float m_resendTimer = kResendInterval;
    mutable std::recursive_mutex m_mutex;
};
