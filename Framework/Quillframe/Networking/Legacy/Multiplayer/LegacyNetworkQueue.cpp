/*
 * Passes the match message queue's calls on to one of two implementations, picked once in the
 * constructor, so at most one of m_legacy and m_transitional is ever set. Settings, last frame and
 * connection type are kept here, so their getters answer even when there is no implementation.
 * QF_FORWARD returns from the method it stands in, so a method's own work has to come before it.
 */
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"

#include "Platform/Shared/GameTime.h"
#include "Networking/Legacy/Multiplayer/Impl/LegacyNetworkQueueImpl.h"
#include "Networking/Legacy/Multiplayer/Impl/TransitionalNetworkQueueImpl.h"
#include "Platform/Shared/Assert.h"

// Without an implementation (transitional without a manager) every operation does nothing and reports
// "not connected".
#define QF_FORWARD(call, fallback)                                                                                   \
    if (m_useTransitional)                                                                                           \
        return m_transitional ? m_transitional->call : fallback;                                                     \
    return m_legacy ? m_legacy->call : fallback

CLegacyNetworkQueue::CLegacyNetworkQueue(std::shared_ptr<CConnectionManager> connectionManager,
                                         const float receiveTimeout, const float latencyTestInterval,
                                         const tPortNumber port, const bool reachabilityCanTriggerDisconnect,
                                         const bool useTransitional)
    : m_useTransitional(useTransitional),
      m_settings {receiveTimeout, latencyTestInterval, port, reachabilityCanTriggerDisconnect}
{
    if (!useTransitional)
    {
        // Both implementations take the port and the reachability flag before the two floats,
        // unlike this constructor. Swapping the two floats would still compile.
        m_legacy = std::make_unique<CLegacyNetworkQueueImpl>(port, reachabilityCanTriggerDisconnect, receiveTimeout,
                                                             latencyTestInterval);
    }
    else if (QXAssert(connectionManager != nullptr,
                      "Please specify a connection manager when constructing transitional network queue"))
    {
        // The null check above has to come first, because the move empties connectionManager. A
        // null manager does not fall back to the legacy path.
        m_transitional = std::make_unique<CTransitionalNetworkQueueImpl>(
            std::move(connectionManager), port, reachabilityCanTriggerDisconnect, receiveTimeout, latencyTestInterval);
    }
}

// Defaulted here and not in the header, which only forward-declares the implementations:
// unique_ptr needs the complete types to delete them.
CLegacyNetworkQueue::~CLegacyNetworkQueue() = default;

void CLegacyNetworkQueue::AttemptConnection(eRealtimeProtocol protocol, bool udp, SNetworkHost host)
{
    // Written out because the two calls differ: only the transitional one takes sessionID, read at
    // this moment.
    if (m_useTransitional)
    {
        if (m_transitional)
            m_transitional->AttemptConnection(protocol, udp, std::move(host), sessionID);
        return;
    }
    if (m_legacy)
        m_legacy->AttemptConnection(protocol, udp, std::move(host));
}

void CLegacyNetworkQueue::Reconnect()
{
    if (m_useTransitional && m_transitional)
        m_transitional->Reconnect();
}

bool CLegacyNetworkQueue::IsConnected() const
{
    QF_FORWARD(IsConnected(), false);
}

bool CLegacyNetworkQueue::IsConnecting() const
{
    QF_FORWARD(IsConnecting(), false);
}

void CLegacyNetworkQueue::Disconnect(bool allowReconnect)
{
    // void() gives both branches of the conditional the type void, which a void method may return.
    QF_FORWARD(Disconnect(allowReconnect), void());
}

void CLegacyNetworkQueue::ClearQueues()
{
    QF_FORWARD(ClearQueues(), void());
}

SNetworkHost CLegacyNetworkQueue::GetHost() const
{
    QF_FORWARD(GetHost(), SNetworkHost());
}

bool CLegacyNetworkQueue::Send(const CNetworkMessage &message)
{
    QF_FORWARD(Send(message), false);
}

void CLegacyNetworkQueue::Update(int frameNumber, const float &dt)
{
    // Recorded before forwarding, since nothing after the macro would run.
    m_lastFrame = static_cast<uint32_t>(frameNumber);
    QF_FORWARD(Update(frameNumber, dt), void());
}

void CLegacyNetworkQueue::Update(uint32_t frameNumber, const GameTime &time)
{
    // The other overload casts back to unsigned, so m_lastFrame keeps large counters: 3000000000
    // turns negative as an int and is stored as 3000000000 again.
    Update(static_cast<int>(frameNumber), time.elapsed);
}

void CLegacyNetworkQueue::OnConnectionTypeChanged(int connectionType)
{
    m_connectionType = connectionType;
    QF_FORWARD(OnConnectionTypeChanged(connectionType), void());
}

bool CLegacyNetworkQueue::Receive(CNetworkMessage &message)
{
    // Without an implementation message is left untouched, so callers should read it only after
    // true.
    QF_FORWARD(Receive(message), false);
}

eConnectionStatus CLegacyNetworkQueue::GetConnectionStatus() const
{
    QF_FORWARD(GetConnectionStatus(), eConnectionStatus_NotConnected);
}

bool CLegacyNetworkQueue::PopLatencySample(double &seconds)
{
    QF_FORWARD(PopLatencySample(seconds), false);
}

std::string CLegacyNetworkQueue::GetDisconnectReasonText() const
{
    QF_FORWARD(GetDisconnectReasonText(), std::string());
}

#undef QF_FORWARD
