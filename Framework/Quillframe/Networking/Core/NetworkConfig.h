#pragma once

#include "Events/Observer.h"
#include "Networking/QXAPI/QXSKUSettings.h"

#include <atomic>
#include <cstdint>

class CEventManager;

// Tuning of the connection manager from the settings document's "network_config" object, reloaded on every
// settings update. The server's values take effect only when the object holds every key with a usable value;
// anything less gives the defaults for all of them. Created and reloaded on the main thread; the send-attempt
// limit is also read on the network thread.
class CNetworkConfig : public CObserver<QXSKUSettingsUpdatedEvent>
{
public:
    explicit CNetworkConfig(CEventManager *eventManager);

    void LoadFromSKUSettings();
    void HandleEvent(QXSKUSettingsUpdatedEvent *event, bool &stop) override;

    // Any thread.
    uint32_t GetMaxFailedSendAttempts() const { return m_maxFailedSendAttempts.load(); }

    bool IsLoaded() const { return m_loaded; }
    double GetMinimumSlowdownTimeScale() const { return m_minimumSlowdownTimeScale; }
    double GetInactiveConnectionTimeout() const { return m_inactiveConnectionTimeout; }
    uint32_t GetMaxFlushAttemptsBeforeShutdown() const { return m_maxFlushAttemptsBeforeShutdown; }
    bool GetAssertOnAuthorityTimeout() const { return m_assertOnAuthorityTimeout; }
    bool GetAssertOnOperationsTimeout() const { return m_assertOnOperationsTimeout; }
    bool GetDropTimedOutQueuedOperations() const { return m_dropTimedOutQueuedOperations; }
    double GetAuthorityRequestTimeout() const { return m_authorityRequestTimeout; }
    double GetQueuedOperationsTimeout() const { return m_queuedOperationsTimeout; }
    uint32_t GetGreenConnectionMaxLatency() const { return m_greenConnectionMaxLatency; }
    uint32_t GetYellowConnectionMaxLatency() const { return m_yellowConnectionMaxLatency; }
    uint32_t GetOrangeConnectionMaxLatency() const { return m_orangeConnectionMaxLatency; }

private:
    void SetDefaults();

    bool m_loaded = false;
    double m_minimumSlowdownTimeScale = 0.75;
    double m_inactiveConnectionTimeout = 15.0;
    std::atomic<uint32_t> m_maxFailedSendAttempts {30};
    uint32_t m_maxFlushAttemptsBeforeShutdown = 10;
    bool m_assertOnAuthorityTimeout = true;
    bool m_assertOnOperationsTimeout = true;
    bool m_dropTimedOutQueuedOperations = true;
    double m_authorityRequestTimeout = 24.0;
    double m_queuedOperationsTimeout = 20.0;
    uint32_t m_greenConnectionMaxLatency = 200;
    uint32_t m_yellowConnectionMaxLatency = 500;
    uint32_t m_orangeConnectionMaxLatency = 1000;
};
