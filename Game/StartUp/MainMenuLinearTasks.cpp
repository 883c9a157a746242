/*
 * Runs the main menu's start-up as a chain of tasks: device id, attribution, server settings,
 * version check, device sign-in, age for tracking, and a search for an earlier account. Results
 * pass through shared singletons and the event manager: one task stores the device id in QXManager
 * and another sends it, and the settings that one waits for feed the version check. Tasks that
 * wait subscribe to an event and set a flag when it arrives, while spinner texts tell the player
 * what is going on. Helpers at the top tolerate missing pointers, so a step without an event
 * manager or screen manager shows nothing instead of crashing.
 */
#include "Game/StartUp/MainMenuLinearTasks.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Data/GameValues.h"
#include "Game/GameSystemPointers.h"
#include "Game/LoginCallback.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/ExistingAccountPopupData.h"
#include "Game/Screens/MainMenuScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Tasks/DisplaySpinnerStatusTextEvent.h"
#include "Game/UrlParts.h"
#include "Game/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/Modules/QXModuleIAPVerification.h"
#include "Networking/QXAPI/Modules/QXModuleUser.h"
#include "Networking/Services/attribution/QXAttribution.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXModules.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace vital_tasks
{
namespace
{
// Without an event manager the text is dropped, so callers pass on whatever pointer they have
// without testing it first.
void SendStartUpStatus(CEventManager *events, const std::string &text)
{
    if (events != nullptr)
        events->SendEvent(new DisplaySpinnerStatusTextEvent(text));
}

CEventManager *EventsOf(CGameSystemPointers *pointers)
{
    return pointers != nullptr ? pointers->m_pEventManager : nullptr;
}

int SessionState()
{
    return QXSession::Instance()->GetState();
}

// The buffer holds just the number and its labels: a 32-bit code takes at most 24 characters, as
// with "Code: -2147483648\nType: ". The type, reason and fix are appended as strings, so long
// server texts are not cut off.
std::string DescribeStartUpError(const QXError &error)
{
    char text[64];
    std::snprintf(text, sizeof(text), "Code: %d\nType: ", error.code);
    return text + error.type + "\nReason: " + error.reason + "\nFix: " + error.fix;
}

// Opens a screen by its factory name under the screen manager (flags 0, priority -10).
void OpenStartUpScreen(CGameSystemPointers *pointers, const std::string &name, IScreenData *data)
{
    if (pointers == nullptr || pointers->m_pScreenManager == nullptr)
        return;
    if (CZorbsBaseScreen *screen = GetScreenForParadigm(name, GetDeviceUserInterfaceParadigm(), pointers))
        pointers->m_pScreenManager->AddScreen(screen, data, 0, -10.0f);
}

// Looks the screen up by its registered name, not the factory name used to open it;
// GetRegisteredScreenName translates between the two. Comparing with the factory name directly
// could miss an open screen and let a second one be stacked on top.
bool IsStartUpScreenOpen(CGameSystemPointers *pointers, const std::string &name)
{
    return pointers != nullptr && pointers->m_pScreenManager != nullptr &&
           pointers->m_pScreenManager->FindScreen(GetRegisteredScreenName(name)) != nullptr;
}

// A function-local static, created at first use and shared by all ValidGameVersion objects. While
// it is empty, ButtonPressed falls back to CCore::OpenURL.
ValidGameVersion::tURLOpener &UpdatePageOpener()
{
    static ValidGameVersion::tURLOpener opener;
    return opener;
}

SearchForExistingUser::tStatsRequester &StatsRequester()
{
    static SearchForExistingUser::tStatsRequester requester;
    return requester;
}

// An https address with a plain host (no user part) that is one of the allowed ones.
bool IsAllowedUpdatePage(const std::string &url, const std::vector<std::string> &hosts)
{
    const SUrlParts parts = ParseUrl(url);
    if (parts.scheme != "https" || parts.host.empty() || parts.host.find('@') != std::string::npos)
        return false;
    // The host must equal a listed one exactly, so a subdomain of an allowed host is refused
    // unless it is listed itself.
    return std::find(hosts.begin(), hosts.end(), parts.host) != hosts.end();
}
} // namespace

// The order carries dependencies: VeLOAttributionTask reads the device id that RetrieveUDIDTask
// stores, and ValidGameVersion reads the settings whose download SkuDownloaded waits for. Keep
// these pairs in order when adding a task.
std::shared_ptr<CompoundTask> BuildStartupTasks(CGameSystemPointers *pointers)
{
    auto root = std::make_shared<CompoundTask>();
    root->AddTask(std::make_shared<RetrieveUDIDTask>(pointers));
    root->AddTask(std::make_shared<VeLOAttributionTask>(pointers));
    root->AddTask(std::make_shared<AppleAttributionTask>(pointers));
    root->AddTask(std::make_shared<SkuDownloaded>(pointers));
    root->AddTask(std::make_shared<ValidGameVersion>(pointers));
    root->AddTask(std::make_shared<DeviceSignIn>(pointers));
    root->AddTask(std::make_shared<UpdateDoNotTrack>(pointers));
    root->AddTask(std::make_shared<SearchForExistingUser>(pointers));
    return root;
}

// --- Device id and attribution ----------------------------------------------------------------------

RetrieveUDIDTask::RetrieveUDIDTask(CGameSystemPointers *pointers) : m_basePointers(pointers) {}

void RetrieveUDIDTask::Start()
{
    CEventManager *events = m_basePointers != nullptr ? m_basePointers->m_pEventManager : nullptr;
    // Subscribing comes before the retrieval so that an answer sent during the call is still
    // heard. With no event manager no answer can arrive, so the task ends itself below instead of
    // waiting forever.
    Subscribe(events);
    QXUniqueDeviceId::retrieve_qx_udid(events);
    if (events == nullptr)
        m_done = true;
}

void RetrieveUDIDTask::HandleEvent(QXUniqueDeviceId::CQXUniqueDeviceIdEvent *event, bool &)
{
    m_done = true;
    // An invalid answer leaves the stored device id as it was, yet the task still finishes and
    // CQXRetrievedUDIDEvent still goes out. Listeners may therefore take that event as the end of
    // the retrieval, not as proof that an id exists.
    if (event != nullptr && event->valid)
        QXManager::Instance()->deviceID = event->udid;
    if (m_basePointers != nullptr && m_basePointers->m_pEventManager != nullptr)
        m_basePointers->m_pEventManager->SendEvent(new QXLinearTasks::CQXRetrievedUDIDEvent());
}

VeLOAttributionTask::VeLOAttributionTask(CGameSystemPointers *pointers) : m_basePointers(pointers) {}

void VeLOAttributionTask::Start()
{
    // Reads the device id at the time the task starts, so it has to be stored by then. The last
    // argument is the fixed prefix joined to the id: for "abc" it is "NO_VELOabc".
    QXManager *manager = QXManager::Instance();
    QXAttribution::send_velo_attribution_event(manager->deviceID, manager->GetAppID(), manager->GetSkuID(),
                                               "NO_VELO" + manager->deviceID);
}

AppleAttributionTask::AppleAttributionTask(CGameSystemPointers *pointers) : m_basePointers(pointers) {}

void AppleAttributionTask::Start()
{
    SQXModules *modules = QXManager::Instance()->GetModules();
    auto *payment =
        modules != nullptr ? dynamic_cast<QXModuleIAPVerification *>(modules->GetModuleIAPVerification()) : nullptr;
    // QXAssert hands back the condition, so it serves as a guard as well: without the payment
    // module the task logs the message and sends nothing.
    if (!QXAssert(payment != nullptr, "Missing paymentModule"))
        return;
    QXMessagePaymentAppleAttribution request;
    request.token = CCore::GetPlatformAttributionToken();
    request.sessionid = std::to_string(QFAnalytics::Instance()->GetSessionID());
    // A platform that gives no attribution token has nothing to report, so the request is not
    // sent.
    if (request.token.empty())
        return;
    // The callback captures nothing, so it stays valid even if the answer comes after the task is
    // gone. A failure is just logged and does not hold up the start-up.
    payment->AppleAttribution(request, [](const QXError *error, const QXPaymentAppleAttributionResponse &) {
        if (error != nullptr)
            QX_PRINT("Attribution Error: %s", DescribeStartUpError(*error).c_str());
    });
}

// --- Server settings and version ---------------------------------------------------------------------

SkuDownloaded::SkuDownloaded(CGameSystemPointers *pointers)
    : m_appPointers(pointers != nullptr && pointers->m_pApp != nullptr ? static_cast<IBasePointers *>(pointers->m_pApp)
                                                                       : pointers)
{
}

void SkuDownloaded::Start()
{
    SendStartUpStatus(m_appPointers != nullptr ? m_appPointers->m_pEventManager : nullptr,
                      "Downloading Vital Data...");
}

// Polled until the settings are complete. m_downloading remembers which text was shown last, so a
// status goes out when the connection is lost or comes back, not on each poll. While offline it
// returns false even if the download has already finished.
bool SkuDownloaded::Update()
{
    CEventManager *events = m_appPointers != nullptr ? m_appPointers->m_pEventManager : nullptr;
    CApp *app = m_appPointers != nullptr ? m_appPointers->m_pApp : nullptr;
    const bool connected = app != nullptr && app->GetConnectivity() != 0;
    if (!connected)
    {
        if (m_downloading)
        {
            SendStartUpStatus(events, "Internet Connection Required");
            m_downloading = false;
        }
        return false;
    }
    if (!m_downloading)
    {
        SendStartUpStatus(events, "Downloading Vital Data...");
        m_downloading = true;
    }
    if (!QXSKUSettings::Instance().IsDownloadComplete())
        return false;
    // The deferred analytics back ends are started here, after the settings are complete and
    // before the task reports that it is done.
    QFAnalytics::Instance()->InitDeferredBackends();
    return true;
}

ValidGameVersion::ValidGameVersion(CGameSystemPointers *pointers) : m_pointers(pointers) {}

void ValidGameVersion::SetURLOpener(tURLOpener opener)
{
    UpdatePageOpener() = std::move(opener);
}

// Picks the page in two steps: the server's address if it passes the https and host test,
// otherwise the store page, which must pass the same test. The store's own host is added to the
// list first, so it need not be configured. An empty result means that neither qualified, and the
// caller must then open nothing.
std::string ValidGameVersion::ChooseUpdatePage(const std::string &updateURL)
{
    const std::string store = GetStorePageAddress();
    std::vector<std::string> hosts = GetUpdatePageHosts();
    const SUrlParts storeParts = ParseUrl(store);
    if (!storeParts.host.empty())
        hosts.push_back(storeParts.host);
    if (!updateURL.empty())
    {
        if (IsAllowedUpdatePage(updateURL, hosts))
            return updateURL;
        QX_PRINT("The server's update page is not an https address on an allowed host: the store page opens");
    }
    return IsAllowedUpdatePage(store, hosts) ? store : std::string();
}

// Decides whether this build may go on. Both limits start at 0 and are replaced by what the
// "versions" setting holds. If reading throws, for example because a value has the wrong type, the
// error is logged and the values read up to then stay in force.
void ValidGameVersion::Start()
{
    std::int64_t minimum = 0;
    std::int64_t revision = 0;
    try
    {
        // Held by value: the setting comes back as a temporary.
        const json_spirit::mValue setting = QXSKUSettings::Instance().GetSetting("versions", false);
        const json_spirit::mObject &versions = setting.get_obj();
        const auto minimumAt = versions.find("minimum");
        if (minimumAt != versions.end())
            minimum = minimumAt->second.get_int64();
        const auto revisionAt = versions.find("revision");
        if (revisionAt != versions.end())
            revision = revisionAt->second.get_int64();
    }
    catch (const std::exception &error)
    {
        QX_PRINT("%s", error.what());
    }
    const std::int64_t version =
        m_pointers != nullptr && m_pointers->m_pApp != nullptr ? m_pointers->m_pApp->GetVersion().GetValue() : 0;
    // The minimum is inclusive: with a minimum of 120, version 120 passes and 119 is refused. The
    // revision is a separate switch: at kRefusedRevision or above it refuses whatever the version
    // is. Without an app the version counts as 0.
    m_valid = version >= minimum && revision < kRefusedRevision;
    CEventManager *events = EventsOf(m_pointers);
    if (m_valid)
    {
        SendStartUpStatus(events, "Vital Data Downloaded");
        return;
    }
    SendStartUpStatus(events, "Version out of date.\nPlease update before playing!");
    if (IsStartUpScreenOpen(m_pointers, CAlertScreen::kName))
        return;
    // The alert's data is a member because the screen is given its address; a local would be gone
    // once Start returns. The first argument makes this task the receiver of the button press.
    m_alertData = SAlertScreenData(this, "OUT OF DATE", "Your game version is out of date. Please update before playing.");
    m_alertData.eTextAlignment = 1;
    m_alertData.sButtonText = "UPDATE";
    m_alertData.sButtonNameSuffix = kUpdateButtonID;
    // The alert stays up after the press, so a player who comes back from the update page without
    // updating still finds it there.
    m_alertData.bCloseOnPress = false;
    OpenStartUpScreen(m_pointers, CAlertScreen::kName, &m_alertData);
    if (m_pointers != nullptr && m_pointers->m_pProfile != nullptr)
        QXFileClient::Instance().DeleteCachedFile(m_pointers->m_pProfile->GetFilePath());
}

// The name must be the alert's button prefix followed by the id set in Start, so presses from
// other buttons are ignored. The address is read again at the press instead of being kept from
// Start, and passes through ChooseUpdatePage before it is opened.
void ValidGameVersion::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr || button->GetName() != std::string(CAlertScreen::kButtonPrefix) + kUpdateButtonID)
        return;
    std::string updateURL;
    try
    {
        // Held by value: the setting comes back as a temporary.
        const json_spirit::mValue setting = QXSKUSettings::Instance().GetSetting("versions", false);
        const json_spirit::mObject &versions = setting.get_obj();
        const auto at = versions.find("update_url");
        if (at != versions.end())
            updateURL = at->second.get_str();
    }
    catch (const std::exception &error)
    {
        QX_PRINT("%s", error.what());
    }
    const std::string page = ChooseUpdatePage(updateURL);
    if (page.empty())
    {
        QX_PRINT("No update page is known: nothing opens");
        return;
    }
    if (UpdatePageOpener())
        UpdatePageOpener()(page);
    else
        CCore::OpenURL(page);
}

