// The game's reactions to the application's life cycle, reminders and opened links.
#include "Game/App/ZorbsXR9Game.h"

#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/App/WatchLink.h"
#include "Game/Match/Events/GameEvents.h"
#include "Graphics/Management/TextureManager.h"
#include "IO/File/BaseFileIO.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/AdManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Networking/Services/Notifications/NotificationManager.h"
#include "Utilities/Strings/StringHelper.h"

#include <ctime>

namespace ZorbsXR9GameLifeCycle
{
// Both delays count from the moment the game goes to the background: 48 * 3600 = 172800 here and
// 168 * 3600 = 604800 below.
constexpr std::int64_t kReminder48Seconds = 172800;
constexpr std::int64_t kReminder168Seconds = 604800;
constexpr const char *kReminderSound = "GKInvite.wav";
constexpr const char *kExtraSpriteList = "ExtraAssets/Textures/ExtraSpriteInfo.xml";
// fireTime is an absolute time in epoch seconds, not a delay, so callers add their delay to the
// current time first.
SLocalNotification Reminder(const char *title, const char *body, std::int64_t fireTime, const char *id,
                            std::int32_t kind)
{
    SLocalNotification notification;
    notification.title = title;
    notification.body = body;
    notification.time = fireTime;
    notification.soundName = kReminderSound;
    notification.badgeNumber = 1;
    notification.type = kind;
    notification.payload["ID"] = id;
    return notification;
}

} // namespace ZorbsXR9GameLifeCycle

// Rebuilds the whole set of local reminders on each move to the background, so their times follow
// the profile's state at that moment.
void CZorbsXR9Game::OnEnterBackground()
{
    CApp::OnEnterBackground();
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pAdManager != nullptr)
        m_pSystemPointers->m_pAdManager->OnEnterBackground();
    CNotificationManager *notifications = CNotificationManager::Instance();
    // Cancelling comes before the early return below: repeated trips to the background don't pile
    // up reminders, and a player whose setting isn't 1 is left with none.
    notifications->CancelLocalNotifications();
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || profile->m_items.PushNoteSettingInt != 1)
        return;
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    // At full energy there is nothing to announce. The test also keeps the unsigned difference
    // below from wrapping to a huge count.
    if (profile->GetEnergy() < profile->GetMaxEnergy())
    {
        const std::uint64_t missing = profile->GetMaxEnergy() - profile->GetEnergy();
        // The base time is when the current unit began to recharge, and the rate is seconds per
        // unit. With base 1000, rate 300 and 4 units missing, energy is full at 2200.
        // RechargeEnergy moves the base along with each credit, so after 2 units (base 1600, 2
        // missing) the result is still 2200.
        const std::int64_t fireTime = static_cast<std::int64_t>(profile->GetEnergyRechargeBaseTime() +
                                                                profile->GetEnergyRechargeRate() * missing);
        notifications->ScheduleLocalNotification(ZorbsXR9GameLifeCycle::Reminder(
            "Energy fully charged", "Time to shred some Zorbs!", fireTime, "EnergyCharged", 1));
    }
    notifications->ScheduleLocalNotification(
        ZorbsXR9GameLifeCycle::Reminder("Darts sharpened", "Raziris assembled - Ready to Battle!",
                                        now + ZorbsXR9GameLifeCycle::kReminder48Seconds, "Reminder48", 2));
    notifications->ScheduleLocalNotification(
        ZorbsXR9GameLifeCycle::Reminder("The Raziris grow restless", "Lead them to glorious Vorn victory!",
                                        now + ZorbsXR9GameLifeCycle::kReminder168Seconds, "Reminder168", 2));
}

void CZorbsXR9Game::OnLowMemory() { QFAnalytics::Instance()->OnMemoryWarning(); }

void CZorbsXR9Game::OnScreenSizeChanged()
{
    // The base class handles the new size first, so listeners to the event run after it.
    CApp::OnScreenSizeChanged();
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new ScreenResizedEvent());
}

void CZorbsXR9Game::OnBecomeActive()
{
    // Server time is synced again on return only if the web API has been started.
    if (m_bWebAPIStarted)
        QXManager::Instance()->SyncServerTime(true);
    CApp::OnBecomeActive();
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pAdManager != nullptr)
        m_pSystemPointers->m_pAdManager->OnBecomeActive();
    // A negative timer means the checks were stopped because another session holds the account.
    // Resuming must not restart them, so the profile and timer are then left alone.
    if (m_fOnlineTimer >= 0.0f)
    {
        // Another device may have taken the account meanwhile: the presence check confirms it again next frame.
        if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr)
            m_pSystemPointers->m_pProfile->MarkInvalid("ApplicationDidBecomeActive() m_fOnlineTimer >= 0");
        m_fOnlineTimer = 0.0f;
    }
    // The player is back, so pending reminders are dropped; the next OnEnterBackground schedules
    // them afresh.
    CNotificationManager::Instance()->CancelLocalNotifications();
}

void CZorbsXR9Game::SetConnectivity(int connectivity)
{
    CApp::SetConnectivity(connectivity);
    // Losing the connection (0) changes nothing here, and a negative timer keeps the presence
    // checks stopped.
    if (connectivity == 0 || m_fOnlineTimer < 0.0f)
        return;
    // The profile stays in doubt until a successful online mark reaches ConfirmPresence in
    // OnMarkOnlineCompleted.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pProfile != nullptr)
        m_pSystemPointers->m_pProfile->MarkInvalid("ConnectivityChanged()");
    m_fOnlineTimer = 0.0f;
}

void CZorbsXR9Game::OnRemoteNotificationsRegistered(const std::string & /*token*/)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Only 0 is raised to 1, the value OnEnterBackground requires before scheduling. Any other
    // setting is kept, so registering again doesn't override it.
    if (profile != nullptr && profile->m_items.PushNoteSettingInt == 0)
    {
        profile->m_items.PushNoteSettingInt = 1;
        profile->MarkDirty();
    }
}

// Returns true only when the link yields a match; an empty parse result means it is not a watch
// link for the accepted hosts.
bool CZorbsXR9Game::HandleDeepLink(const std::string &url)
{
    const std::string match = ParseWatchLink(url, m_deepLinkHosts);
    if (match.empty())
        return false;
    PostWatchMatchEvent(match, "DeepLink");
    return true;
}

void CZorbsXR9Game::PostWatchMatchEvent(const std::string &match, const std::string &source)
{
    // The match is upper-cased here, so "ab12" and "AB12" lead to the same event whatever the
    // source.
    if (m_pEventManager != nullptr)
        m_pEventManager->QueueEvent(new CWatchMatchEvent(StringHelper::ToUpper(match), source));
}

void CZorbsXR9Game::SetupSprites()
{
    // Set before the base call so that its sprite setup already runs with asset bundles off.
    SetUseAssetBundles(false);
    CApp::SetupSprites();
    // The extra sprite list is optional: without the file, only the base class's sprites are set
    // up. The check and the load use the same policy, so both refer to the same file.
    if (m_pFileIO != nullptr && m_pTextureManager != nullptr &&
        m_pFileIO->FileExists(ZorbsXR9GameLifeCycle::kExtraSpriteList, m_pFileIO->m_assetPolicy))
        m_pTextureManager->LoadTextureXMLFile(ZorbsXR9GameLifeCycle::kExtraSpriteList, m_pFileIO->m_assetPolicy,
                                              GetLowMemoryTextures());
}
