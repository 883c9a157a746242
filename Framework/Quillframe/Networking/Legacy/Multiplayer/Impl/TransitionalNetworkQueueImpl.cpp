/*
 * Holds the state of one relay connection and two message queues between the game, which calls in
 * every frame, and the connection manager, which reports back through notifications. Send only
 * queues; Update hands the queued messages on, queues the latency tests and drops a connection
 * that has gone silent. MessageReceived restarts the silence timer, turns returning tests into
 * latency samples and queues the rest for Receive. Status, handle, queues and timers are shared
 * between threads and are touched under the delegate lock.
 */
#include "Networking/Legacy/Multiplayer/Impl/TransitionalNetworkQueueImpl.h"

#include "Networking/Core/ConnectionManager/Connection/Connection.h"
#include "Networking/Core/ConnectionManager/ConnectionManager.h"
#include "Networking/Legacy/Multiplayer/LatencyTestMessage.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"

#include <algorithm>

namespace
{
// Media clock in whole milliseconds, the fraction cut off: 12.3456 s gives 12345. Tests are
// stamped and measured with this same clock, so only differences matter.
uint64_t MediaTimeMs()
{
    return static_cast<uint64_t>(CCore::GetCurrentMediaTime() * 1000.0);
}
}

CTransitionalNetworkQueueImpl::CTransitionalNetworkQueueImpl(std::shared_ptr<CConnectionManager> manager,
                                                             tPortNumber port, bool reachabilityCanTriggerDisconnect,
                                                             float receiveTimeout, float latencyTestInterval)
    : m_manager(std::move(manager)), m_receiveTimeout(receiveTimeout), m_latencyTestInterval(latencyTestInterval),
      m_port(port), m_reachabilityCanTriggerDisconnect(reachabilityCanTriggerDisconnect)
{
}

CTransitionalNetworkQueueImpl::~CTransitionalNetworkQueueImpl()
{
    // Both calls must finish before the members go: Disconnect uses the manager pointer and the
    // queues, and a notification that arrives before the unregistering still finds them.
    Disconnect(false, eDisconnectReason_NoReason);
    UnregisterFromManager();
}

void CTransitionalNetworkQueueImpl::AttemptConnection(eRealtimeProtocol protocol, bool useUDP, SNetworkHost host,
                                                      std::string &sessionID)
{
    // The QXMulti protocols use the port given at construction; any other protocol keeps the port
    // in host.
    if (protocol == eRealtimeProtocol_QXMultiV1 || protocol == eRealtimeProtocol_QXMultiV2)
        host.port = m_port;
    // Held across Connect: a connection that comes up at once is reported only after its handle is stored.
    std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
    m_sessionID = sessionID;
    // Send checks messages against the protocol and transport stored here, so they must describe
    // the new connection before anything is queued for it.
    m_protocol = protocol;
    m_useUDP = useUDP;
    m_status = eConnectionStatus_Connecting;
    m_manager->Connect(m_handle, this, protocol, useUDP, host, sessionID);
    // Refused before any connection existed (the protocol cannot run on that transport).
    if (m_handle == kInvalidConnectionHandle)
    {
        m_status = eConnectionStatus_ConnectionFailed;
        m_reasonText = GetDisconnectReasonName(eDisconnectReason_CouldNotEstablish);
    }
}

void CTransitionalNetworkQueueImpl::Reconnect()
{
    // Held across Reconnect, as in AttemptConnection.
    std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
    // The stored handle and session are reused, and the queues are left alone: unsent messages go
    // out once the status is Connected again.
    m_status = eConnectionStatus_Connecting;
    m_manager->Reconnect(m_handle, m_sessionID);
}

bool CTransitionalNetworkQueueImpl::IsConnected() const
{
    return GetConnectionStatus() == eConnectionStatus_Connected;
}

bool CTransitionalNetworkQueueImpl::IsConnecting() const
{
    return GetConnectionStatus() == eConnectionStatus_Connecting;
}

void CTransitionalNetworkQueueImpl::Disconnect(bool allowReconnect, eDisconnectReason reason)
{
    tConnectionHandle handle;
    std::string session;
    {
        std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
        // The status goes first, so that Receive and Update stop working on the connection before
        // the manager closes it.
        m_status = eConnectionStatus_Disconnected;
        m_receiveTimer = 0.0f;
        handle = m_handle;
        session = m_sessionID;
    }
    // Handle, session ID and both queues survive this branch, ready for Reconnect.
    if (allowReconnect)
    {
        m_manager->Disconnect(handle);
        return;
    }
    ClearQueues();
    // ConnectionClosed asks the manager for the reason, so it has to be recorded before the
    // connection is ended.
    m_manager->SetDisconnectReason(handle, reason);
    if (!session.empty())
        m_manager->EndSession(session);
    else
        // Without a session ID there is no session to end: retire the connection itself.
        m_manager->EndConnection(handle);
}

