/*
 * Keeps outgoing messages in one ring until they are acknowledged, and arrived ones in another
 * until their turn comes. The send ring's read cursor divides sent messages from unsent ones:
 * TakeNextToSend moves it on, Acknowledge removes entries from the front, and Update winds it back
 * for a resend. ReceiveMessage filters out copies; TakeDelivered releases the next message and
 * marks an acknowledgement as due, which TakeAck collects. The mutex is recursive because
 * ReceiveMessage calls Acknowledge while holding it.
 */
#include "Networking/Core/ConnectionManager/Connection/DeliveryQueue.h"

#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cstdlib>

// Numbering can start anywhere because the handshake tells the peer the current number.
// m_highestSent starts at the same value, so an acknowledgement of the starting number is
// accepted.
CDeliveryQueue::CDeliveryQueue()
    : m_sendQueue(std::make_unique<tEntryRing>()), m_receiveQueue(std::make_unique<tEntryRing>()),
      m_nextSequence(static_cast<uint32_t>(std::rand())), m_highestSent(m_nextSequence)
{
}

void CDeliveryQueue::SetPassThrough(bool passThrough)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_passThrough = passThrough;
}

bool CDeliveryQueue::IsPassThrough() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_passThrough;
}

bool CDeliveryQueue::QueueMessage(const CNetworkMessage &message)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    SDeliveryEntry entry;
    entry.message = message;
    // With 1000 as the current number, messages of 20 and 30 bytes become 1020 and 1050. The
    // counter moves only after a successful write: a number spent on a refused message would leave
    // a gap that the receiver never gets past.
    entry.sequence = m_nextSequence + static_cast<uint32_t>(message.GetSize());
    if (m_sendQueue->Write(entry).status != eRingBufferResult_Success)
        return false;
    m_nextSequence = entry.sequence;
    return true;
}

bool CDeliveryQueue::TakeNextToSend(CNetworkMessage &message, uint32_t &sequence, uint32_t &ack)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    SDeliveryEntry entry;
    if (m_sendQueue->Read(entry).status != eRingBufferResult_Success)
        return false;
    // Reading only moves the cursor; outside pass-through mode the entry stays for a possible
    // resend. The maximum matters after a rewind, when lower numbers are handed out again.
    if (m_passThrough)
        m_sendQueue->Discard(1);
    else
        m_highestSent = std::max(m_highestSent, entry.sequence);
    message = entry.message;
    sequence = entry.sequence;
    ack = m_lastReceived;
    return true;
}

void CDeliveryQueue::Acknowledge(uint32_t ack)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // An acknowledgement of numbers never sent would remove messages the peer has not seen.
    if (ack > m_highestSent)
    {
        QX_PRINT("## Connection - Ignored acknowledgement %u above the highest number sent (%u)", ack, m_highestSent);
        return;
    }
    m_lastAcknowledged = ack;

    // Say 1020, 1050 and 1100 were all sent, so the cursor is 3. An acknowledgement of 1050
    // removes two entries and puts the cursor at 1, leaving 1100 sent and waiting. After a rewind
    // the cursor can be lower than the count removed, hence the floor of 0.
    const size_t cursor = m_sendQueue->GetOffset();
    m_sendQueue->Seek(0);
    size_t removed = 0;
    SDeliveryEntry head;
    while (m_sendQueue->Read(head).status == eRingBufferResult_Success && head.sequence <= ack)
    {
        m_sendQueue->Seek(0);
        m_sendQueue->Discard(1);
        ++removed;
        m_resendTimer = kResendInterval;
    }
    m_sendQueue->Seek(cursor > removed ? cursor - removed : 0);
}

bool CDeliveryQueue::ReceiveMessage(const CNetworkMessage &message, uint32_t sequence, uint32_t ack)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_passThrough)
    {
        Acknowledge(ack);
        // Copies of a message delivered already or held already are refused, or they would pile up in the
        // receive queue where they can never be next in order.
        if (sequence <= m_lastReceived || m_held.count(sequence) != 0)
        {
            // A copy can mean that the peer missed the acknowledgement, so one is made due again;
            // without it the peer would go on resending.
            m_ackPending = true;
            return false;
        }
    }

    SDeliveryEntry entry;
    entry.message = message;
    entry.sequence = sequence;
    if (m_receiveQueue->Write(entry).status != eRingBufferResult_Success)
        return false;
    if (!m_passThrough)
        m_held.insert(sequence);
    return true;
}

bool CDeliveryQueue::TakeDelivered(CNetworkMessage &message)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const size_t count = m_receiveQueue->GetLength();
    // Makes one turn of the ring, putting early messages back at the tail. With 1000 delivered
    // last and 1050 (30 bytes) stored ahead of 1020 (20 bytes), 1050 goes back because 1000 + 30
    // is 1030, and 1020 is returned. The next call returns 1050.
    for (size_t i = 0; i < count; ++i)
    {
        SDeliveryEntry entry;
        m_receiveQueue->Seek(0);
        if (m_receiveQueue->Read(entry).status != eRingBufferResult_Success)
            break;
        m_receiveQueue->Discard(1);

        const uint32_t length = static_cast<uint32_t>(entry.message.GetSize());
        if (m_passThrough || entry.sequence == m_lastReceived + length)
        {
            m_held.erase(entry.sequence);
            message = entry.message;
            m_lastReceived = entry.sequence;
            m_ackPending = true;
            return true;
        }
        // Already covered (the numbers were primed past it by a handshake): it can never be next.
        if (entry.sequence <= m_lastReceived)
        {
            m_held.erase(entry.sequence);
            continue;
        }
        m_receiveQueue->Write(entry);
    }
    m_receiveQueue->Seek(0);
    return false;
}

bool CDeliveryQueue::TakeAck(uint32_t &ack)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_ackPending)
        return false;
    m_ackPending = false;
    ack = m_lastReceived;
    return true;
}

uint32_t CDeliveryQueue::GetNextSequence() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_nextSequence;
}

uint32_t CDeliveryQueue::GetLastReceived() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_lastReceived;
}

void CDeliveryQueue::SetLastReceived(uint32_t sequence)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_lastReceived = sequence;
}

uint32_t CDeliveryQueue::GetLastAcknowledged() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_lastAcknowledged;
}

size_t CDeliveryQueue::GetUnsentCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_sendQueue->GetLength() - m_sendQueue->GetOffset();
}

size_t CDeliveryQueue::GetReceivedCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_receiveQueue->GetLength();
}

bool CDeliveryQueue::HasUnacknowledged() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_sendQueue->GetLength() != 0;
}

void CDeliveryQueue::Update(float elapsedSeconds)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_passThrough || m_sendQueue->GetOffset() == 0)
        return;
    m_resendTimer -= elapsedSeconds;
    if (m_resendTimer > 0.0f)
        return;
    m_resendTimer = kResendInterval;
    // Everything still in the ring counts as unsent again, so the next flush repeats it in the
    // original order.
    m_sendQueue->Seek(0);
}
