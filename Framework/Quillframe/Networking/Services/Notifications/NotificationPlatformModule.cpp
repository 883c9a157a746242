/*
 * Keeps notification requests in memory as lists and counters, and answers them from the scripted
 * token and permission.
 */
#include "Networking/Services/Notifications/NotificationPlatformModule.h"

bool CNotificationPlatformModule::Initialise()
{
    m_initialised = true;
    return true;
}

bool CNotificationPlatformModule::ScheduleLocalNotification(const SLocalNotification &notification)
{
    // A refusal leaves the lists and the badge untouched.
    if (!m_allowed)
        return false;
    m_scheduled.push_back(notification);
    m_alerts.push_back(notification.title + " - " + notification.body);
    m_badge = notification.badgeNumber;
    return true;
}

void CNotificationPlatformModule::CancelAllLocalNotifications()
{
    ++m_cancelCount;
    m_cancelled.insert(m_cancelled.end(), m_scheduled.begin(), m_scheduled.end());
    m_scheduled.clear();
    m_badge = 0;
}

void CNotificationPlatformModule::RequestPermission()
{
    ++m_permissionRequests;
}

void CNotificationPlatformModule::RegisterForRemoteNotifications()
{
    ++m_registrationCount;
    if (m_scriptedToken.empty())
        return;
    // Set before the report, so that its receiver already finds the module registered.
    m_registeredForRemote = true;
    if (m_tokenReport)
        m_tokenReport(m_scriptedToken);
}

// The remote registration and the token report stay too, and the manager's own list of scheduled
// notifications is not touched.
void CNotificationPlatformModule::ForgetRecords()
{
    m_scheduled.clear();
    m_cancelled.clear();
    m_alerts.clear();
    m_cancelCount = 0;
    m_registrationCount = 0;
    m_permissionRequests = 0;
    m_badge = 0;
}
