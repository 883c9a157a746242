// The main menu's notices: received update notices, the push-notification prompt and the challenge rewards
// the profile still lists.
#include "Game/UI/Screens/Menu/MainMenuScreen.h"

#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/MainMenuNoticeRules.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Math/MathematicTypes/AnchoredPosition.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "IAP/StoreInterface.h"
#include "Networking/QXAPI/QXCrossPromo.h"
#include "VeLOHelpers/QXEventsPanelManager.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/Services/Notifications/NotificationManager.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ctime>
#include <map>

namespace
{
// Decides which notices the main menu shows: the update popup, the push prompt, the challenge and
// news buttons, and the store for a promoted purchase. SetupNotifications prepares the
// notification manager and lets the first CheckForUpdateNotice look at once. UpdateNewsBadge sets
// whether the news button is shown, and UpdateChallengeButton reads that to place its own button
// and to hide the village parts. The clock, the notification manager and the set-up flags are
// static, so they outlast a menu object, while timers and buttons belong to the menu.
CMainMenuScreen::tNoticeClock s_noticeClock;

// Gap between two looks at the received notices. A look at 1000 sets the next to 1010, so a call
// at 1009 returns early and one at 1010 looks again.
constexpr std::int64_t kMenuNoticeCheckSeconds = 10;
constexpr float kMenuNoticePopupPriority = -10.0f;
constexpr int kMenuNoticeMaxPrompts = 2;
// The session state, compared as an int, that the push prompt insists on. SetupNotifications
// accepts 2 as well.
constexpr int kMenuNoticeSessionOpen = 1;
constexpr const char *kMenuNoticeChallengeType = "zwqy_razirichallenge";
// While one of these is open a promoted purchase waits.
constexpr const char *kMenuNoticePurchaseBlockers[] = {
    "SaveDataScreen", "VeLOMatchmakingScreen", "LobbyScreen",        "LoadingScreen",
    "CustomClubScreen", "GuildInfoScreen",     "ReplaySelectScreen", "SpectateWaitScreen"};

constexpr std::uint64_t kMenuNoticeNewsEntries = 20;
constexpr float kMenuNoticeChallengeScale = 0.77f;
// Looked up by name in m_pForeground; a name that is not found there is skipped.
constexpr const char *kMenuNoticeVillageParts[] = {"village", "raziri",  "sparkle", "fire_01",
                                                   "fire_02", "fire_03", "fire_04", "fire_rocks"};

// An entry counts unless its game event needs a product the player lacks or is kept from owners of one.
bool NewsEntryCounts(const std::string &id, const CPlayerProfileV1 *profile)
{
    CSpecialEvents *events = CSpecialEvents::Instance();
    const auto *event = events != nullptr
                            ? dynamic_cast<const CVornSpecialEvents::VornSpecialEvent *>(events->FindEventByID(id))
                            : nullptr;
    // An id without an event, or with an event of another type, has no product rule to fail, so it
    // counts.
    if (event == nullptr)
        return true;
    // Without a profile nothing is owned: an entry with a required product is refused, while one
    // with just a restricted product still counts.
    const auto owns = [profile](const std::string &product) { return profile != nullptr && profile->HasPremium(product); };
    // Both rules must hold. With "a" required and "b" restricted, an owner of "a" alone sees the
    // entry, while an owner of both, or of neither, does not.
    return (event->RequiredProductID.empty() || owns(event->RequiredProductID)) &&
           (event->RestrictedProductID.empty() || !owns(event->RestrictedProductID));
}

// The time source for the notification window and the check interval, in seconds. The challenge
// code uses the server time instead, so the two must not be mixed.
std::int64_t NoticeNow()
{
    return s_noticeClock ? s_noticeClock() : static_cast<std::int64_t>(std::time(nullptr));
}
} // namespace

// Replaces the clock behind NoticeNow for every menu object. An empty clock brings std::time back.
void CMainMenuScreen::SetNoticeClock(tNoticeClock clock)
{
    s_noticeClock = std::move(clock);
}

CNotificationManager *CMainMenuScreen::s_pNotifications = nullptr;

