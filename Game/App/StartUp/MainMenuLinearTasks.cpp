/*
 * Runs the steps between launch and the main menu as a chain of tasks: device id, attribution,
 * server settings, version, sign-in, banks, consent, clan, leaderboard and tournament checks.
 * BuildStartupTasks fixes the order; a task begins its work in Start, and those that wait report
 * from Update or from an event handler that sets m_done. Progress and trouble go to the player as
 * spinner events through the event manager, and steps with a Retry let the player cut a pause
 * short. Results are shared through the system pointers, the profile and the QX singletons.
 */
#include "Game/App/StartUp/MainMenuLinearTasks.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Social/Tournaments/TournamentSearch.h"
#include "Game/Social/Guilds/ChatSystemManager.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Definitions/Settings/BankSettings.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/LoginCallback.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/ExistingAccountPopupData.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/Tasks/DisplaySpinnerStatusTextEvent.h"
#include "Game/App/Tasks/ParallelTask.h"
#include "Game/App/UrlParts.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Loc/Loc.h"
#include "Loc/LocFormat.h"
#include "Networking/QXAPI/Modules/QXModuleIAPVerification.h"
#include "Networking/QXAPI/Modules/QXModuleUser.h"
#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/Services/attribution/QXAttribution.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXModules.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Shared/AdManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include <json/json.h>

#include <algorithm>
#include <exception>
#include <limits>

