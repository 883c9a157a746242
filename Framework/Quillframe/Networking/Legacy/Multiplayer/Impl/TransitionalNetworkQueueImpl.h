#pragma once

#include "Networking/Core/ConnectionManager/Delegate/ConnectionDelegate.h"
#include "Networking/Core/ConnectionManager/DisconnectReason.h"
#include "Networking/Core/Message/NetworkMessage.h"
#include "Networking/Core/NetworkTypes.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class CConnectionManager;

// The game's network queue over the shared connection manager: one relay connection at a time, its own queues of
// game messages, the latency test and the local dead-man switch. The queue operations run on the main thread;
// the notifications come from the manager (network thread, or the dispatching thread for MessageReceived). Both
// sides change the shared members under the delegate lock, which the main thread may hold while it calls the
// manager (the manager never waits for a delegate's lock while holding its own).
class CTransitionalNetworkQueueImpl : public IConnectionDelegate
{
public:
    // After a reconnect the first latency test waits this long.
    static constexpr float kReconnectLatencyDelay = 6.0f;
    // The dead-man switch counts at most this much of one frame.
    static constexpr float kMaxReceiveTimerStep = 0.05f;
    static constexpr size_t kMaxLatencySamples = 10;

    CTransitionalNetworkQueueImpl(std::shared_ptr<CConnectionManager> manager, tPortNumber port,
                                  bool reachabilityCanTriggerDisconnect, float receiveTimeout,
                                  float latencyTestInterval);
    ~CTransitionalNetworkQueueImpl() override;

    void AttemptConnection(eRealtimeProtocol protocol, bool useUDP, SNetworkHost host, std::string &sessionID);
    void Reconnect();
    bool IsConnected() const;
    bool IsConnecting() const;
    void Disconnect(bool allowReconnect, eDisconnectReason reason = eDisconnectReason_NoReason);
    void ClearQueues();
    SNetworkHost GetHost() const;
    // False (nothing queued) for a message that the connection's framing cannot carry.
    bool Send(const CNetworkMessage &message);
    void Update(int frameNumber, const float &dt);
    void OnConnectionTypeChanged(int connectionType);
    bool Receive(CNetworkMessage &message);
    eConnectionStatus GetConnectionStatus() const;
    bool PopLatencySample(double &seconds);
    std::string GetDisconnectReasonText() const;
    tConnectionHandle GetHandle() const;

    void ConnectionEstablished(tConnectionHandle handle) override;
    void ConnectionAccepted(tConnectionHandle handle) override;
    void ConnectionReestablished(tConnectionHandle handle, const std::string &sessionID) override;
    void ConnectionFailed(tConnectionHandle handle) override;
    void ConnectionClosed(tConnectionHandle handle) override;
    bool MessageReceived(tConnectionHandle handle, const CNetworkMessage &message) override;

private:
    // Delegate lock held; the caller closes the transport connection after releasing it.
    tConnectionHandle DropLocked();
    std::string ReasonNameOf(tConnectionHandle handle);

    std::deque<CNetworkMessage> m_receiveQueue;
    std::deque<CNetworkMessage> m_sendQueue;
    tConnectionHandle m_handle = kInvalidConnectionHandle;
    eConnectionStatus m_status = eConnectionStatus_NotConnected;
    SNetworkHost m_host;
    std::string m_reasonText;
    int m_lastConnectionType = 0;
    std::shared_ptr<CConnectionManager> m_manager;
    float m_receiveTimeout;
    float m_latencyTestInterval;
    bool m_reconnected = false;
    int m_lastFrame = 0;
    float m_receiveTimer = 0.0f;
    float m_latencyCountdown = 0.0f;
    std::deque<double> m_latencySamples;
    uint32_t m_lastLatencyMs = 0;
    tPortNumber m_port;
    bool m_reachabilityCanTriggerDisconnect;
    std::string m_sessionID;
    eRealtimeProtocol m_protocol = eRealtimeProtocol_ZUVO;
    bool m_useUDP = false;
};
