// The main menu's answers to the account and the server: sign-in and upload results, save conflicts, save
// requests, the first profile load, the session start and the gifts handed out between matches.
#include "Game/UI/Screens/Menu/MainMenuScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/LoginCallback.h"
#include "Game/Match/Managers/GiftData.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/Settings.h"
#include "Game/UI/Screens/Menu/AccountSignIn.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/InputBlockScreen.h"
#include "Game/UI/Screens/Menu/MainMenuNoticeRules.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsScreen.h"
#include "Game/UI/Screens/Menu/SaveDataScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Loc/Loc.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>

namespace MainMenuFlags
{
// Set when a sign-in starts; cleared when it fails, when the back-up alert has been shown or when
// the account flags are reset. While it is set, the first successful upload may bring up the
// alert.
bool cloudBackupPending = false;
// Set by the first profile load and cleared only by ResetAccountFlags. It sits in a named
// namespace, so other source files can reach it too.
bool initialProfileLoaded = false;
} // namespace MainMenuFlags

namespace
{
// Process-wide: they outlive the menu.
bool s_bFirstUploadHandled = false;
// Counts failed uploads that were measured against the retry limit. It returns to 0 when the
// player chooses "Retry" and in ResetAccountFlags.
int s_iUploadAttempts = 0;
// Stays false until a session start was logged with a user id known, so an earlier one without an
// id does not block the later one.
bool s_bSessionStartSent = false;
std::string s_sSignInOrigin;

// Session states, compared as plain integers with the state of the login event and of QXSession.
constexpr int kMenuEvStateOpen = 1;
constexpr int kMenuEvStateOpenNewUser = 2;
constexpr int kMenuEvStateClosedLoginFailed = 7;
constexpr unsigned kMenuEvRegistrationBackEnds = 16;
constexpr unsigned kMenuEvInfoBackEnds = 2;
constexpr float kMenuEvPopupPriority = -10.0f;
constexpr float kMenuEvConflictPriority = -20.0f;
// Both texts are looked up through m_pLoc; without it the blocker gets an empty text.
constexpr std::uint32_t kMenuEvUploadingTextID = 355;
constexpr std::uint32_t kMenuEvUploadRetryTextID = 356;
// A downloaded server copy this short holds no profile.
constexpr std::uint64_t kMenuEvLeastConflictCopyBytes = 5;
// The retry dialog gets this suffix and HandleAccountButton builds the names it expects from it,
// such as "ConfirmYes_UploadAttempts", so both sides must keep using the constant.
constexpr const char *kMenuEvUploadAttemptsSuffix = "_UploadAttempts";
constexpr const char *kMenuEvGiftEventType = "zwqy_giftMedallions";
// Saved with a new player's first profile and cleared in the save of the starting grant, so a crash between
// the two still grants once on the next start (a reloaded profile is no longer fresh).
constexpr const char *kMenuEvStartingGrantDue = "StartingMedallionsDue";

void LogMenuEvent(const AnalyticsEventBuilder &event, unsigned backEnds)
{
    QFAnalytics::Instance()->LogEvent(event, true, 0, backEnds);
}
} // namespace

// Overwrites whatever origin is stored, while StartPlayerSignIn only fills an empty one.
void CMainMenuScreen::SetSignInOrigin(const std::string &origin)
{
    s_sSignInOrigin = origin;
}

const std::string &CMainMenuScreen::GetSignInOrigin() { return s_sSignInOrigin; }

// The first origin wins: one that is already stored is kept until the login result has been
// logged, so the analytics name the action that began the sign-in. The back-up alert is marked as
// pending even when there are no systems to open a session with.
void CMainMenuScreen::StartPlayerSignIn(CGameSystemPointers *systems, const std::string &origin)
{
    if (systems != nullptr)
        AccountSignIn::OpenLoginSession(systems);
    MainMenuFlags::cloudBackupPending = true;
    if (!origin.empty() && s_sSignInOrigin.empty())
        s_sSignInOrigin = origin;
}

