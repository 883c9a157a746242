#include "Networking/Core/ConnectionManager/ConnectionManager.h"

#include "Networking/Core/ConnectionManager/Connection/Connection.h"
#include "Networking/Core/ConnectionManager/Delegate/ConnectionDelegate.h"
#include "Networking/Core/NetworkConfig.h"
#include "Networking/IPv4_Helper.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace
{
// Without a network configuration (no event manager) the settings' default applies.
constexpr uint32_t kDefaultMaxFailedSendAttempts = 30;
constexpr size_t kMaxLogLineLength = 20480;

std::mutex &LogLock()
{
    static std::mutex lock;
    return lock;
}

// Retired connections whose disconnect reason stays readable: their notifications may still be on their way.
constexpr size_t kRetiredReasonsKept = 64;

unsigned long long Ull(uint64_t value)
{
    return static_cast<unsigned long long>(value);
}
}

CConnectionManager::CConnectionManager(CEventManager *eventManager, CDebugStream *debugStream)
    : m_eventManager(eventManager), m_debugStream(debugStream)
{
    if (QXAssert(eventManager != nullptr, "Event manager not set"))
        m_networkConfig = std::make_unique<CNetworkConfig>(eventManager);
    m_tcp = std::make_unique<Transport::Context>(&m_ioRecord, Transport::eMethodKind_TCP);
    m_udp = std::make_unique<Transport::Context>(&m_ioRecord, Transport::eMethodKind_UDP);
}

