#pragma once

#include "Networking/Core/Message/NetworkMessage.h"
#include "Networking/Core/NetworkTypes.h"
#include "Networking/Legacy/Multiplayer/LegacyNetConnectionManager.h"

#include <cstdint>
#include <deque>
#include <string>

// The game's network queue over the legacy connection manager: one TCP relay connection at a time, ZUVO or
// QXMulti V1. Keeps its own outgoing and received queues, measures the round-trip time with "ECHO" tests,
// answers each with an "ECHR" report, and drops the connection when nothing arrives for receiveTimeout seconds
// or the device switches between WiFi and cellular. Main thread only.
class CLegacyNetworkQueueImpl : public CLegacyNetConnectionManager::IConnectionDelegate
{
public:
    static constexpr size_t kMaxLatencySamples = 10;
    // Longer frames count as this much for the dead-man switch, so a stall does not drop the connection at once.
    static constexpr float kMaxReceiveTimerStep = 0.05f;

    CLegacyNetworkQueueImpl(tPortNumber port, bool reachabilityCanTriggerDisconnect, float receiveTimeout,
                            float latencyTestInterval);
    ~CLegacyNetworkQueueImpl() override;

    // UDP and QXMulti V2 are not spoken on this path: UDP is refused, V2 reported as a failed connection.
    void AttemptConnection(eRealtimeProtocol protocol, bool useUDP, SNetworkHost host);
    bool IsConnected() const { return m_status == eConnectionStatus_Connected; }
    bool IsConnecting() const { return m_status == eConnectionStatus_Connecting; }
    // False discards both queues first.
    void Disconnect(bool allowReconnect);
    void ClearQueues();
    SNetworkHost GetHost() const { return m_host; }
    // False (nothing queued) for a message that the connection's framing cannot carry.
    bool Send(const CNetworkMessage &message);
    void Update(int frameNumber, const float &dt);
    // 0 unknown or none, 1 WiFi or Ethernet, 2 cellular.
    void OnConnectionTypeChanged(int connectionType);
    // The oldest received game message, only while connected.
    bool Receive(CNetworkMessage &message);
    eConnectionStatus GetConnectionStatus() const { return m_status; }
    // The oldest round-trip time in seconds.
    bool PopLatencySample(double &seconds);
    std::string GetDisconnectReasonText() const { return m_reasonText; }

    void ConnectionAccepted(tConnectionHandle handle, eConnectionStatus status) override;
    void ConnectionStateChanged(tConnectionHandle handle, eConnectionStatus status) override;
    void MessageReceived(tConnectionHandle handle, const CNetworkMessage &message) override;

private:
    void DropConnection();
    void Log(tConnectionHandle handle, const char *format, ...) __attribute__((format(printf, 3, 4)));

    std::deque<CNetworkMessage> m_receiveQueue;
    std::deque<CNetworkMessage> m_sendQueue;
    tConnectionHandle m_handle = kInvalidConnectionHandle;
    eConnectionStatus m_status = eConnectionStatus_NotConnected;
    SNetworkHost m_host;
    std::string m_reasonText;
    int32_t m_lastConnectionType = 0;
    int32_t m_lastFrame = 0;
    const float m_receiveTimeout;
    const float m_latencyTestInterval;
    float m_receiveTimer = 0.0f;
    float m_latencyTimer = 0.0f;
    std::deque<double> m_latencySamples;
    const bool m_reachabilityCanTriggerDisconnect;
    // Set while Connect runs: its status-1 notification names the new connection.
    bool m_adoptingHandle = false;
    eRealtimeProtocol m_protocol = eRealtimeProtocol_ZUVO;
};
