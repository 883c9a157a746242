#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Social/Guilds/Tasks/SyncLocalGuildState.h"
#include "Game/Profile/PlayerProfileRecords.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Profile/ProfileSyncEvents.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/App/StartUp/StartUpRetries.h"
#include "Game/App/Tasks/CompoundTask.h"
#include "Game/App/Tasks/TaskBase.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/Services/attribution/QXUniqueDeviceId.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBankData;
class CGameSystemPointers;
class CProfanityFilterConfig;
class IBasePointers;
class QXModuleUser;
struct QXError;
struct QXResponseUserOnlineCheck;
struct QXResponseUserSearch;

// The start-up tasks the main menu runs in order (BuildStartupTasks). Each reports its progress with
// DisplaySpinnerStatusTextEvent. Main thread only.
namespace vital_tasks
{
// The root of the start-up tree, not started: device id, the two attributions, the server settings, the
// game version, the device sign-in, the tracking preference, the search for earlier accounts, the user bank,
// consent, tracking permission, the advertising bank, then side by side the profanity list, the leaderboard
// ids, the legacy badges, the clan status and the two tournament checks, and last the saved-profile trace.
std::shared_ptr<CompoundTask> BuildStartupTasks(CGameSystemPointers *pointers);

// Reads (or makes) the device id on a worker thread; done when its event arrived, successful or not.
class RetrieveUDIDTask : public TaskBase, public CObserver<QXUniqueDeviceId::CQXUniqueDeviceIdEvent>
{
public:
    explicit RetrieveUDIDTask(CGameSystemPointers *pointers);
    void Start() override;
    bool Update() override { return m_done; }
    void HandleEvent(QXUniqueDeviceId::CQXUniqueDeviceIdEvent *event, bool &stop) override;

private:
    bool m_done = false;
    IBasePointers *m_basePointers;
};

// Reports the install to the account service's attribution; done at its first poll.
class VeLOAttributionTask : public TaskBase
{
public:
    explicit VeLOAttributionTask(CGameSystemPointers *pointers);
    void Start() override;
    bool Update() override { return true; }

private:
    IBasePointers *m_basePointers;
};

// Hands the platform's attribution token (when it has one) to the payment service; done at its first poll.
class AppleAttributionTask : public TaskBase
{
public:
    explicit AppleAttributionTask(CGameSystemPointers *pointers);
    void Start() override;
    bool Update() override { return true; }

private:
    IBasePointers *m_basePointers;
};

// Waits while offline and until the server settings have been downloaded. With no server set at all the status
// says so once (kOfflineText, a status that waits for nothing: the menu then offers what needs no server), the
// shipped definitions are read for the matches played on this device, and the start-up waits there. Without a
// connection, and once the settings client's attempts have brought nothing CStartUpRetries::kTroubleFailures
// times in a row (kTroubleText, again at each later failure), the status waits for nothing either, so the menu
// offers the same (with RETRY while connected) over the shipped definitions; the client keeps asking meanwhile.
class SkuDownloaded : public TaskBase
{
public:
    static constexpr const char *kOfflineText = "Offline: no game server is set";
    static constexpr const char *kNoConnectionText = "Internet Connection Required";
    static constexpr const char *kTroubleText = "Could not download vital data.\nNo usable answer from the server.";
    static constexpr const char *kTroubleKey = "LOC_STARTUP_VITAL_DATA_TROUBLE";

    explicit SkuDownloaded(CGameSystemPointers *pointers);
    void Start() override;
    bool Update() override;
    // Asks the settings client for the settings now, unless a download is under way.
    void Retry() override;

private:
    // The shipped definitions and the ways on under text; with RETRY when the text says a step's trouble
    // (troubleKey, its key in the language files).
    void OfferOffline(const char *text, const char *troubleKey);

    CGameSystemPointers *m_pointers;
    IBasePointers *m_appPointers;
    bool m_downloading = true;
    bool m_offline = false;
    // The settings client's failures in a row when the trouble was last said.
    std::uint32_t m_troubleSaidAt = 0;
};

// Stops the start-up for good when the server settings refuse this version, with one "OUT OF DATE" alert whose
// button opens the update page.
class ValidGameVersion : public TaskBase, public IButtonDelegate
{
public:
    static constexpr std::int32_t kRefusedRevision = 12133;
    static constexpr const char *kUpdateButtonID = "_Update";
    using tURLOpener = std::function<bool(const std::string &url)>;