// These values outlive the menu, so building a new menu does not clear them. Any further
// per-account flag in this file has to be reset here as well, or it carries over to the next
// account.
void CMainMenuScreen::ResetAccountFlags()
{
    MainMenuFlags::cloudBackupPending = false;
    MainMenuFlags::initialProfileLoaded = false;
    s_bFirstUploadHandled = false;
    s_iUploadAttempts = 0;
    s_bSessionStartSent = false;
    s_sSignInOrigin.clear();
    ResetNoticeFlags();
}

// Works in both directions: a null manager removes the menu from the game service's delegates and
// is passed on to every observer base below. A new HandleEvent overload also needs its Subscribe
// line here, or it is never called through the event manager.
void CMainMenuScreen::SubscribeAccountEvents(CEventManager *events)
{
    // Told of the game service's sign-in while subscribed; never after the menu is gone.
    if (CGameCenterInterface *service = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pGameCenterInterface : nullptr)
    {
        // Subscribing twice is harmless for the service, because the menu is added only if it is
        // not yet a delegate.
        if (events == nullptr)
            service->RemoveDelegate(this);
        else if (!service->HasDelegate(this))
            service->AddDelegate(this);
    }
    CObserver<CSimulateMenuButtonPressEvent>::Subscribe(events);
    CObserver<CAdWillNotShow>::Subscribe(events);
    CObserver<CWinsLossesUpdatedEvent>::Subscribe(events);
    CObserver<LoginCompleted>::Subscribe(events);
    CObserver<ProfileUploadCompleted>::Subscribe(events);
    CObserver<ProfileUploadConflicted>::Subscribe(events);
    CObserver<CRequestSaveEvent>::Subscribe(events);
    CObserver<CInitialProfileLoadEvent>::Subscribe(events);
    CObserver<CAcceptedServerSaveEvent>::Subscribe(events);
    CObserver<CAcceptedServerSaveEventAndRestartedMenu>::Subscribe(events);
    CObserver<ChoseServerSave>::Subscribe(events);
}

// The save itself is done by the CRequestSaveEvent handler when the queued event arrives. Without
// an event manager the request is dropped.
void CMainMenuScreen::QueueSaveRequest()
{
    if (m_pEventManager != nullptr)
        m_pEventManager->QueueEvent(new CRequestSaveEvent());
}

// --- Sign-in --------------------------------------------------------------------------------------------