// --- Sign-in ---------------------------------------------------------------------------------------------

DeviceSignIn::DeviceSignIn(CGameSystemPointers *pointers) : m_pointers(pointers) {}

DeviceSignIn::~DeviceSignIn() = default;

void DeviceSignIn::SendStatus(const std::string &text)
{
    SendStartUpStatus(EventsOf(m_pointers), text);
}

// The start time is taken first because OnOnlineCheckFinished measures its give-up limit from it.
// Without an open session the task neither subscribes nor polls, and m_done keeps its initial
// value. With one, m_done is cleared and Update begins the online checks.
void DeviceSignIn::Start()
{
    m_startTime = static_cast<std::int64_t>(g_GameTime.wallClock);
    if (SessionState() != QXSessionStateOpen)
        return;
    SendStatus("Signing In Device...");
    CObserver<CMarkOnlineCompleteEvent>::Subscribe(EventsOf(m_pointers));
    m_done = false;
    m_polling = true;
}

// Runs two timers on frame time. The first counts down to the next online check while m_polling is
// set; the second adds up the wait for the profile upload and ends the task at
// kUploadTimeOutSeconds, so a lost upload answer cannot block the start-up.
bool DeviceSignIn::Update()
{
    if (m_polling)
    {
        m_countdown -= g_GameTime.elapsed;
        if (m_countdown <= 0.0f)
        {
            m_countdown = kCheckSeconds;
            CheckOnline();
        }
    }
    if (m_waitingForUpload && !m_done)
    {
        m_uploadWaited += g_GameTime.elapsed;
        if (m_uploadWaited >= kUploadTimeOutSeconds)
        {
            QX_PRINT("The profile upload did not end within %.0f s: the start-up goes on", kUploadTimeOutSeconds);
            m_done = true;
        }
    }
    return m_done;
}