void CTransitionalNetworkQueueImpl::ClearQueues()
{
    std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
    m_receiveQueue.clear();
    m_sendQueue.clear();
}

SNetworkHost CTransitionalNetworkQueueImpl::GetHost() const
{
    std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
    return m_host;
}

// Accepts messages in any connection state; they wait until Update finds the status Connected.
bool CTransitionalNetworkQueueImpl::Send(const CNetworkMessage &message)
{
    std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
    if (!CConnection::CanCarry(m_protocol, m_useUDP, message))
        return false;
    m_sendQueue.push_back(message);
    return true;
}

void CTransitionalNetworkQueueImpl::Update(int frameNumber, const float &dt)
{
    tConnectionHandle handle;
    {
        std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
        // One pass per frame number: a repeated call with the same number does nothing, and its dt
        // is not counted. As m_lastFrame starts at 0, a first call with frame 0 is skipped as
        // well.
        if (frameNumber == m_lastFrame)
            return;
        m_lastFrame = frameNumber;
        handle = m_handle;
    }

    // Send: the manager is called without the delegate lock held.
    for (;;)
    {
        CNetworkMessage message;
        {
            std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
            if (m_status != eConnectionStatus_Connected)
                return;
            if (m_sendQueue.empty())
                break;
            // Copied, not popped, since the lock is released during SendMessage and a refusal must
            // leave the message in the queue.
            message = m_sendQueue.front();
            handle = m_handle;
        }
        // A refused message stays first in line for the next frame.
        if (!SendMessage(handle, message))
            break;
        std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
        // The lock was free during the send, and pop_front on a deque emptied in the meantime
        // would be undefined.
        if (!m_sendQueue.empty())
            m_sendQueue.pop_front();
    }

    bool expired = false;
    {
        std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
        if (m_status != eConnectionStatus_Connected)
            return;
        // A test is queued in the frame after the countdown fell below 0: the first one after a connection in
        // the second update, its message going out in the third.
        if (m_latencyCountdown >= 0.0f)
        {
            m_latencyCountdown -= dt;
        }
        else
        {
            // Queuing a new test ends the reconnect phase: returning tests count as samples again
            // from here.
            m_reconnected = false;
            m_latencyCountdown = m_latencyTestInterval;
            m_sendQueue.push_back(
                LegacyNet::CLatencyTestMessage(MediaTimeMs(), 0, 0, static_cast<int32_t>(m_lastLatencyMs)));
        }
        // With a timeout of 10 s, a single 3 s frame adds only 0.05, while frames of 0.016 s count
        // in full, so about 625 of them without a message reach the limit.
        if (m_receiveTimer < m_receiveTimeout)
            m_receiveTimer += std::min(dt, kMaxReceiveTimerStep);
        if (m_receiveTimer >= m_receiveTimeout)
        {
            // Only the state changes under the lock; the log line and the transport close follow
            // once it is released. The queues are kept for a later Reconnect.
            handle = DropLocked();
            expired = true;
        }
    }
    if (expired)
    {
        m_manager->Log(handle, "Receive timer expired (local dead-man switch) - disconnecting network queue");
        m_manager->Disconnect(handle);
    }
}

void CTransitionalNetworkQueueImpl::OnConnectionTypeChanged(int connectionType)
{
    tConnectionHandle handle = kInvalidConnectionHandle;
    bool drop = false;
    {
        std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
        // A change reported while not connected, or with the trigger turned off, is not recorded,
        // so the next comparison is with the last type accepted here.
        if (m_status != eConnectionStatus_Connected || connectionType == m_lastConnectionType ||
            !m_reachabilityCanTriggerDisconnect)
            return;
        const int previous = m_lastConnectionType;
        // Switching between 1 and 2, or falling to 0, drops the connection. Leaving 0 does not:
        // the first report of 1 after construction is just recorded, and a 2 after it drops.
        drop = (previous == 1 && connectionType == 2) || (previous == 2 && connectionType == 1) ||
               connectionType == 0;
        m_lastConnectionType = connectionType;
        if (drop)
            handle = DropLocked();
    }
    if (drop)
        m_manager->Disconnect(handle);
}

bool CTransitionalNetworkQueueImpl::Receive(CNetworkMessage &message)
{
    std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
    // Messages left from before a drop stay queued and can be read after the next connection,
    // unless ClearQueues ran.
    if (m_status != eConnectionStatus_Connected || m_receiveQueue.empty())
        return false;
    message = m_receiveQueue.front();
    m_receiveQueue.pop_front();
    return true;
}

eConnectionStatus CTransitionalNetworkQueueImpl::GetConnectionStatus() const
{
    std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
    return m_status;
}

bool CTransitionalNetworkQueueImpl::PopLatencySample(double &seconds)
{
    std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
    if (m_latencySamples.empty())
        return false;
    seconds = m_latencySamples.front();
    m_latencySamples.pop_front();
    return true;
}

