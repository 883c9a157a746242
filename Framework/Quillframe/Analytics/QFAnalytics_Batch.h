#pragma once

#include "Analytics/QFAnalyticsBackEnd.h"

#include <array>
#include <cstddef>
#include <string>

class CEventManager;
class IHttpRequestManager;

// Least form of the batching analytics back end: it keeps what content loading gives it (where and as what it
// would send, whether sending is on) and counts what the hub hands it, but batches and sends nothing yet. The key
// is never logged.
class QFAnalytics_Batch : public QFAnalyticsBackEnd
{
public:
    static constexpr int kGroupCount = 8;
    // Its bit in the hub's back-end flags.
    static constexpr unsigned kBackEndFlag = 2;

    QFAnalytics_Batch() = default;
    QFAnalytics_Batch(IHttpRequestManager *http, CEventManager *eventManager, bool batching, bool sendingEnabled,
                      bool persistent)
        : m_http(http), m_eventManager(eventManager), m_batching(batching), m_sendingEnabled(sendingEnabled),
          m_persistent(persistent)
    {
    }
    ~QFAnalytics_Batch() override = default;

    unsigned GetBackEndFlag() const override { return kBackEndFlag; }
    void Initialise(const std::string &, const std::string &version) override
    {
        m_initialised = true;
        m_version = version;
    }
    void LogEvent(const AnalyticsEventBuilder &, bool, int) override { ++m_receivedEvents; }
    void Flush() override { ++m_flushes; }
    // Sent as the parameter "DNT".
    void SetDoNotTrack(int value) override { m_doNotTrack = value; }
    int GetDoNotTrack() const { return m_doNotTrack; }

    void SetEndpoint(const std::string &endpoint, const std::string &applicationName, const std::string &key)
    {
        m_endpoint = endpoint;
        m_applicationName = applicationName;
        m_key = key;
    }
    // Names outside 0..kGroupCount-1 are ignored.
    void SetGroupName(int group, const std::string &name)
    {
        if (group >= 0 && group < kGroupCount)
            m_groupNames[static_cast<size_t>(group)] = name;
    }

    bool IsSendingEnabled() const { return m_sendingEnabled; }
    void SetSendingEnabled(bool enabled) { m_sendingEnabled = enabled; }
    const std::string &GetEndpoint() const { return m_endpoint; }
    const std::string &GetApplicationName() const { return m_applicationName; }
    // The number of this analytics session.
    int GetSessionNumber() const { return m_sessionNumber; }
    void SetSessionNumber(int number) { m_sessionNumber = number; }
    bool IsInitialised() const { return m_initialised; }
    const std::string &GetVersion() const { return m_version; }
    std::size_t GetReceivedEventCount() const { return m_receivedEvents; }
    int GetFlushCount() const { return m_flushes; }
    std::string GetGroupName(int group) const
    {
        return group >= 0 && group < kGroupCount ? m_groupNames[static_cast<size_t>(group)] : std::string();
    }

private:
    [[maybe_unused]] IHttpRequestManager *m_http = nullptr;
    [[maybe_unused]] CEventManager *m_eventManager = nullptr;
    [[maybe_unused]] bool m_batching = false;
    bool m_sendingEnabled = false;
    [[maybe_unused]] bool m_persistent = false;
    std::string m_endpoint;
    std::string m_applicationName;
    [[maybe_unused]] std::string m_key;
    std::array<std::string, kGroupCount> m_groupNames;
    int m_sessionNumber = 0;
    int m_doNotTrack = 0;
    bool m_initialised = false;
    std::string m_version;
    std::size_t m_receivedEvents = 0;
    int m_flushes = 0;
};
