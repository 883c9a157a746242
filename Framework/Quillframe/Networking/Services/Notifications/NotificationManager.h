#pragma once

#include "Networking/Services/Notifications/NotificationPlatformModule.h"
#include "Networking/Services/Notifications/RemoteNotification.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QXModulePush;
struct QXError;
struct QXResponseUtilitySsUpdate;

// The engine's one point for notifications. It owns the platform's notification module, registers the
// device's push token with the player's push properties through the push module, keeps the push
// notifications received while the game runs for the game to look up, and schedules local notifications at
// least a minimum gap apart, optionally moved into a daily window of local time. Main thread only.
class CNotificationManager
{
public:
    static constexpr int64_t kDefaultMinimumGap = 14400; // seconds
    // Seconds since 1970.
    using tClock = std::function<int64_t()>;
    using tUserIDSource = std::function<std::string()>;

    // The program's manager, made on first use. Tests make their own.
    static CNotificationManager *Instance();

    CNotificationManager();
    ~CNotificationManager();
    CNotificationManager(const CNotificationManager &) = delete;
    CNotificationManager &operator=(const CNotificationManager &) = delete;

    // Initialises the platform module once; false when there is none or it was initialised already.
    bool InitialisePlatform();

    // Stores the properties with "hourOffset" and "versionNumber" and asks the platform to register for
    // remote notifications; the token comes back to RegisterPushToken.
    void RequestRemoteNotifications(int64_t versionNumber, std::map<std::string, int64_t> properties);
    // The platform's device token (lower-case hex): sent with the push properties and the signed-in user's id
    // unless that user is registered already. The token is never logged.
    void RegisterPushToken(const std::string &token);
    // A push notification received while running: stamped now, and no local notification within the gap.
    void OnNotificationReceived(SRemoteNotification notification);

    // False when there is no initialised platform module, when the time is before the earliest time or
    // within the gap of another scheduled notification (also after a move into the window), or when the
    // platform refuses it.
    bool ScheduleLocalNotification(SLocalNotification notification);
    // Forgets the scheduled notifications, keeping the gap after the last one that has fired, and cancels
    // them on the platform (which clears the badge).
    void CancelLocalNotifications();
    // Local notifications only between the two local times of day (a window may pass midnight), at least
    // gap seconds apart.
    void SetNotificationWindow(const std::tm &start, const std::tm &end, int64_t gap);

    // The first received notification whose payload "ID" is id; with remove it is consumed.
    bool HasReceivedNotification(const std::string &id, bool remove);
    // The key's value in the first received notification that has it ("" when none); with remove that
    // notification is consumed.
    std::string GetReceivedPayloadValue(const std::string &key, bool remove);
    // Removes every received notification that take() accepts and returns them, oldest first.
    std::vector<SRemoteNotification> TakeReceived(const std::function<bool(const SRemoteNotification &)> &take);
    bool IsRegisteredForRemoteNotifications() const;

    // Whether the signed-in user's token was accepted; a user signed in later registers again.
    bool IsPushRegistered() const;
    // The settings screen's word for the signed-in user.
    void SetPushRegistered(bool registered);

    const std::map<std::string, int64_t> &GetPushProperties() const { return m_pushProperties; }
    const std::vector<SRemoteNotification> &GetReceived() const { return m_received; }
    const std::vector<SLocalNotification> &GetScheduled() const { return m_scheduled; }
    int64_t GetEarliestTime() const { return m_earliestTime; }
    int64_t GetMinimumGap() const { return m_minimumGap; }
    CNotificationPlatformModule *GetPlatformModule() const { return m_platform.get(); }

    // The negated offset of the local time zone from UTC in whole hours at the time (UTC+1 gives -1), daylight
    // saving left out; a half hour goes to the lower hour.
    static int64_t ComputeHourOffset(int64_t now);

    // Seams; empty or null restores the default: the wall clock, the web-API session's user id, the push
    // module of the web-API manager's holder.
    void SetClock(tClock clock);
    void SetUserIDSource(tUserIDSource source);
    void SetPushModule(QXModulePush *module) { m_pushModule = module; }

private:
    int64_t Now() const;
    std::string CurrentUserID() const;
    // Not before the earliest time, and not within the gap of a scheduled notification.
    bool FitsGap(int64_t time) const;
    // Moves a time outside the window into it, keeping its seconds; true when it moved.
    bool MoveIntoWindow(int64_t &time) const;
    void OnPushRegistered(const std::string &userID, const QXError *error, const QXResponseUtilitySsUpdate &response);

    std::unique_ptr<CNotificationPlatformModule> m_platform;
    std::vector<SRemoteNotification> m_received;
    std::vector<SLocalNotification> m_scheduled;
    bool m_windowEnabled = false;
    std::tm m_windowStart {};
    std::tm m_windowEnd {};
    int64_t m_earliestTime = 0;
    int64_t m_minimumGap = kDefaultMinimumGap;
    std::map<std::string, int64_t> m_pushProperties;
    // Registration holds for one user: m_pushRegistered is read only while m_registeredUser is signed in.
    bool m_pushRegistered = false;
    std::string m_registeredUser;
    tClock m_clock;
    tUserIDSource m_userIDSource;
    QXModulePush *m_pushModule = nullptr;
    // Answers of the push module arriving after this manager is gone find it null.
    std::shared_ptr<CNotificationManager *> m_life;
};
