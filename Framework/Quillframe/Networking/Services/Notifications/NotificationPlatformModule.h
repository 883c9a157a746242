#pragma once

#include "Networking/Services/Notifications/RemoteNotification.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The platform's notification service. The desktop has none: this stand-in records what it is asked
// (registrations, scheduled and cancelled notifications, the badge) and, when asked to register for remote
// notifications, reports the token a test scripts. It shows nothing. Main thread only.
class CNotificationPlatformModule
{
public:
    // How the platform reports the device token (lower-case hex text).
    using tTokenReport = std::function<void(const std::string &token)>;

    CNotificationPlatformModule() = default;
    virtual ~CNotificationPlatformModule() = default;
    CNotificationPlatformModule(const CNotificationPlatformModule &) = delete;
    CNotificationPlatformModule &operator=(const CNotificationPlatformModule &) = delete;

    // Marks the module initialised.
    virtual bool Initialise();
    bool IsInitialised() const { return m_initialised; }
    // Shows the notification at its time with the alert "title - body"; false, scheduling nothing, when the
    // user has not allowed notifications.
    virtual bool ScheduleLocalNotification(const SLocalNotification &notification);
    // Cancels every local notification and clears the application badge.
    virtual void CancelAllLocalNotifications();
    // Asks the user for alert, badge and sound permission.
    virtual void RequestPermission();
    // Registers for remote notifications; the token arrives through the report set below.
    virtual void RegisterForRemoteNotifications();
    virtual bool IsRegisteredForRemoteNotifications() const { return m_registeredForRemote; }
    virtual bool AreNotificationsAllowed() const { return m_allowed; }

    // Set by the notification manager.
    void SetTokenReport(tTokenReport report) { m_tokenReport = std::move(report); }
    void SetBadgeNumber(int64_t badge) { m_badge = badge; }

    // What the stand-in was asked, and what it answers.
    void ScriptToken(const std::string &token) { m_scriptedToken = token; }
    void ScriptAllowed(bool allowed) { m_allowed = allowed; }
    const std::vector<SLocalNotification> &GetScheduled() const { return m_scheduled; }
    // Scheduled and later cancelled, oldest first.
    const std::vector<SLocalNotification> &GetCancelled() const { return m_cancelled; }
    const std::vector<std::string> &GetAlerts() const { return m_alerts; }
    int32_t GetCancelCount() const { return m_cancelCount; }
    int32_t GetRegistrationCount() const { return m_registrationCount; }
    int32_t GetPermissionRequestCount() const { return m_permissionRequests; }
    int64_t GetBadgeNumber() const { return m_badge; }
    // Forgets what was asked; the script and the initialised flag stay.
    void ForgetRecords();

private:
    bool m_initialised = false;
    bool m_allowed = true;
    bool m_registeredForRemote = false;
    std::string m_scriptedToken;
    tTokenReport m_tokenReport;
    std::vector<SLocalNotification> m_scheduled;
    std::vector<SLocalNotification> m_cancelled;
    std::vector<std::string> m_alerts;
    int32_t m_cancelCount = 0;
    int32_t m_registrationCount = 0;
    int32_t m_permissionRequests = 0;
    int64_t m_badge = 0;
};