void CMainMenuScreen::HandleEvent(LoginCompleted *event, bool &)
{
    if (event == nullptr)
        return;
    // The failed, new-user and open states have their own branches; any other state goes straight
    // to the logging and the button refresh at the end.
    const int state = event->m_State;
    std::string errorText = "NONE";
    if (state == kMenuEvStateClosedLoginFailed)
    {
        // A failed sign-in backs nothing up, so a later upload must not announce that it did.
        MainMenuFlags::cloudBackupPending = false;
        if (MainMenuNoticeRules::IsEmptyError(event->m_Error))
        {
            errorText = "Unknown";
            QXAssert(false, "State is QXSessionStateClosedLoginFailed but no error reported");
        }
        else
            errorText = MainMenuNoticeRules::DescribeError(event->m_Error);
    }
    else if (state == kMenuEvStateOpenNewUser)
    {
        // Only the service's prefix: the user id on that service stays out of analytics.
        std::string method = "unknown";
        // An id such as "abc_123" gives "abc". With several linked services the last one wins, and
        // with none the method stays "unknown".
        for (const std::string &linked : QXSession::Instance()->GetLinkedServiceIDs())
            method = linked.substr(0, linked.find('_'));
        LogMenuEvent(AnalyticsEventBuilder("complete_registration").AddAnalyticsString("registration_method", method),
                 kMenuEvRegistrationBackEnds);
        // The cast gives null for a missing app as well as for another app class, and the return
        // to the main menu is then skipped.
        if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp))
            game->ReturnToMainMenu();
        QueueSaveRequest();
    }
    else if (state == kMenuEvStateOpen)
    {
        LogMenuEvent(AnalyticsEventBuilder("login"), kMenuEvRegistrationBackEnds);
        // A second sign-in keeps the blocker that is already open.
        if (NProfile::SSettings::block_while_uploading && m_pUploadAttemptsScreen == nullptr &&
            m_pScreenManager != nullptr)
        {
            auto data = std::make_unique<SInputBlockScreenData>();
            data->sText = m_pLoc != nullptr ? m_pLoc->GetText(kMenuEvUploadingTextID) : std::string();
            data->bShowLoadingWheel = true;
            data->bDarkBackdrop = true;
            // The pointer is kept so that the upload result can find the blocker again, change its
            // text and close it.
            m_pUploadAttemptsScreen = OpenOnRootKept(CInputBlockScreen::kName, std::move(data), kMenuEvPopupPriority);
        }
        QueueSaveRequest();
    }
    // Logged once per stored origin: it is cleared right after, so a login event that follows
    // without a new origin sends nothing here. On success the error field reads "NONE".
    if (!s_sSignInOrigin.empty())
    {
        LogMenuEvent(AnalyticsEventBuilder("VeloSignInInfo")
                     .AddAnalyticsString("fromAction", s_sSignInOrigin)
                     .AddAnalyticsString("state", MainMenuNoticeRules::SessionStateName(state))
                     .AddAnalyticsString("error", errorText),
                 kMenuEvInfoBackEnds);
        s_sSignInOrigin.clear();
    }
    // Every state but the failed one tries to send the session start; SendSessionStart itself
    // holds back repeats.
    if (state != kMenuEvStateClosedLoginFailed)
        SendSessionStart();
    // Runs for every outcome, failures included, so the button is set up again after each login
    // event.
    SetupCloudConnectButton();
}

// --- Uploads ---------------------------------------------------------------------------------------------

bool CMainMenuScreen::IsUploadAttemptsScreenOpen() const
{
    if (m_pUploadAttemptsScreen == nullptr || m_pScreenManager == nullptr)
        return false;
    // The kept pointer may belong to a screen that is already gone, so it is first compared with
    // the root's children and only followed if found there. Swapping the two tests would read a
    // freed screen.
    const std::vector<CBaseScreen *> children = m_pScreenManager->GetChildren();
    return std::find(children.begin(), children.end(), m_pUploadAttemptsScreen) != children.end() &&
           m_pUploadAttemptsScreen->GetState() < CBaseScreen::eState_CloseRequested;
}

// The pointer is dropped even if the screen was already closing or gone, so the next sign-in can
// open a new blocker.
void CMainMenuScreen::CloseUploadAttemptsScreen()
{
    if (IsUploadAttemptsScreenOpen())
        m_pUploadAttemptsScreen->Close();
    m_pUploadAttemptsScreen = nullptr;
}