void DeviceSignIn::OpenAlreadyOnlineScreen(const char *reason)
{
    if (IsStartUpScreenOpen(m_pointers, "AlreadyOnlineScreen"))
        return;
    // Logged after the test for an open screen, so there is one record per opening and not one per
    // poll.
    QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder("showSignInAlert").AddAnalyticsString("reason", reason),
                                      true, 0, 2);
    OpenStartUpScreen(m_pointers, "AlreadyOnlineScreen", nullptr);
}

void DeviceSignIn::CheckOnline()
{
    CApp *app = m_pointers != nullptr ? m_pointers->m_pApp : nullptr;
    if (app == nullptr || app->GetConnectivity() == 0)
    {
        // Offline: one already-online screen at a time, however many polls follow.
        OpenAlreadyOnlineScreen("no internet");
        return;
    }
    // Polling stops while the request is under way, so a slow answer cannot lead to overlapping
    // checks. The offline return above leaves polling on, which is why the check repeats by itself
    // once the connection is back.
    m_polling = false;
    if (!m_userModule)
        m_userModule = std::make_unique<QXModuleUser>();
    QXMessageUserOnlineCheck request;
    request.qxapiID = QXSession::Instance()->GetUserID().qxapiID;
    // The module is the task's: its requests end with it, so the callback never outlives the task.
    m_userModule->CheckOnline(request, [this](const QXError *error, const QXResponseUserOnlineCheck &response) {
        OnOnlineCheckFinished(error, response);
    });
}

