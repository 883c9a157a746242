#include "Networking/Core/ConnectionManager/Delegate/ConnectionDelegate.h"

#include "Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

IConnectionDelegate::~IConnectionDelegate()
{
    UnregisterFromManager();
}

void IConnectionDelegate::UnregisterFromManager()
{
    std::shared_ptr<CConnectionManager> manager = GetConnectionManager();
    if (manager)
        manager->RemoveDelegate(this);
}

void IConnectionDelegate::CreateQueues(tConnectionHandle handle)
{
    m_messageQueue.AddSendQueue(handle);
    m_messageQueue.AddReceiveQueue(handle);
}

void IConnectionDelegate::RemoveQueues(tConnectionHandle handle)
{
    m_messageQueue.RemoveSendQueue(handle);
    m_messageQueue.RemoveReceiveQueue(handle);
}

void IConnectionDelegate::SetConnectionManager(std::shared_ptr<CConnectionManager> manager)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_manager = std::move(manager);
}

std::shared_ptr<CConnectionManager> IConnectionDelegate::GetConnectionManager()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_manager;
}

void IConnectionDelegate::AdoptQueues(tConnectionHandle oldHandle, tConnectionHandle newHandle)
{
    m_messageQueue.Adopt(oldHandle, newHandle);
}

void IConnectionDelegate::TransferConnection(IConnectionDelegate *target, tConnectionHandle handle)
{
    if (target == nullptr || target == this)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::lock_guard<std::recursive_mutex> targetLock(target->m_lock);
    m_messageQueue.TransferConnectionToMessageQueue(target->m_messageQueue, handle);
}

bool IConnectionDelegate::SendMessage(tConnectionHandle handle, const CNetworkMessage &message)
{
    if (handle == kInvalidConnectionHandle)
    {
        QX_PRINT("Attempted to send message over delegate that isn't connected");
        return false;
    }
    if (message.IsEmpty())
    {
        QX_PRINT("Attempted to send empty message over network (connection %llu)",
                 static_cast<unsigned long long>(handle));
        return false;
    }
    bool sent = false;
    std::shared_ptr<CConnectionManager> manager;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        sent = m_messageQueue.Send(handle, message);
        if (!sent)
        {
            const std::string text =
                StringHelper::Format("Unable to send message over network (connection %llu, queue size is %lu)",
                                     static_cast<unsigned long long>(handle),
                                     static_cast<unsigned long>(m_messageQueue.GetSendQueueLength(handle)));
            QXAssert(false, text.c_str());
        }
        manager = m_manager;
    }
    // Even after a refusal: the network thread may be able to drain the queue.
    if (manager)
        manager->TrackConnection(handle, this, eTrackKind_Sending);
    return sent;
}