    explicit ValidGameVersion(CGameSystemPointers *pointers);
    void Start() override;
    bool Update() override { return m_valid; }
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // Empty: CCore::OpenURL. Tests see the address instead of a browser.
    static void SetURLOpener(tURLOpener opener);
    // The page the update button opens: the server's "update_url" when it is an https address on an allowed
    // host (the store page's host or one of GetUpdatePageHosts), else the store page; empty when neither is.
    static std::string ChooseUpdatePage(const std::string &updateURL);

private:
    CGameSystemPointers *m_pointers;
    bool m_valid = false;
    SAlertScreenData m_alertData;
};

// Makes sure no other device plays with this account now, marks this session online and uploads the profile.
// Checks every kCheckSeconds while offline; a failed check or mark is asked again after StartUpRetrySeconds, with
// "Retrying sign in...", and from the CStartUpRetries::kTroubleFailures-th failure in a row, or once kGiveUpSeconds
// of wall-clock time have passed since Start, with kTroubleText and the menu's ways on (it keeps asking). The
// upload's end is waited for kUploadTimeOutSeconds at most.
class DeviceSignIn : public TaskBase, public CObserver<ProfileUploadCompleted>, public CObserver<CMarkOnlineCompleteEvent>
{
public:
    static constexpr float kCheckSeconds = 3.0f;
    static constexpr std::int64_t kGiveUpSeconds = 15;
    static constexpr float kUploadTimeOutSeconds = 30.0f;
    static constexpr const char *kTroubleText = "Having trouble signing in.\nPlease try again later.";
    static constexpr const char *kTroubleKey = "LOC_STARTUP_SIGN_IN_TROUBLE";

    explicit DeviceSignIn(CGameSystemPointers *pointers);
    ~DeviceSignIn() override;
    void Start() override;
    bool Update() override;
    void CheckOnline();
    void OnOnlineCheckFinished(const QXError *error, const QXResponseUserOnlineCheck &response);
    void HandleEvent(CMarkOnlineCompleteEvent *event, bool &stop) override;
    void HandleEvent(ProfileUploadCompleted *event, bool &stop) override;
    // A check waiting for its pause is made at the next poll.
    void Retry() override;

    bool IsPolling() const { return m_polling; }
    int GetFailureCount() const { return m_retries.GetFailures(); }

private:
    void OpenAlreadyOnlineScreen(const char *reason);
    void SendStatus(const std::string &text);
    // A failed check or mark: asked again after its pause.
    void Fail();

    CGameSystemPointers *m_pointers;
    std::int64_t m_startTime = 0;
    bool m_done = true;
    float m_countdown = 0.0f;
    bool m_polling = false;
    bool m_waitingForUpload = false;
    float m_uploadWaited = 0.0f;
    CStartUpRetries m_retries;
    std::unique_ptr<QXModuleUser> m_userModule;
};

// Copies the signed-in account's age into the profile and the analytics back ends.
class UpdateDoNotTrack : public TaskBase
{
public:
    explicit UpdateDoNotTrack(CGameSystemPointers *pointers) : m_pointers(pointers) {}
    void Start() override;
    bool Update() override { return m_done; }

private:
    CGameSystemPointers *m_pointers;
    bool m_done = false;
};

// For a new player on a device whose login services already belong to an account: finds that account and
// offers it in "ExistingAccountPopup".
class SearchForExistingUser : public TaskBase, public CObserver<CPlayerStatsReceivedEvent>
{
public:
    // The profile's tips-seen bit of a player who has played through the first match.
    static constexpr std::int32_t kPlayedFirstMatchBit = 0x8000000;
    static constexpr std::uint32_t kSearchingText = 354;
    static constexpr std::uint32_t kLoadingDetailsText = 355;
    // Asks for a player's public statistics, answered with CPlayerStatsReceivedEvent.
    using tStatsRequester = std::function<void(CGameSystemPointers *pointers, const std::string &userID)>;

    explicit SearchForExistingUser(CGameSystemPointers *pointers);
    ~SearchForExistingUser() override;
    void Start() override;
    bool Update() override { return !m_searching; }
    void OnSearchComplete(const QXError *error, const QXResponseUserSearch &response);
    void RequestStats(const QXResponseUser &user);
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop) override;

    // Replaces the public-statistics fetch (tests); null: the real fetch.
    static void SetStatsRequester(tStatsRequester requester);

private:
    void SendStatus(const std::string &text);