// Takes the place of CNotificationManager::Instance() in this menu's notice methods; null goes
// back to the instance. The pointer is stored and not deleted here, so the manager must live as
// long as it is set.
void CMainMenuScreen::SetNotificationManager(CNotificationManager *notifications)
{
    s_pNotifications = notifications;
}

namespace
{
// Set once the window and the first check time are in place, so a new menu object does not cancel
// the local notifications again.
bool s_bNotificationsSetUp = false;
// Keeps a registration from being requested again each time SetupNotifications runs.
bool s_bPushRegistrationRequested = false;
constexpr int kMenuNoticeWindowStartHour = 12;
constexpr int kMenuNoticeWindowEndHour = 21;
} // namespace

// Makes the next SetupNotifications go through its one-time part again, including the cancelling
// of local notifications, and allows another registration request.
void CMainMenuScreen::ResetNoticeFlags()
{
    s_bNotificationsSetUp = false;
    s_bPushRegistrationRequested = false;
}

// May be called repeatedly: the one-time part runs on the first call that has a profile and a
// manager, and later calls just look whether a registration has become possible. With either
// pointer missing no flag is set, so a later call starts afresh.
void CMainMenuScreen::SetupNotifications()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CNotificationManager *notices = s_pNotifications != nullptr ? s_pNotifications : CNotificationManager::Instance();
    if (profile == nullptr || notices == nullptr)
        return;
    const int session = static_cast<int>(QXSession::Instance()->GetState());
    // Either state is enough to register, which is wider than what ProcessPushNotePrompt accepts.
    const bool open = session == 1 || session == 2;
    if (!s_bNotificationsSetUp)
    {
        notices->CancelLocalNotifications();
        const std::time_t now = static_cast<std::time_t>(NoticeNow());
        std::tm start = {};
        // Local time, so the window's hours follow the device's time zone.
        localtime_r(&now, &start);
        start.tm_min = 0;
        start.tm_sec = 0;
        // Copied after the minutes and seconds are cleared, so both ends share the date and fall
        // on the full hour: 12:00:00 and 21:00:00.
        std::tm end = start;
        start.tm_hour = kMenuNoticeWindowStartHour;
        end.tm_hour = kMenuNoticeWindowEndHour;
        notices->SetNotificationWindow(start, end, CNotificationManager::kDefaultMinimumGap);
        // Due immediately, so the first CheckForUpdateNotice does not wait out the ten seconds.
        m_tNextNoticeCheck = NoticeNow();
        auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp);
        if (open && game != nullptr && game->GetPushNoteRegistration())
        {
            RegisterPushNotifications();
            // Must be set before the check below, which could otherwise register a second time
            // within the same call.
            s_bPushRegistrationRequested = true;
        }
        s_bNotificationsSetUp = true;
    }
    // Catches a session that opens after the one-time part has run. If the first call sees state 0
    // and a later one sees 1, a profile already marked as registered makes its request here.
    if (profile->m_device.RegisteredPushNotes && open && !s_bPushRegistrationRequested)
    {
        RegisterPushNotifications();
        s_bPushRegistrationRequested = true;
    }
}

// Sends the client version and the player's weekly medallion wins with the request. It does
// nothing until the initial profile is loaded, so the count is not read from a profile that is
// still to be replaced.
void CMainMenuScreen::RegisterPushNotifications()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CNotificationManager *notices = s_pNotifications != nullptr ? s_pNotifications : CNotificationManager::Instance();
    if (!MainMenuFlags::initialProfileLoaded || profile == nullptr || notices == nullptr)
        return;
    std::map<std::string, std::int64_t> values;
    values["medallionsWonThisWeek"] = static_cast<std::int64_t>(profile->m_levels.MedallionWinsWeekly);
    QX_PRINT("CMainMenuScreen::RegisterPushNotifications Requesting Remote Notes");
    // Stays 0 when there is no application object to ask.
    std::int64_t version = 0;
    if (m_pApp != nullptr)
    {
        const SVersionNumber &number = m_pApp->GetVersion();
        version = MainMenuNoticeRules::ClientVersionNumber(number.major, number.minor, number.patch);
    }
    notices->RequestRemoteNotifications(version, values);
}

