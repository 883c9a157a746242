#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/Profile/ProfileSyncEvents.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/EventsPanelPopup.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Game/App/Tasks/DisplaySpinnerStatusTextEvent.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/Transitions/Transition.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CColouredQuad;
class CCompoundSpriteButton;
class CCompoundSprite;
class CFlashingButton;
class CSpriteChangeButton;
class CStoreButton;
class CTextObject;
class CSpinner;
class CNotificationManager;
class CompoundTask;
class CMainMenuRewards;
class CMainMenuWatchRequests;
class CMainMenuInvites;
class CMainMenuTournamentEvents;
class IContextSwitch_Task;
class C_WebPopupInterface;
struct RoomInfo;
struct SCompoundSprite;
struct SGameScreenPacket;

// The main menu's screen data: the state to enter, a sub-screen to open at once with its data, and a task to
// finish before the menu fades in.
class SMainMenuScreenData : public IScreenData
{
public:
    int eEntryState = 0;
    std::string sScreenName;
    std::shared_ptr<IContextSwitch_Task> pEntryTask;
    std::unique_ptr<IScreenData> pScreenData;
    // Made with new and handed over (through the loading screen with targetTakesData): the menu frees it once
    // its Init has read it.
    bool bFreedByMenu = false;
};

// Process-wide flags the menu's source files share.
namespace MainMenuFlags
{
// An account sign-in was started: the "BACKING UP DATA" alert is due.
extern bool cloudBackupPending;
// The first profile load of the run has arrived.
extern bool initialProfileLoaded;
// Where the player went into a match from, for the way back: the open tournament or the replay browser, and
// the tournament record the menu remembers (null when none).
inline bool cameFromOpenTournament = false;
inline bool cameFromReplayBrowser = false;
inline Tournament::tSharedTourPublicData rememberedTournament;
// A sign-in finished away from the menu: its after-sign-in step is due once no popup covers it.
inline bool afterSignInPending = false;
} // namespace MainMenuFlags

// Drops waiting popup requests: all of them (empty name) or those of one screen; requests kept on discard stay
// unless forced.
class CDiscardMenuPopupsEvent : public IEvent
{
public:
    explicit CDiscardMenuPopupsEvent(std::string screenName = std::string(), bool force = false)
        : sScreenName(std::move(screenName)), bForce(force)
    {
    }
    std::string sScreenName;
    bool bForce;
};

// Asks the main menu for a save of the profile.
class CRequestSaveEvent : public IEvent
{
};

// Sent by the menu whenever the title overlay should show.
class CShowTitleEvent : public IEvent
{
};

// Sent by a screen that covers the title overlay's place.
class CHideTitleEvent : public IEvent
{
};

