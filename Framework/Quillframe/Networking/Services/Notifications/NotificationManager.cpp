/*
 * Ties the device's push token to the signed-in user and decides when local notifications may
 * fire. A token travels from the platform module through RegisterPushToken to the push module,
 * whose answer comes back to OnPushRegistered. A local notification passes the gap check and the
 * daily window before the platform sees it, and m_scheduled keeps those it accepted. Receiving,
 * cancelling and setting the window share m_earliestTime, before which no new one is scheduled.
 * InitialisePlatform has to succeed first: push requests and scheduling are turned away until
 * then.
 */
#include "Networking/Services/Notifications/NotificationManager.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Networking/QXAPI/Modules/QXModuleAccess.h"
#include "Networking/QXAPI/Modules/QXModulePush.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The analytics group "global" and the back ends of the received-push event.
constexpr int kPushReceivedGroup = 0;
constexpr unsigned kPushReceivedFlags = 2;
constexpr double kSecondsPerHour = 3600.0;

std::tm LocalCalendar(int64_t time)
{
    const std::time_t at = static_cast<std::time_t>(time);
    std::tm calendar {};
    localtime_r(&at, &calendar);
    return calendar;
}

// The window record on the given local date, as a time.
int64_t WindowTimeOn(std::tm window, const std::tm &date)
{
    window.tm_mday = date.tm_mday;
    window.tm_mon = date.tm_mon;
    window.tm_year = date.tm_year;
    // With -1 mktime works out daylight saving for this date; the flag stored with the window may
    // belong to another season.
    window.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&window));
}
} // namespace

CNotificationManager *CNotificationManager::Instance()
{
    static CNotificationManager manager;
    return &manager;
}

CNotificationManager::CNotificationManager()
    : m_platform(std::make_unique<CNotificationPlatformModule>()), m_life(std::make_shared<CNotificationManager *>(this))
{
    m_platform->SetTokenReport([this](const std::string &token) { RegisterPushToken(token); });
}

// An answer of the push module that still holds m_life reads null here instead of a pointer to a
// destroyed manager.
CNotificationManager::~CNotificationManager()
{
    *m_life = nullptr;
}

bool CNotificationManager::InitialisePlatform()
{
    if (m_platform == nullptr || m_platform->IsInitialised())
        return false;
    return m_platform->Initialise();
}

void CNotificationManager::RequestRemoteNotifications(int64_t versionNumber, std::map<std::string, int64_t> properties)
{
    if (m_platform == nullptr || !m_platform->IsInitialised())
    {
        if (m_platform == nullptr)
            QX_PRINT("CNotificationManager::RequestRemoteNotifications - PlatformModule is Invalid");
        else
            QX_PRINT("CNotificationManager::RequestRemoteNotifications - PlatformModule is Valid but Uninitialised");
        QX_PRINT("CNotificationManager::RequestRemoteNotifications Returning");
        return;
    }
    // The properties must be complete before the platform is asked: it may report the token within
    // the call below, and RegisterPushToken sends them at once. The two keys set here replace the
    // caller's values of the same name.
    m_pushProperties = std::move(properties);
    m_pushProperties["hourOffset"] = ComputeHourOffset(Now());
    m_pushProperties["versionNumber"] = versionNumber;
    m_platform->RegisterForRemoteNotifications();
}

int64_t CNotificationManager::ComputeHourOffset(int64_t now)
{
    const std::time_t at = static_cast<std::time_t>(now);
    std::tm utc {};
    gmtime_r(&at, &utc);
    utc.tm_isdst = 0;
    // The UTC fields are read back as local standard time, so the difference is the negated zone
    // offset. UTC-3:30 gives 3.5, whose half is not above 0.5, hence 3; UTC+5:30 gives -5.5, and
    // negative values always take the floor, hence -6.
    const double hours = static_cast<double>(static_cast<int64_t>(std::mktime(&utc)) - now) / kSecondsPerHour;
    const double whole = hours > 0.0 ? std::floor(hours) : 0.0;
    return static_cast<int64_t>(hours - whole > 0.5 ? std::ceil(hours) : std::floor(hours));
}