namespace vital_tasks
{
namespace
{
// The event is allocated here and left to the manager after SendEvent; without a manager nothing
// is allocated and the text is dropped.
void SendStartUpStatus(CEventManager *events, const std::string &text, bool waiting = true)
{
    if (events != nullptr)
        events->SendEvent(new DisplaySpinnerStatusTextEvent(text, waiting));
}

// A step that got no usable answer: the text, with RETRY and the ways on the game has without a server.
void SendStartUpTrouble(CEventManager *events, const char *key, const std::string &text)
{
    if (events != nullptr)
        events->SendEvent(new DisplaySpinnerStatusTextEvent(text, false, true, key));
}

CEventManager *EventsOf(CGameSystemPointers *pointers)
{
    return pointers != nullptr ? pointers->m_pEventManager : nullptr;
}

int SessionState()
{
    return QXSession::Instance()->GetState();
}

std::string DescribeStartUpError(const QXError &error)
{
    char text[64];
    // The longest number, -2147483648, makes 24 characters and the terminator, so 64 bytes hold
    // the head; the error's own texts are appended as strings and can have any length.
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

bool IsStartUpScreenOpen(CGameSystemPointers *pointers, const std::string &name)
{
    return pointers != nullptr && pointers->m_pScreenManager != nullptr &&
           pointers->m_pScreenManager->FindScreen(GetRegisteredScreenName(name)) != nullptr;
}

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
} // namespace

// The order carries the data: the device id is needed by the attribution, the downloaded settings
// by the version check, and the session by the bank, clan and tournament steps. The consent and
// tracking questions come before the advertising bank. Moving a task ahead of the one it reads
// from makes it work with empty or default values.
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
    root->AddTask(std::make_shared<BankCheck>(pointers));
    root->AddTask(std::make_shared<ConsentRequest>(pointers));
    root->AddTask(std::make_shared<AdTrackingRequest>(pointers));
    root->AddTask(std::make_shared<AdBankCheck>(pointers));
    auto parallel = std::make_shared<ParallelTask>();
    parallel->AddTask(std::make_shared<CFetchProfanityFilterConfigTask>(pointers));
    parallel->AddTask(std::make_shared<CheckForLeaderboardData>(pointers));
    parallel->AddTask(std::make_shared<ProcessLegacyBadges>(pointers));
    parallel->AddTask(std::make_shared<FetchAndProcessGuildData>(pointers));
    // The two tournament checks stay in a chain of their own inside the parallel group: the inbox
    // check goes first, while neither holds up the profanity, leaderboard, badge and clan steps.
    auto tournaments = std::make_shared<CompoundTask>();
    tournaments->AddTask(std::make_shared<ExistingTournamentCheck>(pointers));
    tournaments->AddTask(std::make_shared<TournamentCheck>(pointers));
    parallel->AddTask(tournaments);
    root->AddTask(parallel);
    root->AddTask(std::make_shared<ProfileCheck>(pointers));
    return root;
}

// --- Device id and attribution ----------------------------------------------------------------------

RetrieveUDIDTask::RetrieveUDIDTask(CGameSystemPointers *pointers) : m_basePointers(pointers) {}

void RetrieveUDIDTask::Start()
{
    CEventManager *events = m_basePointers != nullptr ? m_basePointers->m_pEventManager : nullptr;
    // Subscribed before the request, so an answer sent during the call still reaches HandleEvent.
    // Without an event manager no answer can arrive, and the task is done at once.
    Subscribe(events);
    QXUniqueDeviceId::retrieve_qx_udid(events);
    if (events == nullptr)
        m_done = true;
}

// An invalid or null answer ends the step too: the manager then keeps the device id it had, and
// the retrieved event goes out all the same for those who wait for it.
void RetrieveUDIDTask::HandleEvent(QXUniqueDeviceId::CQXUniqueDeviceIdEvent *event, bool &)
{
    m_done = true;
    if (event != nullptr && event->valid)
        QXManager::Instance()->deviceID = event->udid;
    if (m_basePointers != nullptr && m_basePointers->m_pEventManager != nullptr)
        m_basePointers->m_pEventManager->SendEvent(new QXLinearTasks::CQXRetrievedUDIDEvent());
}

VeLOAttributionTask::VeLOAttributionTask(CGameSystemPointers *pointers) : m_basePointers(pointers) {}

// Reports nothing back and waits for nothing. With device id "abc" the last argument is
// "NO_VELOabc", so the id has to be in the manager by now.
void VeLOAttributionTask::Start()
{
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
    if (!QXAssert(payment != nullptr, "Missing paymentModule"))
        return;
    QXMessagePaymentAppleAttribution request;
    request.token = CCore::GetPlatformAttributionToken();
    request.sessionid = std::to_string(QFAnalytics::Instance()->GetSessionID());
    // No token from the platform means nothing to attribute, so no request is made.
    if (request.token.empty())
        return;
    // The callback captures nothing and only logs, so it may run after the task is gone.
    payment->AppleAttribution(request, [](const QXError *error, const QXPaymentAppleAttributionResponse &) {
        if (error != nullptr)
            QX_PRINT("Attribution Error: %s", DescribeStartUpError(*error).c_str());
    });
}

// --- Server settings and version ---------------------------------------------------------------------

SkuDownloaded::SkuDownloaded(CGameSystemPointers *pointers)
    : m_pointers(pointers), m_appPointers(pointers != nullptr && pointers->m_pApp != nullptr ? static_cast<IBasePointers *>(pointers->m_pApp)
                                                                       : pointers)
{
}

namespace
{
// No storage host is set for any environment: nothing to download the settings from.
bool NoServerSet()
{
    // std::all_of is true for an empty range: no hosts at all counts the same as hosts that are
    // all empty texts.
    const auto &hosts = QXEndpoints::GetSettings().storageURL;
    return std::all_of(hosts.begin(), hosts.end(), [](const std::string &url) { return url.empty(); });
}
} // namespace

void SkuDownloaded::Start()
{
    if (NoServerSet())
        return;
    SendStartUpStatus(m_appPointers != nullptr ? m_appPointers->m_pEventManager : nullptr,
                      "Downloading Vital Data...");
}

// Both offline cases and lasting download trouble come here. With a trouble key the player gets
// RETRY and the ways on; with null only the text, no longer marked as waiting.
void SkuDownloaded::OfferOffline(const char *text, const char *troubleKey)
{
    // The offline start's matches need the shipped rooms, rule sets and cards until the server's arrive.
    if (m_pointers != nullptr)
        CZorbsXR9Game::ReadShippedDefinitions(*m_pointers);
    CEventManager *events = m_appPointers != nullptr ? m_appPointers->m_pEventManager : nullptr;
    if (troubleKey != nullptr)
        SendStartUpTrouble(events, troubleKey, text);
    else
        SendStartUpStatus(events, text, false);
}

// Does nothing while offline or after the download has ended well. A running download is left
// alone; otherwise a new one starts with the retry count raised by one, say from 2 to 3.
void SkuDownloaded::Retry()
{
    QXSKUSettings &client = QXSKUSettings::Instance();
    if (m_offline || client.IsDownloadComplete())
        return;
    if (!client.IsBusy())
        client.Refresh(client.GetRetryCount() + 1);
    // Marks the present failure count as already told, so Update offers the ways on again only
    // when this new try has failed too.
    m_troubleSaidAt = client.GetFailureCount();
    SendStartUpStatus(m_appPointers != nullptr ? m_appPointers->m_pEventManager : nullptr,
                      "Downloading Vital Data...");
}

// Goes through the obstacles in order: no connection, no server, download not complete. Only past
// all three does it return true. The flags m_downloading and m_offline remember what the player
// was last told, so a message goes out on a change and not on each frame.
bool SkuDownloaded::Update()
{
    CEventManager *events = m_appPointers != nullptr ? m_appPointers->m_pEventManager : nullptr;
    CApp *app = m_appPointers != nullptr ? m_appPointers->m_pApp : nullptr;
    const bool connected = app != nullptr && app->GetConnectivity() != 0;
    if (!connected)
    {
        // Holds on the first frame after a connection was lost; the flag is then cleared, so that
        // a returning connection announces the download again.
        if (m_downloading)
        {
            OfferOffline(kNoConnectionText, nullptr);
            m_downloading = false;
        }
        return false;
    }
    // Without a server to download from the game stays offline: one message, and Back still asks to quit.
    if (NoServerSet())
    {
        if (!m_offline)
        {
            QX_PRINT("No game server is set: the game runs offline");
            OfferOffline(kOfflineText, nullptr);
            m_offline = true;
        }
        return false;
    }
    m_offline = false;
    if (!m_downloading)
    {
        SendStartUpStatus(events, "Downloading Vital Data...");
        m_downloading = true;
        // Trouble that lasts is said again.
        m_troubleSaidAt = 0;
    }
    const QXSKUSettings &client = QXSKUSettings::Instance();
    if (!client.IsDownloadComplete())
    {
        // Each later failure says it again: a RETRY that failed brings the ways on back.
        const std::uint32_t failures = client.GetFailureCount();
        // Compared with the count last told, not with a flag. If trouble started at 3, failure 3
        // would be told once, the frames after it would be silent, and failure 4 would be told
        // again.
        if (failures >= static_cast<std::uint32_t>(CStartUpRetries::kTroubleFailures) && failures != m_troubleSaidAt)
        {
            QX_PRINT("The server settings brought nothing %u times in a row: the ways on are offered",
                     static_cast<unsigned>(failures));
            m_troubleSaidAt = failures;
            OfferOffline(kTroubleText, kTroubleKey);
        }
        return false;
    }
    QFAnalytics::Instance()->InitDeferredBackends();
    return true;
}

ValidGameVersion::ValidGameVersion(CGameSystemPointers *pointers) : m_pointers(pointers) {}

void ValidGameVersion::SetURLOpener(tURLOpener opener)
{
    UpdatePageOpener() = std::move(opener);
}

// An allowed server page wins. Otherwise the store page is used, and it has to pass the same https
// and host test; an empty result means there is nothing that may be opened.
std::string ValidGameVersion::ChooseUpdatePage(const std::string &updateURL)
{
    const std::string store = GetStorePageAddress();
    const std::vector<std::string> hosts = GetAllowedPageHosts();
    if (!updateURL.empty())
    {
        if (IsAllowedHttpsURL(updateURL, hosts))
            return updateURL;
        QX_PRINT("The server's update page is not an https address on an allowed host: the store page opens");
    }
    return IsAllowedHttpsURL(store, hosts) ? store : std::string();
}

// Lets the game through when its version is at least the server's minimum and the server's
// revision is below kRefusedRevision. With a minimum of 120, version 119 is refused, while 120
// meets it. Without an app the version counts as 0, which any positive minimum refuses.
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
        // A failed read is only logged. Values read before the exception stay, the others keep 0,
        // and a minimum of 0 refuses no version from 0 up.
        QX_PRINT("%s", error.what());
    }
    const std::int64_t version =
        m_pointers != nullptr && m_pointers->m_pApp != nullptr ? m_pointers->m_pApp->GetVersion().GetValue() : 0;
    m_valid = version >= minimum && revision < kRefusedRevision;
    CEventManager *events = EventsOf(m_pointers);
    if (m_valid)
    {
        SendStartUpStatus(events, "Vital Data Downloaded");
        return;
    }
    SendStartUpStatus(events, "Version out of date.\nPlease update before playing!");
    // With the alert already up, the rest is skipped, the deletion of the cached profile included.
    if (IsStartUpScreenOpen(m_pointers, CAlertScreen::kName))
        return;
    // A member, because the screen is given its address: the data and this task, its button
    // listener, have to live as long as the alert is open.
    m_alertData = SAlertScreenData(this, "OUT OF DATE", "Your game version is out of date. Please update before playing.");
    m_alertData.eTextAlignment = 1;
    m_alertData.sButtonText = "UPDATE";
    m_alertData.sButtonNameSuffix = kUpdateButtonID;
    m_alertData.bCloseOnPress = false;
    OpenStartUpScreen(m_pointers, CAlertScreen::kName, &m_alertData);
    if (m_pointers != nullptr && m_pointers->m_pProfile != nullptr)
        QXFileClient::Instance().DeleteCachedFile(m_pointers->m_pProfile->GetFilePath());
}

