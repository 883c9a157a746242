#pragma once

#include "BaseApplication/AppClass.h"
#include "BaseApplication/ReachabilityChangedEvent.h"
#include "Game/Match/Events/GameNetTickMessage.h"
#include "Events/FrameworkAnalyticsEvent.h"
#include "Events/Observer.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Store/PurchaseQueue.h"
#include "Game/App/ServiceKeys.h"
#include "IAP/StoreInterface.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Platform/Shared/PlatformAccountService.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AnalyticsEventBuilder;
class C_AdHandler;
class COfferwallServiceProvider;
class CTournamentMatchEvents;
class LoginHelper;
class C_AdManager;
class CAssetBag;
class CBasePositionableObject;
class CChatSystemManager;
class CMatchmakingManager;
class CReplayKitInterface;
class CBaseFileIO;
class CGameSystemPointers;
class CGiftingManager;
class CLogBuffer;
class CPlayerProfileV1;
class CVornSpecialEvents;
class QXMassUserLookup;
class QXModuleUser;
struct QXError;
struct QXResponseUserOnline;
struct QXResponseUserOnlineCheck;
struct SNetworkSettings;

// The game's application: the engine's application with the game's content loading (the data-archive check,
// every game system gathered in the bundle, the splash screen) and the observers through which engine and
// online services reach the game. The platform shell creates one, calls PreInit, then LoadContent once, then
// runs its frames. Main thread only.
class CZorbsXR9Game : public CApp,
                      public CStoreInterfaceDelegate,
                      public CAchievementScoreDelegate,
                      public CObserver<QXSKUSettingsAvailableEvent>,
                      public CObserver<QXSKUSettingsUpdatedEvent>,
                      public CObserver<CAdRewardEvent>,
                      public CObserver<LoginCompleted>,
                      public CObserver<CFrameworkAnalyticsEvent>,
                      public CObserver<CBankDataAvailable>,
                      public CObserver<CInitialProfileLoadEvent>,
                      public CObserver<CEvent_ReachabilityChanged_iOSOnly>,
                      public CObserver<CEvent_ScreenChange>,
                      public CObserver<CInviteToPrivateGameEvent>,
                      public CObserver<CGameNetworkEvent<eNET_GameNetTick>>,
                      public CObserver<CTransitionHelperEvent_TransitionEnded>,
                      public CObserver<CQueueNotificationEvent>,
                      public CObserver<QXLinearTasks::CQXRetrievedUDIDEvent>,
                      public CObserver<CConsentRequestComplete>
{
public:
    // Engine analytics held back before the first sign-in, at most this many; the oldest go first.
    static constexpr std::size_t kMaxHeldAnalytics = 256;
    // The screen recorder's videos, under the player's data folder.
    static constexpr const char *kRecordingsFolder = "Recordings";
    // The number of observers LoadContent subscribes.
    static constexpr int kObserverCount = 15;
    // The mark-online interval and the mark's duration without (usable) server settings.
    static constexpr float kDefaultMarkOnlineTimer = 120.0f;
    static constexpr std::uint64_t kDefaultMarkOnlineDurationMs = 30000;
    // The served interval and duration are held to these (seconds): a tiny interval would check the presence
    // every frame, as fast as the server answers.
    static constexpr float kLeastMarkOnlineTimer = 10.0f;
    static constexpr float kMostMarkOnlineTimer = 3600.0f;
    static constexpr std::uint64_t kLeastMarkOnlineDuration = 10;
    static constexpr std::uint64_t kMostMarkOnlineDuration = 86400;
    // The special key whose press is the device's back button.
    static constexpr int kBackKeyCode = 264;
    // Frames between two checks of the tower factory's name tables, less one.
    static constexpr std::int32_t kFactoryCheckFrames = 60;

    CZorbsXR9Game();
    ~CZorbsXR9Game() override;

    std::string GetApplicationName() override { return "zorbstdvorn"; }
    // The engine's pre-initialisation, the archive password, and the log buffer for support e-mails.
    void PreInit() override;
    // False (nothing opened, no game system made) when the data archive cannot be opened.
    bool LoadContent() override;
    // The map editor as the program's only screen: LoadContent opens the factory name "Editor" in place of the
    // splash and starts nothing online (no web-API session, server settings, store or analytics sending). Set
    // before LoadContent.
    static constexpr const char *kEditorScreen = "Editor";
    void SetEditorMode(bool editor) { m_editorMode = editor; }
    bool IsEditorMode() const { return m_editorMode; }
    // The frame step: the back key, the engine's update, then every game-wide system that needs a clock (the
    // settings poll and pending content, the web API, the events panel's downloads, music, banks and their
    // grants, a second delivery of queued events, energy, the presence timer, matchmaking, banners, the
    // once-a-second leaderboard retry and the match messages).
    void Update() override;
    // One back request for the whole screen tree.
    void OnBackRequested() override;
    // Once a second of frame time: saves the local profile when it is dirty, valid and saving is enabled, so a
    // save the once-a-second limit held back is retried. The files are written off the frame: the outcome of a
    // save (the interval's back-off, the alert) is taken by a later call once its write is done.
    void PumpProfileSave(double elapsedSeconds);
    // The save pump's interval: a second, doubling after each failed write up to the maximum.
    static constexpr double kFirstSaveRetrySeconds = 1.0;
    static constexpr double kMaxSaveRetrySeconds = 64.0;
    double GetProfileSaveRetrySeconds() const { return m_profileSaveRetrySeconds; }
    // The folder the game's data is saved in (the Document storage).
    std::string GetDataFolder() const;
    static constexpr const char *kSaveFailureTitle = "CANNOT SAVE";
    static constexpr const char *kSaveFailureMessage =
        "Your progress cannot be saved: this folder cannot be written. The game goes on and keeps trying.\n";

    // The data-archive check (the values kept from LoadContent).
    std::string ComputeDataArchiveDigest();
    std::string ReadExpectedDataArchiveDigest();
    const std::string &GetComputedDataArchiveDigest() const { return m_sComputedDigest; }
    const std::string &GetExpectedDataArchiveDigest() const { return m_sExpectedDigest; }

    // Makes the matchmaking manager (once networking exists) and puts it in the bundle; a second call replaces
    // the first after an assertion.
    void InitMatchmaking();

    // Opens the main menu unless one is up (new, loading or running): false then, and nothing is added.
    bool ReturnToMainMenu();
    // The main menu's pump of the post-login actions: makes the LoginHelper once the event manager exists, then
    // updates it on every call.
    void ProcessLoginHelper();
    LoginHelper *GetLoginHelper() const { return m_loginHelper.get(); }

    // Null until LoadContent has made it; the game owns it.
    CGameSystemPointers *GetSystemPointers() const { return m_pSystemPointers; }
    // The tournament match's hand-over from matchmaking (its pending lobby data); null before content load.
    CTournamentMatchEvents *GetTournamentMatchEvents() const { return m_tournamentMatchEvents.get(); }
    // "iphoneos", or "iphoneos-hd" on the tablet paradigm.
    static std::string GetPlatformNameForParadigm(bool tablet);
    // The version text, then the major and minor text when it differs, then "Default".
    static std::vector<std::string> GetSettingsBranches(const std::string &versionText, int major, int minor);
    // The analytics sample value from the stored throttle: kept when 1..(anything), drawn (1..100) when 0.
    static std::int32_t ChooseAnalyticsSample(std::int32_t storedThrottle, int randomNumber);
    static bool AnalyticsSendingEnabled(std::int32_t sample) { return sample < 101; }
    // The analytics, ad, consent and sign-in keys and the analytics address in use (never logged).
    const SGameServiceKeys &GetServiceKeys() const { return m_serviceKeys; }
    // The stored throttle of "local.settings" when it is there and not 0; otherwise one draw, 1..100.
    static std::int32_t DetermineAnalyticsSample(CBaseFileIO *fileIO, const std::function<int()> &draw);

    // The presence check's interval from the server settings document ("settings"."always_online"."mark_timer_seconds"
    // when the download of this run completed and it is above 0, held to kLeastMarkOnlineTimer to
    // kMostMarkOnlineTimer), else kDefaultMarkOnlineTimer.
    static float MarkOnlineTimerFromSettings(bool downloadComplete, const json_spirit::mObject &document);
    // "mark_duration_seconds" of the same section (held to kLeastMarkOnlineDuration to kMostMarkOnlineDuration) in
    // milliseconds, else kDefaultMarkOnlineDurationMs.
    static std::uint64_t MarkOnlineDurationFromSettings(const json_spirit::mObject &document);
    // "settings"."always_online"[key] of a settings document: false when it is not there, and when the section
    // has the wrong shape, with the reason in `error` (each caller logs it in its own words).
    static bool ReadAlwaysOnlineSetting(const json_spirit::mObject &document, const char *key, float &out,
                                        std::string &error);
    static bool ReadAlwaysOnlineSetting(const json_spirit::mObject &document, const char *key, std::uint64_t &out,
                                        std::string &error);
    float GetOnlineInterval() const { return m_fOnlineInterval; }
    float GetOnlineTimer() const { return m_fOnlineTimer; }

    // The server settings pass: every section of "settings" is read in a guard of its own (a wrong type is
    // logged with the section's name and that section alone is skipped), then "analytics_settings", then the
    // tail: networking while still pending, the game content (or pending while the player is busy), the
    // presence interval and CSKUSettingsProcessed. postEvents: an update pass, which announces its sections.
    void ProcessSKUSettings(bool postEvents);
    // The game content of the settings: special events, rule sets, rooms, battle cards, the minimum version,
    // the push-note switch. Clears the pending flag and ends with CSKUSettingsProcessed(true).
    void ProcessGameSKUSettings(bool postEvents);
    // The game content a start without a server plays from: the shipped rule sets, battle cards and local rooms
    // (the tutorials' matches) for each list that is still empty; a list the server's settings filled stays.
    static void ReadShippedDefinitions(CGameSystemPointers &bundle);
    // Sets networking up once per run (the switches, then their lock, the queue, the matchmaking manager);
    // later calls change nothing.
    void ApplyNetworkSettings(bool useQXMulti, bool useLegacy, const SNetworkSettings &settings);
    // Rebuilds the events panel from the special events active now, adds the starter-pack offer the player
    // saw first within the last seven days, and announces "eventsPanel".
    void OnSpecialEventsChanged();
    // A starter-pack popup closed: the offer goes into the events panel for the rest of its seven days.
    void OnStarterPackPopupClosed() { OnSpecialEventsChanged(); }
    // A screen of the match flow is open (the room selection counts only when it is not idle).
    bool IsInMatchFlow();
    // A menu that a settings change must not disturb is open.
    bool IsInBusyMenu();
    bool IsNetworkingPending() const { return m_bNetworkingPending; }
    bool IsGameSKUSettingsPending() const { return m_bGameSKUSettingsPending; }
    bool GetUpdateGameStateOnChange() const { return m_bUpdateGameStateOnChange; }
    bool GetCheckFriendOnline() const { return m_bCheckFriendOnline; }
    std::int32_t GetFriendListRefresh() const { return m_iFriendListRefresh; }
    bool GetPushNoteRegistration() const { return m_bPushNoteRegistration; }
    std::int32_t GetSKURefreshTime() const { return m_iSKURefreshTime; }
    float GetSKUPollTimer() const { return m_fSKUPollTimer; }
    bool GetSKUShouldPoll() const { return m_bSKUShouldPoll; }
    const std::string &GetStarterPackEventBanner() const { return m_sStarterPackEventBanner; }
    C_AdHandler *GetAdHandler() const { return m_adHandler.get(); }
    // The last match tick received, the base of the next one's decoding.
    const LegacyNet::CGameNetTickMessage &GetLastGameNetTick() const { return m_GameNetTick; }
    const std::string &GetClubStarterPackEventBanner() const { return m_sClubStarterPackEventBanner; }
    // Whether "specificPlayerSend" of "analytics_settings" holds the user's id (compared, never logged).
    static bool IsSpecificAnalyticsPlayer(const json_spirit::mObject &analytics, const std::string &userID);
    // Whether a settings download is due this frame: while one runs or none is waiting to be retried, when the
    // countdown has run out; a queued refresh at once; a failed download once the start-up's pause after that many
    // failures in a row (StartUpRetrySeconds: 1 s doubling to 30 s) has passed in whole seconds.
    static bool IsSKUPollDue(bool busy, bool refreshQueued, bool retryPending, std::uint32_t secondsSinceRetry,
                             std::uint32_t failures, float pollTimer);

    // A banner shown for duration seconds, sliding down from the top and back; the game owns it from now on.
    // At the front of the queue when atFront. Its id.
    std::int32_t QueueNotification(float duration, CBasePositionableObject *banner, bool atFront);
    std::size_t GetQueuedNotificationCount() const { return m_vNotificationQueue.size(); }
    // The container of the banner being shown, null when none is.
    const CBasePositionableObject *GetShownNotification() const { return m_pNotificationContainer.get(); }
    std::int32_t GetNotificationGroup() const { return m_iNotificationGroup; }

    // A clan-chat message the game posted: its id is kept until the message comes back through the chat.
    void RecordOwnChatMessageId(const std::string &id) { m_vOwnChatMessageIds.push_back(id); }
    // Posts a message of the type to the clan chat of the clan the player stands in (none while the newest
    // membership is pending or left, or without a chat) and keeps its id; false when nothing was posted.
    bool PostClanChatAnnouncement(std::int32_t type, const std::string &name, const std::string &text,
                                  std::int32_t rank);
    const std::vector<std::string> &GetOwnChatMessageIds() const { return m_vOwnChatMessageIds; }
    std::uint64_t GetLastChatPosition() const { return m_uLastChatPosition; }

    // One recharge step at the server time (seconds): whole intervals since the last recharge, up to the
    // maximum, are added and the recharge time advances by them; a clock set back restarts it at now. The
    // energy added.
    static std::uint64_t RechargeEnergy(CPlayerProfileV1 &profile, std::int64_t nowSeconds);

    // Presence: asks whether another session holds the account; marks this one online; their answers.
    void CheckOnline();
    void OnCheckOnlineCompleted(const QXError *error, const QXResponseUserOnlineCheck &response);
    void MarkOnline();
    void OnMarkOnlineCompleted(const QXError *error, const QXResponseUserOnline &response);
    const std::string &GetCurrentScreenName() const { return m_sCurrentScreenName; }
    bool IsUserBankReady() const { return m_bUserBankReady; }
    bool IsAdBankReady() const { return m_bAdBankReady; }
    void SetOnlineTimer(float seconds) { m_fOnlineTimer = seconds; }

    // The sign-in has completed: engine analytics go straight through from now on, held ones next frame.
    void SetFrameworkAnalyticsReady(bool ready) { m_bFrameworkAnalyticsReady = ready; }
    bool IsFrameworkAnalyticsReady() const { return m_bFrameworkAnalyticsReady; }
    std::size_t GetHeldAnalyticsCount() const { return m_heldAnalytics.size(); }
    std::uint64_t GetDroppedAnalyticsCount() const { return m_uDroppedAnalytics; }
    int GetSubscribedObserverCount() const;

    // Purchases (ZorbsXR9GamePurchases.cpp). A paid product is queued in "purchase.queue" before the store may
    // forget it, and granted exactly once by ProcessPurchaseQueue.
    using QueuedProductInfo = SQueuedProductInfo;
    void OnTransactionCancelled(const std::string &text) override;
    void OnTransactionFailed(const SStoreError &error) override;
    void OnProductPurchased(const std::string &productId, const std::string &transactionId) override;
    void OnRestoreFailed(const std::string &text) override;
    // Grants the queue's purchases of this device and account; called by the menus that wait for purchases.
    void ProcessPurchaseQueue();
    // The profile's record of a credited offerwall grant: this prefix and the grant's change id.
    static constexpr const char *kOfferwallGrantPrefix = "offerwall-";
    // Tests stop the process at a named step of an offerwall grant: "OfferwallCredited" once the medallions are
    // in the profile, "OfferwallSaved" once the profile holding them is saved, "OfferwallCompleted" once the
    // bank's pending file no longer holds the grant.
    void SetOfferwallStepHook(std::function<void(const char *)> hook) { m_offerwallStepHook = std::move(hook); }
    // The program stops at one named step of a purchase or an offerwall grant (a UI script's "stop-at"):
    // "Name" stops at the step's next time, "Name:N" at its N-th from now. The steps: the store's
    // "Charged", the queue's "QueueWritten", "Granted" and "ProfileSaved", "StoreFinished" and the offerwall
    // grant's. stop is called there (the program kills itself). False, nothing set, for a malformed setting.
    bool SetStopAtStep(const std::string &setting, std::function<void(const char *)> stop);
    // The store screen's restore button sets it; a failed restore and the end of a replay clear it.
    void SetRestoringPurchases(bool restoring) { m_bRestoringPurchases = restoring; }
    bool IsRestoringPurchases() const { return m_bRestoringPurchases; }
    CPurchaseQueue &GetPurchaseQueue() { return m_purchaseQueue; }
    // The device id queued with each purchase (empty until the start-up knows it).
    void SetDeviceVendorId(const std::string &id) { m_sDeviceVendorId = id; }
    const std::string &GetDeviceVendorId() const { return m_sDeviceVendorId; }
    // Grants a product's content and does the accounting; Granted, or why nothing was given.
    // decalBundle: the bundle a bundle payment bought (empty: every pending bundle, as older queue files ask).
    CPurchaseQueue::eGrant ProvidePurchaseContent(const std::string &productId,
                                                  const std::string &decalBundle = std::string());
    std::uint64_t GetBaseEnergyForProduct(const std::string &productId);
    std::uint64_t GetBaseMedallionsForProduct(const std::string &productId);
    // The base amounts times the special events' factors at the server time (medallions doubled for club members
    // but on club-room products).
    std::uint64_t GetEnergyForProduct(const std::string &productId);
    std::uint64_t GetMedallionsForProduct(const std::string &productId);
    std::int32_t GetAdRewardMultiplier(const std::string &placement);
    // Whether the decal's premium item was owned before; false for an id that is not a decal product.
    bool GrantDecalProduct(const std::string &productId);

    // Life cycle (ZorbsXR9GameLifeCycle.cpp).
    void OnEnterBackground() override;
    void OnBecomeActive() override;
    // Every enabled analytics back end is told.
    void OnLowMemory() override;
    // Tells the screens that lay themselves out again (ScreenResizedEvent).
    void OnScreenSizeChanged() override;
    void SetConnectivity(int connectivity) override;
    void OnRemoteNotificationsRegistered(const std::string &token) override;
    // "vorntv://watch/<match>" and web links whose path is "watch/<match>" on an allowed host; true when handled.
    bool HandleDeepLink(const std::string &url) override;
    // Web links are handled only on these hosts ("[links] hosts" of the launch settings).
    void SetDeepLinkHosts(std::vector<std::string> hosts) { m_deepLinkHosts = std::move(hosts); }
    void SetupSprites() override;
    // The match text upper-cased, queued as a CWatchMatchEvent.
    void PostWatchMatchEvent(const std::string &match, const std::string &source);

    // The sound switches the splash applies (from the local settings when they exist).
    bool m_bSoundEffectsOn = true;
    bool m_bMusicOn = true;

protected:
    virtual void HandleSKUSettingsAvailable(QXSKUSettingsAvailableEvent *event);
    virtual void HandleSKUSettingsUpdated(QXSKUSettingsUpdatedEvent *event);
    virtual void HandleAdReward(CAdRewardEvent *event);
    virtual void HandleLoginCompleted(LoginCompleted *event);
    virtual void HandleFrameworkAnalyticsEvent(CFrameworkAnalyticsEvent *event);
    virtual void HandleBankDataAvailable(CBankDataAvailable *event);
    virtual void HandleInitialProfileLoad(CInitialProfileLoadEvent *event);
    virtual void HandleReachabilityChanged(CEvent_ReachabilityChanged_iOSOnly *event);
    virtual void HandleScreenChange(CEvent_ScreenChange *event);
    virtual void HandleInviteToPrivateGame(CInviteToPrivateGameEvent *event);
    virtual void HandleGameNetTick(CGameNetworkEvent<eNET_GameNetTick> *event);
    virtual void HandleTransitionEnded(CTransitionHelperEvent_TransitionEnded *event);
    virtual void HandleQueueNotification(CQueueNotificationEvent *event);
    virtual void HandleRetrievedUDID(QXLinearTasks::CQXRetrievedUDIDEvent *event);
    virtual void HandleConsentRequestComplete(CConsentRequestComplete *event);

    void HandleEvent(QXSKUSettingsAvailableEvent *event, bool &) override { HandleSKUSettingsAvailable(event); }
    void HandleEvent(QXSKUSettingsUpdatedEvent *event, bool &) override { HandleSKUSettingsUpdated(event); }
    void HandleEvent(CAdRewardEvent *event, bool &) override { HandleAdReward(event); }
    void HandleEvent(CFrameworkAnalyticsEvent *event, bool &) override { HandleFrameworkAnalyticsEvent(event); }
    void HandleEvent(CEvent_ReachabilityChanged_iOSOnly *event, bool &) override { HandleReachabilityChanged(event); }
    void HandleEvent(CEvent_ScreenChange *event, bool &) override { HandleScreenChange(event); }
    void HandleEvent(CGameNetworkEvent<eNET_GameNetTick> *event, bool &) override { HandleGameNetTick(event); }
    void HandleEvent(CTransitionHelperEvent_TransitionEnded *event, bool &) override { HandleTransitionEnded(event); }
    void HandleEvent(LoginCompleted *event, bool &) override { HandleLoginCompleted(event); }
    void HandleEvent(CBankDataAvailable *event, bool &) override { HandleBankDataAvailable(event); }
    void HandleEvent(CInitialProfileLoadEvent *event, bool &) override { HandleInitialProfileLoad(event); }
    void HandleEvent(CInviteToPrivateGameEvent *event, bool &) override { HandleInviteToPrivateGame(event); }
    void HandleEvent(CQueueNotificationEvent *event, bool &) override { HandleQueueNotification(event); }
    void HandleEvent(QXLinearTasks::CQXRetrievedUDIDEvent *event, bool &) override { HandleRetrievedUDID(event); }
    void HandleEvent(CConsentRequestComplete *event, bool &) override { HandleConsentRequestComplete(event); }

private:
    struct SHeldAnalytics
    {
        std::unique_ptr<AnalyticsEventBuilder> record;
        bool named = false;
    };

    // Content loading after the archive is mounted and the engine initialised.
    void CreateGameSystems();
    void SubscribeObservers();
    void UnsubscribeObservers();
    void SendHeldAnalytics();
    // The settings download's polling, once a frame.
    void PollSKUSettings(float frameTime);
    // Starts the cross-promotion document's download from the environment's static-file host once.
    void StartCrossPromoDownload();
    // Steps the clan chat and forgets the ids of the game's own messages that came back.
    void ProcessClanChat(CChatSystemManager &chat, float frameTime);
    // Resubmits a failed leaderboard score and reports it to analytics.
    void RetryLeaderboardSubmission();
    // Hands the realtime match messages received to the event manager, unless a transition screen is up or
    // the match is being played.
    void ReceiveMatchMessages();
    // The web API, its file client, the sign-in services, the server settings and the server time.
    void StartWebAPI();
    // Hands the process-wide web-API objects nothing of this application any more.
    void StopWebAPI();

    std::unique_ptr<CLogBuffer> m_logBuffer;
    CGameSystemPointers *m_pSystemPointers = nullptr;
    // Systems the bundle points at without owning them.
    std::unique_ptr<CGiftingManager> m_giftingManager;
    std::unique_ptr<C_AdManager> m_adManager;
    std::unique_ptr<C_AdHandler> m_adHandler;
    std::unique_ptr<CMatchmakingManager> m_matchmakingManager;
    // The screen recorder the engine record points at.
    std::unique_ptr<CReplayKitInterface> m_replayKit;
    std::unique_ptr<QXMassUserLookup> m_massUserLookup;
    std::unique_ptr<CTransitionHelper> m_transitionHelper;
    std::shared_ptr<CAssetBag> m_assetBag;
    std::unique_ptr<CVornSpecialEvents> m_specialEvents;
    std::string m_sComputedDigest;
    std::string m_sExpectedDigest;
    bool m_bFrameworkAnalyticsReady = false;
    bool m_bWebAPIStarted = false;
    bool m_editorMode = false;
    // Countdown of the presence check (negative: stopped) and its reload value.
    float m_fOnlineTimer = -1.0f;
    float m_fOnlineInterval = 60.0f;
    std::string m_sCurrentScreenName = "menu";
    bool m_bUserBankReady = false;
    bool m_bAdBankReady = false;
    // Credits the oldest confirmed offerwall grant of the device's bank to the profile, saves it, then completes
    // the grant (one at a time).
    void DeliverOfferwallGrants();
    void OfferwallStep(const char *name) const
    {
        if (m_offerwallStepHook)
            m_offerwallStepHook(name);
    }
    std::function<void(const char *)> m_offerwallStepHook;
    // The hook SetStopAtStep made; the store gets it once it is attached.
    std::function<void(const char *)> m_stopAtStepHook;
    std::unique_ptr<QXModuleUser> m_userModule;
    // The offerwall's calls; the ad handler holds it as its offer provider's client.
    std::unique_ptr<COfferwallServiceProvider> m_offerProvider;
    // The matchmaking answers the tournament service's match step waits for.
    std::unique_ptr<CTournamentMatchEvents> m_tournamentMatchEvents;
    struct SQueuedNotification
    {
        std::int32_t id = 0;
        float duration = 0.0f;
        std::unique_ptr<CBasePositionableObject> banner;
    };
    // Starts the first queued banner when none is shown.
    void ShowNextNotification();
    void DeleteShownNotification();
    std::deque<SQueuedNotification> m_vNotificationQueue;
    std::int32_t m_iNextNotificationId = 0;
    // The banner's container, which the banner is a child of while shown (both the game's).
    std::unique_ptr<CBasePositionableObject> m_pNotificationContainer;
    std::unique_ptr<CBasePositionableObject> m_pShownBanner;
    std::int32_t m_iNotificationGroup = -1;
    // The application helper's last group number handed out.
    std::int32_t m_iTransitionGroupCounter = 0;
    // Ids of clan-chat messages the game posted and has not yet seen come back, and the newest message time
    // already examined.
    std::vector<std::string> m_vOwnChatMessageIds;
    // The chat history's opaque position, only ever what GetMessagesSince returned.
    std::uint64_t m_uLastChatPosition = 0;
    // Frames until the next check of the tower factory's tables.
    std::int32_t m_iFactoryCheckCountdown = 0;
    // Frame time summed up to the once-a-second tick.
    float m_fSecondAccumulator = 0.0f;
    // The last received game tick: the base of the next one's delta coding.
    LegacyNet::CGameNetTickMessage m_GameNetTick;
    // The server settings (see ProcessSKUSettings).
    std::int32_t m_iSKURefreshTime = 10;
    float m_fSKUPollTimer = 10.0f;
    bool m_bSKUShouldPoll = false;
    std::string m_sStarterPackEventBanner;
    std::string m_sClubStarterPackEventBanner;
    bool m_bCheckFriendOnline = false;
    bool m_bUpdateGameStateOnChange = false;
    std::int32_t m_iFriendListRefresh = 0;
    bool m_bGameSKUSettingsPending = false;
    bool m_bNetworkingPending = true;
    bool m_bPushNoteRegistration = false;
    // The hosts an "analytics_settings" "url" may name (a launch setting; the built-in endpoint's host by
    // default).
    std::vector<std::string> m_analyticsURLHosts;
    SGameServiceKeys m_serviceKeys;
    // Callbacks that outlive the game (the web-API session's) hold it weakly and do nothing once it is gone.
    std::shared_ptr<int> m_lifetimeToken = std::make_shared<int>(0);
    std::deque<SHeldAnalytics> m_heldAnalytics;
    std::uint64_t m_uDroppedAnalytics = 0;
    double m_profileSavePumpSeconds = 0.0;
    double m_profileSaveRetrySeconds = kFirstSaveRetrySeconds;
    // The player is told once per run that saving fails; the alert waits for the main menu.
    bool m_bSaveFailureTold = false;
    bool m_bSaveFailureAlertDue = false;
    static constexpr int kSaveFailureAlertDepth = -10;
    // The store's alerts ("No Connection") sit where the menu's other alerts do.
    static constexpr int kStoreAlertDepth = -10;
    void NoteSaveOutcome(bool failed);
    void ShowSaveFailureAlert();
    std::unique_ptr<LoginHelper> m_loginHelper;
    // The account services the game registers with the application's registry.
    std::unique_ptr<CGameCenterAccountService> m_gameCenterAccount;
    std::unique_ptr<CDeviceAccountService> m_desktopAccount;
    CPurchaseQueue m_purchaseQueue{nullptr};
    bool m_bRestoringPurchases = false;
    std::string m_sDeviceVendorId;
    // Payments queued while the queue file could not be written: the store forgets them once it is.
    std::vector<std::string> m_vUnfinishedTransactions;
    std::vector<std::string> m_deepLinkHosts;
    // The purchase queue's per-frame part: the pending write, then the store's finishes.
    void PumpPurchaseQueue();
};

// Open-tournament tokens on the player's bank, times the largest token-event factor of the room, judged by the
// web API's server time.
void AwardOpenTokens(std::int32_t amount, const std::string &roomId, const std::string &description,
                     CGameSystemPointers *pointers);
// "<company> Ltd. v<version>", " S" in web-API environment 2, then with the build part "(12132)A64".
void GetVersionLabel(CZorbsXR9Game *game, std::string &out, bool withBuild);
// The same from its parts (what GetVersionLabel reads of the game).
std::string MakeVersionLabel(const std::string &versionText, int environment, bool withBuild);
// The running build's number (the "(12132)" of the label).
std::int64_t GetBuildNumber();
