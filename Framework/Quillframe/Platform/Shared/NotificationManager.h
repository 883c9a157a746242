#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A reminder the platform shows at a time while the program is not running.
struct SLocalNotification
{
    std::string title;
    std::string body;
    std::int64_t fireTime = 0; // seconds since 1970
    std::string sound;
    std::int32_t badge = 0;
    std::int32_t kind = 0;
    std::map<std::string, std::string> userInfo;
};

// Least form of the local notifications: the desktop has no notification module, so every notification is
// refused; each request and each clearing is recorded for tests to read. Main thread only.
class CNotificationManager
{
public:
    // Created on first use.
    static CNotificationManager *Instance();

    // False: no platform module takes notifications.
    bool ScheduleLocalNotification(const SLocalNotification &notification);
    void ClearLocalNotifications();

    const std::vector<SLocalNotification> &GetRequests() const { return m_requests; }
    std::int32_t GetClearCount() const { return m_clearCount; }
    void ForgetRequests();

private:
    std::vector<SLocalNotification> m_requests;
    std::int32_t m_clearCount = 0;
};