// The name is the alert's prefix plus the suffix set in Start; presses of other buttons are
// ignored. The address is read from the settings at the press and left empty on failure, which
// makes ChooseUpdatePage turn to the store page.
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

// The phases are poll, online check, mark online and profile upload, each started by the outcome
// of the one before. Only QXSessionStateOpen goes this way; QXSessionStateOpenNewUser returns
// here.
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

// Polling and the wait for the upload are separate phases, and both run on frame time. The
// countdown starts over before CheckOnline is called, so Fail can replace it with its own pause
// even if the answer comes within the call.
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
        // A bound on the wait: an upload whose completion event does not come must not hold the
        // start-up for good.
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
    // Stopped while the request runs, so there is one online check at a time. Fail turns polling
    // on again; in the offline branch above it was never turned off.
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

// Trouble is declared either by the number of failures or by the time since Start, whichever comes
// first. A start at 1000 with the clock now at 900 gives a span of 0, not -100. The pause comes
// from the failure count, and polling goes on in both cases.
void DeviceSignIn::Fail()
{
    m_retries.Fail();
    // Signed: a clock set back counts as no time passed.
    const std::int64_t span = std::max<std::int64_t>(0, static_cast<std::int64_t>(g_GameTime.wallClock) - m_startTime);
    if (m_retries.IsInTrouble() || span >= kGiveUpSeconds)
        SendStartUpTrouble(EventsOf(m_pointers), kTroubleKey, kTroubleText);
    else
        SendStatus("Retrying sign in...");
    m_countdown = StartUpRetrySeconds(m_retries.GetFailures());
    m_polling = true;
}

// Takes effect only while the step is counting down: the next Update sees the countdown used up
// and checks at once. With polling off, as during a request, the press is ignored.
void DeviceSignIn::Retry()
{
    if (m_done || m_waitingForUpload || !m_polling)
        return;
    m_countdown = 0.0f;
    SendStatus("Signing In Device...");
}

void DeviceSignIn::OnOnlineCheckFinished(const QXError *error, const QXResponseUserOnlineCheck &response)
{
    if (error != nullptr)
    {
        QX_PRINT("Failed to check if we're online: %s", DescribeStartUpError(*error).c_str());
        Fail();
        return;
    }
    // No session on the server, or this very session, means no other session stands in the way,
    // and the player is marked online; the result comes to HandleEvent as an event. A session with
    // another id opens the already-online screen instead.
    if (!response.online.hasSession || response.online.sessionID == QXSession::Instance()->GetSessionID())
    {
        if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pointers != nullptr ? m_pointers->m_pApp : nullptr))
            game->MarkOnline();
        return;
    }
    OpenAlreadyOnlineScreen("signed in");
}

// The first good answer moves the task to the upload phase. Later ones are dropped by the guard,
// so the profile is not saved and uploaded twice.
void DeviceSignIn::HandleEvent(CMarkOnlineCompleteEvent *event, bool &)
{
    if (event == nullptr || m_waitingForUpload || m_done)
        return;
    if (event->m_error != nullptr)
    {
        QX_PRINT("MARKONLINE: Failed to mark that we're online: %s", DescribeStartUpError(*event->m_error).c_str());
        Fail();
        return;
    }
    // No error but no session either is handled as a failure, so the check is made again after the
    // pause.
    if (!event->m_hasSession)
    {
        QX_PRINT("MARKONLINE: mark online didn't report error but does not have a session");
        Fail();
        return;
    }
    m_retries.Succeed();
    m_polling = false;
    m_waitingForUpload = true;
    // Subscribed before Save, so a completion sent during the save is not missed.
    CObserver<ProfileUploadCompleted>::Subscribe(EventsOf(m_pointers));
    SendStatus("Device Signed In...");
    CPlayerProfileV1 *profile = m_pointers->m_pProfile;
    bool saved = false;
    if (profile != nullptr)
    {
        // Asked for before Save, whose result tells whether an upload can follow; false ends the
        // wait at once instead of running into the time limit.
        profile->RequestUpload(CPlayerProfileV1::kUploadNow);
        saved = profile->Save(m_pointers->m_pFileIO,
                              ProfileCloudSync::UploadConflictAutoResolverCallback(m_pointers, false));
    }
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
        // Clamped before the cast to 32 bits: 5000000000 becomes 2147483647 instead of wrapping
        // round.
        const std::int32_t age = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            user.age, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        // Written and marked dirty only on a change; a start with the same age leaves the profile
        // as it was.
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

// Three things end the step before it searches: an open session, a profile with the first-match
// bit in TipsSeen, and no linked service ids. A session in the new-user state is not stopped here
// and can search.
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
    m_searching = true;
    if (!m_userModule)
        m_userModule = std::make_unique<QXModuleUser>();
    m_userModule->Search(request, [this](const QXError *error, const QXResponseUserSearch &response) {
        OnSearchComplete(error, response);
    });
    const CLoc *loc = m_pointers != nullptr ? m_pointers->m_pLoc : nullptr;
    SendStatus(loc != nullptr ? loc->GetText(kSearchingText) : std::string());
}

