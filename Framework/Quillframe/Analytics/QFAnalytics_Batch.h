#pragma once

#include <array>
#include <string>

class CEventManager;
class IHttpRequestManager;

// Least form of the batching analytics back end: it keeps what content loading gives it (where and as what it
// would send, whether sending is on) and batches and sends nothing yet. The key is never logged.
class QFAnalytics_Batch
{
public:
    static constexpr int kGroupCount = 8;

    QFAnalytics_Batch() = default;
    QFAnalytics_Batch(IHttpRequestManager *http, CEventManager *eventManager, bool batching, bool sendingEnabled,
                      bool persistent)
        : m_http(http), m_eventManager(eventManager), m_batching(batching), m_sendingEnabled(sendingEnabled),
          m_persistent(persistent)
    {
    }
    virtual ~QFAnalytics_Batch() = default;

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
    const std::string &GetEndpoint() const { return m_endpoint; }
    const std::string &GetApplicationName() const { return m_applicationName; }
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
};