// The registration flag is compared on every call, but the received notices are looked at no more
// than once per interval. The profile is saved at once when a file interface exists; otherwise it
// is just marked dirty.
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
    // Takes every waiting notice of this kind off the list. The true argument matters: without
    // removal the condition would stay true and the loop would not end.
    while (notices->HasReceivedNotification("EnergyCharged", true))
    {
    }
    // Looks without removing, because the payload still has to be read from the notice.
    if (notices->HasReceivedNotification("Update", false))
    {
        const std::string text = notices->GetReceivedPayloadValue("NewVersion", true);
        // A notice without the value is taken away too, so it is not looked at again.
        if (text.empty())
            notices->HasReceivedNotification("Update", true);
        // Holds no value when the text is not a usable version. The popup opens just for a higher
        // one: build 120 reacts to 121 but not to 120.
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
    // Set after the look whatever it found, so an ignored notice also starts a new interval.
    m_tNextNoticeCheck = now + kMenuNoticeCheckSeconds;
}

// Returns true just when the prompt was shown in this call. It waits while a popup is open and
// shows at most once per menu object.
bool CMainMenuScreen::ProcessPushNotePrompt()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    if (m_bPushPromptShown || profile == nullptr || ads == nullptr || IsMenuPopupOpen())
        return false;
    const std::int32_t count = profile->m_device.PushNotePromptCount;
    // The stage depends on the private games played and on the stage stored last time; 0 means no
    // prompt is due.
    const int stage = MainMenuNoticeRules::PushPromptStage(
        static_cast<std::int64_t>(profile->m_levels.PrivatePlayedVeLO), count);
    if (stage == 0 || count > kMenuNoticeMaxPrompts ||
        static_cast<int>(QXSession::Instance()->GetState()) != kMenuNoticeSessionOpen)
        return false;
    ads->ShowNotificationsPrompt();
    m_bPushPromptShown = true;
    // Stores the stage itself rather than adding one, since PushPromptStage reads this value back
    // the next time.
    profile->m_device.PushNotePromptCount = stage;
    profile->MarkDirty();
    return true;
}

// Drops the ids that the special events no longer know, so the profile's list does not grow with
// past events.
void CMainMenuScreen::PruneChallengeRewards()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CSpecialEvents *events = CSpecialEvents::Instance();
    if (profile == nullptr || events == nullptr)
        return;
    std::vector<std::string> &received = profile->m_social.ChallengeRewardsReceived;
    const std::size_t before = received.size();
    received.erase(std::remove_if(received.begin(), received.end(),
                                  [events](const std::string &id) { return events->FindEventByID(id) == nullptr; }),
                   received.end());
    // The profile is marked dirty just for a real removal. This matters because the method can run
    // on each update while there is no challenge button.
    if (received.size() != before)
        profile->MarkDirty();
}