void DeviceSignIn::OnOnlineCheckFinished(const QXError *error, const QXResponseUserOnlineCheck &response)
{
    if (error != nullptr)
    {
        QX_PRINT("Failed to check if we're online: %s", DescribeStartUpError(*error).c_str());
        // Signed: a clock set back counts as no time passed.
        const std::int64_t span = std::max<std::int64_t>(0, static_cast<std::int64_t>(g_GameTime.wallClock) - m_startTime);
        // Example: a start at 1000 and a clock of 1030 give a span of 30, which is retried as long
        // as it is below kGiveUpSeconds. At the limit no new check is scheduled and m_done stays
        // false, so the task keeps reporting that it is unfinished.
        if (span < kGiveUpSeconds)
        {
            SendStatus("Retrying sign in...");
            m_countdown = kCheckSeconds;
            m_polling = true;
        }
        else
        {
            SendStatus("Having trouble signing in.\nPlease try again later.");
            m_polling = false;
        }
        return;
    }
    // The account is free for this device if it has no session or if the session on record is this
    // one, as when an earlier mark already went through. MarkOnline's outcome comes back as
    // CMarkOnlineCompleteEvent, so nothing is finished here.
    if (!response.online.hasSession || response.online.sessionID == QXSession::Instance()->GetSessionID())
    {
        if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pointers != nullptr ? m_pointers->m_pApp : nullptr))
            game->MarkOnline();
        return;
    }
    OpenAlreadyOnlineScreen("signed in");
}

