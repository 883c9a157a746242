// Stand-in: connects nothing over the connection manager; keeps its queues and reports "not connected".
#pragma once

#include "Networking/Core/Message/NetworkMessage.h"
#include "Networking/Core/NetworkTypes.h"

#include <deque>
#include <memory>
#include <string>

class CConnectionManager;

class CTransitionalNetworkQueueImpl
{
public:
    CTransitionalNetworkQueueImpl(std::shared_ptr<CConnectionManager> manager, tPortNumber port,
                                  bool reachabilityCanTriggerDisconnect, float receiveTimeout,
                                  float latencyTestInterval)
        : m_manager(std::move(manager))
    {
        (void)port;
        (void)reachabilityCanTriggerDisconnect;
        (void)receiveTimeout;
        (void)latencyTestInterval;
    }

    void AttemptConnection(eRealtimeProtocol protocol, bool useUDP, SNetworkHost host, std::string &sessionID)
    {
        (void)protocol;
        (void)useUDP;
        (void)sessionID;
        m_host = std::move(host);
    }
    void Reconnect() {}
    bool IsConnected() const { return false; }
    bool IsConnecting() const { return false; }
    void Disconnect(bool allowReconnect)
    {
        if (!allowReconnect)
            ClearQueues();
    }
    void ClearQueues() { m_sendQueue.clear(); }
    SNetworkHost GetHost() const { return m_host; }
    void Send(const CNetworkMessage &message) { m_sendQueue.push_back(message); }
    void Update(int frameNumber, const float &dt)
    {
        (void)frameNumber;
        (void)dt;
    }
    void OnConnectionTypeChanged(int connectionType) { (void)connectionType; }
    bool Receive(CNetworkMessage &message)
    {
        (void)message;
        return false;
    }
    eConnectionStatus GetConnectionStatus() const { return eConnectionStatus_NotConnected; }
    bool PopLatencySample(double &seconds)
    {
        (void)seconds;
        return false;
    }
    std::string GetDisconnectReasonText() const { return std::string(); }

private:
    std::shared_ptr<CConnectionManager> m_manager;
    SNetworkHost m_host;
    std::deque<CNetworkMessage> m_sendQueue;
};