// Builds the challenge button when an active challenge exists whose reward the profile does not
// list yet. UpdateChallengeButton calls it again until the button exists, so each early return
// simply means another try later.
void CMainMenuScreen::SetupRaziriChallengeEvent()
{
    PruneChallengeRewards();
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    CSpecialEvents *events = CSpecialEvents::Instance();
    if (profile == nullptr || events == nullptr || m_pChallengeButton != nullptr)
        return;
    const std::int64_t now = QXManager::Instance()->GetServerTime();
    // Asked first so that the ordinary case of no challenge leaves quietly, without printing the
    // message below on each try.
    if (!events->IsEventActive(kMenuNoticeChallengeType, now))
        return;
    const CSpecialEvents::SpecialEvent *active = events->FindActiveEvent(kMenuNoticeChallengeType, now);
    if (active == nullptr)
    {
        QX_PRINT("NO CHALLENGE EVENT FOUND!");
        return;
    }
    const std::vector<std::string> &received = profile->m_social.ChallengeRewardsReceived;
    const auto *challenge = dynamic_cast<const CVornSpecialEvents::QXRaziriChallenge *>(active);
    // An event of another type has no challenge data to use, and an id in the received list means
    // its reward was already given.
    if (challenge == nullptr || std::find(received.begin(), received.end(), active->id) != received.end())
        return;
    // Kept in the menu because the countdown in UpdateChallengeButton needs the end time long
    // after this event pointer is gone.
    m_sChallengeEventID = challenge->id;
    m_iChallengeEndMS = challenge->end;

    const auto sprite = [this](const char *sheet, const char *name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr;
    };
    m_pChallengeButton = new CSpriteChangeButton(m_pInput, "RaziriChallenge", sprite("lobby_screen", "button_tab_left"),
                                                 "TAP", true, 0.0f, 0.0f);
    m_pChallengeButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    AddButton(m_pChallengeButton);
    m_pChallengeButton->SetScale(kMenuNoticeChallengeScale, kMenuNoticeChallengeScale);
    if (m_pNewsGroup != nullptr)
        m_pNewsGroup->AddChild(m_pChallengeButton);
    // The parts are placed from the button's left edge, half a width from its centre. For a width
    // of 200 the face sits at x -108, the stopwatch at -48 and the timer text at -25.
    const float w = m_pChallengeButton->GetWidth();
    auto *face = new CSprite(sprite("shared_sheet", "prof_evil_small"));
    face->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    face->SetPosition(-w / 2.0f - 8.0f, -10.0f);
    m_pChallengeButton->AddChild(face);
    CTextObject *label = PopupParts::MakeText(m_pFontManager, "verodizu_30_yellow_grey_stroke", "Battle\nChallenge",
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    label->SetPosition(25.0f, 12.0f);
    label->SetScale(0.9f, 0.9f);
    m_pChallengeButton->AddChild(label);
    auto *stopwatch = new CSprite(sprite("championship", "stopwatch"));
    stopwatch->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    stopwatch->SetPosition(-w / 2.0f + 52.0f, 20.0f);
    stopwatch->SetScale(0.65f, 0.65f);
    m_pChallengeButton->AddChild(stopwatch);
    m_pChallengeTimerBg = stopwatch;
    // The text is a filler; UpdateChallengeButton replaces it with the real time left.
    m_pChallengeTimerText = PopupParts::MakeText(m_pFontManager, "verodizu_30_black_stroke", "2d 4h 12s",
                                                 SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pChallengeTimerText->SetPosition(-w / 2.0f + 75.0f, 25.0f);
    m_pChallengeButton->AddChild(m_pChallengeTimerText);
    // A starting place, 40 above the middle: a logical height of 640 gives y 280.
    // UpdateChallengeButton moves the button in the same update that created it.
    const SScreenMetrics *metrics = GetScreenMetrics();
    m_pChallengeButton->SetPosition(SAnchoredPosition(SAnchoredPosition::kLeft,
                                                      CVec2(70.0f, static_cast<float>(metrics->logicalHeight) / 2.0f - 40.0f))
                                        .Resolve());
}

// Creates the button when it can, then keeps its place, the village parts and the countdown up to
// date. Nothing happens before the tutorial is complete.
void CMainMenuScreen::UpdateChallengeButton()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || !IsTutorialComplete())
        return;
    if (m_eState > eStartupTasks && profile->IsLoaded() && m_pChallengeButton == nullptr)
        SetupRaziriChallengeEvent();
    if (m_pChallengeButton == nullptr)
        return;
    // The village decoration gives way to the news button; these parts are hidden, not deleted, so they come
    // back where their animation stands.
    const bool newsShown = m_pNewsButton != nullptr && m_pNewsButton->IsShown();
    // The parts are touched just when the news button's state differs from the last one applied.
    // Without a foreground the flag stays as it was, so the change is applied once there is one.
    if (newsShown != m_bVillageHidden && m_pForeground != nullptr)
    {
        for (const char *part : kMenuNoticeVillageParts)
            if (CBasePositionableObject *object = m_pForeground->FindPartByName(part))
                object->SetShown(!newsShown);
        m_bVillageHidden = newsShown;
    }
    // Two offsets from the left and high edges, 65 units apart, so the button makes room while the
    // news button is shown.
    const CVec2 offset = newsShown ? CVec2(58.0f, -195.0f) : CVec2(58.0f, -130.0f);
    m_pChallengeButton->SetPosition(
        SAnchoredPosition(SAnchoredPosition::kLeft | SAnchoredPosition::kHighEdge,
                          CVec2(std::round(offset.x), std::round(offset.y)))
            .Resolve());
    // A hidden text means the countdown has ended, so the work below is skipped from then on.
    if (m_pChallengeTimerText == nullptr || !m_pChallengeTimerText->IsShown())
        return;
    const std::optional<std::int64_t> left =
        MainMenuNoticeRules::ChallengeSecondsLeft(m_iChallengeEndMS, QXManager::Instance()->GetServerTime());
    // Time is up: the text and its stopwatch disappear, while the button itself stays.
    if (!left)
    {
        m_pChallengeTimerText->SetShown(false);
        if (m_pChallengeTimerBg != nullptr)
            m_pChallengeTimerBg->SetShown(false);
        return;
    }
    if (m_pLoc == nullptr)
        return;
    // Capped before the cast, as a larger value would not fit an int: 3000000000 becomes
    // 2147483647.
    const int seconds = static_cast<int>(std::min<std::int64_t>(*left, std::numeric_limits<int>::max()));
    const std::string text = m_pLoc->FormatDuration(seconds, true, 2);
    // Sets the text just when it differs, which spares rebuilding it on updates that show the same
    // duration.
    if (m_pChallengeTimerText->GetText() != text)
        m_pChallengeTimerText->SetText(text);
}

