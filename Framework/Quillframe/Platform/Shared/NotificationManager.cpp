/*
 * Keeps every scheduling request and a count of clearings in one process-wide object; clearing
 * only raises the count, so requests stay readable until ForgetRequests.
 */
#include "Platform/Shared/NotificationManager.h"

CNotificationManager *CNotificationManager::Instance()
{
    static CNotificationManager manager;
    return &manager;
}

bool CNotificationManager::ScheduleLocalNotification(const SLocalNotification &notification)
{
    m_requests.push_back(notification);
    return false;
}

void CNotificationManager::ClearLocalNotifications()
{
    ++m_clearCount;
}

void CNotificationManager::ForgetRequests()
{
    m_requests.clear();
    m_clearCount = 0;
}
