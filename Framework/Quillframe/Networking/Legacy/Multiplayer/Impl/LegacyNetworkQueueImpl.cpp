/*
 * Queues messages between the game and one connection of the legacy connection manager. Send
 * appends to m_sendQueue, Update offers that queue to the manager once per frame, and
 * MessageReceived fills m_receiveQueue, which Receive empties one message at a time. Latency tests
 * leave through the same send queue, but on arrival they become round-trip samples and do not
 * reach the game. m_status and m_handle tie this together: sending, Receive and both timers work
 * only while the status is Connected, and reports about other handles are turned away.
 */
#include "Networking/Legacy/Multiplayer/Impl/LegacyNetworkQueueImpl.h"

#include "Networking/Core/ConnectionManager/Connection/Connection.h"

#include "Networking/Legacy/Multiplayer/LatencyReportMessage.h"
#include "Networking/Legacy/Multiplayer/LatencyTestMessage.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace
{
// The table is indexed by the enum's value, so a new status needs its name at the matching
// position. A value out of range gives an empty text, which can still be printed with %s.
const char *StatusName(eConnectionStatus status)
{
    static const char *const kNames[] = {"Not connected", "Connecting", "Connected", "Connection failed",
                                         "Disconnected"};
    return status >= 0 && status <= eConnectionStatus_Disconnected ? kNames[status] : "";
}

// Fractions are cut off, not rounded: 12.3456 seconds give 12345. Send and arrival times must both
// come from this clock for their difference to mean anything.
uint64_t MediaTimeMs()
{
    return static_cast<uint64_t>(CCore::GetCurrentMediaTime() * 1000.0);
}

std::string LocalTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof(text), "%d-%m-%Y %I:%M:%S", &local);
    return text;
}
}

CLegacyNetworkQueueImpl::CLegacyNetworkQueueImpl(tPortNumber port, bool reachabilityCanTriggerDisconnect,
                                                 float receiveTimeout, float latencyTestInterval)
    : m_receiveTimeout(receiveTimeout), m_latencyTestInterval(latencyTestInterval),
      m_reachabilityCanTriggerDisconnect(reachabilityCanTriggerDisconnect)
{
    // The relay port only replaces the host's port for QXMulti V2, which this path refuses.
    (void)port;
}

CLegacyNetworkQueueImpl::~CLegacyNetworkQueueImpl()
{
    Disconnect(false);
}