// Both failure cases, an error or a reply without a session, go back to polling, which repeats the
// check before marking again. Success moves on to the upload phase. The guard on
// m_waitingForUpload and m_done ignores repeated events, so the upload is requested once.
void DeviceSignIn::HandleEvent(CMarkOnlineCompleteEvent *event, bool &)
{
    if (event == nullptr || m_waitingForUpload || m_done)
        return;
    if (event->m_error != nullptr)
    {
        QX_PRINT("MARKONLINE: Failed to mark that we're online: %s", DescribeStartUpError(*event->m_error).c_str());
        m_countdown = kCheckSeconds;
        m_polling = true;
        return;
    }
    if (!event->m_hasSession)
    {
        QX_PRINT("MARKONLINE: mark online didn't report error but does not have a session");
        m_countdown = kCheckSeconds;
        m_polling = true;
        return;
    }
    m_polling = false;
    m_waitingForUpload = true;
    // Subscribed before Save, so an upload that completes during that call is not missed.
    CObserver<ProfileUploadCompleted>::Subscribe(EventsOf(m_pointers));
    SendStatus("Device Signed In...");
    CPlayerProfileV1 *profile = m_pointers->m_pProfile;
    bool saved = false;
    if (profile != nullptr)
    {
        profile->RequestUpload(CPlayerProfileV1::kUploadNow);
        saved = profile->Save(m_pointers->m_pFileIO,
                              ProfileCloudSync::UploadConflictAutoResolverCallback(m_pointers, false));
    }
    // With no profile, or a save that failed, there is no upload to wait for, so the task ends at
    // once instead of running into the timeout.
    if (!saved)
    {
        QX_PRINT("The profile was not saved for its upload: the start-up goes on");
        m_done = true;
    }
}