    CGameSystemPointers *m_pointers;
    std::map<std::string, QXResponseUser> m_foundUsers;
    bool m_searching = false;
    std::unique_ptr<QXModuleUser> m_userModule;
};

// Waits for one bank's download; a download that fails is asked again after StartUpRetrySeconds, after the
// second failure in a row the status shows "Retrying...", and from the third kTroubleText with the menu's ways on.
class CBankDownloadWait
{
public:
    static constexpr const char *kTroubleText = "Could not load your balances.\nNo usable answer from the server.";
    static constexpr const char *kTroubleKey = "LOC_STARTUP_BANK_TROUBLE";

    // True once the bank holds data and no refresh is in flight.
    bool Poll(CBankData &bank, CEventManager *events, float frameSeconds);
    // A download waiting for its pause is asked for at the next poll, with "Retrying...".
    void Retry(CEventManager *events);
    int GetFailureCount() const { return m_retries.GetFailures(); }

private:
    CStartUpRetries m_retries;
    bool m_done = false;
};

// Registers the open-tournament and replay wallets on the user bank and downloads it.
class BankCheck : public TaskBase
{
public:
    explicit BankCheck(CGameSystemPointers *pointers) : m_pointers(pointers) {}
    void Start() override;
    bool Update() override;
    void Retry() override;
    int GetFailureCount() const { return m_wait.GetFailureCount(); }

private:
    CGameSystemPointers *m_pointers;
    CBankDownloadWait m_wait;
    bool m_download = false;
};

// Shows the consent dialog when one is configured and consent is still needed; then every ad system logs its
// privacy status.
class ConsentRequest : public TaskBase, public CObserver<CConsentRequestComplete>
{
public:
    explicit ConsentRequest(CGameSystemPointers *pointers) : m_pointers(pointers) {}
    void Start() override;
    bool Update() override;
    void HandleEvent(CConsentRequestComplete *event, bool &stop) override;

private:
    CGameSystemPointers *m_pointers;
    bool m_done = false;
};

// Explains and then asks for the system's tracking permission when it is still undetermined; then the ad
// handler reloads its settings.
class AdTrackingRequest : public TaskBase, public IButtonDelegate, public CObserver<CAdTrackingRequestComplete>
{
public:
    static constexpr std::uint32_t kMessageText = 395;
    static constexpr std::uint32_t kButtonText = 396;

    explicit AdTrackingRequest(CGameSystemPointers *pointers) : m_pointers(pointers) {}
    void Start() override;
    bool Update() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(CAdTrackingRequestComplete *event, bool &stop) override;

private:
    CGameSystemPointers *m_pointers;
    bool m_done = false;
    SAlertScreenData m_alertData;
};

// Registers the offerwall wallet on the advertising bank and, when the bank settings ask for it, downloads it.
// Without an advertising identifier there is no bank to download, and the task finishes.
class AdBankCheck : public TaskBase
{
public:
    explicit AdBankCheck(CGameSystemPointers *pointers) : m_pointers(pointers) {}
    void Start() override;
    bool Update() override;
    void Retry() override;

private:
    CGameSystemPointers *m_pointers;
    bool m_download = false;
    CBankDownloadWait m_wait;
};

// Downloads the server's profanity list and installs it as the text filter's configuration; any failure
// installs the built-in configuration. The bundle, the filter and the clan chat share the configuration.
class CFetchProfanityFilterConfigTask : public TaskBase
{
public:
    static constexpr const char *kListPath = "/appdocs/4/appdocs/qx-profanity-list.json";
    // A larger file is not read.
    static constexpr std::uint64_t kMaxListBytes = 1024 * 1024;

    explicit CFetchProfanityFilterConfigTask(CGameSystemPointers *pointers);
    ~CFetchProfanityFilterConfigTask() override;
    void Start() override;
    bool Update() override { return m_done; }
    void OnDownloaded(bool ok, const std::string &folder, const std::string &fileName, const QXError *error);
    void UseDefaultConfig();

    // Reads the list's text into config (whose fields it empties first): strings only, the lists and each
    // string capped; false with a reason otherwise.
    static bool ReadProfanityList(const std::string &text, CProfanityFilterConfig &config, std::string &reason);

private:
    void Install(std::shared_ptr<CProfanityFilterConfig> config);