CConnectionManager::~CConnectionManager()
{
    // The network thread holds a reference until it ends: when it drops the last one, this runs on it.
    if (m_thread.joinable())
    {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Control

void CConnectionManager::StartNetworkThread()
{
    if (m_running)
    {
        QXAssert(false, "Tried to make another network thread");
        return;
    }
    std::shared_ptr<CConnectionManager> self = weak_from_this().lock();
    if (!QXAssert(self != nullptr, "The connection manager must be owned by a shared pointer"))
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_stopRequested = false;
    m_running = true;
    m_thread = std::thread([self]() mutable {
        self->NetworkThreadMain();
        self.reset();
    });
}

void CConnectionManager::NetworkThreadMain()
{
    CCore::SetThreadName("Network Transport");
    CCore::SetThreadID(THREAD_ID_NETWORK);

    m_garbageTimer = m_tcp->StartTimer([this]() { _NetworkThread_CleanGarbage(); }, kGarbagePeriod);
    m_delegateTimer = m_tcp->StartTimer([this]() { _NetworkThread_UpdateDelegates(); }, kDelegatePeriod);
    m_asyncOpsTimer = m_tcp->StartTimer([this]() { _NetworkThread_RunAsyncOps(); }, kAsyncOpsPeriod);
    m_tcp->Run();

    CCore::ClearThreadID();
    m_running = false;
}

void CConnectionManager::StopNetworkThread()
{
    if (CCore::IsThread(THREAD_ID_NETWORK))
        return;
    {
        CConnectionLock lock(*this);
        std::vector<std::string> sessions;
        for (const auto &entry : m_connections.GetConnections())
        {
            const CConnection *connection = entry.second;
            if (connection->GetProtocol() == eRealtimeProtocol_QXMultiV2 || !connection->IsServer())
                sessions.push_back(connection->sessionId);
        }
        for (const std::string &session : sessions)
            EndSession(session);
    }
    m_stopRequested = true;
    // A paused thread would never reach the garbage collection that ends it.
    if (m_paused)
        Resume();
    // No lock is held here: the network thread takes the connection lock until it ends.
    if (m_thread.joinable())
        m_thread.join();
}

void CConnectionManager::Pause()
{
    if (m_paused)
        return;
    m_pauseLock.lock();
    m_paused = true;
}

void CConnectionManager::Resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    m_pauseLock.unlock();
}

// ---------------------------------------------------------------------------------------------------------------
// Delegate calls

CConnectionManager::CConnectionLock::CConnectionLock(CConnectionManager &manager) : m_manager(manager)
{
    m_manager.m_connectionLock.lock();
    ++m_manager.m_lockDepth;
}

CConnectionManager::CConnectionLock::~CConnectionLock()
{
    // Only the outermost scope delivers: the calls were raised by this thread, which held the lock throughout.
    std::vector<SDelegateCall> raised;
    if (--m_manager.m_lockDepth == 0)
        raised.swap(m_manager.m_raised);
    m_manager.m_connectionLock.unlock();
    if (!raised.empty())
        m_manager.Deliver(raised);
}

void CConnectionManager::Raise(IConnectionDelegate *delegate, std::function<void()> call)
{
    m_raised.push_back(SDelegateCall {delegate, std::move(call)});
}

void CConnectionManager::Deliver(std::vector<SDelegateCall> &raised)
{
    std::list<SDelivery>::iterator mine;
    {
        std::lock_guard<std::mutex> lock(m_deliveryLock);
        // Raised from inside a notification: this thread's delivery under way takes them after the current one.
        const std::thread::id self = std::this_thread::get_id();
        for (SDelivery &delivery : m_deliveries)
        {
            if (delivery.thread != self)
                continue;
            delivery.calls.insert(delivery.calls.end(), std::make_move_iterator(raised.begin()),
                                  std::make_move_iterator(raised.end()));
            return;
        }
        mine = m_deliveries.insert(m_deliveries.end(), SDelivery());
        mine->thread = std::this_thread::get_id();
        mine->calls.assign(std::make_move_iterator(raised.begin()), std::make_move_iterator(raised.end()));
    }
    for (;;)
    {
        SDelegateCall next;
        {
            std::lock_guard<std::mutex> lock(m_deliveryLock);
            if (mine->current != nullptr)
            {
                mine->current = nullptr;
                m_deliveryDone.notify_all();
            }
            if (mine->calls.empty())
            {
                m_deliveries.erase(mine);
                return;
            }
            next = std::move(mine->calls.front());
            mine->calls.pop_front();
            mine->current = next.delegate;
        }
        std::lock_guard<std::recursive_mutex> delegateLock(next.delegate->GetDelegateLock());
        next.call();
    }
}

void CConnectionManager::ForgetDeliveries(IConnectionDelegate *delegate)
{
    const auto isFor = [delegate](const SDelegateCall &call) { return call.delegate == delegate; };
    {
        CConnectionLock lock(*this);
        m_raised.erase(std::remove_if(m_raised.begin(), m_raised.end(), isFor), m_raised.end());
    }
    std::unique_lock<std::mutex> lock(m_deliveryLock);
    for (SDelivery &delivery : m_deliveries)
        delivery.calls.erase(std::remove_if(delivery.calls.begin(), delivery.calls.end(), isFor),
                             delivery.calls.end());
    // A call already under way on another thread finishes first; one on this thread is the caller's own.
    const std::thread::id self = std::this_thread::get_id();
    m_deliveryDone.wait(lock, [&]() {
        return std::none_of(m_deliveries.begin(), m_deliveries.end(), [&](const SDelivery &delivery) {
            return delivery.thread != self && delivery.current == delegate;
        });
    });
}

// ---------------------------------------------------------------------------------------------------------------
// Client operations

void CConnectionManager::Connect(tConnectionHandle &handle, IConnectionDelegate *delegate,
                                 eRealtimeProtocol protocol, bool useUDP, SNetworkHost host,
                                 const std::string &sessionID)
{
    host.host = IPv4_to_domain_name(host.host);
    handle = kInvalidConnectionHandle;
    if (!QXAssert(delegate != nullptr, "## Connection Manager - Connect needs a delegate"))
        return;
    if (!CConnection::SupportsTransport(protocol, useUDP))
    {
        QX_PRINT("## Connection Manager - Protocol %d cannot run over UDP - connection refused",
                 static_cast<int>(protocol));
        return;
    }
    std::shared_ptr<CConnectionManager> self = weak_from_this().lock();
    if (!QXAssert(self != nullptr, "The connection manager must be owned by a shared pointer"))
        return;

    handle = (useUDP ? m_udp : m_tcp)->NewConnectionHandle();
    delegate->SetConnectionManager(self);
    auto connection = std::make_unique<CConnection>(false, useUDP, protocol, sessionID);
    connection->handle = handle;
    connection->host = host;

    CConnectionLock lock(*this);
    m_pendingConnections.emplace_back(connection.get(), delegate);
    m_ownedConnections.push_back(std::move(connection));
}

void CConnectionManager::Reconnect(tConnectionHandle &handle, const std::string &sessionID)
{
    CConnectionLock lock(*this);
    // Without a session ID only the caller's own connection qualifies: an earlier match's may have none either.
    const bool bySession = !sessionID.empty();
    for (const tPending &pending : m_pendingConnections)
    {
        if (pending.first != nullptr &&
            (bySession ? pending.first->sessionId == sessionID : pending.first->handle == handle))
            return;
    }
    CConnection *connection =
        bySession ? m_connections.FindBySessionId(sessionID) : m_connections.GetConnection(handle);
    if (connection != nullptr && connection->reconnecting)
        return;
    IConnectionDelegate *delegate =
        connection != nullptr ? ConnectionTables::GetConnectionDelegate(m_connectionDelegates, connection->handle)
                              : nullptr;
    if (connection == nullptr || delegate == nullptr || connection->garbage || connection->IsClosing() ||
        connection->IsServer())
    {
        Log(handle, "Unable to reconnect session %s", sessionID.c_str());
        return;
    }

    const tConnectionHandle previous = connection->handle;
    m_connections.RemoveConnection(connection);
    ConnectionTables::EraseConnectionDelegate(m_connectionDelegates, previous);
    // Entries under the old handle would keep a write of the dropped transport connection in flight.
    UntrackHandle(previous, connection);
    connection->previousHandle = previous;
    connection->handle = TransportOf(connection).NewConnectionHandle();
    handle = connection->handle;
    connection->reconnecting = true;
    delegate->AdoptQueues(previous, connection->handle);
    m_pendingConnections.emplace_back(connection, delegate);
}

void CConnectionManager::Disconnect(tConnectionHandle &handle)
{
    CConnectionLock lock(*this);
    CConnection *connection = m_connections.GetConnection(handle);
    if (connection == nullptr || connection->IsClosing())
        return;
    if (connection->GetProtocol() == eRealtimeProtocol_QXMultiV2 && !connection->handshakeDone)
    {
        MarkGarbage(connection, nullptr);
        return;
    }
    CloseTransportConnections(connection, handle);
    IConnectionDelegate *delegate = ConnectionTables::GetConnectionDelegate(m_connectionDelegates, handle);
    if (delegate != nullptr)
    {
        const tConnectionHandle closed = handle;
        Raise(delegate, [delegate, closed]() { delegate->ConnectionClosed(closed); });
    }
}

void CConnectionManager::EndSession(const std::string &sessionID)
{
    if (sessionID.empty())
        return;
    CConnectionLock lock(*this);
    End(m_connections.FindBySessionId(sessionID));
}

void CConnectionManager::EndConnection(tConnectionHandle handle)
{
    CConnectionLock lock(*this);
    for (auto it = m_pendingConnections.begin(); it != m_pendingConnections.end(); ++it)
    {
        CConnection *connection = it->first;
        if (connection == nullptr || connection->handle != handle)
            continue;
        // Not started yet: retired before it connects.
        IConnectionDelegate *delegate = it->second;
        m_pendingConnections.erase(it);
        connection->disconnectReason = eDisconnectReason_Local;
        MarkGarbage(connection, delegate);
        return;
    }
    End(m_connections.GetConnection(handle));
}

void CConnectionManager::End(CConnection *connection)
{
    if (connection == nullptr || connection->garbage || connection->IsClosing())
        return;
    IConnectionDelegate *delegate =
        ConnectionTables::GetConnectionDelegate(m_connectionDelegates, connection->handle);
    const bool hasTransport = !connection->transportConnections.empty() &&
                              connection->transportConnections.back().handle == connection->handle;
    if (connection->GetProtocol() == eRealtimeProtocol_QXMultiV2 && connection->IsUDP() && hasTransport &&
        delegate != nullptr)
    {
        connection->Hangup();
        const CConnection::eState state = connection->GetState();
        if (state == CConnection::HungUp || state == CConnection::HungUpSaturated)
            MarkGarbage(connection, delegate);
        else
            TrackConnection(connection->handle, delegate, eTrackKind_Sending);
        return;
    }
    MarkGarbage(connection, delegate);
}

void CConnectionManager::Listen(IConnectionDelegate *delegate, eRealtimeProtocol protocol, bool useUDP,
                                const SNetworkHost &host)
{
    if (!QXAssert(delegate != nullptr, "## Connection Manager - Listen needs a delegate"))
        return;
    if (!CConnection::SupportsTransport(protocol, useUDP))
    {
        QX_PRINT("## Connection Manager - Protocol %d cannot run over UDP - listener refused",
                 static_cast<int>(protocol));
        return;
    }
    std::shared_ptr<CConnectionManager> self = weak_from_this().lock();
    if (!QXAssert(self != nullptr, "The connection manager must be owned by a shared pointer"))
        return;
    delegate->SetConnectionManager(self);
    auto record = std::make_unique<SListenerRecord>();
    record->isUDP = useUDP ? 1 : 0;
    record->host = host;
    record->protocol = protocol;

    CConnectionLock lock(*this);
    m_pendingListeners.emplace_back(record.get(), delegate);
    m_ownedListeners.push_back(std::move(record));
}

bool CConnectionManager::GetHost(SNetworkHost &host, tConnectionHandle handle)
{
    CConnectionLock lock(*this);
    const CConnection *connection = m_connections.GetConnection(handle);
    if (connection == nullptr)
        return false;
    host.host = connection->host.host;
    host.address = connection->host.address;
    host.port = connection->host.port;
    return true;
}

void CConnectionManager::SetDisconnectReason(tConnectionHandle handle, eDisconnectReason reason)
{
    CConnectionLock lock(*this);
    CConnection *connection = m_connections.GetConnection(handle);
    if (connection != nullptr)
        connection->disconnectReason = reason;
}

eDisconnectReason CConnectionManager::GetDisconnectReason(tConnectionHandle handle)
{
    CConnectionLock lock(*this);
    const CConnection *connection = m_connections.GetConnection(handle);
    if (connection != nullptr)
        return static_cast<eDisconnectReason>(connection->disconnectReason);
    for (const auto &retired : m_retiredReasons)
    {
        if (retired.first == handle)
            return static_cast<eDisconnectReason>(retired.second);
    }
    return eDisconnectReason_NoReason;
}

void CConnectionManager::Log(tConnectionHandle handle, const char *format, ...)
{
    std::string host;
    {
        CConnectionLock lock(*this);
        const CConnection *connection = m_connections.GetConnection(handle);
        if (connection != nullptr)
            host = connection->host.host;
    }
    std::string line = StringHelper::Format("(%llu : %s) ", Ull(handle), host.c_str());
    char message[kMaxLogLineLength];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    line += message;
    if (line.size() > kMaxLogLineLength - 1)
        line.resize(kMaxLogLineLength - 1);

    std::lock_guard<std::mutex> lock(LogLock());
    if (m_debugStream != nullptr)
        m_debugStream->Print(__FILE__, __PRETTY_FUNCTION__, __LINE__, "%s", line.c_str());
    else
        QX_PRINT("%s", line.c_str());
}

// ---------------------------------------------------------------------------------------------------------------
// Inspection

size_t CConnectionManager::GetConnectionCount()
{
    CConnectionLock lock(*this);
    return m_connections.GetCount();
}

bool CConnectionManager::HasConnection(tConnectionHandle handle)
{
    CConnectionLock lock(*this);
    return m_connections.GetConnection(handle) != nullptr;
}

tPortNumber CConnectionManager::GetListenerPort(IConnectionDelegate *delegate)
{
    CConnectionLock lock(*this);
    for (SListenerRecord *record : m_listeners)
    {
        if (record->listener.handle != 0 &&
            ConnectionTables::GetListenerDelegate(m_listenerDelegates, record) == delegate)
            return record->host.port;
    }
    return 0;
}

CDisconnectCounter CConnectionManager::GetDisconnectCounter()
{
    CConnectionLock lock(*this);
    return m_disconnectCounter;
}

size_t CConnectionManager::GetSendTrackingCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_sendTrackingLock);
    return m_sendTracking.size();
}

