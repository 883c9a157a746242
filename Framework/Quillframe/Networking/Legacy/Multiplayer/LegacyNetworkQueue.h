#pragma once

#include "BaseApplication/GameTime.h"

#include <cstdint>
#include <memory>

class CConnectionManager;

using tPortNumber = uint16_t;

// How the match message queue behaves; passed by value to the queue.
struct SNetworkQueueSettings
{
    float receiveTimeout;       // seconds without data before the queue disconnects
    float latencyTestInterval;  // seconds between latency tests while connected
    tPortNumber port;
    bool disconnectOnReachabilityChange;
};

// Stand-in: sends and receives nothing yet; keeps what it was given.
class CLegacyNetworkQueue
{
public:
    CLegacyNetworkQueue(std::shared_ptr<CConnectionManager> connectionManager, float receiveTimeout,
                        float latencyTestInterval, tPortNumber port, bool disconnectOnReachabilityChange,
                        bool transitional)
        : m_connectionManager(std::move(connectionManager)),
          m_settings {receiveTimeout, latencyTestInterval, port, disconnectOnReachabilityChange},
          m_transitional(transitional)
    {
    }
    virtual ~CLegacyNetworkQueue() = default;

    // Main thread, once per frame.
    virtual void Update(uint32_t frame, const GameTime &time)
    {
        (void)time;
        m_lastFrame = frame;
    }
    void SetConnectionType(int type) { m_connectionType = type; }

    int GetConnectionType() const { return m_connectionType; }
    uint32_t GetLastFrame() const { return m_lastFrame; }
    bool IsTransitional() const { return m_transitional; }
    const SNetworkQueueSettings &GetSettings() const { return m_settings; }

private:
    std::shared_ptr<CConnectionManager> m_connectionManager;
    SNetworkQueueSettings m_settings;
    bool m_transitional;
    int m_connectionType = 0;
    uint32_t m_lastFrame = 0;
};
