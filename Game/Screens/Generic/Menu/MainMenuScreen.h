#pragma once

#include "Events/Observer.h"
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"
#include "Game/Screens/ZorbsBaseScreen.h"
#include "Game/Tasks/DisplaySpinnerStatusTextEvent.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/Transitions/Transition.h"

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
class CompoundTask;
class IContextSwitch_Task;
struct SCompoundSprite;

// The main menu's screen data: the state to enter, a sub-screen to open at once with its data, and a task to
// finish before the menu fades in.
class SMainMenuScreenData : public IScreenData
{
public:
    int eEntryState = 0;
    std::string sScreenName;
    std::shared_ptr<IContextSwitch_Task> pEntryTask;
    std::unique_ptr<IScreenData> pScreenData;
};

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
                        public CObserver<COpenMenuPopupEvent>,
                        public CObserver<CDiscardMenuPopupsEvent>,
                        public CObserver<DisplaySpinnerStatusTextEvent>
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

    void HandleEvent(COpenMenuPopupEvent *event, bool &stop) override;
    void HandleEvent(CDiscardMenuPopupsEvent *event, bool &stop) override;
    void HandleEvent(DisplaySpinnerStatusTextEvent *event, bool &stop) override;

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
    bool IsPopupQueued(const std::string &name) const;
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

    eState GetMenuState() const { return m_eState; }
    const std::vector<SMenuButtonDef> &GetMenuButtons() const { return m_vMenuButtons; }
    std::vector<SCloud> &GetClouds() { return m_vClouds; }
    const std::vector<SButtonTransition> &GetButtonTransitions() const { return m_vButtonTransitions; }
    TRANS_ID GetMainTransition() const { return m_iMainTransition; }
    CFlashingButton *GetFlashingButton() const { return m_pFlashingButton; }
    const std::string &GetOpenQueuedPopup() const { return m_sOpenQueuedPopup; }
    CTextObject *GetDailySpinTimerText() const { return m_pDailySpinTimerText; }
    CCompoundSprite *GetPowersTowersBadge() const { return m_pPowersTowersBadge; }
    // The latest loading text and every text shown there, in order (from "Loading...").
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
    void ProcessDailySpin();
    void StartStartupTasks();
    void OpenChild(const std::string &name, std::unique_ptr<IScreenData> data, float priority);
    void OpenOverlay(const std::string &name, float priority);
    void OpenOnRoot(const std::string &name, std::unique_ptr<IScreenData> data, float priority);
    bool ActOnModePath();
    bool IsTutorialComplete() const;
    void StartTutorial();
    void ShowTournamentTutorialPrompt();
    bool IsOpenInRoot(const std::string &name) const;
    void ReleaseClosedScreenData();
    void ResetTouches();
    void SetLoadingText(const std::string &text);
    void MarkFeatureSeenAndSave(const std::string &feature);
    void ShowAlertOnRoot(std::uint32_t titleID, std::uint32_t textID);
    bool OpenAllowedURL(const std::string &url);
    bool IsConnected() const;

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
};