size_t CConnectionManager::GetReceiveTrackingCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_receiveTrackingLock);
    return m_receiveTracking.size();
}

// ---------------------------------------------------------------------------------------------------------------
// Tracking and delivery

void CConnectionManager::TrackConnection(tConnectionHandle handle, IConnectionDelegate *delegate, eTrackKind kind)
{
    if (delegate == nullptr)
        return;
    {
        CConnectionLock lock(*this);
        if (IsGarbage(handle))
            return;
    }
    if (kind == eTrackKind_Receiving)
    {
        std::lock_guard<std::recursive_mutex> lock(m_receiveTrackingLock);
        if (!m_receiveTracking.empty() && m_receiveTracking.back().delegate == delegate &&
            m_receiveTracking.back().handle == handle)
            return;
        STrackedDelegate entry;
        entry.kind = eTrackKind_Receiving;
        entry.handle = handle;
        entry.delegate = delegate;
        m_receiveTracking.push_back(entry);
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_sendTrackingLock);
    for (const STrackedDelegate &entry : m_sendTracking)
    {
        if (entry.delegate == delegate && entry.handle == handle)
            return;
    }
    STrackedDelegate entry;
    entry.kind = eTrackKind_Sending;
    entry.handle = handle;
    entry.delegate = delegate;
    m_sendTracking.push_back(entry);
}

void CConnectionManager::DispatchReceived()
{
    CConnectionLock lock(*this);
    std::lock_guard<std::recursive_mutex> receiveLock(m_receiveTrackingLock);
    // By index: a delegate may track more work while it is handed a message.
    for (size_t index = 0; index < m_receiveTracking.size();)
    {
        const tConnectionHandle handle = m_receiveTracking[index].handle;
        IConnectionDelegate *delegate = m_receiveTracking[index].delegate;
        if (IsGarbage(handle) || IsHangingUp(handle) || FlushDelegateReceive(handle, delegate))
            m_receiveTracking.erase(m_receiveTracking.begin() + static_cast<std::ptrdiff_t>(index));
        else
            ++index;
    }
}

