#pragma once

#include "Networking/Core/Message/NetworkMessage.h"
#include "Networking/Core/NetworkTypes.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

class CConnection;

// The realtime messages of one connection delegate: a send queue and a receive queue per connection handle.
// The game appends outgoing messages and takes received ones; the network thread moves outgoing ones into
// the connection and pushes decoded ones. Any thread may call anything: one recursive lock guards it all.
class CMessageQueue
{
public:
    static constexpr uint32_t kMaxSendQueueLength = 81920;
    static constexpr uint32_t kMaxReceiveQueueLength = 81920;

    void AddSendQueue(const tConnectionHandle handle);
    void RemoveSendQueue(const tConnectionHandle handle);
    void AddReceiveQueue(const tConnectionHandle handle);
    void RemoveReceiveQueue(const tConnectionHandle handle);

    // Appends a copy; false for an empty message, a missing queue or a full one.
    bool Send(const tConnectionHandle handle, const CNetworkMessage &message);
    uint32_t GetSendQueueLength(const tConnectionHandle handle);
    // Appends a copy, creating the queue when missing.
    bool PushReceiveQueue(const tConnectionHandle handle, const CNetworkMessage &message);
    // Copies the oldest received message without removing it; the target keeps its own kind.
    bool Receive(CNetworkMessage &message, tConnectionHandle handle);
    bool PopReceiveQueue(const tConnectionHandle handle);
    uint32_t GetReceiveQueueLength(const tConnectionHandle handle);

    // Network thread: hands queued messages to the connection until it refuses one, then lets it encode them.
    // A message the connection's framing can never carry is logged and dropped. True when the connection
    // encoded everything it holds.
    bool FlushSendQueueToConnection(CConnection *connection);
    // Moves both queues of the handle into the target, replacing what the target held for it.
    void TransferConnectionToMessageQueue(CMessageQueue &target, const tConnectionHandle handle);
    // Re-keys both queues of a reconnected connection from its old handle to its new one.
    void Adopt(const tConnectionHandle oldHandle, const tConnectionHandle newHandle);

private:
    using tQueue = std::deque<CNetworkMessage>;

    std::map<tConnectionHandle, tQueue> m_sendQueues;
    std::map<tConnectionHandle, tQueue> m_receiveQueues;
    std::recursive_mutex m_mutex;
};
