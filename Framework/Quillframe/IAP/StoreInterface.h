#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

class CApp;

// A failed or deferred payment as the store reports it.
struct SStoreError
{
    std::string description;
    int code = 0;
    std::string localisedDescription;
    std::string failureReason;
    std::string message;
};

// Receives the store's results; every notification does nothing unless overridden.
class CStoreInterfaceDelegate
{
public:
    virtual ~CStoreInterfaceDelegate() = default;
    virtual void OnRequestStarted() {}
    virtual void OnTransactionCancelled(const std::string & /*text*/) {}
    virtual void OnTransactionFailed(const SStoreError & /*error*/) {}
    // The generic product id.
    virtual void OnProductPurchased(const std::string & /*productId*/) {}
    virtual void OnRequestEnded() {}
    virtual void OnProductsReceived() {}
    virtual void OnRestoreFailed(const std::string & /*text*/) {}
    virtual void OnRestoreCompleted() {}
};

// Least form of the store: it keeps its delegates and whether it was started, and talks to no platform store
// (the desktop has none), so nothing is ever reported to the delegates.
class CStoreInterface
{
public:
    explicit CStoreInterface(CApp *app) : m_app(app) {}
    virtual ~CStoreInterface() = default;

    // Not owned; held once at most.
    void AddDelegate(CStoreInterfaceDelegate *delegate)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (delegate != nullptr && std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
            m_delegates.push_back(delegate);
    }
    void RemoveDelegate(CStoreInterfaceDelegate *delegate)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
    }
    bool HasDelegate(const CStoreInterfaceDelegate *delegate)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
    }

    // Keeps the key (never logged) and starts the platform store, which the desktop does not have.
    virtual void Start(const std::string &key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_key = key;
        m_started = true;
    }
    bool IsStarted()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_started;
    }

protected:
    CApp *GetApp() const { return m_app; }

private:
    CApp *m_app;
    std::mutex m_mutex;
    std::vector<CStoreInterfaceDelegate *> m_delegates;
    std::string m_key;
    bool m_started = false;
};