// The text is formatted first and then passed as an argument of "%s", so a percent sign inside it
// is not read as a format again. Text longer than the buffer is cut.
void CLegacyNetworkQueueImpl::Log(tConnectionHandle handle, const char *format, ...)
{
    char text[CDebugStream::kBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (CLegacyNetConnectionManager *manager = CLegacyNetConnectionManager::GetCurrent())
        manager->Log(handle, "%s", text);
    else
        QX_PRINT("%s", text);
}

void CLegacyNetworkQueueImpl::AttemptConnection(eRealtimeProtocol protocol, bool useUDP, SNetworkHost host)
{
    if (useUDP)
    {
        QXAssert(false, "UDP not supported by legacy network queue");
        return;
    }
    CLegacyNetConnectionManager *manager = CLegacyNetConnectionManager::GetCurrent();
    // The legacy manager refuses every V2 message, so a V2 connection could never carry anything.
    if (protocol == eRealtimeProtocol_QXMultiV2 || manager == nullptr)
    {
        QXAssert(manager != nullptr, "No legacy connection manager for the legacy network queue");
        QXAssert(protocol != eRealtimeProtocol_QXMultiV2, "QXMulti V2 not supported by legacy network queue");
        // No connection was created that could report a change, so the failure is recorded here
        // directly.
        m_status = eConnectionStatus_ConnectionFailed;
        return;
    }
    m_protocol = protocol;
    // If Connect reports Connecting before it returns, m_handle still names the previous
    // connection. The flag lets ConnectionStateChanged adopt the new handle instead of ignoring
    // the report as a late one.
    m_adoptingHandle = true;
    const tConnectionHandle handle = manager->Connect(protocol, std::move(host), this);
    m_adoptingHandle = false;
    m_handle = handle;
}

// With a reconnect allowed, both queues survive, and what waits in m_sendQueue goes out over the
// next connection.
void CLegacyNetworkQueueImpl::Disconnect(bool allowReconnect)
{
    if (!allowReconnect)
        ClearQueues();
    DropConnection();
}

void CLegacyNetworkQueueImpl::DropConnection()
{
    if (CLegacyNetConnectionManager *manager = CLegacyNetConnectionManager::GetCurrent())
        manager->Disconnect(m_handle);
    m_status = eConnectionStatus_NotConnected;
    m_receiveTimer = 0.0f;
}

void CLegacyNetworkQueueImpl::ClearQueues()
{
    m_receiveQueue.clear();
    m_sendQueue.clear();
}

// True means queued, not sent: Update does the sending. A message that m_protocol cannot carry is
// kept out of the queue.
bool CLegacyNetworkQueueImpl::Send(const CNetworkMessage &message)
{
    if (!CConnection::CanCarry(m_protocol, false, message))
        return false;
    m_sendQueue.push_back(message);
    return true;
}

void CLegacyNetworkQueueImpl::Update(int frameNumber, const float &dt)
{
    // A second call with the same frame number does nothing, so neither timer counts dt twice.
    if (frameNumber == m_lastFrame)
        return;
    m_lastFrame = frameNumber;

    CLegacyNetConnectionManager *manager = CLegacyNetConnectionManager::GetCurrent();
    // A refused message stays first in line for the next frame; offering it again now would never end.
    while (manager != nullptr && !m_sendQueue.empty() && m_status == eConnectionStatus_Connected)
    {
        // The message leaves the queue only once the manager has taken it. The loop checks the
        // status again on each round, in case a send has changed it.
        if (!manager->Send(m_handle, m_sendQueue.front()))
            break;
        m_sendQueue.pop_front();
    }
    if (m_status != eConnectionStatus_Connected)
        return;

    if (m_latencyTimer < m_latencyTestInterval)
    {
        m_latencyTimer += dt;
    }
    else
    {
        // This comes after the sending loop, so the test waits for a later frame. Its stamp is
        // taken now, so that wait counts towards the measured round trip.
        m_sendQueue.push_back(LegacyNet::CLatencyTestMessage(MediaTimeMs(), 0, 0, 0));
        m_latencyTimer = 0.0f;
    }

    if (m_receiveTimer < m_receiveTimeout)
    {
        // However long a frame took, it adds no more than the cap, which keeps one long stall from
        // counting in full as silence from the other side.
        m_receiveTimer += std::min(dt, kMaxReceiveTimerStep);
    }
    else
    {
        Log(m_handle, "~~ Receive timer expired at %s (local dead-man switch) - disconnecting network queue",
            LocalTimeText().c_str());
        DropConnection();
    }
}

// As the log texts show, 1 is WiFi or Ethernet, 2 is cellular and 0 is unknown. The drops go
// through DropConnection, so queued messages are kept.
void CLegacyNetworkQueueImpl::OnConnectionTypeChanged(int connectionType)
{
    if (m_status != eConnectionStatus_Connected || connectionType == m_lastConnectionType ||
        !m_reachabilityCanTriggerDisconnect)
        return;
    if (connectionType == 2 && m_lastConnectionType == 1)
    {
        Log(m_handle, "Disconnecting due to reachability change (WiFi/Ethernet became Cellular)");
        DropConnection();
    }
    else if (connectionType == 1 && m_lastConnectionType == 2)
    {
        Log(m_handle, "Disconnecting due to reachability change (Cellular became WiFi/Ethernet)");
        DropConnection();
    }
    else if (connectionType == 0)
    {
        Log(m_handle, "Disconnecting due to reachability change (%s became Unknown)",
            m_lastConnectionType == 1 ? "WiFi/Ethernet" : "Cellular");
        DropConnection();
    }
    m_lastConnectionType = connectionType;
}

// Messages that arrived before a drop stay queued and are handed out only when the status is
// Connected again.
bool CLegacyNetworkQueueImpl::Receive(CNetworkMessage &message)
{
    if (m_status != eConnectionStatus_Connected || m_receiveQueue.empty())
        return false;
    message = m_receiveQueue.front();
    m_receiveQueue.pop_front();
    return true;
}

bool CLegacyNetworkQueueImpl::PopLatencySample(double &seconds)
{
    if (m_latencySamples.empty())
        return false;
    seconds = m_latencySamples.front();
    m_latencySamples.pop_front();
    return true;
}

void CLegacyNetworkQueueImpl::ConnectionAccepted(tConnectionHandle handle, eConnectionStatus status)
{
    (void)handle;
    (void)status;
}

void CLegacyNetworkQueueImpl::ConnectionStateChanged(tConnectionHandle handle, eConnectionStatus status)
{
    // A late report about an earlier connection must not overwrite the current one.
    const bool adopting = m_adoptingHandle && status == eConnectionStatus_Connecting;
    // A report passes when no handle has been adopted yet, when it concerns the current handle, or
    // when it is the Connecting report made inside Connect.
    if (m_handle != kInvalidConnectionHandle && handle != m_handle && !adopting)
    {
        Log(handle, "Ignoring status '%s' of a connection that is no longer current", StatusName(status));
        return;
    }
    Log(m_handle, "Old status was '%s'", StatusName(m_status));
    Log(handle, "New status is '%s'", StatusName(status));
    m_handle = handle;
    m_status = status;
    CLegacyNetConnectionManager *manager = CLegacyNetConnectionManager::GetCurrent();
    if (status == eConnectionStatus_Connected && manager != nullptr)
    {
        m_host = manager->GetHost(handle);
    }
    else if (status == eConnectionStatus_Disconnected)
    {
        m_reasonText = manager != nullptr ? manager->GetStatusText(handle) : std::string();
        m_receiveTimer = 0.0f;
    }
}

void CLegacyNetworkQueueImpl::MessageReceived(tConnectionHandle handle, const CNetworkMessage &message)
{
    if (handle != m_handle)
    {
        Log(handle, "Dropping a message from a connection that is no longer current");
        return;
    }
    // Any message from the current connection shows that it is alive, latency tests included, so
    // the timer is reset before they are told apart.
    m_receiveTimer = 0.0f;
    LegacyNet::CLatencyTestMessage test;
    if (!test.ReadFrom(message))
    {
        m_receiveQueue.push_back(message);
        Log(handle, "Reset receive timer");
        return;
    }
    const uint64_t now = MediaTimeMs();
    // Only our own tests come back; one from the future says nothing about the round trip.
    if (test.GetSendTimeMs() > now)
    {
        Log(handle, "Ignoring a latency test stamped %llu ms ahead of the clock",
            static_cast<unsigned long long>(test.GetSendTimeMs() - now));
        return;
    }
    // The check above keeps this unsigned subtraction from wrapping. A test stamped 5000 that
    // returns at 5120 gives 120 ms, stored as a sample of 0.12 seconds and reported as 120.
    const uint64_t roundTripMs = now - test.GetSendTimeMs();
    Log(handle, "Ping: %u", static_cast<unsigned>(roundTripMs));
    m_latencySamples.push_back(static_cast<double>(roundTripMs) / 1000.0);
    // Samples pile up if PopLatencySample is not called, so the oldest one gives way once the
    // limit is passed.
    if (m_latencySamples.size() > kMaxLatencySamples)
        m_latencySamples.pop_front();
    m_sendQueue.push_back(LegacyNet::CLatencyReportMessage(roundTripMs));
}