// A failure ends in one of three ways: another try, the question whether to retry or keep the
// local profile, or closing the blocker. The first two return early, because the blocker has to
// stay up behind them; a success and a final failure both reach the close at the end.
void CMainMenuScreen::HandleEvent(ProfileUploadCompleted *event, bool &)
{
    if (event == nullptr)
        return;
    // A blocker another screen closed is forgotten.
    if (!IsUploadAttemptsScreenOpen())
        m_pUploadAttemptsScreen = nullptr;
    const QXError &error = event->m_Error;
    if (error.code != 0)
    {
        LogMenuEvent(AnalyticsEventBuilder("profileUploadError")
                     .AddAnalyticsString("path", event->m_FileName)
                     .AddAnalyticsString("error", MainMenuNoticeRules::DescribeError(error)),
                 kMenuEvInfoBackEnds);
        // With no blocker open the player is not waiting for this upload, so the error is only
        // logged and no retry is queued.
        if (m_pUploadAttemptsScreen == nullptr)
            return;
        const std::int32_t limit = NProfile::SSettings::max_upload_retries;
        bool retry = limit == -1;
        // The old count is compared and then raised. With a limit of 3 the counts 0, 1 and 2 each
        // allow a retry, and the fourth failure does not. A limit of 0 allows none, and -1 retries
        // without end and without counting.
        if (limit != -1)
            retry = s_iUploadAttempts++ < limit;
        if (retry)
        {
            // Changes the text on the blocker that is already open, before the next upload is
            // asked for.
            if (m_pEventManager != nullptr)
                m_pEventManager->SendEvent(new CInputBlockScreenTextEvent(
                    m_pLoc != nullptr ? m_pLoc->GetText(kMenuEvUploadRetryTextID) : std::string()));
            QueueSaveRequest();
            return;
        }
        // Offered only when retries were allowed and have run out; with a limit of 0 the blocker
        // simply closes.
        if (limit >= 1 && NProfile::SSettings::show_help_on_failure)
        {
            auto data = std::make_unique<SConfirmationScreenData>();
            data->pButtonDelegate = this;
            data->sTitle = "ACCOUNT ERROR";
            data->sText = "There was an issue retrieving your account details, would you like to try again, or keep "
                          "your local profile?";
            data->sButtonNameSuffix = kMenuEvUploadAttemptsSuffix;
            data->sYesText = "Retry";
            data->sNoText = "Use Local";
            OpenOnRoot(CConfirmationScreen::kName, std::move(data), kMenuEvPopupPriority);
            return;
        }
    }
    else if (event->m_Success && !s_bFirstUploadHandled && m_eState > eStartupTasks)
    {
        // An upload that finishes while the menu is still in its start-up states does not count as
        // the first; the next successful one after that does.
        s_bFirstUploadHandled = true;
        if (MainMenuFlags::cloudBackupPending && !IsMenuPopupOpen())
            ShowCloudBackupAlert();
    }
    CloseUploadAttemptsScreen();
}

// Returns true once the name is one of this method's own, and false lets the caller look further.
bool CMainMenuScreen::HandleAccountButton(const std::string &name)
{
    if (name == "CloudConnect")
    {
        // Half the logical size is the middle of the screen: 1024 by 768 gives 512 and 384.
        const SScreenMetrics *metrics = GetScreenMetrics();
        QXSession::Instance()->SetUIOrigin(static_cast<std::uint16_t>(metrics->logicalWidth / 2),
                                           static_cast<std::uint16_t>(metrics->logicalHeight / 2));
        // Stored before OpenPlayerStats, which may start a sign-in without naming an origin of its
        // own.
        if (s_sSignInOrigin.empty())
            s_sSignInOrigin = "MainMenuButton";
        OpenPlayerStats();
        return true;
    }
    if (name == std::string("ConfirmYes") + kMenuEvUploadAttemptsSuffix)
    {
        // Choosing "Retry" grants the full number of attempts again. The blocker stays open
        // meanwhile, which the next failure needs in order to retry at all.
        s_iUploadAttempts = 0;
        QueueSaveRequest();
        return true;
    }
    if (name == std::string("ConfirmNo") + kMenuEvUploadAttemptsSuffix)
    {
        // "Use Local" queues no upload; it only takes the blocker away.
        CloseUploadAttemptsScreen();
        return true;
    }
    return false;
}