bool CConnectionManager::FlushDelegateReceive(const tConnectionHandle handle, IConnectionDelegate *delegate)
{
    CConnectionLock lock(*this);
    CMessageQueue &queue = delegate->GetMessageQueue();
    for (;;)
    {
        CNetworkMessage message;
        if (!queue.Receive(message, handle))
            return queue.GetReceiveQueueLength(handle) == 0;
        queue.PopReceiveQueue(handle);
        if (message.IsEmpty())
        {
            QX_PRINT("Received a zero-length message queued from connection %llu- message was dropped", Ull(handle));
            return false;
        }
        const CConnection *connection = m_connections.GetConnection(handle);
        if (connection == nullptr)
        {
            QX_PRINT("Error! Message received for connection %llu, which is no longer in the connection map (we need "
                     "it in the map so we can check DC state!) - message was dropped",
                     Ull(handle));
            return false;
        }
        if (connection->garbage)
        {
            QX_PRINT("Error! Message received for garbage connection %llu - message was dropped", Ull(handle));
            return false;
        }
        if (connection->IsClosing())
        {
            QX_PRINT("Error! Message received for connection that has started its hangup flow %llu - message was "
                     "dropped",
                     Ull(handle));
            return false;
        }
        Raise(delegate, [delegate, handle, message]() {
            if (!delegate->MessageReceived(handle, message))
                QX_PRINT("Error! Delegate of connection %llu didn't consume a message - message was dropped",
                         Ull(handle));
        });
    }
}

void CConnectionManager::_NetworkThread_UpdateDelegates()
{
    AssertNetworkThread();
    _NetworkThread_UpdateTrackedSendingDelegates();
    if (m_deliverOnNetworkThread)
        DispatchReceived();
}

void CConnectionManager::_NetworkThread_UpdateTrackedSendingDelegates()
{
    AssertNetworkThread();
    const uint32_t maxAttempts =
        m_networkConfig ? m_networkConfig->GetMaxFailedSendAttempts() : kDefaultMaxFailedSendAttempts;

    CConnectionLock lock(*this);
    std::unique_lock<std::recursive_mutex> sendLock(m_sendTrackingLock);
    // Only appends happen while the send-tracking lock is released around a notification, so indexes stay valid.
    auto remove = [this](size_t index) {
        m_sendTracking.erase(m_sendTracking.begin() + static_cast<std::ptrdiff_t>(index));
    };
    auto retire = [&](size_t index, CConnection *connection, IConnectionDelegate *delegate) {
        sendLock.unlock();
        MarkGarbage(connection, delegate);
        sendLock.lock();
        remove(index);
    };

    for (size_t index = 0; index < m_sendTracking.size();)
    {
        STrackedDelegate &entry = m_sendTracking[index];
        if (entry.connection == nullptr)
            entry.connection = m_connections.GetConnection(entry.handle);
        CConnection *connection = entry.connection;
        IConnectionDelegate *delegate = entry.delegate;
        if (connection == nullptr || connection->garbage || connection->transportConnections.empty() ||
            connection->handle != entry.handle)
        {
            remove(index);
            continue;
        }
        // Every pass that finds work unsent since the last completed write counts, a stalled write included:
        // a connection that cannot write for more than the allowed passes is saturated.
        if (entry.attempts > maxAttempts)
        {
            connection->disconnectReason = eDisconnectReason_Saturated;
            Log(entry.handle, "Connection saturated after %u send attempts", entry.attempts);
            retire(index, connection, delegate);
            continue;
        }
        ++entry.attempts;
        if (entry.writeInFlight)
        {
            ++index;
            continue;
        }

        const bool drained = delegate->GetMessageQueue().FlushSendQueueToConnection(connection);
        // A TCP session client waits for the server's handshake as long as one over UDP may.
        const bool awaitsHandshake = connection->GetProtocol() == eRealtimeProtocol_QXMultiV2 &&
                                     !connection->IsUDP() && !connection->IsServer() &&
                                     connection->GetState() == CConnection::WaitServerHandshake;
        if (connection->GetProtocol() == eRealtimeProtocol_QXMultiV2 && (connection->IsUDP() || awaitsHandshake))
        {
            connection->Update(kDelegatePeriod);
            if (connection->HasHandshakeTimedOut())
            {
                Log(entry.handle, "Handshake timed out");
                sendLock.unlock();
                FailConnection(connection, delegate);
                sendLock.lock();
                remove(index);
                continue;
            }
        }

        bool keep = false;
        if (connection->sendBuffer.GetLength() > 0)
        {
            if (connection->transportConnections.back().handle != connection->handle)
            {
                QX_PRINT("## Connection Manager - ERROR! The last transport connection is not the current one");
            }
            else
            {
                StartWrite(connection);
                m_sendTracking[index].writeInFlight = true;
                keep = true;
            }
        }
        else if (connection->IsUDP() || awaitsHandshake)
        {
            if (connection->HasPendingSend())
            {
                m_sendTracking[index].attempts = 0;
                keep = true;
            }
            else
            {
                keep = !drained;
            }
        }

        if (connection->GetProtocol() == eRealtimeProtocol_QXMultiV2)
        {
            const CConnection::eState state = connection->GetState();
            if (state == CConnection::HungUpSaturated)
                connection->disconnectReason = eDisconnectReason_Saturated;
            if (state == CConnection::HungUp || state == CConnection::HungUpSaturated)
            {
                retire(index, connection, delegate);
                continue;
            }
        }
        if (keep)
            ++index;
        else
            remove(index);
    }
}

void CConnectionManager::StartWrite(CConnection *connection)
{
    TransportOf(connection).Write(
        connection->transportConnections.back(), &connection->sendBuffer,
        [this](const Transport::Error &error, const Transport::Connection &transportConnection, uint32_t written) {
            _NetworkThread_WriteCB(error, transportConnection, written);
        });
}

