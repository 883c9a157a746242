#pragma once

#include <string>

class CApp;
class CEventManager;

// Least form of the ad manager: no ad system is linked on the desktop, so it shows nothing and reports no
// privacy status; it keeps the keys content loading gives it (never logged).
class C_AdManager
{
public:
    C_AdManager(CApp *app, CEventManager *eventManager) : m_app(app), m_eventManager(eventManager) {}
    virtual ~C_AdManager() = default;

    // Every ad system logs its privacy status; there are none.
    void LogPrivacyStatus() {}
    // Every ad provider hears of the life cycle; there are none.
    void OnEnterBackground() {}
    void OnBecomeActive() {}
    void SetAppKey(const std::string &key) { m_appKey = key; }
    void InitConsentManagement(const std::string &key, bool enabled)
    {
        m_consentKey = key;
        m_consentInitialised = enabled;
    }

    // Steps the ad providers' timers by the seconds since the last call (about once a second); there are no
    // providers, so it only sums the time.
    void Update(float elapsedSeconds) { m_steppedSeconds += elapsedSeconds; }
    float GetSteppedSeconds() const { return m_steppedSeconds; }

    bool HasAppKey() const { return !m_appKey.empty(); }
    bool IsConsentInitialised() const { return m_consentInitialised; }

private:
    [[maybe_unused]] CApp *m_app;
    [[maybe_unused]] CEventManager *m_eventManager;
    std::string m_appKey;
    [[maybe_unused]] std::string m_consentKey;
    bool m_consentInitialised = false;
    float m_steppedSeconds = 0.0f;
};