// Leads to one of three places: an alert when offline, the sign-in when no session is open, or the
// stats screen. Connection is checked first, so no sign-in is started without a network.
void CMainMenuScreen::OpenPlayerStats()
{
    if (!IsConnected())
    {
        auto alert = std::make_unique<SAlertScreenData>(
            nullptr, "NOT CONNECTED!",
            "Unable to detect an internet connection, please connect to a network and try again.");
        alert->eTextAlignment = 1;
        alert->fTextWidth = 0.9f;
        OpenOnRoot(CAlertScreen::kName, std::move(alert), kMenuEvPopupPriority);
        return;
    }
    QXSession *session = QXSession::Instance();
    if (static_cast<int>(session->GetState()) != kMenuEvStateOpen)
    {
        StartPlayerSignIn(m_pSystemPointers);
        return;
    }
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Without a profile the screen still opens, showing default-constructed stats.
    auto data = std::make_unique<SPlayerStatsScreenData>(profile != nullptr ? profile->GetPlayerStats(false)
                                                                            : SPlayerStats());
    data->isLocalPlayer = data->showBackUp = data->showManageProfile = data->showAchievements = true;
    data->showReplays = true;
    OpenChild("PlayerStatsScreen", std::move(data), kMenuEvPopupPriority);
}

void CMainMenuScreen::HandleEvent(CRequestSaveEvent *, bool &)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr)
        return;
    // The upload is asked for before the save, and this save carries a conflict callback; the
    // other saves in this file pass nullptr and ask for no upload.
    profile->RequestUpload(CPlayerProfileV1::kUploadPriority);
    profile->Save(m_pFileIO, ProfileCloudSync::UploadConflictCallback(m_pSystemPointers));
}

// --- Save conflicts -----------------------------------------------------------------------------------------

void CMainMenuScreen::HandleEvent(ProfileUploadConflicted *event, bool &)
{
    if (event == nullptr)
        return;
    // Answers the conflict in favour of the local profile. It reads the callback through the
    // event, so it may only be used inside this handler and before the callback is moved out
    // further down.
    const auto keepLocal = [event] {
        if (event->m_Resolve)
            event->m_Resolve(QXConflictResolutionKeepLocal);
    };
    // Both parts come from the file client: a name that could leave the cache folder is refused.
    const std::optional<std::string> path = MainMenuNoticeRules::ConflictCopyPath(event->m_Folder, event->m_FileName);
    if (!path)
    {
        QX_PRINT("A save conflict named a server copy outside the cache folder; the local profile is kept");
        keepLocal();
        return;
    }
    // Stays 0 when there is no file access or the copy cannot be opened, so both cases fall under
    // the size check and keep the local profile.
    std::uint64_t size = 0;
    if (m_pFileIO != nullptr)
    {
        // The handle is released at the end of this block, before the choice screen that names the
        // same file is opened.
        const std::unique_ptr<IFile, SFileCloser> file(
            m_pFileIO->OpenFile(*path, m_pFileIO->m_cachePolicy, eFileOpenMode::Read));
        if (file)
            size = file->GetFileLength();
    }
    // A copy of 4 bytes is turned down without asking; from 5 bytes on the player gets to choose.
    if (size < kMenuEvLeastConflictCopyBytes)
    {
        keepLocal();
        return;
    }
    auto data = std::make_unique<SCloudProfileAvailableData>();
    data->sDirectory = event->m_Folder;
    data->sFileName = event->m_FileName;
    data->iStorageLocation = SCloudProfileAvailableData::kCacheLocation;
    // From here the screen holds the answer to the conflict, so keepLocal must not be called any
    // more.
    data->fnResolve = std::move(event->m_Resolve);
    OpenChild(SCloudProfileAvailableData::kScreenName, std::move(data), kMenuEvConflictPriority);
    // The blocker goes away so that it does not stand between the player and the choice.
    CloseUploadAttemptsScreen();
}

// --- Profile loads ------------------------------------------------------------------------------------------

void CMainMenuScreen::HandleEvent(CInitialProfileLoadEvent *, bool &)
{
    MainMenuFlags::initialProfileLoaded = true;
    SetupCloudConnectButton();
    SendSessionStart();
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // The mark must be set before the save below so that both reach the file together.
    // ProcessGiftsForEvents treats a marked profile like a fresh one.
    if (profile != nullptr && profile->IsFresh())
        profile->SetOfferSeenInitial(kMenuEvStartingGrantDue, true);
    if (profile != nullptr && m_pFileIO != nullptr)
        profile->Save(m_pFileIO, nullptr);
}