void DeviceSignIn::HandleEvent(ProfileUploadCompleted *, bool &)
{
    m_done = true;
}

// --- Tracking preference and earlier accounts ------------------------------------------------------------

void UpdateDoNotTrack::Start()
{
    const int state = SessionState();
    if (state == QXSessionStateOpen || state == QXSessionStateOpenNewUser)
    {
        const QXResponseUser user = QXSession::Instance()->GetUserID();
        // The age is brought into the 32-bit range before the cast, so an outsized value becomes
        // the limit instead of wrapping round: 5000000000 turns into 2147483647.
        const std::int32_t age = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            user.age, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        // The profile is marked dirty just when the age differs, which avoids a needless save at
        // each start. Analytics gets the age in either case.
        if (m_pointers != nullptr && m_pointers->m_pProfile != nullptr && m_pointers->m_pProfile->m_social.Age != age)
        {
            m_pointers->m_pProfile->m_social.Age = age;
            m_pointers->m_pProfile->MarkDirty();
        }
        QFAnalytics::Instance()->SetDoNotTrack(age);
    }
    m_done = true;
}

SearchForExistingUser::SearchForExistingUser(CGameSystemPointers *pointers) : m_pointers(pointers) {}

SearchForExistingUser::~SearchForExistingUser() = default;

void SearchForExistingUser::SetStatsRequester(tStatsRequester requester)
{
    StatsRequester() = std::move(requester);
}

void SearchForExistingUser::SendStatus(const std::string &text)
{
    SendStartUpStatus(EventsOf(m_pointers), text);
}

// The search is for players who may have an account but are not signed in to it. It is skipped
// when a session is open, when the profile shows that a first match was played, or when no linked
// service id exists to search by.
void SearchForExistingUser::Start()
{
    if (SessionState() == QXSessionStateOpen)
        return;
    const CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    if (profile != nullptr && (profile->m_unlocks.TipsSeen & kPlayedFirstMatchBit) != 0)
        return;
    QXMessageUserSearch request;
    request.method = "provider";
    for (const std::string &id : QXSession::Instance()->GetLinkedServiceIDs())
        request.keys.push_back(id);
    if (request.keys.empty())
        return;
    // Set before the request goes out: an answer given during the call clears the flag in
    // OnSearchComplete, and setting it afterwards would undo that.
    m_searching = true;
    if (!m_userModule)
        m_userModule = std::make_unique<QXModuleUser>();
    m_userModule->Search(request, [this](const QXError *error, const QXResponseUserSearch &response) {
        OnSearchComplete(error, response);
    });
    const CLoc *loc = m_pointers != nullptr ? m_pointers->m_pLoc : nullptr;
    SendStatus(loc != nullptr ? loc->GetText(kSearchingText) : std::string());
}

