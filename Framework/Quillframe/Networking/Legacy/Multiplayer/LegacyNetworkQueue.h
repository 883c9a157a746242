#pragma once

#include "Networking/Core/NetworkTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class CConnectionManager;
class CLegacyNetworkQueueImpl;
class CNetworkMessage;
class CTransitionalNetworkQueueImpl;
struct GameTime;

// How the match message queue is set up; the values come from the "network" settings.
struct SNetworkSettings
{
    float receiveTimeout;      // seconds without data before the queue disconnects
    float latencyTestInterval; // seconds between latency tests while connected
    tPortNumber port;
    bool disconnectOnReachabilityChange;
};

// The one object through which the game sends and receives its realtime match messages and follows its relay
// connection. It forwards to the legacy implementation (over the legacy connection manager) or to the
// transitional one (over the shared connection manager), chosen at construction. Main thread only.
class CLegacyNetworkQueue
{
public:
    CLegacyNetworkQueue(std::shared_ptr<CConnectionManager> connectionManager, const float receiveTimeout,
                        const float latencyTestInterval, const tPortNumber port,
                        const bool reachabilityCanTriggerDisconnect, const bool useTransitional);
    ~CLegacyNetworkQueue();
    CLegacyNetworkQueue(const CLegacyNetworkQueue &) = delete;
    CLegacyNetworkQueue &operator=(const CLegacyNetworkQueue &) = delete;

    void AttemptConnection(eRealtimeProtocol protocol, bool useUDP, SNetworkHost host);
    // Transitional only; the legacy path does nothing.
    void Reconnect();
    bool IsConnected() const;
    bool IsConnecting() const;
    void Disconnect(bool allowReconnect);
    void ClearQueues();
    SNetworkHost GetHost() const;
    // False, with nothing queued, for a message that the connection's framing cannot carry (empty, too long, or
    // holding ZUVO's end marker on a ZUVO connection).
    bool Send(const CNetworkMessage &message);
    // Once per frame with the frame counter and the frame time.
    void Update(int frameNumber, const float &dt);
    void Update(uint32_t frameNumber, const GameTime &time);
    // Every frame after Update: 0 unknown or none, 1 WiFi or Ethernet, 2 cellular.
    void OnConnectionTypeChanged(int connectionType);
    bool Receive(CNetworkMessage &message);
    eConnectionStatus GetConnectionStatus() const;
    bool PopLatencySample(double &seconds);
    std::string GetDisconnectReasonText() const;

    bool IsTransitional() const { return m_useTransitional; }
    const SNetworkSettings &GetSettings() const { return m_settings; }
    uint32_t GetLastFrame() const { return m_lastFrame; }
    // The connection type last passed to OnConnectionTypeChanged.
    int GetConnectionType() const { return m_connectionType; }

    // Set by the matchmaking before it connects; the transitional path uses sessionID as the session's ID.
    std::string sessionID;
    int32_t matchNumber = 0;
    std::string matchText;
    bool useUDP = false;

private:
    std::unique_ptr<CLegacyNetworkQueueImpl> m_legacy;
    std::unique_ptr<CTransitionalNetworkQueueImpl> m_transitional;
    const bool m_useTransitional;
    const SNetworkSettings m_settings;
    uint32_t m_lastFrame = 0;
    int m_connectionType = 0;
};
