// The main menu's notices: received update notices, the push-notification prompt and the challenge rewards
// the profile still lists.
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/AdHandler.h"
#include "Game/Data/VornSpecialEvents.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuNoticeRules.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Objects/UI/SpriteChangeButton.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "IAP/StoreInterface.h"
#include "Networking/QXAPI/QXCrossPromo.h"
#include "VeLOHelpers/QXEventsPanelManager.h"
#include "Game/ZorbsXR9Game.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/Services/Notifications/NotificationManager.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <ctime>
#include <map>

namespace
{
// Empty until SetNoticeClock installs one. While it is empty NoticeNow falls back to the system
// time. It is shared by every menu instance, as it lives at file level.
CMainMenuScreen::tNoticeClock s_noticeClock;

// Least time between two looks through the received notices: a look at second 100 sets the next to
// 110, so a call at 109 returns early and one at 110 goes through.
constexpr std::int64_t kMenuNoticeCheckSeconds = 10;
constexpr float kMenuNoticePopupPriority = -10.0f;
// Compared with the stored prompt count by "greater than", so counts 0, 1 and 2 still allow a
// prompt and 3 does not.
constexpr int kMenuNoticeMaxPrompts = 2;
constexpr int kMenuNoticeSessionOpen = 1;
constexpr const char *kMenuNoticeChallengeType = "zwqy_razirichallenge";
// While one of these is open a promoted purchase waits.
constexpr const char *kMenuNoticePurchaseBlockers[] = {
    "SaveDataScreen", "VeLOMatchmakingScreen", "LobbyScreen",        "LoadingScreen",
    "CustomClubScreen", "GuildInfoScreen",     "ReplaySelectScreen", "SpectateWaitScreen"};

// At most this many active panel entries are asked for when UpdateNewsBadge looks for one that
// counts.
constexpr std::uint64_t kMenuNoticeNewsEntries = 20;

// An entry counts unless its game event needs a product the player lacks or is kept from owners of one.
bool NewsEntryCounts(const std::string &id, const CPlayerProfileV1 *profile)
{
    CSpecialEvents *events = CSpecialEvents::Instance();
    // The cast gives null both for an id without an event and for an event of another class.
    // Neither carries product rules, so such an entry counts as news.
    const auto *event = events != nullptr
                            ? dynamic_cast<const CVornSpecialEvents::VornSpecialEvent *>(events->FindEventByID(id))
                            : nullptr;
    if (event == nullptr)
        return true;
    // Without a profile nothing is owned: an entry that requires a product then fails, while one
    // that is only restricted passes.
    const auto owns = [profile](const std::string &product) { return profile != nullptr && profile->HasPremium(product); };
    // An empty id means no condition, and both conditions must hold. With A required and B
    // restricted, an owner of A alone sees the entry, while an owner of A and B, or of neither,
    // does not.
    return (event->RequiredProductID.empty() || owns(event->RequiredProductID)) &&
           (event->RestrictedProductID.empty() || !owns(event->RestrictedProductID));
}

std::int64_t NoticeNow()
{
    return s_noticeClock ? s_noticeClock() : static_cast<std::int64_t>(std::time(nullptr));
}
} // namespace

void CMainMenuScreen::SetNoticeClock(tNoticeClock clock)
{
    s_noticeClock = std::move(clock);
}

// Overrides the shared manager when set. The methods below fall back to
// CNotificationManager::Instance() on null, and nothing here deletes the pointer.
CNotificationManager *CMainMenuScreen::s_pNotifications = nullptr;

void CMainMenuScreen::SetNotificationManager(CNotificationManager *notifications)
{
    s_pNotifications = notifications;
}

namespace
{
// Both flags outlive a single menu screen, so reopening the menu neither cancels the local
// notifications again nor repeats the push request.
bool s_bNotificationsSetUp = false;
bool s_bPushRegistrationRequested = false;
constexpr int kMenuNoticeWindowStartHour = 12;
constexpr int kMenuNoticeWindowEndHour = 21;
} // namespace

// Makes the next SetupNotifications run its one-time part again, including the cancelling of local
// notifications.
void CMainMenuScreen::ResetNoticeFlags()
{
    s_bNotificationsSetUp = false;
    s_bPushRegistrationRequested = false;
}