// Keeps the found users as a list of candidates and asks for the statistics of the first. The
// entry at the front is the one being asked about, which HandleEvent relies on when it matches
// answers. An empty list ends the search.
void SearchForExistingUser::OnSearchComplete(const QXError *, const QXResponseUserSearch &response)
{
    m_foundUsers = response.users;
    m_searching = !m_foundUsers.empty();
    if (m_foundUsers.empty())
    {
        SendStatus("No Account Found");
        return;
    }
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(EventsOf(m_pointers));
    RequestStats(m_foundUsers.begin()->first, m_foundUsers.begin()->second);
}

void SearchForExistingUser::RequestStats(const std::string &userID, const QXResponseUser &user)
{
    const CLoc *loc = m_pointers != nullptr ? m_pointers->m_pLoc : nullptr;
    SendStatus(loc != nullptr ? loc->GetText(kLoadingDetailsText) : std::string());
    if (StatsRequester())
    {
        StatsRequester()(m_pointers, user.qxapiID);
        return;
    }
    if (m_pointers != nullptr && m_pointers->m_pProfile != nullptr)
    {
        // A copy: an answer sent at once moves on to the next candidate and erases this one's entry.
        const std::string requested = user.qxapiID;
        NPlayerStats::RequestPlayerStats(m_pointers->m_pProfile->GetPlayerStatsAccess(), requested, "");
        return;
    }
    QX_PRINT("No profile to fetch player statistics with: the found account has no details");
    // Reports the failure through the same event as a real answer, so HandleEvent drops this
    // candidate and tries the next. It is queued, not sent, which keeps that erasure out of this
    // call while userID still refers to the entry's key.
    if (CEventManager *events = EventsOf(m_pointers))
        events->QueueEvent(new CPlayerStatsReceivedEvent(false, "no profile", SPlayerStats(userID), ""));
}

void SearchForExistingUser::HandleEvent(CPlayerStatsReceivedEvent *event, bool &)
{
    // Answers for other players are ignored. The match is against the front entry's key, while the
    // request used the user's qxapiID, so the two must be equal for an answer to be accepted.
    if (event == nullptr || m_foundUsers.empty() || event->Stats.QXID != m_foundUsers.begin()->first)
        return;
    if (event->Success)
    {
        SendStatus("Found Account");
        m_searching = false;
        auto *data = new SExistingAccountPopupData();
        data->userID = m_foundUsers.begin()->first;
        data->user = m_foundUsers.begin()->second;
        data->stats = event->Stats;
        // The popup data is handed over with the event, so it is deleted here only when there is
        // no event manager to take it.
        if (CEventManager *events = EventsOf(m_pointers))
            events->SendEvent(new COpenMenuPopupEvent("ExistingAccountPopup", -10, data, false, true));
        else
            delete data;
        return;
    }
    // A candidate without statistics is dropped and the next one is asked about. With candidates A
    // and B, a failure for A leaves B and requests it; a failure for B empties the list and ends
    // the search with "No Account Details Found".
    m_foundUsers.erase(m_foundUsers.begin());
    if (!m_foundUsers.empty())
    {
        m_searching = true;
        RequestStats(m_foundUsers.begin()->first, m_foundUsers.begin()->second);
        return;
    }
    m_searching = false;
    SendStatus("No Account Details Found");
}
} // namespace vital_tasks
