#pragma once

#include "Networking/Core/ConnectionManager/Connection/MessageQueue.h"
#include "Networking/Core/Message/NetworkMessage.h"
#include "Networking/Core/NetworkTypes.h"

#include <memory>
#include <mutex>
#include <string>

class CConnectionManager;

// Owner of realtime connections of the connection manager. It holds the message queues of its connections and
// hears about them through the notifications below, which the manager makes after releasing its own locks, with
// only this delegate's lock held: a notification may call back into the manager. The manager changes the
// message queues (CreateQueues, RemoveQueues, AdoptQueues) under its connection lock, so those take the queues'
// own lock and never this one.
class IConnectionDelegate
{
public:
    IConnectionDelegate() = default;
    IConnectionDelegate(const IConnectionDelegate &) = delete;
    IConnectionDelegate &operator=(const IConnectionDelegate &) = delete;
    // Makes the manager retire this delegate's connections first.
    virtual ~IConnectionDelegate();

    // Network thread.
    virtual void ConnectionEstablished(tConnectionHandle handle) = 0;
    virtual void ConnectionAccepted(tConnectionHandle handle) = 0;
    virtual void ConnectionReestablished(tConnectionHandle handle, const std::string &sessionID) = 0;
    virtual void ConnectionFailed(tConnectionHandle handle) = 0;
    virtual void ConnectionClosed(tConnectionHandle handle) = 0;
    // The thread that dispatches; true when the message was consumed.
    virtual bool MessageReceived(tConnectionHandle handle, const CNetworkMessage &message) = 0;

    // Manager only, under its connection lock.
    void CreateQueues(tConnectionHandle handle);
    void RemoveQueues(tConnectionHandle handle);
    void SetConnectionManager(std::shared_ptr<CConnectionManager> manager);
    void AdoptQueues(tConnectionHandle oldHandle, tConnectionHandle newHandle);
    // Moves the handle's queued messages into the target's message queue.
    void TransferConnection(IConnectionDelegate *target, tConnectionHandle handle);
    // Queues a message for the network thread; false for handle 0, an empty message or a refused one.
    bool SendMessage(tConnectionHandle handle, const CNetworkMessage &message);

    CMessageQueue &GetMessageQueue() { return m_messageQueue; }
    std::recursive_mutex &GetDelegateLock() const { return m_lock; }

protected:
    std::shared_ptr<CConnectionManager> GetConnectionManager();
    // Makes the manager forget this delegate. A derived destructor calls it first, so that no notification can
    // reach a half-destroyed object; calling it again does nothing.
    void UnregisterFromManager();

private:
    // Destroyed in this order: lock, message queue, manager reference.
    std::shared_ptr<CConnectionManager> m_manager;
    CMessageQueue m_messageQueue;
    mutable std::recursive_mutex m_lock;
};