// An error is not told apart from an empty result: with no users either one ends the step.
// Otherwise m_searching stays true and the statistics of the first user are requested; HandleEvent
// takes it from there.
void SearchForExistingUser::OnSearchComplete(const QXError *, const QXResponseUserSearch &response)
{
    m_foundUsers = response.users;
    m_searching = !m_foundUsers.empty();
    if (m_foundUsers.empty())
    {
        SendStatus("No Account Found");
        return;
    }
    // Subscribed before RequestStats, whose answer may be sent within the call.
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(EventsOf(m_pointers));
    RequestStats(m_foundUsers.begin()->second);
}

void SearchForExistingUser::RequestStats(const QXResponseUser &user)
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
    // Stands in for the missing answer: a failed event with the user's id goes through HandleEvent
    // like a real one and drops the candidate, so the search does not wait for good.
    if (CEventManager *events = EventsOf(m_pointers))
        events->QueueEvent(new CPlayerStatsReceivedEvent(false, "no profile", SPlayerStats(user.qxapiID), ""));
}

// Handles one candidate at a time. With users A and B, a failure for A erases A and asks for B; a
// failure for B leaves the list empty and ends the search. The first success opens the popup, and
// the remaining users are not asked for.
void SearchForExistingUser::HandleEvent(CPlayerStatsReceivedEvent *event, bool &)
{
    // The statistics are asked for by the account's id, which is not the search's key.
    if (event == nullptr || m_foundUsers.empty() || event->Stats.QXID != m_foundUsers.begin()->second.qxapiID)
        return;
    if (event->Success)
    {
        SendStatus("Found Account");
        m_searching = false;
        // Handed over with the popup event; with no event manager to take it, it is deleted here.
        auto *data = new SExistingAccountPopupData();
        data->userID = m_foundUsers.begin()->first;
        data->provider = m_foundUsers.begin()->first;
        data->user = m_foundUsers.begin()->second;
        data->stats = event->Stats;
        if (CEventManager *events = EventsOf(m_pointers))
            events->SendEvent(new COpenMenuPopupEvent("ExistingAccountPopup", -10, data, false, true));
        else
            delete data;
        return;
    }
    m_foundUsers.erase(m_foundUsers.begin());
    if (!m_foundUsers.empty())
    {
        m_searching = true;
        RequestStats(m_foundUsers.begin()->second);
        return;
    }
    m_searching = false;
    SendStatus("No Account Details Found");
}
} // namespace vital_tasks

