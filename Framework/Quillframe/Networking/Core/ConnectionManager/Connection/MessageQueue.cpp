/*
 * Holds the messages that wait between the callers of Send and Receive and the connections, in one
 * send and one receive queue per handle, all under a recursive mutex. Send appends to a queue that
 * AddSendQueue must have made, and FlushSendQueueToConnection passes its messages to the
 * connection's delivery queue and has them framed. In the other direction CConnection calls
 * PushReceiveQueue, which makes a missing queue itself, and a reader calls Receive and then
 * PopReceiveQueue. Adopt and TransferConnectionToMessageQueue move waiting messages to another
 * handle or another CMessageQueue.
 */
#include "Networking/Core/ConnectionManager/Connection/MessageQueue.h"

#include "Networking/Core/ConnectionManager/Connection/Connection.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

using tLock = std::lock_guard<std::recursive_mutex>;

namespace
{
// Re-keys one kind of queue.
template <typename tQueues>
void MoveQueue(tQueues &queues, tConnectionHandle oldHandle, tConnectionHandle newHandle,
               const std::string &existsText, const std::string &missingText)
{
    QXAssert(queues.count(newHandle) == 0, existsText.c_str());
    auto old = queues.find(oldHandle);
    if (old == queues.end())
    {
        QXAssert(false, missingText.c_str());
        return;
    }
    // When the new handle has a queue already, that one is kept and the old messages go.
    queues.emplace(newHandle, std::move(old->second));
    queues.erase(old);
}
}

void CMessageQueue::AddSendQueue(const tConnectionHandle handle)
{
    tLock lock(m_mutex);
    if (handle == kInvalidConnectionHandle)
    {
        QX_PRINT("Connection handle 0 is invalid - couldn't add send queue");
        return;
    }
    // emplace leaves an existing queue as it is, waiting messages included, so a second call for
    // the same handle only logs.
    if (!m_sendQueues.emplace(handle, tQueue()).second)
        QX_PRINT("Attempted to replace existing send queue for connection %llu", (unsigned long long)handle);
}

void CMessageQueue::RemoveSendQueue(const tConnectionHandle handle)
{
    tLock lock(m_mutex);
    if (handle == kInvalidConnectionHandle)
    {
        QX_PRINT("Invalid connection handle - couldn't remove send queue");
        return;
    }
    // Messages still waiting go with the queue. A handle that has no queue is not an error.
    m_sendQueues.erase(handle);
}

void CMessageQueue::AddReceiveQueue(const tConnectionHandle handle)
{
    tLock lock(m_mutex);
    if (handle == kInvalidConnectionHandle)
    {
        QX_PRINT("Connection handle %llu is invalid - couldn't add receive queue", (unsigned long long)handle);
        return;
    }
    if (!m_receiveQueues.emplace(handle, tQueue()).second)
        QX_PRINT("Attempted to replace existing receive queue for connection %llu", (unsigned long long)handle);
}

void CMessageQueue::RemoveReceiveQueue(const tConnectionHandle handle)
{
    tLock lock(m_mutex);
    if (handle == kInvalidConnectionHandle)
    {
        QX_PRINT("Invalid connection handle - couldn't remove receive queue");
        return;
    }
    m_receiveQueues.erase(handle);
}

bool CMessageQueue::Send(const tConnectionHandle handle, const CNetworkMessage &message)
{
    // Refused here, where the sender still gets the answer; CanCarry would drop an empty message
    // later, during the flush.
    if (message.IsEmpty())
    {
        QX_PRINT("Attempted to add empty message to send queue (connection %llu)", (unsigned long long)handle);
        return false;
    }
    tLock lock(m_mutex);
    auto queue = m_sendQueues.find(handle);
    // A missing queue and a full one give the same result, so false does not tell the caller
    // whether a later attempt could succeed.
    if (queue == m_sendQueues.end() || queue->second.size() >= kMaxSendQueueLength)
    {
        QX_PRINT("Something's wrong with the send queue...");
        return false;
    }
    queue->second.push_back(message);
    return true;
}

uint32_t CMessageQueue::GetSendQueueLength(const tConnectionHandle handle)
{
    tLock lock(m_mutex);
    auto queue = m_sendQueues.find(handle);
    return queue == m_sendQueues.end() ? 0 : static_cast<uint32_t>(queue->second.size());
}

bool CMessageQueue::PushReceiveQueue(const tConnectionHandle handle, const CNetworkMessage &message)
{
    tLock lock(m_mutex);
    // AddReceiveQueue locks the mutex again, which the recursive type allows. It makes no queue
    // for the invalid handle, and the second lookup turns that into false.
    if (m_receiveQueues.count(handle) == 0)
        AddReceiveQueue(handle);
    auto queue = m_receiveQueues.find(handle);
    if (queue == m_receiveQueues.end())
        return false;
    // At the limit the new message is refused and the older ones keep their places.
    if (queue->second.size() >= kMaxReceiveQueueLength)
    {
        QX_PRINT("Exceeded maximum receive queue length for connection %llu (max length is %lu)",
                 (unsigned long long)handle, (unsigned long)kMaxReceiveQueueLength);
        return false;
    }
    queue->second.push_back(message);
    return true;
}