// Can be called repeatedly. The first call that finds a profile and a manager does the one-time
// setup; later calls only wait for the session to open, so that a profile already registered for
// push can ask again once.
void CMainMenuScreen::SetupNotifications()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CNotificationManager *notices = s_pNotifications != nullptr ? s_pNotifications : CNotificationManager::Instance();
    if (profile == nullptr || notices == nullptr)
        return;
    const int session = static_cast<int>(QXSession::Instance()->GetState());
    // Two session states count as open here, while ProcessPushNotePrompt accepts state 1 alone.
    const bool open = session == 1 || session == 2;
    if (!s_bNotificationsSetUp)
    {
        notices->CancelLocalNotifications();
        const std::time_t now = static_cast<std::time_t>(NoticeNow());
        std::tm start = {};
        // Local time, so the window's hours follow the clock of the player's device.
        localtime_r(&now, &start);
        start.tm_min = 0;
        start.tm_sec = 0;
        // Copied after minutes and seconds are cleared, so both ends share the date and fall on
        // whole hours: 12:00:00 to 21:00:00.
        std::tm end = start;
        start.tm_hour = kMenuNoticeWindowStartHour;
        end.tm_hour = kMenuNoticeWindowEndHour;
        notices->SetNotificationWindow(start, end, CNotificationManager::kDefaultMinimumGap);
        // Due at once: the first CheckForUpdateNotice after the setup need not wait out the
        // interval.
        m_tNextNoticeCheck = NoticeNow();
        auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp);
        if (open && game != nullptr && game->GetPushNoteRegistration())
        {
            RegisterPushNotifications();
            s_bPushRegistrationRequested = true;
        }
        // Set even when the session is still closed. The block below then handles a registered
        // profile once the session opens.
        s_bNotificationsSetUp = true;
    }
    if (profile->m_device.RegisteredPushNotes && open && !s_bPushRegistrationRequested)
    {
        RegisterPushNotifications();
        s_bPushRegistrationRequested = true;
    }
}

// Sends the remote-notification request with the client version and the week's medallion wins. It
// does nothing until the initial profile is loaded, so the values come from that profile and not
// from a placeholder.
void CMainMenuScreen::RegisterPushNotifications()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CNotificationManager *notices = s_pNotifications != nullptr ? s_pNotifications : CNotificationManager::Instance();
    if (!MainMenuFlags::initialProfileLoaded || profile == nullptr || notices == nullptr)
        return;
    std::map<std::string, std::int64_t> values;
    values["medallionsWonThisWeek"] = static_cast<std::int64_t>(profile->m_levels.MedallionWinsWeekly);
    QX_PRINT("CMainMenuScreen::RegisterPushNotifications Requesting Remote Notes");
    // Stays 0 when there is no application object to read the version from.
    std::int64_t version = 0;
    if (m_pApp != nullptr)
    {
        const SVersionNumber &number = m_pApp->GetVersion();
        version = MainMenuNoticeRules::ClientVersionNumber(number.major, number.minor, number.patch);
    }
    notices->RequestRemoteNotifications(version, values);
}

// Works in two parts: the push flag is compared on each call, while the received notices are
// looked through only once the interval has passed.
void CMainMenuScreen::CheckForUpdateNotice()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CNotificationManager *notices = s_pNotifications != nullptr ? s_pNotifications : CNotificationManager::Instance();
    if (profile == nullptr || notices == nullptr)
        return;
    // A registration the manager confirmed and the profile does not know yet is recorded once. The other
    // disagreement (the profile's flag set, the manager's not) is left to the sign-in and save events that
    // clear it: saving on it here would save every frame.
    if (notices->IsPushRegistered() && !profile->m_device.RegisteredPushNotes)
    {
        profile->m_device.RegisteredPushNotes = true;
        profile->MarkDirty();
        if (m_pFileIO != nullptr)
            profile->Save(m_pFileIO, nullptr);
    }
    const std::int64_t now = NoticeNow();
    if (now < m_tNextNoticeCheck)
        return;
    // The condition does the work: each pass takes one notice off the manager, until none of this
    // kind is left.
    while (notices->HasReceivedNotification("EnergyCharged", true))
    {
    }
    // Only looks, without taking the notice, because the payload still has to be read from it on
    // the next line.
    if (notices->HasReceivedNotification("Update", false))
    {
        const std::string text = notices->GetReceivedPayloadValue("NewVersion", true);
        // A notice without the value is taken away too, so it is not looked at again.
        if (text.empty())
            notices->HasReceivedNotification("Update", true);
        const std::optional<std::int64_t> version = MainMenuNoticeRules::ParseNewVersion(text);
        if (!version)
            QX_PRINT("An update notice without a whole version number is ignored");
        else if (GetBuildNumber() < *version)
        {
            auto data = std::make_unique<SConfirmationScreenData>();
            data->pButtonDelegate = this;
            data->sTitle = "NEW UPDATE!";
            data->sText = "A new upadate is now available\nDownload the latest version!";
            data->sButtonNameSuffix = "Update";
            OpenOnRoot(CConfirmationScreen::kName, std::move(data), kMenuNoticePopupPriority);
        }
    }
    // Counted from the time read above, and moved on whether or not a notice was found. The early
    // returns leave it unchanged.
    m_tNextNoticeCheck = now + kMenuNoticeCheckSeconds;
}