void CConnectionManager::_NetworkThread_WriteCB(const Transport::Error &error,
                                                const Transport::Connection &transportConnection,
                                                uint32_t bytesWritten)
{
    AssertNetworkThread();
    CConnectionLock lock(*this);
    const tConnectionHandle handle = transportConnection.handle;
    CConnection *connection = m_connections.GetConnection(handle);
    if (connection == nullptr)
    {
        Log(handle, "Received write callback on null connection");
        return;
    }
    if (connection->garbage)
    {
        Log(handle, "Received write callback on garbage connection");
        return;
    }
    IConnectionDelegate *delegate = ConnectionTables::GetConnectionDelegate(m_connectionDelegates, handle);

    if (error.failed)
    {
        QX_PRINT("ERROR: Write error on connection %llu: %s", Ull(handle), error.message.c_str());
        if (connection->IsUDP())
            connection->sendBuffer.Clear();
        TransportLost(connection);
    }
    else
    {
        uint32_t remaining = bytesWritten;
        std::vector<uint8_t> frame;
        connection->sendBuffer.Seek(0);
        while (connection->sendBuffer.Read(frame).status == eRingBufferResult_Success && !frame.empty() &&
               frame.size() <= remaining)
        {
            remaining -= static_cast<uint32_t>(frame.size());
            connection->sendBuffer.Discard(1);
        }
        connection->sendBuffer.Seek(0);
    }

    {
        std::lock_guard<std::recursive_mutex> sendLock(m_sendTrackingLock);
        for (STrackedDelegate &entry : m_sendTracking)
        {
            if (entry.delegate != delegate || entry.handle != handle)
                continue;
            entry.writeInFlight = false;
            entry.attempts = 0;
            // Frames written back to back: one write in flight, the next one as soon as it completes.
            if (!error.failed && connection->sendBuffer.GetLength() > 0 &&
                !connection->transportConnections.empty() &&
                connection->transportConnections.back().handle == handle)
            {
                StartWrite(connection);
                entry.writeInFlight = true;
            }
            break;
        }
    }

    if (connection->GetState() == CConnection::WaitSendHangupAck)
        MarkGarbage(connection, delegate);
}

// ---------------------------------------------------------------------------------------------------------------
// Pending work, connecting and reading

void CConnectionManager::_NetworkThread_RunAsyncOps()
{
    AssertNetworkThread();
    // The main thread holds this lock while the application is in the background.
    std::lock_guard<std::mutex> pause(m_pauseLock);
    _NetworkThread_ProcessPendingConnections();
    _NetworkThread_ProcessPendingListeners();
}

void CConnectionManager::_NetworkThread_ProcessPendingConnections()
{
    AssertNetworkThread();
    CConnectionLock lock(*this);
    while (!m_pendingConnections.empty())
    {
        const tPending pending = m_pendingConnections.front();
        m_pendingConnections.pop_front();
        CConnection *connection = pending.first;
        if (connection == nullptr)
        {
            QXAssert(false, "Error - invalid connection in pending connections list");
            continue;
        }
        CConnection *existing = nullptr;
        if (!m_connections.AddConnection(existing, connection))
        {
            Log(connection->handle, "Connection handle already in use");
            connection->disconnectReason = eDisconnectReason_CouldNotEstablish;
            MarkGarbage(connection, nullptr);
            continue;
        }
        const bool useUDP = connection->IsUDP();
        TransportOf(connection).Connect(
            connection->handle, connection->host,
            [this, useUDP](const Transport::Error &error, const Transport::Connection &transportConnection) {
                _NetworkThread_ConnectCB(error, transportConnection, useUDP);
            });
        TrackDelegate(connection->handle, pending.second);
    }
}

void CConnectionManager::TrackDelegate(tConnectionHandle handle, IConnectionDelegate *delegate)
{
    CConnectionLock lock(*this);
    if (ConnectionTables::SetConnectionDelegate(m_connectionDelegates, handle, delegate))
    {
        TrackConnection(handle, delegate, eTrackKind_Receiving);
        TrackConnection(handle, delegate, eTrackKind_Sending);
    }
}

void CConnectionManager::_NetworkThread_ConnectCB(const Transport::Error &error,
                                                  const Transport::Connection &transportConnection, bool useUDP)
{
    AssertNetworkThread();
    CConnectionLock lock(*this);
    CConnection *connection = m_connections.GetConnection(transportConnection.handle);
    if (connection == nullptr || connection->garbage)
    {
        // Nobody will read or close it.
        if (!error.failed)
            (useUDP ? *m_udp : *m_tcp).DeleteConnection(transportConnection);
        return;
    }
    const tConnectionHandle handle = connection->handle;
    IConnectionDelegate *delegate = ConnectionTables::GetConnectionDelegate(m_connectionDelegates, handle);
    if (error.failed)
    {
        Log(handle, "Error establishing connection: %s", error.message.c_str());
        FailConnection(connection, delegate);
        return;
    }

    connection->transportConnections.push_back(transportConnection);
    if (delegate == nullptr)
    {
        connection->disconnectReason = eDisconnectReason_CouldNotEstablish;
        MarkGarbage(connection, nullptr);
        return;
    }
    if (connection->GetProtocol() == eRealtimeProtocol_QXMultiV2)
    {
        if (connection->reconnecting)
            connection->SendReconnectHandshake();
        StartReading(connection, transportConnection);
        // The delegate hears of the connection when the handshake completes.
        TrackConnection(handle, delegate, eTrackKind_Sending);
        return;
    }
    // Without a session there is nothing to resume: a reconnect is a fresh connection under the new handle.
    connection->reconnecting = false;
    delegate->CreateQueues(handle);
    Raise(delegate, [delegate, handle]() { delegate->ConnectionEstablished(handle); });
    StartReading(connection, transportConnection);
    TrackConnection(handle, delegate, eTrackKind_Sending);
}

void CConnectionManager::TransportLost(CConnection *connection)
{
    tConnectionHandle handle = connection->handle;
    // A session that never completed its handshake has nothing to resume: the client hears that it failed.
    if (connection->GetProtocol() == eRealtimeProtocol_QXMultiV2 && !connection->handshakeDone &&
        !connection->IsServer())
        FailConnection(connection, ConnectionTables::GetConnectionDelegate(m_connectionDelegates, handle));
    else
        Disconnect(handle);
}