// The hub the player sees after the splash screen and between matches: sky, clouds and scenery, the big menu
// buttons, the edge buttons and the information bar. On its first entry it fades in, runs the start-up task
// tree, plays its intro and slides its buttons in; sub-screens open as its children and report back through
// ChangeState. It also opens the popups that other screens queue with COpenMenuPopupEvent, one at a time.
// Main thread only.
class CMainMenuScreen : public CZorbsBaseScreen,
                        public CAchievementScoreDelegate,
                        public CObserver<COpenMenuPopupEvent>,
                        public CObserver<CDiscardMenuPopupsEvent>,
                        public CObserver<DisplaySpinnerStatusTextEvent>,
                        public CObserver<LoginCompleted>,
                        public CObserver<ProfileUploadCompleted>,
                        public CObserver<ProfileUploadConflicted>,
                        public CObserver<CRequestSaveEvent>,
                        public CObserver<CInitialProfileLoadEvent>,
                        public CObserver<CAcceptedServerSaveEvent>,
                        public CObserver<CAcceptedServerSaveEventAndRestartedMenu>,
                        public CObserver<ChoseServerSave>,
                        public CObserver<CSimulateMenuButtonPressEvent>,
                        public CObserver<CAdWillNotShow>,
                        public CObserver<CWinsLossesUpdatedEvent>
{
public:
    static constexpr const char *kName = "MainMenuScreen";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Main Menu/";
    static constexpr const char *kSpinFolder = "Assets/JSON/UILayout/Daily Spin/";
    static constexpr const char *kBadgeFolder = "Assets/JSON/UILayout/";
    static constexpr const char *kLoadingTextName = "loading";
    static constexpr const char *kSpinTextName = "spin";
    static constexpr const char *kSignInText = "Signing In...";
    static constexpr const char *kLoadingText = "Loading...";
    static constexpr const char *kSpinReadyText = "SPIN!";
    // The offline start's ways on, under its message: the two tutorials' matches, played on this device, and
    // the quit question (as the back key asks it).
    static constexpr const char *kOfflineTutorialButton = "OfflineTutorial";
    static constexpr const char *kOfflineCardTutorialButton = "OfflineCardBattleTutorial";
    static constexpr const char *kOfflineQuitButton = "Quit";
    // Above them when a start-up step got no usable answer: the step asks again at once.
    static constexpr const char *kStartUpRetryButton = "StartUpRetry";
    // A start-up that has shown the same waiting status this long, with nothing open over it, offers the ways on
    // under kNoAnswerText.
    static constexpr float kStartUpStuckSeconds = 30.0f;
    static constexpr const char *kNoAnswerText = "No answer from the server yet.";
    static constexpr const char *kNoAnswerKey = "LOC_STARTUP_NO_ANSWER";
    // After RETRY, when the step had nothing to ask again.
    static constexpr const char *kRetryingText = "Retrying...";
    static constexpr const char *kRetryingKey = "LOC_STARTUP_RETRYING";
    // Draw priorities of the screens the menu opens.
    static constexpr float kSubScreenPriority = -1.0f;
    static constexpr float kMenuChildPopupPriority = -4.0f;

    enum eState : int
    {
        eWaitForEntryTask = 0,
        eFadeIn = 1,
        eStartupTasks = 2,
        eIntroZoom = 3,
        eIntroSlideIn = 4,
        eSlideOutToSubScreen = 5,
        eSubScreenInPlace = 6,
        eIdle = 7,
        eSlideDownToSubScreen = 8,
        eDarkenToSubScreen = 9,
        eSubScreenOverMenu = 10,
        eSwitchToPending = 11,
        eReturnToMenu = 12,
        eReturnAndAct = 13,
        eReturnToPending = 14,
    };

    // One big button, top to bottom.
    struct SMenuButtonDef
    {
        std::string sName;
        std::string sCaption;
        std::string sSprite;
        float fIconScale = 1.0f;
        CBasePositionableObject *pContainer = nullptr;
        CFlashingButton *pButton = nullptr;
        CBasePositionableObject *pIconSprite = nullptr;
        CTextObject *pCaption = nullptr;
    };

    struct SButtonTransition
    {
        TRANS_ID id = -1;
        CBasePositionableObject *pContainer = nullptr;
    };

    struct SCloud
    {
        CBasePositionableObject *pPivot = nullptr;
        float fSpeed = 0.0f;
    };

    explicit CMainMenuScreen(CGameSystemPointers *bundle);
    ~CMainMenuScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    // The offline start's buttons by name (they are not among the menu's own buttons, which the start-up never
    // processes).
    CBaseButton *FindWidgetButton(const std::string &name) const override;
    const std::vector<CFlashingButton *> &GetOfflineButtons() const { return m_vOfflineButtons; }
    // A screen, popup or strip stands over the menu (its own title and stats overlays aside), or a blocking web
    // popup is open: the start-up's ways on hide and take no tap under it.
    bool IsAnotherScreenOver() const;
    // Asks for the challenge popup of the active challenge event.
    void OpenChallengePopup();
    // The local player's statistics popup; offline an alert, signed out the sign-in.
    void OpenPlayerStats();

    void HandleEvent(COpenMenuPopupEvent *event, bool &stop) override;
    void HandleEvent(CDiscardMenuPopupsEvent *event, bool &stop) override;
    void HandleEvent(DisplaySpinnerStatusTextEvent *event, bool &stop) override;
    void HandleEvent(CSimulateMenuButtonPressEvent *event, bool &stop) override;
    void HandleEvent(CAdWillNotShow *event, bool &stop) override;
    void HandleEvent(CWinsLossesUpdatedEvent *event, bool &stop) override;
    // Opens the store: through the slide-down when idle, else through the open sub-screen (none: nothing).
    void OpenStore(std::unique_ptr<SStoreScreenData> data);
    void OpenStoreWithCategory(const std::array<std::uint64_t, 3> &category, const std::string &returnScreen);
    // The menu shows no game-service icon: both do nothing.
    void OnPlayerAuthenticated() override {}
    void OnPlayerAuthenticationFailed() override {}
    // Account and save events (MainMenuScreenEvents.cpp).
    void HandleEvent(LoginCompleted *event, bool &stop) override;
    void HandleEvent(ProfileUploadCompleted *event, bool &stop) override;
    void HandleEvent(ProfileUploadConflicted *event, bool &stop) override;
    void HandleEvent(CRequestSaveEvent *event, bool &stop) override;
    void HandleEvent(CInitialProfileLoadEvent *event, bool &stop) override;
    void HandleEvent(CAcceptedServerSaveEvent *event, bool &stop) override;
    void HandleEvent(CAcceptedServerSaveEventAndRestartedMenu *event, bool &stop) override;
    void HandleEvent(ChoseServerSave *event, bool &stop) override;
    // The account button ("CloudConnect") and the answers of the menu's account popups; false for any other
    // name.
    bool HandleAccountButton(const std::string &name);
    // The offers, advert answers, game service, change log and support mail (MainMenuScreenButtons.cpp);
    // false for any other name.
    bool HandleOfferButton(const std::string &name, const std::string &parameter);
    // The "startSession" analytics event, until one went out with a user id.
    void SendSessionStart();
    // Starting medallions of a fresh profile and the gift event, once per menu, in one save.
    void ProcessGiftsForEvents();
    // Whether the gift step has finished for this menu.
    bool AreGiftsForEventsDone() const { return m_bGiftsForEventsDone; }
    CBaseScreen *GetUploadAttemptsScreen() const { return m_pUploadAttemptsScreen; }
    // "BACKING UP DATA", naming the support address when one is set.
    void ShowCloudBackupAlert();
    static void SetSupportAddress(const std::string &address);
    // Once per run: clears local notifications, sets their daily window and asks for push registration when
    // the server allows it; every call: registers when the profile says so and no request went out yet.
    void SetupNotifications();
    // Push registration with the player's weekly medallion wins, once the first profile load arrived.
    void RegisterPushNotifications();
    // Received notices, at most every 10 s of the notice clock; the profile's push flag follows the manager.
    void CheckForUpdateNotice();
    // The push-notification prompt at its stage of private matches played; true when it was asked.
    bool ProcessPushNotePrompt();
    // Forgets rewarded challenges whose event is gone.
    void PruneChallengeRewards();
    // The news button and its badge follow the events panel's active entries and the "news" promotions.
    void UpdateNewsBadge();
    // The challenge button (made once a challenge event is active and not yet rewarded), its place beside the
    // news button and its countdown; the foreground's village hides while the news button shows.
    void UpdateChallengeButton();
    void SetupRaziriChallengeEvent();
    CSpriteChangeButton *GetChallengeButton() const { return m_pChallengeButton; }
    CTextObject *GetChallengeTimerText() const { return m_pChallengeTimerText; }
    CBasePositionableObject *GetChallengeTimerBg() const { return m_pChallengeTimerBg; }
    bool IsVillageHidden() const { return m_bVillageHidden; }
    // Opens the store on the first purchase begun on the platform store's page, once no blocking screen is open.
    void ProcessPromotedPurchases();
    // Seconds since 1970; the wall clock unless set (tests).
    using tNoticeClock = std::function<std::int64_t()>;
    static void SetNoticeClock(tNoticeClock clock);
    // The notification manager the notices are read from; the program's unless set (tests).
    static void SetNotificationManager(CNotificationManager *notifications);
    // Where an account sign-in was started from; reported and cleared by the next login result.
    static void SetSignInOrigin(const std::string &origin);
    static const std::string &GetSignInOrigin();
    // Starts the account sign-in the player asked for: "QXLoginInputBlockingScreen" over every screen (priority
    // -20) until the login ends, the web-API session opened with its login page, and the flag that the player
    // started it (the backing-up alert is due). A non-empty origin is recorded unless one already is.
    static void StartPlayerSignIn(CGameSystemPointers *systems, const std::string &origin = std::string());
    // The tutorial's match from the start: its progress bits cleared and saved (MainMenuTutorial.cpp). False
    // when its room is missing or its match could not be opened (logged, an alert shown).
    bool StartTutorial();

    // Enters a state and arms its transitions; Process animates it and moves on.
    void ChangeState(eState state);
    // Enters a state without animation (the entry state of the screen data).
    void JumpToState(eState state);
    // Opens the screen named by the hit button, then changes to the next state.
    void ActOnHitButton(eState next);
    void HandleButton(const std::string &name, const std::string &parameter);
    // The rewarded-ad offer before a battle, at most once in the menu's life; true while it is shown.
    bool ShowPreBattleAdPrompt();
    void UpdateClouds(float dt);

    bool IsMenuPopupOpen();
    bool HasQueuedPopups() const { return !m_vQueuedPopups.empty(); }
    std::vector<std::unique_ptr<COpenMenuPopupEvent>> TakeQueuedPopups(bool includeKept);
    std::vector<std::unique_ptr<COpenMenuPopupEvent>> TakeQueuedPopupsByName(const std::string &name,
                                                                             bool includeKept);

    SMenuButtonDef *FindMenuButton(const std::string &name);
    // Opens a screen of that factory name as a sub-screen in the menu's place, keeping its data until it has
    // closed; the menu's state does not change.
    void OpenSubScreen(const std::string &name, std::unique_ptr<IScreenData> data);
    // The edge groups a sub-screen may slide with its own buttons (null before the menu is built).
    CBasePositionableObject *GetDailySpinGroup() const { return m_pDailySpinGroup; }
    CBasePositionableObject *GetClansGroup() const { return m_pClansGroup; }
    CBasePositionableObject *GetHallOfFameGroup() const { return m_pHallOfFameGroup; }

    eState GetMenuState() const { return m_eState; }
    // A popup of that name waits in the queue the idle menu opens its popups from.
    bool IsPopupQueued(const std::string &name) const;
    const std::vector<SMenuButtonDef> &GetMenuButtons() const { return m_vMenuButtons; }
    std::vector<SCloud> &GetClouds() { return m_vClouds; }
    const std::vector<SButtonTransition> &GetButtonTransitions() const { return m_vButtonTransitions; }
    TRANS_ID GetMainTransition() const { return m_iMainTransition; }
    CFlashingButton *GetFlashingButton() const { return m_pFlashingButton; }
    const std::string &GetOpenQueuedPopup() const { return m_sOpenQueuedPopup; }
    CTextObject *GetDailySpinTimerText() const { return m_pDailySpinTimerText; }
    CCompoundSprite *GetPowersTowersBadge() const { return m_pPowersTowersBadge; }
    CSpriteChangeButton *GetNewsButton() const { return m_pNewsButton; }
    CCompoundSprite *GetNewsBadge() const { return m_pNewsBadge; }
    // The latest loading text and every text shown there, in order (from "Loading...").
    // Whether the spinner turns under the status text.
    bool IsLoadingSpinnerShown() const;
    const std::string &GetStatusText() const { return m_sStatusText; }
    const std::vector<std::string> &GetStatusHistory() const { return m_vStatusHistory; }
    // Every state entered, in order (the start state is not listed).
    const std::vector<eState> &GetStateHistory() const { return m_vStateHistory; }
    CompoundTask *GetStartupTasks() const { return m_pStartupTasks.get(); }

    // Written by sub-screens before they call ChangeState.
    std::string m_sHitButton;
    std::string m_sHitButtonParam;
    std::string m_sPendingButton;
    // Data for the next sub-screen; freed once that screen has closed.
    std::unique_ptr<IScreenData> m_pSubScreenData;

    // The weekly, ladder and sign-up reward steps of every idle frame (MainMenuScreenRewards.cpp).
    void ProcessLeaderboardRewards(float dt);
    void ProcessLadderRewards(float dt);
    void ProcessSignupReward();
    CMainMenuRewards *GetRewards();
    // The kept request to watch a match (MainMenuMatchEvents.cpp); null before Init.
    CMainMenuWatchRequests *GetWatchRequests() const { return m_pWatchRequests.get(); }
    // The menu's part in private-match invitations (MainMenuMatchEvents.cpp); null outside Init and Uninit.
    CMainMenuInvites *GetInvites() const { return m_pInvites.get(); }
    // Whether the first profile after start-up has been loaded.
    static bool IsInitialProfileLoaded();

    // Puts the process-wide flags back to their start (tests).
    static void ResetProcessFlags();
    // Opens an allowed address; the platform's opener unless set (tests).
    using tURLOpener = std::function<bool(const std::string &url)>;
    static void SetURLOpener(tURLOpener opener);
    // Ends the program when the player confirms leaving; nothing unless set (the shell sets it).
    static void SetQuitHandler(std::function<void()> handler);

private:
    void BuildTree();
    void BuildBigButtons();
    void BuildEdgeButtons();
    void SetupCloudConnectButton();
    CCompoundSprite *MakeCompound(const std::string &folder, const std::string &file);
    CCompoundSprite *MakeBadge(CBasePositionableObject *parent, float x, float y);
    CTextObject *MakeText(const std::string &font, const std::string &text);
    CSpriteChangeButton *MakeSideButton(const std::string &name, const std::string &sheet, const std::string &sprite);

    void ArmTransition(TRANS_ID id, float from, float to, float delay);
    bool AllButtonTransitionsFinished() const;
    bool IsFinished(TRANS_ID id) const;
    float ValueOf(TRANS_ID id) const;
    void PlaceButtonsBySlide();
    void PlaceEdgeGroups(float v);
    void PlaceCoverLayout();
    void PutButtonsOut();

    void ProcessState(float dt);
    void ProcessIdle();
    void ProcessPopupQueue();
    // Opens the gift screen while gifts wait; once the last is handed out, uploads and saves the profile.
    void ProcessGiftQueue();
    void ProcessDailySpin();
    void StartStartupTasks();
    void OpenChild(const std::string &name, std::unique_ptr<IScreenData> data, float priority);
    void OpenOverlay(const std::string &name, float priority);
    void OpenOnRoot(const std::string &name, std::unique_ptr<IScreenData> data, float priority);
    bool ActOnModePath();
    bool IsTutorialComplete() const;
    // The tutorial rooms' matches on this device (MainMenuTutorial.cpp); false when the match did not start: a
    // missing room is logged and an alert says so.
    bool StartCardBattleTutorial();
    bool StartLocalRoom(const std::string &roomName);
    // True when the room is in the room list; otherwise the missing room is logged and alerted, so a press
    // that would start its match leaves the menu where it is.
    bool CheckLocalRoom(const std::string &roomName);
    // Whether the card battles' button leads to their tutorial first.
    bool IsCardBattleTutorialDue() const;
    void ShowChangeLog();
    // The rewarded-advert offer for energy or medallions, answered through the menu.
    void OpenAdvertOffer(bool energy, const std::string &text);
    // The newest log lines, without session, user or device ids, to the support address; nothing without an
    // in-memory log or an address.
    void SendSupportEmail();
    void ShowTournamentTutorialPrompt();
    bool IsOpenInRoot(const std::string &name) const;
    void ReleaseClosedScreenData();
    void ResetTouches();
    // The status under the spinner; without waiting the spinner hides and the text stays.
    void SetLoadingText(const std::string &text, bool waiting = true);
    // A start-up status that waits for nothing (no game server is set, or a step got no usable answer): the
    // message moves up and the ways on stand under it, RETRY first with retry (MainMenuOffline.cpp).
    void ShowOfflineChoices(bool retry);
    // A waiting status again: the ways on go and the message goes back over the spinner.
    void HideOfflineChoices();
    // The ways on and their message show only while nothing stands over the menu (each frame, before they draw
    // or take a tap).
    void FitOfflineChoicesToCover();
    // The text of key in the player's language, else the English text.
    std::string LocText(const char *key, const std::string &english) const;
    // The start-up's input: only the offline start's buttons, while no question or alert is open over them.
    void HandleStartUpInput();
    // Each start-up frame: a RETRY pressed reaches the tasks, and a status that has waited kStartUpStuckSeconds
    // with nothing over it brings the ways on.
    void WatchStartUp(float seconds);
    // True when the name is an offline start's button, which it then acts on.
    bool HandleOfflineButton(const std::string &name);
    void MarkFeatureSeenAndSave(const std::string &feature);
    void ShowAlertOnRoot(std::uint32_t titleID, std::uint32_t textID);
    // The clans button: the queued clan, the clan list once the terms are accepted, else the terms; an alert
    // while clans are off.
    void OpenGuilds();
    bool OpenAllowedURL(const std::string &url);
    bool IsConnected() const;
    void SubscribeAccountEvents(CEventManager *events);
    bool IsUploadAttemptsScreenOpen() const;
    void CloseUploadAttemptsScreen();
    void QueueSaveRequest();
    // OpenOnRoot, giving the opened screen (null when none opened).
    CBaseScreen *OpenOnRootKept(const std::string &name, std::unique_ptr<IScreenData> data, float priority);
    static void ResetAccountFlags();
    static void ResetNoticeFlags();
    static std::string s_sSupportAddress;
    static CNotificationManager *s_pNotifications;

    eState m_eState = eWaitForEntryTask;
    CBasePositionableObject m_RootObject;
    CBasePositionableObject *m_pContent = nullptr;
    CBasePositionableObject *m_pBottomGroup = nullptr;
    CBasePositionableObject *m_pNewsGroup = nullptr;
    CBasePositionableObject *m_pDailySpinGroup = nullptr;
    CBasePositionableObject *m_pClansGroup = nullptr;
    CBasePositionableObject *m_pLeaderboardsGroup = nullptr;
    CBasePositionableObject *m_pHallOfFameGroup = nullptr;
    CCompoundSprite *m_pInfoBar = nullptr;
    CBasePositionableObject *m_pLoadingGroup = nullptr;
    CTextObject *m_pLoadingText = nullptr;
    // In the loading group: the offline start's buttons, none until a status waits for nothing.
    std::vector<CFlashingButton *> m_vOfflineButtons;
    // Whether they hold RETRY, and whether they and their message show; where the message stood over the spinner.
    bool m_bOfflineRetry = false;
    bool m_bOfflineChoicesShown = false;
    // The names of the overlays the menu keeps over itself (its title, the player's stats): part of the menu.
    std::vector<std::string> m_vOverlayNames;
    CVec2 m_vLoadingTextHome;
    // RETRY was pressed: the tasks hear it in the next start-up frame, outside the buttons' input pass.
    bool m_bStartUpRetryPressed = false;
    // Seconds the start-up status has waited unchanged with nothing open over it.
    float m_fStartUpQuietSeconds = 0.0f;
    // In the loading group.
    CSpinner *m_pLoadingSpinner = nullptr;
    CCompoundSprite *m_pForeground = nullptr;
    CCompoundSprite *m_pDarkOverlay = nullptr;
    CColouredQuad *m_pFadeQuad = nullptr;
    float m_fFadeTime = 0.0f;
    TRANS_ID m_iMainTransition = -1;
    CFlashingButton *m_pFlashingButton = nullptr;
    CCompoundSprite *m_pClansBadge = nullptr;
    CCompoundSprite *m_pLeaderboardsBadge = nullptr;
    CCompoundSprite *m_pVornTVBadge = nullptr;
    std::unique_ptr<CTextObject> m_pLeaderboardCountdownText;
    std::vector<SMenuButtonDef> m_vMenuButtons;
    bool m_bIdleLogged = false;
    std::vector<SButtonTransition> m_vButtonTransitions;
    std::vector<SCloud> m_vClouds;
    CBasePositionableObject *m_pCloudLayer = nullptr;
    CCompoundSprite *m_pPowersTowersBadge = nullptr;
    CCompoundSprite *m_pPowersTowersNewBadge = nullptr;
    bool m_bPrivateSelectPlay = false;
    bool m_bAdPromptShown = false;
    bool m_bResumeAfterAd = false;
    std::shared_ptr<IContextSwitch_Task> m_pEntryTask;
    std::shared_ptr<CompoundTask> m_pStartupTasks;
    CSpriteChangeButton *m_pCloudConnectButton = nullptr;
    std::vector<std::unique_ptr<COpenMenuPopupEvent>> m_vQueuedPopups;
    std::string m_sOpenQueuedPopup;
    CCompoundSprite *m_pNewsBadge = nullptr;
    CSpriteChangeButton *m_pNewsButton = nullptr;
    CSpriteChangeButton *m_pChallengeButton = nullptr;
    CBasePositionableObject *m_pChallengeTimerBg = nullptr;
    CTextObject *m_pChallengeTimerText = nullptr;
    // The shown challenge event by copy (the registry may replace its records): id and end, server ms.
    std::string m_sChallengeEventID;
    std::int64_t m_iChallengeEndMS = 0;
    bool m_bVillageHidden = false;
    CSpriteChangeButton *m_pClansButton = nullptr;
    CSpriteChangeButton *m_pLeaderboardsButton = nullptr;
    CCompoundSpriteButton *m_pDailySpinButton = nullptr;
    CSpriteChangeButton *m_pHallOfFameButton = nullptr;
    CSpriteChangeButton *m_pChangeLogButton = nullptr;
    CStoreButton *m_pStoreButton = nullptr;
    CSpriteChangeButton *m_pSettingsButton = nullptr;
    CTextObject *m_pDailySpinTimerText = nullptr;
    bool m_bAllowPrompts = true;
    std::string m_sCrossPromoTarget;
    // The input blocker shown while the profile uploads after a sign-in.
    CBaseScreen *m_pUploadAttemptsScreen = nullptr;
    bool m_bGiftsForEventsDone = false;
    std::int64_t m_tNextNoticeCheck = 0;
    bool m_bPushPromptShown = false;

    std::string m_sStatusText;
    std::vector<std::string> m_vStatusHistory;
    std::vector<eState> m_vStateHistory;
    // Screen data lent to the screens this menu opened, kept until each has closed (a stand-in screen reads
    // the data it was handed while it lives).
    struct SLentData
    {
        std::string sScreenName;
        bool bOnRoot = false;
        std::unique_ptr<IScreenData> pData;
    };
    std::vector<SLentData> m_vLentData;
    friend class CMainMenuRewardsHost;
    std::unique_ptr<CMainMenuRewards> m_pRewards;
    friend class CMainMenuWatchRequests;
    std::unique_ptr<CMainMenuWatchRequests> m_pWatchRequests;
    std::unique_ptr<CMainMenuInvites> m_pInvites;
    std::unique_ptr<CMainMenuTournamentEvents> m_pTournamentEvents;
    // Made on the first change-log press; none where the platform offers no web popup.
    std::unique_ptr<C_WebPopupInterface> m_pWebPopup;
};

// The match screen's data for a room played on this device against the built-in opponent (the tutorials).
std::unique_ptr<SGameScreenPacket> BuildLocalGamePacket(CGameSystemPointers *pointers, const RoomInfo &room);
// Opens "GameScreen" with that room's packet behind the loading screen; the loading screen, or null (logged).
CBaseScreen *start_local_game(CGameSystemPointers *pointers, const RoomInfo &room);