bool CMessageQueue::Receive(CNetworkMessage &message, tConnectionHandle handle)
{
    tLock lock(m_mutex);
    auto queue = m_receiveQueues.find(handle);
    if (queue == m_receiveQueues.end() || queue->second.empty())
        return false;
    // An empty message is removed here, without PopReceiveQueue, or it would block the front for
    // good. The result is false even when others wait behind it; the next call reaches them.
    if (queue->second.front().IsEmpty())
    {
        queue->second.pop_front();
        QX_PRINT("Received zero-length message from receive queue for connection %llu - message was dropped",
                 (unsigned long long)handle);
        return false;
    }
    // The base class assignment copies bytes and header fields; the target keeps its own kind.
    message = queue->second.front();
    // The message is still at the front: until PopReceiveQueue is called, another Receive returns
    // the same one.
    return true;
}

bool CMessageQueue::PopReceiveQueue(const tConnectionHandle handle)
{
    tLock lock(m_mutex);
    auto queue = m_receiveQueues.find(handle);
    if (queue == m_receiveQueues.end() || queue->second.empty())
        return false;
    queue->second.pop_front();
    return true;
}

uint32_t CMessageQueue::GetReceiveQueueLength(const tConnectionHandle handle)
{
    tLock lock(m_mutex);
    auto queue = m_receiveQueues.find(handle);
    return queue == m_receiveQueues.end() ? 0 : static_cast<uint32_t>(queue->second.size());
}

bool CMessageQueue::FlushSendQueueToConnection(CConnection *connection)
{
    if (connection->handle == kInvalidConnectionHandle)
    {
        QXAssert(false, StringHelper::Format("Can't flush to invalid connection handle %llu", 0ULL).c_str());
        return false;
    }
    {
        // The inner block releases the lock before FlushSend, which works on the connection's own
        // queue and buffer and needs nothing from here.
        tLock lock(m_mutex);
        auto queue = m_sendQueues.find(connection->handle);
        while (queue != m_sendQueues.end() && !queue->second.empty())
        {
            // A message the connection can never carry is dropped here, or it would hold up the ones behind it.
            const CNetworkMessage &message = queue->second.front();
            // CanCarry is asked first because QueueMessage returns false for two reasons. Past
            // this test, false means a full delivery queue, so the loop stops and the message
            // stays at the front for the next flush, with the order kept.
            if (!CConnection::CanCarry(connection->protocol, connection->isUDP, message))
                QX_PRINT("Message of %zu bytes cannot travel on connection %llu - dropped from its send queue",
                         message.GetSize(), (unsigned long long)connection->handle);
            else if (!connection->QueueMessage(message))
                break;
            // Reached after a drop as well as after a hand-over. The reference named message ends
            // with this entry and must not be used afterwards.
            queue->second.pop_front();
        }
    }
    return connection->FlushSend();
}

void CMessageQueue::TransferConnectionToMessageQueue(CMessageQueue &target, const tConnectionHandle handle)
{
    // Moving a queue onto itself and then clearing it would lose its messages.
    if (&target == this)
        return;
    tLock lock(m_mutex);
    // Makes sure that there is a destination. If the target has a queue for this handle already,
    // it is kept, but the move below replaces its contents instead of adding to them.
    target.AddSendQueue(handle);
    {
        tLock targetLock(target.m_mutex);
        auto source = m_sendQueues.find(handle);
        auto destination = target.m_sendQueues.find(handle);
        if (source != m_sendQueues.end() && destination != target.m_sendQueues.end())
        {
            destination->second = std::move(source->second);
            // A moved-from container may hold anything, so it is emptied explicitly. The source
            // keeps its now empty queue under this handle.
            source->second.clear();
        }
        else
        {
            QX_PRINT("ERROR! - Unable to transfer contents of send queue - both source and target send queues must "
                     "exist");
        }
    }
    target.AddReceiveQueue(handle);
    {
        tLock targetLock(target.m_mutex);
        auto source = m_receiveQueues.find(handle);
        auto destination = target.m_receiveQueues.find(handle);
        if (source != m_receiveQueues.end() && destination != target.m_receiveQueues.end())
        {
            destination->second = std::move(source->second);
            source->second.clear();
        }
        else
        {
            QX_PRINT("ERROR! Unable to transfer contents of receive queue - both source and target send queues "
                     "must exist");
        }
    }
}

void CMessageQueue::Adopt(const tConnectionHandle oldHandle, const tConnectionHandle newHandle)
{
    // One lock covers both moves, so no other caller finds the send queue under the new handle and
    // the receive queue still under the old one.
    tLock lock(m_mutex);
    const unsigned long long oldNumber = oldHandle;
    const unsigned long long newNumber = newHandle;
    MoveQueue(m_sendQueues, oldHandle, newHandle,
              StringHelper::Format("## Message Queue - Send queue already exists for new connection %llu", newNumber),
              StringHelper::Format("## Message Queue - No send queue exists for old connection %llu", oldNumber));
    MoveQueue(m_receiveQueues, oldHandle, newHandle,
              StringHelper::Format("## Message Queue - Receive queue already exists for new connection %llu",
                                   newNumber),
              StringHelper::Format("## Message Queue - No receive queue exists for old connection %llu", oldNumber));
}