void CConnectionManager::FailConnection(CConnection *connection, IConnectionDelegate *delegate)
{
    const tConnectionHandle handle = connection->handle;
    connection->disconnectReason = eDisconnectReason_CouldNotEstablish;
    if (connection->reconnecting)
    {
        // The session stays for another reconnect.
        if (delegate != nullptr)
            Raise(delegate, [delegate, handle]() { delegate->ConnectionFailed(handle); });
        connection->reconnecting = false;
        CloseTransportConnections(connection, handle);
        return;
    }
    if (delegate != nullptr)
    {
        delegate->RemoveQueues(handle);
        Raise(delegate, [delegate, handle]() { delegate->ConnectionFailed(handle); });
    }
    MarkGarbage(connection, nullptr);
}

void CConnectionManager::StartReading(CConnection *connection, const Transport::Connection &transportConnection)
{
    TransportOf(connection).Read(transportConnection, &connection->receiveBuffer,
                                 [this](const Transport::Error &error, const Transport::Connection &from) {
                                     _NetworkThread_ReadCB(error, from);
                                 });
}

void CConnectionManager::_NetworkThread_ReadCB(const Transport::Error &error,
                                               const Transport::Connection &transportConnection)
{
    AssertNetworkThread();
    CConnectionLock lock(*this);
    CConnection *connection = m_connections.GetConnection(transportConnection.handle);
    if (connection == nullptr)
    {
        QX_PRINT("ERROR: CONNECTION WAS NULL IN READ CALLBACK - error: %s", error.message.c_str());
        return;
    }
    tConnectionHandle handle = connection->handle;
    if (error.failed)
    {
        if (!connection->garbage)
        {
            Log(handle, "Error in read callback: %s", error.message.c_str());
            connection->disconnectReason = eDisconnectReason_ReadError;
            TransportLost(connection);
        }
        return;
    }
    if (connection->garbage)
        return;
    IConnectionDelegate *delegate = ConnectionTables::GetConnectionDelegate(m_connectionDelegates, handle);
    if (delegate == nullptr)
    {
        connection->disconnectReason = eDisconnectReason_Local;
        MarkGarbage(connection, nullptr);
        return;
    }

    const CConnection::eState previousState = connection->GetState();
    const CConnection::eReceiveResult result = connection->Receive(delegate->GetMessageQueue());
    if (connection->GetProtocol() == eRealtimeProtocol_QXMultiV2)
    {
        const CConnection::eState state = connection->GetState();
        if (state == CConnection::HungUp || state == CConnection::HungUpSaturated)
        {
            if (state == CConnection::HungUpSaturated)
                connection->disconnectReason = eDisconnectReason_Saturated;
            MarkGarbage(connection, delegate);
        }
        else if (state == CConnection::WaitAdopt)
        {
            Adopt(connection, delegate);
            handle = connection->handle;
        }
        else if (state == CConnection::Active && previousState != CConnection::Active)
        {
            if (connection->reconnecting)
            {
                connection->reconnecting = false;
                const std::string session = connection->sessionId;
                Raise(delegate, [delegate, handle, session]() { delegate->ConnectionReestablished(handle, session); });
                // Messages that waited under the old handle were re-keyed to this one.
                TrackConnection(handle, delegate, eTrackKind_Receiving);
            }
            else
            {
                delegate->CreateQueues(handle);
                if (connection->IsServer())
                    Raise(delegate, [delegate, handle]() { delegate->ConnectionAccepted(handle); });
                else
                    Raise(delegate, [delegate, handle]() { delegate->ConnectionEstablished(handle); });
            }
        }
    }
    if (connection->garbage || delegate == nullptr)
        return;
    if ((result & CConnection::Received) != 0)
        TrackConnection(handle, delegate, eTrackKind_Receiving);
    if ((result & CConnection::HasOutput) != 0)
        TrackConnection(handle, delegate, eTrackKind_Sending);
}

// ---------------------------------------------------------------------------------------------------------------
// Server half

void CConnectionManager::_NetworkThread_ProcessPendingListeners()
{
    AssertNetworkThread();
    CConnectionLock lock(*this);
    while (!m_pendingListeners.empty())
    {
        const auto pending = m_pendingListeners.front();
        m_pendingListeners.pop_front();
        SListenerRecord *record = pending.first;
        Transport::Interface &transport = record->isUDP != 0 ? *m_udp : *m_tcp;
        record->handle = transport.Listen(
            record->GetHost(),
            [this](const Transport::Error &error, const Transport::Listener &listener) {
                _NetworkThread_ListenCB(error, listener);
            },
            [this](const Transport::Error &error, const Transport::Listener &listener,
                   const Transport::Connection &connection, const SNetworkHost &peer) {
                _NetworkThread_AcceptCB(error, listener, connection, peer);
            });
        SListenerRecord *previous = nullptr;
        ConnectionTables::ReplaceOrAddListener(m_listeners, record, previous);
        if (previous != nullptr)
        {
            // The displaced record goes; the new one has taken its place in the list.
            QX_PRINT("ERROR: Listener ID clash (handle %llu already in map)", Ull(record->handle));
            ConnectionTables::EraseListenerDelegate(m_listenerDelegates, previous);
            DestroyListener(previous);
        }
        ConnectionTables::SetListenerDelegate(m_listenerDelegates, record, pending.second);
    }
}

void CConnectionManager::_NetworkThread_ListenCB(const Transport::Error &error, const Transport::Listener &listener)
{
    AssertNetworkThread();
    CConnectionLock lock(*this);
    if (error.failed)
    {
        QX_PRINT("Listener error (%llu): %s", Ull(listener.handle), error.message.c_str());
        return;
    }
    SListenerRecord *record = ConnectionTables::FindListener(m_listeners, listener.handle);
    if (record == nullptr)
    {
        QX_PRINT("ERROR! Got ListenCB for invalid listener %llu", Ull(listener.handle));
        return;
    }
    record->listener = listener;
    // A listener asked for port 0 keeps the port it was given.
    if (record->host.port == 0)
        record->host.port = (record->isUDP != 0 ? *m_udp : *m_tcp).GetLocalPort(listener);
}