    CGameSystemPointers *m_pointers;
    bool m_done = false;
    // The download's answer may come after the task is gone.
    std::shared_ptr<bool> m_alive;
};

// Waits until the current leaderboard ids are known; asks for the server time every 20 s of polled time while
// it is unknown, and for the ids again whenever no request runs.
class CheckForLeaderboardData : public TaskBase
{
public:
    static constexpr float kServerTimeRetrySeconds = 20.0f;
    // The status while an answer without the current week waits to be asked again.
    static constexpr const char *kWaitingStatus = "Waiting for Leaderboard Data...";
    static constexpr const char *kTroubleText = "Leaderboard Data Missing.";
    static constexpr const char *kTroubleKey = "LOC_STARTUP_LEADERBOARD_TROUBLE";

    explicit CheckForLeaderboardData(CGameSystemPointers *pointers) : m_pointers(pointers) {}
    void Start() override;
    // An answer without the current week (refused, malformed, or without the server time) is asked again after
    // StartUpRetrySeconds; from the second the status says what the menu waits for, from the third kTroubleText
    // with the menu's ways on.
    bool Update() override;
    // An ask waiting for its pause is made at the next poll, the server time asked for too when it is unknown.
    void Retry() override;

private:
    CGameSystemPointers *m_pointers;
    float m_countdown = kServerTimeRetrySeconds;
    CStartUpRetries m_retries;
};

// Converts badges saved by older versions: the first conversion that changes something is saved and uploaded.
class ProcessLegacyBadges : public TaskBase
{
public:
    explicit ProcessLegacyBadges(CGameSystemPointers *pointers) : m_pointers(pointers) {}
    void Start() override;
    bool Update() override;

private:
    CGameSystemPointers *m_pointers;
};

// Brings the clan state in step with the server, tells the player what changed (declined, removed, accepted)
// and restarts or stops the clan chat.
class FetchAndProcessGuildData : public TaskBase
{
public:
    static constexpr std::int32_t kPendingRole = 4;

    explicit FetchAndProcessGuildData(CGameSystemPointers *pointers) : m_pointers(pointers) {}
    void Start() override;
    bool Update() override;

private:
    void OpenClanAlert(const char *title, const char *key, const char *pattern, const std::string &clanName);

    CGameSystemPointers *m_pointers;
    std::shared_ptr<NGuild::CSyncLocalGuildState> m_sync;
    std::string m_userID;
    SGuildMembership m_remembered;
};

// Has the tournament service read the player's tournament inbox.
class ExistingTournamentCheck : public TaskBase, public CObserver<Tournament::IsInTournamentEvent>
{
public:
    explicit ExistingTournamentCheck(CGameSystemPointers *pointers) : m_pointers(pointers) {}
    void Start() override;
    bool Update() override { return m_done; }
    void HandleEvent(Tournament::IsInTournamentEvent *event, bool &stop) override;

private:
    CGameSystemPointers *m_pointers;
    bool m_done = false;
};

// Reloads the tournaments the profile says the player is in and leaves those this build cannot play, with an
// alert that says why.
class TournamentCheck : public TaskBase
{
public:
    explicit TournamentCheck(CGameSystemPointers *pointers) : m_pointers(pointers) {}
    ~TournamentCheck() override;
    void Start() override;
    bool Update() override { return m_regularDone && m_openDone; }
    void OnRegularTournamentFound(Tournament::tSharedTourPublicData data);
    void OnOpenTournamentFound(Tournament::tSharedTourPublicData data);

    // The alert's title and message texts for a comparison (and, for an open tournament, a bundle mismatch);
    // {0, 0} when the player stays.
    static std::pair<std::uint32_t, std::uint32_t> ChooseVersionAlert(const Tournament::SVersionComparison &versions,
                                                                      bool bundleMismatch);

private:
    void OpenAlert(std::pair<std::uint32_t, std::uint32_t> texts);

    CGameSystemPointers *m_pointers;
    bool m_regularDone = true;
    bool m_openDone = true;
    std::shared_ptr<bool> m_alive;
};

// Reports to analytics which saved-profile files are on the device; done at its first poll.
class ProfileCheck : public TaskBase
{
public:
    static constexpr std::size_t kUserIDLength = 24;

    explicit ProfileCheck(CGameSystemPointers *pointers) : m_pointers(pointers) {}
    void Start() override;
    bool Update() override { return true; }

private:
    CGameSystemPointers *m_pointers;
};
} // namespace vital_tasks