void CMainMenuScreen::HandleEvent(CAcceptedServerSaveEvent *, bool &)
{
    SetupCloudConnectButton();
}

void CMainMenuScreen::HandleEvent(CAcceptedServerSaveEventAndRestartedMenu *, bool &)
{
    SetupCloudConnectButton();
}

void CMainMenuScreen::HandleEvent(ChoseServerSave *, bool &)
{
    // Once the player has picked the server's save, this menu stops allowing its prompts.
    m_bAllowPrompts = false;
}

// --- Session start --------------------------------------------------------------------------------------------

void CMainMenuScreen::SendSessionStart()
{
    // Both the first profile load and a login call this, so the event may go out more than once
    // until a user id is known. A load before sign-in logs it without setting the flag, the login
    // after it logs it again, and from then on nothing more is sent.
    if (s_bSessionStartSent)
        return;
    int major = 0;
    int minor = 0;
    int patch = 0;
    if (m_pApp != nullptr)
    {
        const SVersionNumber &version = m_pApp->GetVersion();
        major = version.major;
        minor = version.minor;
        patch = version.patch;
    }
    const std::string &deviceID = QXManager::Instance()->deviceID;
    // An empty device id is sent as an empty string rather than as the bare prefix; an id "ab12"
    // becomes "NO_VELOab12".
    LogMenuEvent(AnalyticsEventBuilder("startSession")
                 .AddAnalyticsString("client_version", MainMenuNoticeRules::ClientVersion(major, minor, patch))
                 .AddAnalyticsString("platform", "iOS")
                 .AddAnalyticsString("device", CCore::GetDeviceModel())
                 .AddAnalyticsString("device_id", deviceID.empty() ? std::string() : "NO_VELO" + deviceID)
                 .AddAnalyticsString("ip_address", "")
                 .AddAnalyticsString("os_language", CCore::GetPreferredLanguage()),
             kMenuEvInfoBackEnds);
    if (!QXSession::Instance()->GetUserID().qxapiID.empty())
        s_bSessionStartSent = true;
}

// --- Cloud back-up alert ----------------------------------------------------------------------------------------

std::string CMainMenuScreen::s_sSupportAddress;

// Used both at the end of the back-up alert and as the address given to SupportEmail::Compose.
// While it is empty the alert leaves it out.
void CMainMenuScreen::SetSupportAddress(const std::string &address)
{
    s_sSupportAddress = address;
}

void CMainMenuScreen::ShowCloudBackupAlert()
{
    std::string text = "You're now connected and securely backing up your data to the Tavrock Cloud. This service "
                       "will also allow you to transfer your data between devices.\n\nIf you require assistance at "
                       "any time then please contact our support team";
    // The sentence before has no full stop, so one is added in either case, after the address if
    // there is one.
    text += s_sSupportAddress.empty() ? std::string(".") : " at " + s_sSupportAddress + ".";
    auto data = std::make_unique<SAlertScreenData>(nullptr, "BACKING UP DATA", text);
    data->eTextAlignment = 1;
    data->fScale = 1.35f;
    OpenOnRoot(CAlertScreen::kName, std::move(data), kMenuEvPopupPriority);
    // Cleared here so the alert appears once per sign-in; StartPlayerSignIn sets it again.
    MainMenuFlags::cloudBackupPending = false;
}

// --- Gifts ------------------------------------------------------------------------------------------------------