// Returns true only when the prompt was shown in this call. The member flag limits it to one
// prompt per menu screen, and the count in the profile carries the progress across screens.
bool CMainMenuScreen::ProcessPushNotePrompt()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    if (m_bPushPromptShown || profile == nullptr || ads == nullptr || IsMenuPopupOpen())
        return false;
    const std::int32_t count = profile->m_device.PushNotePromptCount;
    const int stage = MainMenuNoticeRules::PushPromptStage(
        static_cast<std::int64_t>(profile->m_levels.PrivatePlayedVeLO), count);
    // Stage 0 means no prompt is due for this number of played games and this count. Nothing is
    // recorded on this path, so a closed session merely postpones the prompt.
    if (stage == 0 || count > kMenuNoticeMaxPrompts ||
        static_cast<int>(QXSession::Instance()->GetState()) != kMenuNoticeSessionOpen)
        return false;
    ads->ShowNotificationsPrompt();
    m_bPushPromptShown = true;
    // The stage itself is stored rather than a count raised by one; it is the value
    // PushPromptStage receives next time. The profile is only marked dirty here, not saved.
    profile->m_device.PushNotePromptCount = stage;
    profile->MarkDirty();
    return true;
}

// Drops received rewards whose event is no longer known, so the list in the profile cannot keep
// growing with ended events.
void CMainMenuScreen::PruneChallengeRewards()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CSpecialEvents *events = CSpecialEvents::Instance();
    if (profile == nullptr || events == nullptr)
        return;
    std::vector<std::string> &received = profile->m_social.ChallengeRewardsReceived;
    const std::size_t before = received.size();
    // With a, b and c listed and no event for b, the list becomes a, c in the same order. The size
    // falls from 3 to 2, which is what marks the profile dirty below.
    received.erase(std::remove_if(received.begin(), received.end(),
                                  [events](const std::string &id) { return events->FindEventByID(id) == nullptr; }),
                   received.end());
    if (received.size() != before)
        profile->MarkDirty();
    // Events are judged by server time, not by the notice clock, so changing the device's clock
    // does not move them.
    const std::int64_t now = QXManager::Instance()->GetServerTime();
    if (!events->IsEventActive(kMenuNoticeChallengeType, now))
        return;
    const CSpecialEvents::SpecialEvent *challenge = events->FindActiveEvent(kMenuNoticeChallengeType, now);
    if (challenge != nullptr && std::find(received.begin(), received.end(), challenge->id) == received.end())
        QX_PRINT("A challenge event is active; its menu button's pictures are not authored yet");
}

void CMainMenuScreen::ProcessPromotedPurchases()
{
    CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
    // HasPromotedPurchase leaves the purchase with the store, so each return before
    // TakePromotedPurchase keeps it waiting for a later call.
    if (m_eState != eIdle || store == nullptr || !store->HasPromotedPurchase() || m_pScreenManager == nullptr)
        return;
    for (const char *blocker : kMenuNoticePurchaseBlockers)
        if (m_pScreenManager->FindChildScreen(blocker) != nullptr)
            return;
    // Taken off the list as it is handed to the store: it opens once, not on every return to the idle menu.
    const std::optional<SProductInfo> product = store->TakePromotedPurchase();
    if (!product)
        return;
    auto data = std::make_unique<SStoreScreenData>();
    data->sProduct = product->genericId;
    OpenStore(std::move(data));
}

// Sets the news button and its badge from scratch on each call. News comes from an active events
// panel entry that counts for this player, or from a cross promotion listed under "news".
void CMainMenuScreen::UpdateNewsBadge()
{
    if (m_pNewsButton == nullptr)
        return;
    QXEventsPanelManager *panels = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventsPanelManager : nullptr;
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    QXManager *web = QXManager::Instance();
    // An active entry still waiting for its picture holds the button back.
    const bool ready = panels == nullptr || panels->AreActivePanelImagesDownloaded();
    bool news = false;
    // Entries are read only once the server time is synchronised, as their active periods depend
    // on it. One that counts is enough to end the search.
    if (panels != nullptr && ready && web != nullptr && web->IsServerTimeSynced() && panels->HasActivePanel())
        for (const SEventsPanelEntry &entry : panels->GetActivePanels(kMenuNoticeNewsEntries))
            if (NewsEntryCounts(entry.id, profile))
            {
                news = true;
                break;
            }
    // Promotions need neither the panel manager nor a synchronised time, but with a panel manager
    // present the button still waits for its pictures.
    if (QXCrossPromo *promo = web != nullptr ? web->GetCrossPromo() : nullptr;
        promo != nullptr && !promo->FindPromos("news").empty())
        news = true;
    const bool enabled = news && ready;
    m_pNewsButton->SetShown(enabled);
    m_pNewsButton->SetDisabled(!enabled);
    if (m_pNewsBadge != nullptr)
    {
        // The profile keeps the hash of the content last seen. The badge shows while the current
        // hash differs; without a profile it is compared with 0.
        const std::int32_t seen = profile != nullptr ? profile->m_social.NewsContentHash : 0;
        const bool unseen = panels != nullptr && static_cast<std::int32_t>(panels->GetContentHash()) != seen;
        m_pNewsBadge->SetShown(enabled && unseen);
    }
}