void CConnectionManager::_NetworkThread_AcceptCB(const Transport::Error &error, const Transport::Listener &listener,
                                                 const Transport::Connection &transportConnection,
                                                 const SNetworkHost &peer)
{
    AssertNetworkThread();
    CConnectionLock lock(*this);
    if (error.failed)
    {
        QX_PRINT("Error accepting connection: %s", error.message.c_str());
        return;
    }
    SListenerRecord *record = ConnectionTables::FindListener(m_listeners, listener.handle);
    const bool useUDP = record != nullptr ? record->isUDP != 0 : true;
    const eRealtimeProtocol protocol =
        record != nullptr ? static_cast<eRealtimeProtocol>(record->GetProtocol()) : eRealtimeProtocol_QXMultiV2;
    IConnectionDelegate *delegate =
        record != nullptr ? ConnectionTables::GetListenerDelegate(m_listenerDelegates, record) : nullptr;

    auto owned = std::make_unique<CConnection>(true, useUDP, protocol, std::string());
    CConnection *connection = owned.get();
    m_ownedConnections.push_back(std::move(owned));
    connection->handle = transportConnection.handle;
    connection->host = peer;
    connection->transportConnections.push_back(transportConnection);
    const tConnectionHandle handle = connection->handle;

    if (delegate == nullptr)
    {
        QX_PRINT("## Connection Manager - Accepted connection %llu, but no delegate is mapped to listener",
                 Ull(handle));
        connection->disconnectReason = eDisconnectReason_CouldNotAccept;
        MarkGarbage(connection, nullptr);
        return;
    }
    CConnection *existing = nullptr;
    if (!m_connections.AddConnection(existing, connection))
    {
        Log(handle, "Connection handle already in use");
        connection->disconnectReason = eDisconnectReason_CouldNotAccept;
        MarkGarbage(connection, nullptr);
        return;
    }
    TrackDelegate(handle, delegate);
    StartReading(connection, transportConnection);
    if (protocol != eRealtimeProtocol_QXMultiV2)
    {
        delegate->CreateQueues(handle);
        Raise(delegate, [delegate, handle]() { delegate->ConnectionAccepted(handle); });
        TrackConnection(handle, delegate, eTrackKind_Receiving);
        TrackConnection(handle, delegate, eTrackKind_Sending);
    }
}

void CConnectionManager::Adopt(CConnection *connection, IConnectionDelegate *&delegate)
{
    CConnection *other = m_connections.FindAdoptable(connection);
    if (other == nullptr)
    {
        connection->disconnectReason = eDisconnectReason_Local;
        MarkGarbage(connection, nullptr);
        return;
    }
    connection->Adopt(other);
    const tConnectionHandle handle = connection->handle;
    const tConnectionHandle previousHandle = connection->previousHandle;
    IConnectionDelegate *previous =
        ConnectionTables::GetConnectionDelegate(m_connectionDelegates, previousHandle);
    if (previous == nullptr)
    {
        QX_PRINT("## Connection Manager - ERROR! Reconnected, but previous connection has no delegate. Making "
                 "connection %llugarbage.",
                 Ull(handle));
        MarkGarbage(connection, nullptr);
        MarkGarbage(other, nullptr);
        return;
    }
    // The session's delegate takes the new connection instead of the listener's.
    ConnectionTables::EraseConnectionDelegate(m_connectionDelegates, handle);
    ConnectionTables::SetConnectionDelegate(m_connectionDelegates, handle, previous);
    previous->AdoptQueues(previousHandle, handle);
    UntrackHandle(previousHandle, other);
    MarkGarbage(other, previous);
    delegate = previous;
}

// ---------------------------------------------------------------------------------------------------------------
// Retiring and garbage

void CConnectionManager::MarkGarbage(CConnection *connection, IConnectionDelegate *delegate)
{
    CConnectionLock lock(*this);
    if (connection->garbage ||
        std::find(m_garbage.begin(), m_garbage.end(), connection) != m_garbage.end())
        return;
    m_garbage.push_back(connection);
    connection->garbage = true;
    Log(connection->handle, "Connection has been marked as garbage (session ID: %s)", connection->sessionId.c_str());
    if (delegate != nullptr)
    {
        const tConnectionHandle handle = connection->handle;
        delegate->RemoveQueues(handle);
        Raise(delegate, [delegate, handle]() { delegate->ConnectionClosed(handle); });
    }
}

bool CConnectionManager::IsGarbage(tConnectionHandle handle)
{
    CConnectionLock lock(*this);
    for (const CConnection *connection : m_garbage)
    {
        if (connection->handle == handle)
            return true;
    }
    return false;
}

bool CConnectionManager::IsHangingUp(tConnectionHandle handle)
{
    const CConnection *connection = m_connections.GetConnection(handle);
    return connection != nullptr && connection->IsUDP() && connection->IsClosing();
}