void CNotificationManager::RegisterPushToken(const std::string &token)
{
    if (IsPushRegistered())
        return;
    QXModulePush *module = m_pushModule != nullptr ? m_pushModule : GetModule<QXModulePush>();
    if (module == nullptr)
    {
        QX_PRINT("No push module: the push token is not registered");
        return;
    }
    QXMessagePushRegister request;
    request.accessToken = token;
    request.cohort = m_pushProperties;
    request.identifier = CurrentUserID();
    std::weak_ptr<CNotificationManager *> life = m_life;
    // The answer may arrive after another user has signed in, so it carries the id the request was
    // made for. The weak pointer lets it arrive after the manager is gone.
    module->Register(request,
                     [life, userID = request.identifier](const QXError *error, QXResponsePushRegister response)
                     {
                         const std::shared_ptr<CNotificationManager *> manager = life.lock();
                         if (manager != nullptr && *manager != nullptr)
                             (*manager)->OnPushRegistered(userID, error, response);
                     });
}

// A success replaces whichever user was registered before. A failure clears the flag only for the
// registered user: when B's request fails, A's registration still stands.
void CNotificationManager::OnPushRegistered(const std::string &userID, const QXError *error,
                                            const QXResponseUtilitySsUpdate &response)
{
    const bool success = error == nullptr && response.success;
    if (!success)
        QX_PRINT("The push token was not registered (%s)", error != nullptr ? error->reason.c_str() : "refused");
    if (success)
    {
        m_pushRegistered = true;
        m_registeredUser = userID;
    }
    else if (userID == m_registeredUser)
    {
        m_pushRegistered = false;
    }
}

bool CNotificationManager::IsPushRegistered() const
{
    // The flag is tested first, so the user id is not asked for until some registration holds.
    return m_pushRegistered && m_registeredUser == CurrentUserID();
}

// Overwrites the registered user even when passing false, so an earlier user's registration is
// forgotten as well.
void CNotificationManager::SetPushRegistered(bool registered)
{
    m_pushRegistered = registered;
    m_registeredUser = CurrentUserID();
}

void CNotificationManager::OnNotificationReceived(SRemoteNotification notification)
{
    const int64_t now = Now();
    notification.time = now;
    // Only ever moves later, so a short gap cannot undo a longer wait already in force.
    m_earliestTime = std::max(m_earliestTime, now + m_minimumGap);
    QFAnalytics::Instance()->LogEvent(
        AnalyticsEventBuilder("pushNoteReceived")
            .AddAnalyticsString("type", std::to_string(static_cast<uint32_t>(notification.type)))
            .AddAnalyticsString("title", notification.title)
            .AddAnalyticsString("body", notification.body)
            .AddAnalyticsInt("launched", notification.launched ? 1 : 0),
        true, kPushReceivedGroup, kPushReceivedFlags);
    m_received.push_back(std::move(notification));
}

bool CNotificationManager::FitsGap(int64_t time) const
{
    if (time < m_earliestTime)
        return false;
    for (const SLocalNotification &scheduled : m_scheduled)
    {
        // Exactly one gap apart is allowed: with a gap of 14400 and one scheduled at 100000,
        // 114399 is refused and 114400 fits.
        if ((scheduled.time < time && time < scheduled.time + m_minimumGap) ||
            (time < scheduled.time && scheduled.time < time + m_minimumGap))
            return false;
    }
    return true;
}

// Works on the local date of the given time. With a window of 09:00 to 21:00, 07:10 moves to 09:00
// the same day and 22:15 to 09:00 the next. With 20:00 to 08:00 only the daytime lies outside, so
// 12:00 moves to 20:00 the same day. Equal start and end move nothing.
bool CNotificationManager::MoveIntoWindow(int64_t &time) const
{
    const std::tm local = LocalCalendar(time);
    const int64_t start = WindowTimeOn(m_windowStart, local);
    const int64_t end = WindowTimeOn(m_windowEnd, local);
    int days = -1;
    if (start < end)
    {
        if (time < start)
            days = 0;
        else if (time > end)
            days = 1;
    }
    else if (end < time && time < start)
    {
        days = 0;
    }
    if (days < 0)
        return false;
    std::tm moved = local;
    moved.tm_hour = m_windowStart.tm_hour;
    moved.tm_min = m_windowStart.tm_min;
    // May run past the month's end; mktime carries it into the next month.
    moved.tm_mday += days;
    moved.tm_isdst = -1;
    time = static_cast<int64_t>(std::mktime(&moved));
    return true;
}