void CMainMenuScreen::ProcessGiftsForEvents()
{
    // Meant to be called repeatedly: until the profile is loaded and the settings are downloaded
    // it returns without marking the work as done, and a later call tries again. Once
    // m_bGiftsForEventsDone is set, it does nothing.
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Nothing is granted into a profile that cannot be saved.
    if (m_bGiftsForEventsDone || profile == nullptr || !profile->IsLoaded() ||
        !QXSKUSettings::Instance().IsDownloadComplete())
        return;
    // Read once, so both event lookups below judge the same moment and an event cannot expire
    // between them.
    const std::int64_t now = QXManager::Instance()->GetServerTime();
    bool given = false;
    // Taken before the starting grant clears it: a new player is marked as having had the current gift.
    const bool fresh = profile->IsFresh() || profile->HasSeenOfferInitial(kMenuEvStartingGrantDue);
    if (fresh)
    {
        const json_spirit::mValue section = QXSKUSettings::Instance().GetSetting("settings", false);
        std::string reason;
        // Starts at 0 rather than empty: settings without such a section count as "nothing on
        // offer", while an empty value means the count was refused. A refusal leaves the due mark
        // in place, so the grant is not lost.
        std::optional<std::int64_t> amount = 0;
        if (section.type() == json_spirit::obj_type)
            amount = MainMenuNoticeRules::ReadMedallionCount(section.get_obj(), "starting_medallions", reason);
        if (!amount)
            QX_PRINT("Starting medallions skipped: %s", reason.c_str());
        else if (*amount > 0)
        {
            // The test for more than 0 comes before this cast, so a negative count cannot turn
            // into a huge unsigned one.
            profile->AddMedallions(static_cast<std::uint64_t>(*amount), "medallions from event (starting medallions)",
                                   false);
            // Both signs of a new player are removed together; if either one stayed, the next run
            // would see the player as new and grant again.
            profile->ClearFresh();
            profile->SetOfferSeenInitial(kMenuEvStartingGrantDue, false);
            given = true;
        }
        else
        {
            // Nothing on offer for this new player: a later start offers nothing either.
            profile->SetOfferSeenInitial(kMenuEvStartingGrantDue, false);
        }
    }
    CSpecialEvents *events = CSpecialEvents::Instance();
    const bool active = events != nullptr && events->IsEventActive(kMenuEvGiftEventType, now);
    if (active)
    {
        CSpecialEvents::SpecialEvent *event = events->FindActiveEvent(kMenuEvGiftEventType, now);
        if (event == nullptr)
        {
            QXAssert(false, "NO EVENT FOUND!");
            return;
        }
        // The claim is recorded by event id, so the same event gives one gift per profile, while a
        // new event with another id can give again.
        if (!profile->IsEventGiftClaimed(event->id))
        {
            // A new player skips the gift but still gets the claim recorded below. With a starting
            // grant of 50 and an active gift event, the result is 50 medallions and no pending
            // gift.
            if (!fresh)
            {
                std::string reason;
                // Three reads in a chain, each made only if the one before succeeded. The message
                // is therefore present only when the count and the title are too, which makes the
                // dereferences below valid, and the reason logged is that of the first failure.
                const std::optional<std::int64_t> medallions =
                    MainMenuNoticeRules::ReadMedallionCount(event->metadata, "noOfMedallions", reason);
                const std::optional<std::string> title =
                    medallions ? MainMenuNoticeRules::ReadGiftText(event->metadata, "titleStr", reason) : std::nullopt;
                const std::optional<std::string> message =
                    title ? MainMenuNoticeRules::ReadGiftText(event->metadata, "messageStr", reason) : std::nullopt;
                if (!message)
                {
                    // Tried again on the next idle frame; nothing is recorded.
                    QX_PRINT("The gift event's data is refused: %s", reason.c_str());
                    return;
                }
                SGiftData gift;
                gift.SetMedallions(static_cast<std::int32_t>(*medallions));
                gift.SetMsg(*message);
                gift.SetTitle(*title);
                gift.SetId(gift.MakeId());
                profile->AddPendingGift(gift);
            }
            profile->SetEventGiftClaimed(event->id, true);
            // Also covers a new player for whom only the claim was recorded, so that record is
            // saved as well.
            given = true;
        }
    }
    // With neither a grant nor a new claim there is no save, but the work still counts as done.
    if (!given)
    {
        m_bGiftsForEventsDone = true;
        return;
    }
    // The grant and its record land in one save: a crash before it grants nothing.
    if (m_pFileIO != nullptr)
        profile->Save(m_pFileIO, nullptr);
    m_bGiftsForEventsDone = true;
}