void CConnectionManager::CloseTransportConnections(CConnection *connection, tConnectionHandle handle)
{
    std::vector<Transport::Connection> &closeList = connection->IsUDP() ? m_closeUdpConnections
                                                                        : m_closeTcpConnections;
    auto &list = connection->transportConnections;
    for (auto it = list.begin(); it != list.end();)
    {
        if (it->handle == handle)
        {
            closeList.push_back(*it);
            it = list.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void CConnectionManager::RemoveDelegate(IConnectionDelegate *delegate)
{
    UnmapDelegate(delegate);
    // Nothing can raise a call for it any more: drop those on their way.
    ForgetDeliveries(delegate);
}

void CConnectionManager::UnmapDelegate(IConnectionDelegate *delegate)
{
    CConnectionLock lock(*this);
    std::vector<SListenerRecord *> listeners;
    ConnectionTables::CollectListenersOfDelegate(m_listenerDelegates, delegate, listeners);
    for (SListenerRecord *record : listeners)
    {
        ConnectionTables::EraseListenerDelegate(m_listenerDelegates, record);
        if (record->listener.handle != 0)
            (record->isUDP != 0 ? m_closeUdpListeners : m_closeTcpListeners).push_back(record->listener);
        // Out of the list before it goes: FindListener reads every record it passes.
        ConnectionTables::RemoveListener(m_listeners, record);
        DestroyListener(record);
    }
    for (auto it = m_pendingListeners.begin(); it != m_pendingListeners.end();)
    {
        if (it->second == delegate)
        {
            SListenerRecord *record = it->first;
            it = m_pendingListeners.erase(it);
            DestroyListener(record);
        }
        else
        {
            ++it;
        }
    }

    std::vector<tConnectionHandle> handles;
    ConnectionTables::CollectConnectionsOfDelegate(m_connectionDelegates, delegate, handles);
    for (tConnectionHandle handle : handles)
    {
        ConnectionTables::EraseConnectionDelegate(m_connectionDelegates, handle);
        CConnection *connection = m_connections.GetConnection(handle);
        if (connection != nullptr && !connection->garbage)
        {
            connection->disconnectReason = eDisconnectReason_Local;
            MarkGarbage(connection, nullptr);
        }
    }
    // Connections not yet started would reach the network thread with a delegate that is gone.
    for (auto it = m_pendingConnections.begin(); it != m_pendingConnections.end();)
    {
        if (it->second == delegate)
        {
            CConnection *connection = it->first;
            it = m_pendingConnections.erase(it);
            if (connection != nullptr && !m_connections.GetConnection(connection->handle))
                DestroyConnection(connection);
        }
        else
        {
            ++it;
        }
    }
    UntrackDelegate(delegate, eTrackKind_Receiving);
    UntrackDelegate(delegate, eTrackKind_Sending);
}

void CConnectionManager::UntrackDelegate(IConnectionDelegate *delegate, eTrackKind kind)
{
    std::recursive_mutex &mutex = kind == eTrackKind_Sending ? m_sendTrackingLock : m_receiveTrackingLock;
    std::vector<STrackedDelegate> &list = kind == eTrackKind_Sending ? m_sendTracking : m_receiveTracking;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    list.erase(std::remove_if(list.begin(), list.end(),
                              [delegate](const STrackedDelegate &entry) { return entry.delegate == delegate; }),
               list.end());
}

void CConnectionManager::UntrackHandle(tConnectionHandle handle, const CConnection *connection)
{
    auto matches = [handle, connection](const STrackedDelegate &entry) {
        return entry.handle == handle || (connection != nullptr && entry.connection == connection);
    };
    {
        std::lock_guard<std::recursive_mutex> lock(m_sendTrackingLock);
        m_sendTracking.erase(std::remove_if(m_sendTracking.begin(), m_sendTracking.end(), matches),
                             m_sendTracking.end());
    }
    std::lock_guard<std::recursive_mutex> lock(m_receiveTrackingLock);
    m_receiveTracking.erase(std::remove_if(m_receiveTracking.begin(), m_receiveTracking.end(), matches),
                            m_receiveTracking.end());
}

void CConnectionManager::DestroyConnection(CConnection *connection)
{
    m_ownedConnections.erase(std::remove_if(m_ownedConnections.begin(), m_ownedConnections.end(),
                                            [connection](const std::unique_ptr<CConnection> &owned) {
                                                return owned.get() == connection;
                                            }),
                             m_ownedConnections.end());
}

void CConnectionManager::DestroyListener(SListenerRecord *record)
{
    m_ownedListeners.erase(std::remove_if(m_ownedListeners.begin(), m_ownedListeners.end(),
                                          [record](const std::unique_ptr<SListenerRecord> &owned) {
                                              return owned.get() == record;
                                          }),
                           m_ownedListeners.end());
}

void CConnectionManager::_NetworkThread_CleanGarbage()
{
    AssertNetworkThread();
    const bool stopping = m_stopRequested;
    {
        CConnectionLock lock(*this);
        for (const Transport::Connection &connection : m_closeTcpConnections)
            m_tcp->DeleteConnection(connection);
        for (const Transport::Listener &listener : m_closeTcpListeners)
            m_tcp->DeleteListener(listener);
        for (const Transport::Connection &connection : m_closeUdpConnections)
            m_udp->DeleteConnection(connection);
        for (const Transport::Listener &listener : m_closeUdpListeners)
            m_udp->DeleteListener(listener);
        m_closeTcpConnections.clear();
        m_closeTcpListeners.clear();
        m_closeUdpConnections.clear();
        m_closeUdpListeners.clear();

        std::vector<CConnection *> garbage;
        garbage.swap(m_garbage);
        for (CConnection *connection : garbage)
        {
            for (const Transport::Connection &transportConnection : connection->transportConnections)
                TransportOf(connection).DeleteConnection(transportConnection);
            connection->transportConnections.clear();
            UntrackHandle(connection->handle, connection);
            ConnectionTables::EraseConnectionDelegate(m_connectionDelegates, connection->handle);
            m_connections.RemoveConnection(connection);
            m_disconnectCounter.Add(static_cast<int32_t>(connection->disconnectReason));
            m_retiredReasons.emplace_back(connection->handle, connection->disconnectReason);
            if (m_retiredReasons.size() > kRetiredReasonsKept)
                m_retiredReasons.pop_front();
            DestroyConnection(connection);
        }

        if (stopping)
        {
            // Hang-ups still under way are cut off: nothing may keep the I/O service busy.
            for (const std::unique_ptr<CConnection> &connection : m_ownedConnections)
            {
                for (const Transport::Connection &transportConnection : connection->transportConnections)
                    TransportOf(connection.get()).DeleteConnection(transportConnection);
                connection->transportConnections.clear();
            }
            for (SListenerRecord *record : m_listeners)
            {
                if (record->listener.handle != 0)
                    (record->isUDP != 0 ? *m_udp : *m_tcp).DeleteListener(record->listener);
                record->listener = Transport::Listener();
            }
        }
    }
    if (stopping)
    {
        m_tcp->StopTimer(m_garbageTimer);
        m_tcp->StopTimer(m_delegateTimer);
        m_tcp->StopTimer(m_asyncOpsTimer);
        m_tcp->Shutdown();
        m_udp->Shutdown();
    }
}

// ---------------------------------------------------------------------------------------------------------------

Transport::Interface &CConnectionManager::TransportOf(const CConnection *connection)
{
    return connection->IsUDP() ? static_cast<Transport::Interface &>(*m_udp) : *m_tcp;
}

void CConnectionManager::AssertNetworkThread() const
{
    if (m_running && !CCore::IsThread(THREAD_ID_NETWORK))
        QXAssert(false, "Unsafe access to network thread method");
}