namespace vital_tasks
{
namespace
{
// The alert of the start-up's clan and tournament checks, opened by the main menu.
void OpenMenuAlert(CGameSystemPointers *pointers, const std::string &title, const std::string &message)
{
    // The alert's data is allocated only when there is a manager to take it. The null listener
    // means no task hears the button.
    if (CEventManager *events = EventsOf(pointers))
        events->SendEvent(new COpenMenuPopupEvent(CAlertScreen::kName, -10,
                                                  new SAlertScreenData(nullptr, title, message), false, true));
}

// Counts a new user's session as open too, unlike the sign-in and account search steps, which test
// for QXSessionStateOpen alone.
bool IsSessionOpen()
{
    const int state = SessionState();
    return state == QXSessionStateOpen || state == QXSessionStateOpenNewUser;
}

// The strings of a list, each at most maxLength bytes, at most maxCount of them.
bool ReadStringList(const Json::Value &document, const char *key, std::size_t maxCount, std::size_t maxLength,
                    std::vector<std::string> &out, std::string &reason)
{
    // An absent key is a valid empty list. Otherwise the whole list must fit: with maxCount 3 a
    // fourth string refuses it all, nothing is cut off. On a refusal reason says why, and out can
    // hold the elements before the bad one.
    out.clear();
    if (!document.isMember(key))
        return true;
    const Json::Value &list = document[key];
    if (!list.isArray() || list.size() > maxCount)
    {
        reason = std::string("\"") + key + "\" is not an array of at most " + std::to_string(maxCount) + " strings";
        return false;
    }
    for (const Json::Value &element : list)
    {
        if (!element.isString() || element.asString().size() > maxLength)
        {
            reason = std::string("an element of \"") + key + "\" is not a string of at most " +
                     std::to_string(maxLength) + " bytes";
            return false;
        }
        out.push_back(element.asString());
    }
    return true;
}
} // namespace

// --- Banks ---------------------------------------------------------------------------------------------

bool CBankDownloadWait::Poll(CBankData &bank, CEventManager *events, float frameSeconds)
{
    // Called once a frame and latched by m_done. The in-flight test comes before the data test, so
    // data from an earlier answer is not taken while a newer request runs.
    if (m_done)
        return true;
    if (bank.IsRefreshInFlight())
        return false;
    if (bank.HasReceivedData())
    {
        m_done = true;
        return true;
    }
    // The download ended without data: ask again after a growing pause.
    if (!m_retries.IsPausing())
    {
        // The first frame after a failed download counts the failure and so opens the pause; later
        // frames tick it, and the frame on which it ends asks again. Each failure is thus counted
        // once, however many frames the pause lasts.
        m_retries.Fail();
        if (m_retries.IsInTrouble())
            SendStartUpTrouble(events, kTroubleKey, kTroubleText);
        else if (m_retries.GetFailures() == CStartUpRetries::kRetryingFailures)
            SendStartUpStatus(events, "Retrying...");
        return false;
    }
    if (m_retries.Tick(frameSeconds))
        bank.Refresh(events);
    return false;
}

void CBankDownloadWait::Retry(CEventManager *events)
{
    if (m_done || !m_retries.IsPausing())
        return;
    m_retries.AskNow();
    SendStartUpStatus(events, "Retrying...");
}

// The wallets are added even without a session, so they are already listed for a later refresh of
// this bank; for a download now they are added ahead of Refresh.
void BankCheck::Start()
{
    CBankData *bank = m_pointers != nullptr ? m_pointers->m_pBankData[0] : nullptr;
    if (bank == nullptr)
        return;
    bank->AddWallet(kOpenTournamentWallet);
    bank->AddWallet("replay_stats");
    // The servers answer bank calls only in a session: a device that is not signed in has no bank to read yet.
    m_download = IsSessionOpen();
    if (!m_download)
    {
        QX_PRINT("Bank check: no session, so no bank to download before the menu");
        return;
    }
    bank->Refresh(EventsOf(m_pointers));
}

bool BankCheck::Update()
{
    CBankData *bank = m_pointers != nullptr ? m_pointers->m_pBankData[0] : nullptr;
    // True at once without a bank or a download: the order of the tests keeps Poll from getting a
    // null bank.
    return bank == nullptr || !m_download || m_wait.Poll(*bank, EventsOf(m_pointers), g_GameTime.elapsed);
}

void BankCheck::Retry()
{
    if (m_download)
        m_wait.Retry(EventsOf(m_pointers));
}

void AdBankCheck::Start()
{
    CBankData *bank = m_pointers != nullptr ? m_pointers->m_pBankData[1] : nullptr;
    if (bank == nullptr)
        return;
    bank->AddWallet(kOfferwallWallet);
    // Without an advertising identifier or a session the device has no advertising bank to download.
    m_download = Bank::Settings::check_for_ad_rewards_on_startup && !bank->GetAccountHolder().empty() &&
                 IsSessionOpen();
    if (m_download)
        bank->Refresh(EventsOf(m_pointers));
}

bool AdBankCheck::Update()
{
    CBankData *bank = m_pointers != nullptr ? m_pointers->m_pBankData[1] : nullptr;
    if (!m_download || bank == nullptr)
        return true;
    return m_wait.Poll(*bank, EventsOf(m_pointers), g_GameTime.elapsed);
}

void AdBankCheck::Retry()
{
    if (m_download)
        m_wait.Retry(EventsOf(m_pointers));
}

// --- Consent and tracking ------------------------------------------------------------------------------

void ConsentRequest::Start()
{
    C_AdManager *ads = m_pointers != nullptr ? m_pointers->m_pAdManager : nullptr;
    if (ads != nullptr && ads->HasConsentInterface())
    {
        // Subscribed before the popup is shown, so a completion sent during the call is heard.
        // When the popup is up, m_done waits for that event; without an interface, or when showing
        // fails, the step ends here.
        Subscribe(EventsOf(m_pointers));
        if (ads->ShowConsentUI(false))
            return;
        QX_PRINT("Failed to show consent request popup.");
    }
    m_done = true;
}

void ConsentRequest::HandleEvent(CConsentRequestComplete *, bool &)
{
    m_done = true;
    C_AdManager *ads = m_pointers != nullptr ? m_pointers->m_pAdManager : nullptr;
    // The profile records consent only when it was collected in this run; a completion without
    // that leaves the stored flag as it is.
    if (ads != nullptr && ads->WasConsentCollectedThisRun() && m_pointers->m_pProfile != nullptr)
        m_pointers->m_pProfile->SetConsentCollected(true);
}

bool ConsentRequest::Update()
{
    if (!m_done)
        return false;
    if (m_pointers != nullptr && m_pointers->m_pAdManager != nullptr)
        m_pointers->m_pAdManager->LogPrivacyStatus();
    return true;
}

// Explains first, asks second: the alert comes up here, its button calls
// RequestTrackingAuthorization, and the answer arrives as CAdTrackingRequestComplete, which ends
// the task.
void AdTrackingRequest::Start()
{
    C_AdManager *ads = m_pointers != nullptr ? m_pointers->m_pAdManager : nullptr;
    if (ads == nullptr || !ads->ShouldRequestTrackingAuthorization())
    {
        m_done = true;
        return;
    }
    Subscribe(EventsOf(m_pointers));
    CLoc *loc = m_pointers->m_pLoc;
    m_alertData = SAlertScreenData(this, std::string(), loc != nullptr ? loc->GetText(kMessageText) : std::string());
    m_alertData.eTextAlignment = 1;
    m_alertData.fTextWidth = 0.9f;
    m_alertData.vTextOffset = CVec2(0.0f, -8.0f);
    m_alertData.fScale = 1.5f;
    m_alertData.sButtonText = loc != nullptr ? loc->GetText(kButtonText) : std::string();
    // Empty, so the button's name is the bare prefix that ButtonPressed compares with.
    m_alertData.sButtonNameSuffix.clear();
    m_alertData.bCloseOnPress = true;
    OpenStartUpScreen(m_pointers, CAlertScreen::kName, &m_alertData);
}

void AdTrackingRequest::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr || button->GetName() != CAlertScreen::kButtonPrefix)
        return;
    if (m_pointers != nullptr && m_pointers->m_pAdManager != nullptr)
        m_pointers->m_pAdManager->RequestTrackingAuthorization();
}

void AdTrackingRequest::HandleEvent(CAdTrackingRequestComplete *event, bool &)
{
    m_done = true;
    AnalyticsEventBuilder result("AdTrackingRequest");
    result.AddAnalyticsInt("result", event != nullptr && event->m_authorized ? 1 : 0);
    QFAnalytics::Instance()->LogEvent(result, true, 0, 2);
}

bool AdTrackingRequest::Update()
{
    if (!m_done)
        return false;
    // The advertising settings are loaded only after the tracking question is answered or was not
    // needed.
    if (CZorbsXR9Game *game = m_pointers != nullptr ? dynamic_cast<CZorbsXR9Game *>(m_pointers->m_pApp) : nullptr)
    {
        if (C_AdHandler *handler = game->GetAdHandler())
            handler->LoadSettings();
    }
    return true;
}

// --- Profanity list ------------------------------------------------------------------------------------

CFetchProfanityFilterConfigTask::CFetchProfanityFilterConfigTask(CGameSystemPointers *pointers)
    : m_pointers(pointers), m_alive(std::make_shared<bool>(true))
{
}

CFetchProfanityFilterConfigTask::~CFetchProfanityFilterConfigTask() = default;

void CFetchProfanityFilterConfigTask::Start()
{
    m_done = false;
    const std::string base = QXEndpoints::GetStorageBaseURL(QXSession::Instance()->GetEnvironment());
    // The download belongs to the file client and can end after this task. m_alive dies with the
    // task, so an expired weak pointer keeps the callback from touching a destroyed object.
    const std::weak_ptr<bool> alive = m_alive;
    const bool started =
        !base.empty() &&
        QXFileClient::Instance().Download(
            base + kListPath,
            [this, alive](bool ok, const std::string &folder, const std::string &fileName, const QXError *error) {
                if (!alive.expired())
                    OnDownloaded(ok, folder, fileName, error);
            },
            SHttpTimeoutOptions {}, false, false);
    // The callback may have run inside Download and installed a configuration already; m_done
    // tells, so the default is not put over it.
    if (!started && !m_done)
        UseDefaultConfig();
}