// --- Menu requests ---------------------------------------------------------------------------------------------

void CMainMenuScreen::HandleEvent(CSimulateMenuButtonPressEvent *event, bool &)
{
    // A simulated press takes the names from the event and goes through HandleButton, so it needs
    // no button logic of its own.
    if (event != nullptr)
        HandleButton(event->sScreenName, event->sButtonName);
}

void CMainMenuScreen::HandleEvent(CAdWillNotShow *, bool &)
{
    // Needs both flags: a prompt was shown and the menu is waiting to go on. An event that arrives
    // for any other advert changes nothing.
    if (!m_bAdPromptShown || !m_bResumeAfterAd)
        return;
    // Both flags are cleared before the button is acted on, so a second event arriving meanwhile
    // finds nothing left to resume.
    m_bAdPromptShown = false;
    m_bResumeAfterAd = false;
    ActOnHitButton(eSubScreenOverMenu);
}

void CMainMenuScreen::HandleEvent(CWinsLossesUpdatedEvent *, bool &)
{
    SetupCloudConnectButton();
}

// Takes ownership of the data, which may be null. An idle menu keeps it as it is for the slide to
// the store; the other path replaces null with default data, because it has to copy it.
void CMainMenuScreen::OpenStore(std::unique_ptr<SStoreScreenData> data)
{
    if (m_eState == eIdle)
    {
        ChangeState(eSlideDownToSubScreen);
        // Stands in for a press on the store button, and the old parameter is cleared so that it
        // does not travel along.
        m_sHitButton = "Store";
        m_sHitButtonParam.clear();
        m_pSubScreenData = std::move(data);
        return;
    }
    // Elsewhere the open sub-screen leaves toward the store; without one nothing happens.
    std::vector<CBaseScreen *> pending = m_pScreenManager != nullptr ? m_pScreenManager->GetChildren()
                                                                     : std::vector<CBaseScreen *>();
    if (!data)
        data = std::make_unique<SStoreScreenData>();
    // Walks the whole screen tree with a list of its own, last entry first. With the root's
    // children A and this menu, and a stats screen under the menu, the menu is taken first and
    // adds its child, then the stats screen is asked, and A comes last.
    while (!pending.empty())
    {
        CBaseScreen *screen = pending.back();
        pending.pop_back();
        const std::vector<CBaseScreen *> children = screen->GetChildren();
        // The children are added before the check below, so screens under this menu are still
        // reached although the menu itself is skipped.
        pending.insert(pending.end(), children.begin(), children.end());
        auto *subScreen = dynamic_cast<CMainMenuSubScreen *>(screen);
        if (screen == this || subScreen == nullptr)
            continue;
        // Each offer is a copy of its own: a refused one is freed here, an accepted one belongs to the taker,
        // and one sub-screen leaves toward the store.
        std::unique_ptr<IScreenData> offer = std::make_unique<SStoreScreenData>(*data);
        // The walk ends at the first screen that accepts; asking further ones could close two
        // screens for a single store.
        if (subScreen->CloseToScreen("StoreScreen", offer))
            return;
    }
}

// Unlike the store offers in HandleOfferButton, this sets all three category slots and also names
// the screen to return to.
void CMainMenuScreen::OpenStoreWithCategory(const std::array<std::uint64_t, 3> &category,
                                            const std::string &returnScreen)
{
    auto data = std::make_unique<SStoreScreenData>();
    data->sReturnScreen = returnScreen;
    data->category = category;
    OpenStore(std::move(data));
}