std::string CTransitionalNetworkQueueImpl::GetDisconnectReasonText() const
{
    std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
    return m_reasonText;
}

tConnectionHandle CTransitionalNetworkQueueImpl::GetHandle() const
{
    std::lock_guard<std::recursive_mutex> lock(GetDelegateLock());
    return m_handle;
}

tConnectionHandle CTransitionalNetworkQueueImpl::DropLocked()
{
    // m_handle stays set, because Reconnect passes it to the manager and later notifications are
    // compared with it.
    m_status = eConnectionStatus_Disconnected;
    m_receiveTimer = 0.0f;
    return m_handle;
}

// Notifications: this delegate's lock is held (the manager's locks are not).

void CTransitionalNetworkQueueImpl::ConnectionEstablished(tConnectionHandle handle)
{
    if (handle == m_handle)
    {
        m_status = eConnectionStatus_Connected;
    }
    else if (m_status == eConnectionStatus_Connected)
    {
        // Another connection takes over: the old one is closed while m_handle still names it, then
        // the new handle is stored. A later ConnectionClosed for the old one no longer matches and
        // leaves the status Connected, though it does change the reason text.
        const tConnectionHandle previous = DropLocked();
        tConnectionHandle closing = previous;
        m_manager->Disconnect(closing);
        m_handle = handle;
        m_status = eConnectionStatus_Connected;
    }
    SNetworkHost host;
    if (m_manager->GetHost(host, m_handle))
        m_host = host;
    m_latencyCountdown = m_reconnected ? kReconnectLatencyDelay : 0.0f;
    m_receiveTimer = 0.0f;
}

// Takes over the named connection without comparing handles. The latency countdown is not
// restarted here, so the next test comes when the running one falls below 0.
void CTransitionalNetworkQueueImpl::ConnectionAccepted(tConnectionHandle handle)
{
    m_handle = handle;
    m_status = eConnectionStatus_Connected;
    SNetworkHost host;
    if (m_manager->GetHost(host, handle))
        m_host = host;
    m_receiveTimer = 0.0f;
}

void CTransitionalNetworkQueueImpl::ConnectionReestablished(tConnectionHandle handle, const std::string &sessionID)
{
    (void)sessionID;
    // Set first, since ConnectionEstablished reads it to choose the delay before the next latency
    // test.
    m_reconnected = true;
    ConnectionEstablished(handle);
}

void CTransitionalNetworkQueueImpl::ConnectionFailed(tConnectionHandle handle)
{
    // Only the current connection may change the status, while the reason text follows the latest
    // failure or close of any handle.
    if (handle == m_handle)
        m_status = eConnectionStatus_ConnectionFailed;
    m_reasonText = ReasonNameOf(handle);
}

void CTransitionalNetworkQueueImpl::ConnectionClosed(tConnectionHandle handle)
{
    if (handle == m_handle)
        m_status = eConnectionStatus_Disconnected;
    m_reasonText = ReasonNameOf(handle);
}

std::string CTransitionalNetworkQueueImpl::ReasonNameOf(tConnectionHandle handle)
{
    return GetDisconnectReasonName(m_manager->GetDisconnectReason(handle));
}

bool CTransitionalNetworkQueueImpl::MessageReceived(tConnectionHandle handle, const CNetworkMessage &message)
{
    if (handle != m_handle)
    {
        QXAssert(false, "Received message from an unexpected connection handle");
        return true;
    }
    // Every message on this connection is a sign of life, latency tests included, so an otherwise
    // idle connection stays up while its tests keep returning in time.
    m_receiveTimer = 0.0f;
    LegacyNet::CLatencyTestMessage latency;
    if (latency.ReadFrom(message))
    {
        const uint64_t now = MediaTimeMs();
        // Only our own tests come back; one from the future says nothing about the round trip.
        if (latency.GetSendTimeMs() > now)
        {
            m_manager->Log(handle, "Ignoring a latency test stamped %llu ms ahead of the clock",
                           static_cast<unsigned long long>(latency.GetSendTimeMs() - now));
            return true;
        }
        // Until a new test is queued after a reconnect, a returning one may date from before the
        // drop, and its time would include the outage.
        if (!m_reconnected)
        {
            // Sent at 5000 and back at 5080 gives 80 ms, stored as 0.08 s and carried along in the
            // next test. An eleventh sample pushes out the oldest.
            const uint64_t roundTrip = now - latency.GetSendTimeMs();
            m_lastLatencyMs = static_cast<uint32_t>(roundTrip);
            m_latencySamples.push_back(static_cast<double>(roundTrip) / 1000.0);
            if (m_latencySamples.size() > kMaxLatencySamples)
                m_latencySamples.pop_front();
        }
        return true;
    }
    m_receiveQueue.push_back(message);
    return true;
}