bool CFetchProfanityFilterConfigTask::ReadProfanityList(const std::string &text, CProfanityFilterConfig &config,
                                                        std::string &reason)
{
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    Json::Value document;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (text.empty() || !reader->parse(text.data(), text.data() + text.size(), &document, &errors) ||
        !document.isObject())
    {
        reason = text.empty() ? "the list is empty" : "the list is not a JSON object";
        return false;
    }
    // The list is refused as a whole at its first bad field, with the cause in reason. config can
    // be half filled by then, so callers have to discard it on false, as OnDownloaded does.
    if (!ReadStringList(document, "whitelist", CProfanityFilterConfig::kMaxWords,
                        CProfanityFilterConfig::kMaxWordLength, config.whitelist, reason) ||
        !ReadStringList(document, "blacklist", CProfanityFilterConfig::kMaxWords,
                        CProfanityFilterConfig::kMaxWordLength, config.blacklist, reason) ||
        !ReadStringList(document, "interspersals", CProfanityFilterConfig::kMaxInterspersals,
                        CProfanityFilterConfig::kMaxSubLength, config.interspersals, reason))
        return false;
    config.termTemplate.clear();
    if (document.isMember("template"))
    {
        if (!document["template"].isString() ||
            document["template"].asString().size() > CProfanityFilterConfig::kMaxTextLength)
        {
            reason = "\"template\" is not a string";
            return false;
        }
        config.termTemplate = document["template"].asString();
    }
    config.subs.clear();
    if (document.isMember("subs"))
    {
        const Json::Value &subs = document["subs"];
        if (!subs.isObject() || subs.size() > CProfanityFilterConfig::kMaxWords)
        {
            reason = "\"subs\" is not an object of strings";
            return false;
        }
        // In member order; a later member of the same first character replaces the earlier one.
        for (const std::string &name : subs.getMemberNames())
        {
            const Json::Value &value = subs[name];
            if (name.empty() || !value.isString() || value.asString().size() > CProfanityFilterConfig::kMaxSubLength)
            {
                reason = "a member of \"subs\" is not a named string";
                return false;
            }
            // Only the first byte of the name is the key: "ab" and "ac" both land on 'a', and the
            // value of "ac" stays.
            config.subs[name[0]] = value.asString();
        }
    }
    // What the fields hold as patterns is checked by the filter itself, which keeps its built-in rules for a
    // configuration that fails that check.
    return true;
}

void CFetchProfanityFilterConfigTask::OnDownloaded(bool ok, const std::string &folder, const std::string &fileName,
                                                   const QXError *)
{
    std::string text;
    CBaseFileIO *fileIO = m_pointers != nullptr ? m_pointers->m_pFileIO : nullptr;
    if (ok && fileIO != nullptr)
    {
        std::unique_ptr<IFile, SFileCloser> file(
            fileIO->OpenFile(folder + "/" + fileName, fileIO->m_cachePolicy, Read));
        // A file that is too long, or cannot be opened, leaves text empty; ReadProfanityList then
        // refuses it, and the default is installed.
        if (file && file->GetFileLength() <= kMaxListBytes)
            file->ReadString(text);
    }
    auto config = std::make_shared<CProfanityFilterConfig>();
    std::string reason = "the download failed";
    if (ok && ReadProfanityList(text, *config, reason))
    {
        Install(std::move(config));
        return;
    }
    QX_PRINT("Profanity list not used (%s); the built-in configuration is installed", reason.c_str());
    UseDefaultConfig();
}

void CFetchProfanityFilterConfigTask::UseDefaultConfig()
{
    Install(std::make_shared<CProfanityFilterConfig>());
}

// Both outcomes of the download end here. The shared pointer goes into m_pointers first, because
// SetDefaultConfig gets a bare pointer and that member keeps the object alive;
// AttachProfileSystems runs last, when the new configuration is in place.
void CFetchProfanityFilterConfigTask::Install(std::shared_ptr<CProfanityFilterConfig> config)
{
    m_done = true;
    if (m_pointers == nullptr)
        return;
    m_pointers->m_pProfanityFilterConfig = std::move(config);
    CProfanityFilter::SetDefaultConfig(m_pointers->m_pProfanityFilterConfig.get());
    m_pointers->AttachProfileSystems();
}

// --- Leaderboards and badges ---------------------------------------------------------------------------

void CheckForLeaderboardData::Start()
{
    SendStartUpStatus(EventsOf(m_pointers), "Fetching Leaderboard Data...");
    NLeaderboard::UpdateCurrentID(m_pointers);
    m_countdown = kServerTimeRetrySeconds;
}

// Two clocks run side by side. m_countdown asks for the server time again at a fixed interval
// until it is synced, and m_retries spaces the requests for the current leaderboard. The step ends
// on success, even when the id itself is empty.
bool CheckForLeaderboardData::Update()
{
    const NLeaderboard::CCurrentLeaderboardIDEvent info = NLeaderboard::GetCurrentLeaderboardInfo(m_pointers);
    m_countdown -= g_GameTime.elapsed;
    if (m_countdown <= 0.0f)
    {
        if (!QXManager::Instance()->IsServerTimeSynced())
            QXManager::Instance()->SyncServerTime(false);
        m_countdown = kServerTimeRetrySeconds;
    }
    if (info.success)
    {
        SendStartUpStatus(EventsOf(m_pointers),
                          info.leaderboardID.empty() ? "Leaderboard Data Missing." : "Leaderboard Data Downloaded.");
        return true;
    }
    if (info.requestPending)
        return false;
    // The ask ended without the week: the next waits a growing pause.
    if (!m_retries.IsPausing())
    {
        m_retries.Fail();
        if (m_retries.IsInTrouble())
            SendStartUpTrouble(EventsOf(m_pointers), kTroubleKey, kTroubleText);
        else if (m_retries.GetFailures() == CStartUpRetries::kRetryingFailures)
            SendStartUpStatus(EventsOf(m_pointers), kWaitingStatus);
        return false;
    }
    if (m_retries.Tick(g_GameTime.elapsed))
        NLeaderboard::UpdateCurrentID(m_pointers);
    return false;
}

