#pragma once

#include "Platform/Shared/AdListener.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class CApp;
class CEventManager;

// Least form of the ad manager: no ad system is linked on the desktop, so it shows nothing and reports no
// privacy status; it keeps the keys content loading gives it (never logged).
class C_AdManager
{
public:
    C_AdManager(CApp *app, CEventManager *eventManager) : m_app(app), m_eventManager(eventManager) {}
    // Listeners still registered are let go, so none later leaves a list that is gone.
    virtual ~C_AdManager()
    {
        const IAdListener::tListenerList listeners = m_listeners;
        for (IAdListener *listener : listeners)
            listener->Register(nullptr);
    }
    C_AdManager(const C_AdManager &) = delete;
    C_AdManager &operator=(const C_AdManager &) = delete;

    // What the desktop's consent and tracking answers are: no consent dialog and no tracking request, unless a
    // test scripts them.
    struct SPrivacyScript
    {
        bool consentInterface = false;
        bool consentShown = false;     // ShowConsentUI reports the dialog as shown
        bool consentCollected = false; // consent was collected in this run
        bool trackingNeeded = false;   // the tracking permission is still undetermined
    };

    // Every ad system logs its privacy status; there are none, so the calls are only counted.
    void LogPrivacyStatus() { ++m_privacyStatusLogs; }
    int GetPrivacyStatusLogCount() const { return m_privacyStatusLogs; }
    bool HasConsentInterface() const { return m_privacy.consentInterface; }
    // Shows the consent dialog when needed (or always); whether it is shown. Its end is announced by the game.
    bool ShowConsentUI(bool alwaysShow)
    {
        static_cast<void>(alwaysShow);
        return m_privacy.consentInterface && m_privacy.consentShown;
    }
    bool WasConsentCollectedThisRun() const { return m_privacy.consentCollected; }
    bool ShouldRequestTrackingAuthorization() const { return m_privacy.trackingNeeded; }
    // Asks the system for tracking permission; the answer is queued by the platform (there is none here).
    void RequestTrackingAuthorization() { ++m_trackingRequests; }
    int GetTrackingRequestCount() const { return m_trackingRequests; }
    void SetPrivacyScript(const SPrivacyScript &script) { m_privacy = script; }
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

    // The video-advert service lives on phones only: the desktop has no advert ready of any type ("interstitial",
    // "rewarded") unless a test scripts one, with the amount its reward pays. Showing one uses it up.
    bool IsAdvertReady(const std::string &adType) const { return m_readyAdverts.count(adType) != 0; }
    std::int32_t GetAdvertRewardAmount(const std::string &adType) const
    {
        const auto found = m_readyAdverts.find(adType);
        return found != m_readyAdverts.end() ? found->second : 0;
    }
    void SetAdvertReady(const std::string &adType, std::int32_t rewardAmount) { m_readyAdverts[adType] = rewardAmount; }
    void UseAdvert(const std::string &adType) { m_readyAdverts.erase(adType); }
    // The name of the provider that serves the rewarded adverts, for analytics; empty while none is linked.
    const std::string &GetProviderName() const { return m_providerName; }
    void SetProviderName(std::string name) { m_providerName = std::move(name); }
    // Told when an advert starts and ends.
    IAdListener::tListenerList *GetListeners() { return &m_listeners; }
    void NotifyAdStarted()
    {
        const IAdListener::tListenerList listeners = m_listeners;
        for (IAdListener *listener : listeners)
            listener->AdStarted();
    }
    void NotifyAdFinished(bool failed)
    {
        const IAdListener::tListenerList listeners = m_listeners;
        for (IAdListener *listener : listeners)
            listener->AdFinished(failed);
    }

    bool HasAppKey() const { return !m_appKey.empty(); }
    bool IsConsentInitialised() const { return m_consentInitialised; }

private:
    [[maybe_unused]] CApp *m_app;
    [[maybe_unused]] CEventManager *m_eventManager;
    std::string m_appKey;
    [[maybe_unused]] std::string m_consentKey;
    bool m_consentInitialised = false;
    float m_steppedSeconds = 0.0f;
    SPrivacyScript m_privacy;
    int m_privacyStatusLogs = 0;
    int m_trackingRequests = 0;
    std::map<std::string, std::int32_t> m_readyAdverts;
    std::string m_providerName;
    IAdListener::tListenerList m_listeners;
};
