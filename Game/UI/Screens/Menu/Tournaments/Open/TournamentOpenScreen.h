#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <array>
#include <memory>
#include <string>

class CTournamentOpenManager;

// What "TournamentOpenScreen" opens with. The hub leaves the last three at their defaults.
class STournamentOpenScreenData : public IScreenData
{
public:
    std::shared_ptr<CTournamentOpenManager> openManager;
    // Registered name of the screen to come back to.
    std::string returnScreen;
    float refreshInterval = 20.0f; // seconds
    // Its way to the tournament browser opens the browser for spectating, returning to "ReplaySelectScreen".
    bool spectating = false;
    float delay = -1.0f; // seconds; used only when above 0
};

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <map>
#include <vector>

class CAnchoredObject;
class CFlashingButton;
class CMainMenuScreen;
class CSprite;
class CTextObject;
class CTournamentOpenSubScreen_Base;
class CTransitionHelper;
class CTransitions;

namespace Tournament
{
class CService;
}

// The main-menu sub-screen of the season's open tournament: a frame of BACK and FORWARD buttons, a stopwatch bar
// and a loading overlay around one sub-screen at a time (staging while players gather, live once it runs),
// chosen from the shared open manager's data and changed when that data changes. Leaves toward the screen it
// came from. Main thread only.
class CTournamentOpenScreen : public CZorbsBaseScreen,
                              public CMainMenuSubScreen,
                              public CObserver<ScreenResizedEvent>,
                              public CObserver<Tournament::JoinTournamentResultEvent>,
                              public CObserver<CPlayerStatsReceivedEvent>,
                              public CObserver<Tournament::COpenManagerUpdatedEvent>
{
public:
    static constexpr const char *kName = "TournamentOpenScreen";
    static constexpr const char *kLabelFont = "verodizu_30_yellow_grey_stroke";
    static constexpr const char *kSubLabelFont = "verodizu_20_black_stroke";
    // A forward label with a line under it stands this far above the face's middle, the line this far below.
    static constexpr float kForwardPairLift = 6.0f;
    static constexpr float kForwardPairDrop = 9.0f;
    static constexpr const char *kTimerFont = "verodizu_24";
    static constexpr float kSubScreenPriority = 5.0f;
    // The debug menu's flags while the screen is open (its sixth set); leaving gives the menu's back.
    static constexpr std::array<bool, CChangeDebugMenu::kFlagCount> kDebugMenuFlags = {false, false, false, false,
                                                                                       false, true,  false};

    enum eState
    {
        eState_TransitionIn = 0,
        eState_TransitionOut = 1,
        eState_Active = 2,
    };

    explicit CTournamentOpenScreen(CGameSystemPointers *bundle);
    ~CTournamentOpenScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    void GoBack() override;
    void TransitionOut() override;

    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    void HandleEvent(Tournament::JoinTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop) override;
    void HandleEvent(Tournament::COpenManagerUpdatedEvent *event, bool &stop) override;

    // For the sub-screens.
    void ShowForwardButton(bool instant, bool force);
    void HideForwardButton(bool instant, bool force);
    void ShowBackButton(bool instant, bool force);
    void HideBackButton(bool instant, float seconds);
    void SetForwardButtonLook(const std::string &folder, const std::string &compound, const std::string &label,
                              const std::string &subLabel);
    void RequestServiceUpdate();
    void SwitchToAppropriateSubScreen();
    void ChangeSubScreen(const std::string &name, IScreenData *data);
    void CloseToPreviousScreen();

    const std::shared_ptr<CTournamentOpenManager> &GetManager() const { return m_openManager; }
    const std::string &GetTargetScreen() const { return m_sNextScreenName; }
    int GetScreenState() const { return m_state; }
    CTournamentOpenSubScreen_Base *GetCurrentSubScreen() const { return m_pCurrentSubScreen; }
    CTournamentOpenSubScreen_Base *GetPendingSubScreen() const { return m_pPendingSubScreen; }
    // Sub-screens made in this screen's life (the same choice again makes none).
    int GetSubScreensCreated() const { return m_subScreensCreated; }
    CFlashingButton *GetBackButton() const { return m_pBackButton; }
    CFlashingButton *GetForwardButton() const { return m_pForwardButton; }
    CTextObject *GetForwardLabel() const { return m_pForwardLabel; }
    CTextObject *GetForwardSubLabel() const { return m_pForwardSubLabel; }
    const std::map<std::string, SPlayerStats> &GetPlayerStats() const { return m_playerStats; }
    float GetBackCountdown() const { return m_backCountdown; }
    bool IsFromReplays() const { return m_fromReplays; }

private:
    void BuildFrame();
    void BuildTransitions();
    void AddPendingSubScreen();
    void HandleButton(CBaseButton *button);
    void LeaveToTargetScreen();
    void ShowButton(CFlashingButton *button, int group, bool instant, bool force);
    void HideButton(CFlashingButton *button, int group, bool instant, bool force);
    CMainMenuScreen *GetMenu() const;
    Tournament::CService *Service() const;

    TournamentSeason::CTournamentSeasonData *m_pSeasonData = nullptr;
    CBasePositionableObject m_root;
    CBasePositionableObject *m_pLoadingOverlay = nullptr;
    CAnchoredObject *m_pBackAnchor = nullptr;
    CFlashingButton *m_pBackButton = nullptr;
    CTextObject *m_pBackLabel = nullptr;
    CAnchoredObject *m_pForwardAnchor = nullptr;
    CFlashingButton *m_pForwardButton = nullptr;
    CTextObject *m_pForwardLabel = nullptr;
    CTextObject *m_pForwardSubLabel = nullptr;
    CAnchoredObject *m_pBottomAnchor = nullptr;
    CBasePositionableObject *m_pBottomBar = nullptr;
    CTextObject *m_pBottomText = nullptr;
    CSprite *m_pStopwatch = nullptr;
    int m_state = eState_TransitionIn;
    int m_nextState = eState_Active;
    CTournamentOpenSubScreen_Base *m_pOutgoingSubScreen = nullptr;
    CTournamentOpenSubScreen_Base *m_pCurrentSubScreen = nullptr;
    CTournamentOpenSubScreen_Base *m_pPendingSubScreen = nullptr;
    std::unique_ptr<IScreenData> m_pendingData;
    std::unique_ptr<CTransitions> m_transitions;
    std::unique_ptr<CTransitionHelper> m_helper;
    int m_groupCounter = -1;
    int m_openingGroup = -1;
    int m_closingGroup = -1;
    int m_showForwardGroup = -1;
    int m_hideForwardGroup = -1;
    int m_showBackGroup = -1;
    int m_hideBackGroup = -1;
    std::string m_lastButtonName;
    CFlashingButton *m_pPendingButton = nullptr;
    std::string m_opener;
    std::shared_ptr<CTournamentOpenManager> m_openManager;
    bool m_loading = false;
    bool m_fromReplays = false;
    bool m_leaving = false;
    // Bad data or no manager: the screen leaves to its target on the next frame without building anything.
    bool m_unusable = false;
    float m_backDelay = -1.0f;
    float m_backCountdown = -1.0f;
    std::map<std::string, SPlayerStats> m_playerStats;
    std::vector<std::string> m_awaitedStats;
    int m_subScreensCreated = 0;
};