bool CNotificationManager::ScheduleLocalNotification(SLocalNotification notification)
{
    if (m_platform == nullptr || !m_platform->IsInitialised())
        return false;
    if (!FitsGap(notification.time))
        return false;
    // Tested again only after a move, since the new time may lie close to another notification
    // that the requested time was clear of. The record then keeps the moved time, not the
    // requested one.
    if (m_windowEnabled && MoveIntoWindow(notification.time) && !FitsGap(notification.time))
    {
        QX_PRINT("A local notification moved into the window falls within the gap of another; not scheduled");
        return false;
    }
    if (!m_platform->ScheduleLocalNotification(notification))
        return false;
    m_scheduled.push_back(std::move(notification));
    return true;
}

void CNotificationManager::CancelLocalNotifications()
{
    if (m_platform == nullptr)
        return;
    if (!m_scheduled.empty())
    {
        const int64_t now = Now();
        // Recovers the time the present limit counts from, then takes the latest scheduled time
        // already past. With a limit of 0, a gap of 14400, notifications at 1000 and 50000 and now
        // 20000, the last fired is 1000 and the new limit 15400. If none has fired the limit stays
        // as it was.
        int64_t lastFired = m_earliestTime - m_minimumGap;
        for (const SLocalNotification &scheduled : m_scheduled)
        {
            if (scheduled.time < now && scheduled.time > lastFired)
                lastFired = scheduled.time;
        }
        m_earliestTime = lastFired + m_minimumGap;
        m_scheduled.clear();
    }
    m_platform->CancelAllLocalNotifications();
}

void CNotificationManager::SetNotificationWindow(const std::tm &start, const std::tm &end, int64_t gap)
{
    m_windowEnabled = true;
    m_windowStart = start;
    m_windowEnd = end;
    m_minimumGap = gap;
    // Notifications that launched the application may have arrived before the gap was set, so they
    // are measured again with the new one. Those already scheduled are not moved.
    for (const SRemoteNotification &received : m_received)
    {
        if (received.launched)
            m_earliestTime = std::max(m_earliestTime, received.time + gap);
    }
}

bool CNotificationManager::HasReceivedNotification(const std::string &id, bool remove)
{
    const auto found = std::find_if(m_received.begin(), m_received.end(),
                                    [&](const SRemoteNotification &received)
                                    {
                                        // A payload without "ID" never matches, not even an empty
                                        // id.
                                        const auto member = received.payload.find("ID");
                                        return member != received.payload.end() && member->second == id;
                                    });
    if (found == m_received.end())
        return false;
    if (remove)
        m_received.erase(found);
    return true;
}

std::string CNotificationManager::GetReceivedPayloadValue(const std::string &key, bool remove)
{
    const auto found = std::find_if(m_received.begin(), m_received.end(), [&](const SRemoteNotification &received)
                                    { return received.payload.count(key) != 0; });
    if (found == m_received.end())
        return std::string();
    // Copied before the erase, which destroys the payload it comes from.
    std::string value = found->payload.at(key);
    if (remove)
        m_received.erase(found);
    return value;
}

// Each record is moved into one of two lists, which keeps the order of arrival in both. Until the
// end m_received holds moved-from records, so take() must not call back into methods that use it.
std::vector<SRemoteNotification> CNotificationManager::TakeReceived(
    const std::function<bool(const SRemoteNotification &)> &take)
{
    std::vector<SRemoteNotification> taken;
    std::vector<SRemoteNotification> kept;
    for (SRemoteNotification &received : m_received)
        (take(received) ? taken : kept).push_back(std::move(received));
    m_received = std::move(kept);
    return taken;
}

// The platform's own state; whether the push module accepted the token is IsPushRegistered's
// answer.
bool CNotificationManager::IsRegisteredForRemoteNotifications() const
{
    return m_platform != nullptr && m_platform->IsRegisteredForRemoteNotifications();
}

void CNotificationManager::SetClock(tClock clock)
{
    m_clock = std::move(clock);
}

void CNotificationManager::SetUserIDSource(tUserIDSource source)
{
    m_userIDSource = std::move(source);
}

int64_t CNotificationManager::Now() const
{
    return m_clock ? m_clock() : static_cast<int64_t>(std::time(nullptr));
}

std::string CNotificationManager::CurrentUserID() const
{
    if (m_userIDSource)
        return m_userIDSource();
    return QXManager::Instance()->GetSession()->GetUserID().qxapiID;
}