// Opens the store for a purchase that was started outside the game. The menu must be idle and none
// of the blocking screens may be open; otherwise the purchase waits for a later call.
void CMainMenuScreen::ProcessPromotedPurchases()
{
    CStoreInterface *store = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pStoreInterface : nullptr;
    if (m_eState != eIdle || store == nullptr || !store->HasPromotedPurchase() || m_pScreenManager == nullptr)
        return;
    for (const char *blocker : kMenuNoticePurchaseBlockers)
        if (m_pScreenManager->FindChildScreen(blocker) != nullptr)
            return;
    // Left on the list: the store serves it (and takes it off) once it is open, so it is bought, and the menu,
    // no longer idle, opens the store once.
    const std::optional<SProductInfo> product = store->PeekPromotedPurchase();
    if (!product)
        return;
    auto data = std::make_unique<SStoreScreenData>();
    data->sProduct = product->genericId;
    OpenStore(std::move(data));
}

// Shows the news button when there is something to read, and its badge when the content differs
// from what the profile last recorded.
void CMainMenuScreen::UpdateNewsBadge()
{
    if (m_pNewsButton == nullptr)
        return;
    QXEventsPanelManager *panels = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventsPanelManager : nullptr;
    const CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Panels count just once the server time is synced.
    QXManager *web = QXManager::Instance();
    // An active entry still waiting for its picture holds the button back.
    const bool ready = panels == nullptr || panels->AreActivePanelImagesDownloaded();
    bool news = false;
    if (panels != nullptr && ready && web != nullptr && web->IsServerTimeSynced() && panels->HasActivePanel())
        for (const SEventsPanelEntry &entry : panels->GetActivePanels(kMenuNoticeNewsEntries))
            if (NewsEntryCounts(entry.id, profile))
            {
                news = true;
                break;
            }
    // A cross promotion is enough by itself, even with no active panel or an unsynced server time.
    if (QXCrossPromo *promo = web != nullptr ? web->GetCrossPromo() : nullptr;
        promo != nullptr && !promo->FindPromos("news").empty())
        news = true;
    // Missing pictures hold back promotions too, because the same button opens for both.
    const bool enabled = news && ready;
    m_pNewsButton->SetShown(enabled);
    m_pNewsButton->SetDisabled(!enabled);
    if (m_pNewsBadge != nullptr)
    {
        // The profile stores the hash as a signed 32-bit number, so the panel hash is cast the
        // same way before comparing; a large unsigned value would otherwise never match.
        const std::int32_t seen = profile != nullptr ? profile->m_social.NewsContentHash : 0;
        const bool unseen = panels != nullptr && static_cast<std::int32_t>(panels->GetContentHash()) != seen;
        m_pNewsBadge->SetShown(enabled && unseen);
    }
}