void CheckForLeaderboardData::Retry()
{
    if (!m_retries.IsPausing())
        return;
    m_retries.AskNow();
    // Unlike the bank's Retry this also asks for the server time, if it is not synced yet, without
    // waiting for m_countdown.
    if (!QXManager::Instance()->IsServerTimeSynced())
        QXManager::Instance()->SyncServerTime(false);
    SendStartUpStatus(EventsOf(m_pointers), "Fetching Leaderboard Data...");
}

void ProcessLegacyBadges::Start()
{
    SendStartUpStatus(EventsOf(m_pointers), "Processing Legacy Badges...");
}

bool ProcessLegacyBadges::Update()
{
    CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return true;
    // The first conversion that changes something; the others wait for a later start.
    const bool changed = profile->ConvertLegacyBadges() || profile->RepairBadgeTypes() ||
                         profile->RemoveDuplicateBadges();
    if (changed)
    {
        // The upload is requested before the save, the order the sign-in step uses too. Nothing is
        // saved when no conversion changed anything, and the step does not wait for the upload.
        profile->RequestUpload(3);
        if (m_pointers->m_pFileIO != nullptr)
            profile->Save(m_pointers->m_pFileIO, nullptr);
    }
    return true;
}

// --- Clan status ---------------------------------------------------------------------------------------

void FetchAndProcessGuildData::Start()
{
    SendStartUpStatus(EventsOf(m_pointers), "Fetching clan status...");
    m_userID = QXSession::Instance()->GetUserID().qxapiID;
    CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    // The clan last known locally, copied before the sync starts. Update sets it against the
    // server's answer to see what has changed; with an empty id the alerts for a refusal or
    // removal stay away.
    if (profile != nullptr && !profile->GetGuildHistory().empty())
        m_remembered = profile->GetGuildHistory().front();
    m_sync = std::make_shared<NGuild::CSyncLocalGuildState>(m_pointers, m_userID);
    m_sync->Start();
}

// The clan's name is censored before it enters the message. Without m_pLoc the pattern is
// formatted only if it fits the arguments, and otherwise the alert opens with an empty message.
void FetchAndProcessGuildData::OpenClanAlert(const char *title, const char *key, const char *pattern,
                                             const std::string &clanName)
{
    CProfanityFilterConfig *config = m_pointers->m_pProfanityFilterConfig.get();
    const std::string censored = CProfanityFilter::GetCensored(config, clanName);
    // The name is an argument of a fixed text, never a format.
    const std::vector<LocFormat::SArgument> args = {censored};
    std::string message;
    if (m_pointers->m_pLoc != nullptr)
        message = m_pointers->m_pLoc->FormatChecked(key, pattern, args);
    else if (LocFormat::FitsArguments(pattern, args))
        message = LocFormat::FormatArguments(pattern, args);
    OpenMenuAlert(m_pointers, title, message);
}

// Compares the remembered clan with the server's. Remembered with leaveMS 0, but now in no clan:
// declined if the application was pending, else kicked. Remembered as pending, and now in the same
// clan with a role other than kPendingRole: welcome. Other cases open no alert.
bool FetchAndProcessGuildData::Update()
{
    if (!m_sync || !m_sync->Update())
        return false;
    CChatSystemManager *chat = m_pointers != nullptr ? m_pointers->m_pChatSystemManager : nullptr;
    CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    const std::string sessionUser = QXSession::Instance()->GetUserID().qxapiID;
    const std::int32_t statusError = m_sync->GetStatusError();
    // Signed out, or clans switched off on the server: the player is in no clan, which is no failure.
    const bool inNoClan = statusError == NGuild::EError::ERR_GUILD_INTERNAL_NO_GUILD ||
                          statusError == NGuild::EError::ERR_FEATURE_UNAVAILABLE;
    if (statusError != 0)
    {
        if (!inNoClan)
            QX_PRINT("Clan status not fetched: %s", NGuild::ErrorCodeToString(statusError).c_str());
        // With no usable status the chat is reloaded from the clan id in the profile, if there is
        // one, and no alert is opened: an error says nothing about a removal.
        if (chat != nullptr && profile != nullptr && !profile->GetGuildID().empty())
            chat->Reload(profile->GetGuildID(), sessionUser);
        return true;
    }
    if (!m_sync->IsInGuild())
    {
        if (!m_remembered.id.empty() && m_remembered.leaveMS == 0)
        {
            if (chat != nullptr)
                chat->Shutdown();
            if (m_remembered.pending)
                OpenClanAlert("APPLICATION DECLINED", "clan_application_declined",
                              "Your application to join %s was declined.", m_remembered.name);
            else
                OpenClanAlert("KICKED", "clan_removed", "You have been removed from %s.", m_remembered.name);
        }
    }
    else if (m_sync->GetMembersError() == 0)
    {
        const NGuild::SGuildInfo &clan = m_sync->GetGuildInfo();
        const std::int32_t role = NGuild::MemberPermissions(m_userID, clan);
        if (m_remembered.id == clan.sGuildID && m_remembered.pending && role != kPendingRole)
            OpenClanAlert("WELCOME", "clan_welcome", "Congratulations! You have been accepted into %s.",
                          clan.sGuildName);
        if (chat != nullptr)
            chat->Reload(clan.sGuildID, sessionUser);
    }
    if (chat != nullptr)
        chat->SetProfanityFilter(m_pointers->m_pProfanityFilterConfig);
    return true;
}

// --- Tournaments and the saved-profile trace -----------------------------------------------------------

void ExistingTournamentCheck::Start()
{
    if (!IsSessionOpen())
    {
        m_done = true;
        return;
    }
    CEventManager *events = EventsOf(m_pointers);
    SendStartUpStatus(events, "Checking Tournament Data..");
    Subscribe(events);
    const std::uint64_t stamp =
        m_pointers != nullptr && m_pointers->m_pProfile != nullptr
            ? m_pointers->m_pProfile->GetTournamentInboxLastReadTimestamp()
            : 0;
    // The event ends the step. When the inbox read reports false, no event is waited for and the
    // step is done at once. Without a profile the stamp is 0.
    m_done = !Tournament::Tournament_PubSub::ReadTournamentInbox(events, stamp);
}

