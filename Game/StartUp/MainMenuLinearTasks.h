#pragma once

#include "Events/Observer.h"
#include "Game/Events/GameEvents.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Profile/ProfileSyncEvents.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Tasks/CompoundTask.h"
#include "Game/Tasks/TaskBase.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/Services/attribution/QXUniqueDeviceId.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGameSystemPointers;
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
// game version, the device sign-in, the tracking preference and the search for earlier accounts.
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

// Waits while offline and until the server settings have been downloaded.
class SkuDownloaded : public TaskBase
{
public:
    explicit SkuDownloaded(CGameSystemPointers *pointers);
    void Start() override;
    bool Update() override;

private:
    IBasePointers *m_appPointers;
    bool m_downloading = true;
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
// Checks every kCheckSeconds; failed checks are retried for kGiveUpSeconds of wall-clock time after Start. The
// upload's end is waited for kUploadTimeOutSeconds at most.
class DeviceSignIn : public TaskBase, public CObserver<ProfileUploadCompleted>, public CObserver<CMarkOnlineCompleteEvent>
{
public:
    static constexpr float kCheckSeconds = 3.0f;
    static constexpr std::int64_t kGiveUpSeconds = 15;
    static constexpr float kUploadTimeOutSeconds = 30.0f;

    explicit DeviceSignIn(CGameSystemPointers *pointers);
    ~DeviceSignIn() override;
    void Start() override;
    bool Update() override;
    void CheckOnline();
    void OnOnlineCheckFinished(const QXError *error, const QXResponseUserOnlineCheck &response);
    void HandleEvent(CMarkOnlineCompleteEvent *event, bool &stop) override;
    void HandleEvent(ProfileUploadCompleted *event, bool &stop) override;

    bool IsPolling() const { return m_polling; }

private:
    void OpenAlreadyOnlineScreen(const char *reason);
    void SendStatus(const std::string &text);

    CGameSystemPointers *m_pointers;
    std::int64_t m_startTime = 0;
    bool m_done = true;
    float m_countdown = 0.0f;
    bool m_polling = false;
    bool m_waitingForUpload = false;
    float m_uploadWaited = 0.0f;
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
    void RequestStats(const std::string &userID, const QXResponseUser &user);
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
} // namespace vital_tasks
