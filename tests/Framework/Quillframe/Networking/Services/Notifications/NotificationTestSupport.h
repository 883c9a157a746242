#pragma once

#include "Networking/Services/Notifications/NotificationManager.h"
#include "Support/TimeZone.h"

#include <cstdint>
#include <ctime>
#include <string>

using CNotificationTimeZone = CTestTimeZone;

// Seconds since 1970 of a local time on 2026-06-day (summer time where the zone has it).
inline int64_t NotificationLocalTime(int day, int hour, int minute, int second = 0)
{
    std::tm calendar {};
    calendar.tm_year = 2026 - 1900;
    calendar.tm_mon = 5;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = second;
    calendar.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&calendar));
}

inline std::tm NotificationTimeOfDay(int hour, int minute)
{
    std::tm calendar {};
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    return calendar;
}

// A manager of its own with an initialised stand-in platform and a clock the test sets.
struct SNotificationFixture
{
    SNotificationFixture()
    {
        manager.InitialisePlatform();
        manager.SetClock([this] { return now; });
        manager.SetUserIDSource([this] { return user; });
    }

    CNotificationPlatformModule &Platform() { return *manager.GetPlatformModule(); }

    static SRemoteNotification At(int64_t time, const std::string &id = "note")
    {
        SRemoteNotification notification;
        notification.title = "Title";
        notification.body = "Body";
        notification.time = time;
        notification.payload["ID"] = id;
        return notification;
    }

    int64_t now = 0;
    std::string user = "user-a";
    CNotificationManager manager;
};