void ExistingTournamentCheck::HandleEvent(Tournament::IsInTournamentEvent *, bool &)
{
    m_done = true;
}

TournamentCheck::~TournamentCheck() = default;

void TournamentCheck::Start()
{
    m_alive = std::make_shared<bool>(true);
    CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    const std::string regular = profile != nullptr ? profile->GetActiveTournamentID() : std::string();
    const std::string open = profile != nullptr ? profile->GetActiveOpenTournamentID() : std::string();
    // Both flags are settled before the first search, so an answer that comes within the search
    // call is not overwritten. A profile with only an open tournament gives m_regularDone true,
    // m_openDone false, and one search.
    m_regularDone = regular.empty();
    m_openDone = open.empty();
    CTournamentSearch *search = m_pointers != nullptr ? m_pointers->m_pTournamentSearch : nullptr;
    if (m_regularDone && m_openDone)
        return;
    SendStartUpStatus(EventsOf(m_pointers), "Checking Tournament Data...");
    if (search == nullptr)
    {
        m_regularDone = m_openDone = true;
        return;
    }
    // A search may answer after the task is gone; the weak pointer has then expired and the answer
    // is dropped.
    const std::weak_ptr<bool> alive = m_alive;
    if (!regular.empty())
        search->SearchTournamentByID(
            regular,
            [this, alive](Tournament::tSharedTourPublicData data) {
                if (!alive.expired())
                    OnRegularTournamentFound(std::move(data));
            },
            "Linear Tasks Active Regular Tournament Grab");
    if (!open.empty())
        search->SearchTournamentByID(
            open,
            [this, alive](Tournament::tSharedTourPublicData data) {
                if (!alive.expired())
                    OnOpenTournamentFound(std::move(data));
            },
            "Linear Tasks Active Open Tournament Grab");
}

// Gives the text numbers of the alert's title and message; {0, 0} means no alert is due. The tests
// are ranked: a format order of -1 with a game order of 1 gives {219, 220}, and with
// gameLengthDiffers set as well it is {215, 216}.
std::pair<std::uint32_t, std::uint32_t> TournamentCheck::ChooseVersionAlert(
    const Tournament::SVersionComparison &versions, bool bundleMismatch)
{
    // Length before order: servers and other builds compare the texts this way.
    if (versions.formatLengthDiffers || versions.gameLengthDiffers || bundleMismatch)
        return {215, 216};
    if (versions.formatOrder < 0 || versions.gameOrder < 0)
        return {219, 220};
    if (versions.formatOrder > 0 || versions.gameOrder > 0)
        return {217, 218};
    return {0, 0};
}

namespace
{
// Found, with an id and a creator; one without them is reported and kept out.
bool IsUsableTournament(const Tournament::tSharedTourPublicData &data)
{
    if (!data)
        return false;
    if (data->id.empty() || data->creator.empty())
    {
        _QXAssert(false, "[Tournaments] Tried to get invalid tournament ID as active tournament", __FILE__,
                  __PRETTY_FUNCTION__, __LINE__);
        return false;
    }
    return true;
}
} // namespace

void TournamentCheck::OpenAlert(std::pair<std::uint32_t, std::uint32_t> texts)
{
    CLoc *loc = m_pointers->m_pLoc;
    OpenMenuAlert(m_pointers, loc != nullptr ? loc->GetText(texts.first) : std::string(),
                  loc != nullptr ? loc->GetText(texts.second) : std::string());
}

// Done is set first, so a tournament that was not found or is unusable ends the wait as well. The
// public data goes to the service before the versions are compared; only on a mismatch is the
// tournament left and the player told.
void TournamentCheck::OnRegularTournamentFound(Tournament::tSharedTourPublicData data)
{
    m_regularDone = true;
    if (!IsUsableTournament(data))
        return;
    Tournament::CService *service = m_pointers->m_pTournamentService;
    if (service != nullptr)
        service->SetRegularTournamentPublicData(data);
    const auto texts = ChooseVersionAlert(Tournament::CompareTournamentVersions(*data), false);
    if (texts.first == 0)
        return;
    if (service != nullptr)
        service->LeaveActiveRegularTournament();
    OpenAlert(texts);
}

// As for the regular tournament, with two differences: a bundle error code other than 0 also
// counts as a mismatch, and after leaving, the open tournament is reset.
void TournamentCheck::OnOpenTournamentFound(Tournament::tSharedTourPublicData data)
{
    m_openDone = true;
    if (!IsUsableTournament(data))
        return;
    Tournament::CService *service = m_pointers->m_pTournamentService;
    if (service != nullptr)
        service->SetOpenTournamentPublicData(data);
    const auto texts = ChooseVersionAlert(Tournament::CompareTournamentVersions(*data), GetBundleErrorCode() != 0);
    if (texts.first == 0)
        return;
    if (service != nullptr)
    {
        service->LeaveActiveOpenTournament();
        service->ResetOpenTournament(true);
    }
    OpenAlert(texts);
}

// Only writes analytics traces and waits for nothing. With a session it looks for a save in the
// document root; without one, for saves in folders whose name has the length of a user id.
void ProfileCheck::Start()
{
    CBaseFileIO *fileIO = m_pointers != nullptr ? m_pointers->m_pFileIO : nullptr;
    CFilePolicy *document = fileIO != nullptr ? fileIO->GetPolicy("Document") : nullptr;
    if (document == nullptr)
        return;
    if (!IsSessionOpen())
    {
        for (const std::string &folder : fileIO->FoldersInDirectory("", *document))
        {
            if (folder.size() != kUserIDLength || !fileIO->FileExists(folder + "/Profile.save", *document))
                continue;
            AnalyticsEventBuilder exists("LoginTraceVeLOSaveExists");
            exists.AddAnalyticsString("id", folder);
            QFAnalytics::Instance()->LogEvent(exists, true, 0, 2);
        }
        return;
    }
    if (fileIO->FileExists("Profile.save", *document))
        QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder("LoginTraceRootSaveExists"), true, 0, 2);
}
} // namespace vital_tasks
