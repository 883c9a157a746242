#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/UI/Screens/Menu/MainMenuSubScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSubScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMainMenuScreen;

class CTournamentOpenManager;

// What "TournamentScreen" opens with. An empty public id asks for a new tournament.
class STournamentScreenData : public IScreenData
{
public:
    static constexpr float kDefaultRefreshInterval = 20.0f;

    explicit STournamentScreenData(std::shared_ptr<CTournamentOpenManager> manager = nullptr)
        : openManager(std::move(manager))
    {
    }

    Tournament::STournamentPublicData publicData;
    // The open-tournament manager, handed on to the pages.
    std::shared_ptr<CTournamentOpenManager> openManager;
    // Seconds between the screen's own refreshes of a tournament the service does not hold.
    float refreshInterval = kDefaultRefreshInterval;
    // Registered name of the screen the back button returns to.
    std::string returnScreen;
    // Opened to watch the tournament from the replay side.
    bool spectating = false;
    // Seconds the back button stays hidden after opening; at or below 0 it shows at once.
    float backDelay = -1.0f;
    // The record to show until the first refresh (the match screen hands on the one it played).
    Tournament::STournamentData tournament;
    // After the bracket's final, the seconds the screen waits before showing the result (0: none).
    float finalResultWait = 0.0f;
};

class CAnchoredObject;
class CColouredQuad;
class CFlashingButton;
class CFont;
class CSprite;
class CSpinner;
class CTextObject;
class CTournamentSubScreen;
class CTransitionHelper;
class CTransitions;
class CTransitionsOwner;
class STournamentSelectScreenData;
struct SSpriteInfo;
struct SCompoundSprite;

// The logic of the tournament screen that needs no screen: page choice, the way back, the players whose stats
// the screen asks for and the bands of an open's badge.
namespace TournamentScreenRules
{
inline constexpr const char *kSetupPage = "TournamentScreen_BaseSetup";
inline constexpr const char *kStagingPage = "TournamentScreen_StagingArea";
inline constexpr const char *kLivePage = "TournamentScreen_LiveArea";
// The live page lays out at most this many bracket rounds (16 players).
inline constexpr std::size_t kMaxBracketRounds = 4;

// The page for a record: live once it has a start time and a bracket round, else staging; empty when the record
// is not valid or has more rounds than the live page can lay out.
std::string ChoosePage(const Tournament::STournamentData &tournament);
// -1 for 0 or less, 0 for 1, else the halvings while above 3 plus one (2-3: 1, 4-7: 2, 8: 3).
int IntegerLog2(int count);
// "Assault" (0) .. "Sandbox" (5), clamped.
const char *GameModeName(int gameMode);
// The players whose stats a page shows: the record's players, then both sides of every bracket matchup; no empty
// ids, no "DUMMY", no id twice.
std::vector<std::string> StatsCandidates(const Tournament::STournamentData &tournament);
// The key earlier builds marked an open's badge award with, one per open and bands; still honoured.
std::string BadgeAwardKey(const std::string &openId, int tournamentBand, int roundBand);
// The once-only key of an open's prize: one prize per open, whatever its bands.
std::string OpenPrizeKey(const std::string &openId);

// The bands of an open's badge: the tier reached is the first whose band (tournament x 10 + round) is at least
// tournament x 10 + round, lower bands ranking higher. -1 each when no badge is due.
struct SOpenBands
{
    int tournament = -1;
    int round = -1;
};
// A player who quits a stage of an open before its bracket exists ranks as one who lost the stage's first game:
// the band of reaching that stage (stages - stage, 0), never a better one; none for a stage outside the open.
SOpenBands QuitOpenBands(int stages, int stage);

// Where back leads from a screen whose next screen is that name.
struct SBackRoute
{
    enum eKind
    {
        eMainMenu = 0,  // GoBack
        eBrowser = 1,   // "TournamentSelectScreen" with the remembered selection
        eOpenScreen = 2, // "TournamentOpenScreen" back to the hub
        eOther = 3,     // the named screen, no data
    };
    eKind kind = eOther;
    std::string screen;
    // For the browser: its spectating flag and return screen.
    bool spectating = false;
    std::string browserReturn;
};
SBackRoute GetBackRoute(const std::string &nextScreen, bool spectatingRequested);
} // namespace TournamentScreenRules

// The main-menu sub-screen that shows one tournament: it owns the record its pages show, keeps it current from
// the tournament service's results, hosts one page at a time (set-up, staging or live) in a frame of back and
// forward buttons, a timer line and a loading layer, and leaves toward the screen it came from. Main thread
// only; results may arrive inside completions, and a page is never closed from inside its own call.
class CTournamentScreen : public CZorbsBaseScreen,
                          public CMainMenuSubScreen,
                          public CObserver<ScreenResizedEvent>,
                          public CObserver<Tournament::CreateTournamentResultEvent>,
                          public CObserver<Tournament::JoinTournamentResultEvent>,
                          public CObserver<Tournament::LeaveTournamentResultEvent>,
                          public CObserver<Tournament::UpdateTournamentResultEvent>,
                          public CObserver<Tournament::StartTournamentResultEvent>,
                          public CObserver<Tournament::ModifyTournamentResultEvent>,
                          public CObserver<CPlayerStatsReceivedEvent>
{
public:
    static constexpr const char *kName = "TournamentScreen";
    static constexpr const char *kLabelFont = "verodizu_30_yellow_grey_stroke";
    static constexpr const char *kTimerFont = "verodizu_24";
    static constexpr float kPopupPriority = -10.0f;
    static constexpr float kRulePopupPriority = -20.0f;
    static constexpr float kPagePriority = 5.0f;
    static constexpr float kMoveSeconds = 0.2f;
    static constexpr float kLeaveDelay = 0.3f;
    // The alert of a tournament that could not be loaded; its button's name is "AlertOk" + the tag.
    static constexpr const char *kUnavailableTitle = "LOC_TOURNAMENT_UNAVAILABLE_TITLE";
    static constexpr const char *kUnavailableMessage = "LOC_TOURNAMENT_UNAVAILABLE_MESSAGE";
    static constexpr const char *kUnavailableTag = "_Unavailable";

    enum ePhase
    {
        ePhase_Entering = 0,
        ePhase_Leaving = 1,
        ePhase_Running = 2,
    };

    explicit CTournamentScreen(CGameSystemPointers *bundle);
    ~CTournamentScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    // The device's back key: while the current page swallows it, the screen stays (the back button still leads
    // back).
    void OnBackRequested() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool CloseToScreen(const std::string &screenName, std::unique_ptr<IScreenData> &data) override;
    void GoBack() override;
    void TransitionOut() override;

    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;
    void HandleEvent(Tournament::CreateTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::JoinTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::LeaveTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::UpdateTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::StartTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::ModifyTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop) override;

    // Services for the pages.
    void SwitchToAppropriateSubScreen();
    // Creates the page by name as the pending page (the screen takes the data); a name that gives no page
    // leaves none pending.
    void SwitchToSubScreen(const std::string &name, STournamentSubScreenData *data = nullptr);
    void SetForwardButton(const std::string &folder, const std::string &file, const std::string &label);
    void ShowForwardButton(bool immediate, bool force);
    void HideForwardButton(bool immediate);
    void ShowBackButton(bool immediate, bool force);
    void HideBackButton(bool immediate, float delay);
    void SetTimerText(const std::string &text);
    void SetTimerIcon(SSpriteInfo *icon);
    void RefreshTournament();
    void LeaveTournament();
    void ConfirmQuit(bool alternateTexts);
    void GoBackToSource();
    void AwardOpenBadge(int tournamentBand, int roundBand);
    void HandleAction(CBaseButton *button);
    void RequestMissingPlayerStats();

    // What the pages and tests read.
    const std::string &GetNextScreenName() const { return m_sNextScreenName; }
    const std::string &GetPreviousNextScreenName() const { return m_previousNextScreen; }
    const std::shared_ptr<CTournamentOpenManager> &GetOpenManager() const { return m_openManager; }
    const Tournament::STournamentData &GetTournament() const { return m_tournament; }
    const Tournament::STournamentPublicData &GetPublicData() const { return m_publicData; }
    CTournamentSubScreen *GetCurrentPage() const { return m_pCurrentPage; }
    bool HasPendingPage() const { return m_pPendingPage != nullptr; }
    CTournamentSubScreen *GetPendingPage() const { return m_pPendingPage; }
    ePhase GetPhase() const { return m_phase; }
    bool IsWaitingForData() const { return m_bWaitingForData; }
    // The tournament could not be loaded and its alert was shown.
    bool IsUnavailableShown() const { return m_bUnavailableShown; }
    // The set-up page waits for its create result: loading shows, forward does nothing.
    void SetWaitingForData(bool waiting) { m_bWaitingForData = waiting; }
    bool IsPageSwitchPending() const { return m_bPageSwitchPending; }
    bool IsWatchingOnly() const { return m_bWatchingOnly; }
    // Opened to watch, as its screen data asked.
    bool IsSpectatingRequested() const { return m_bSpectatingRequested; }
    bool IsJoinedHere() const { return m_bJoinedHere; }
    // Opened from the open-tournament screen.
    bool IsFromOpenScreen() const { return m_bFromOpenScreen; }
    // The screen back and the pages' leaving return to.
    void SetReturnScreen(const std::string &screen) { m_sNextScreenName = screen; }
    bool IsLoadingShown() const;
    bool IsGoingToMatch() const { return m_bGoingToMatch; }
    void SetGoingToMatch(bool going) { m_bGoingToMatch = going; }
    const std::vector<std::string> &GetRequestedStats() const { return m_requestedStats; }
    const std::map<std::string, SPlayerStats> &GetPlayerStats() const { return m_playerStats; }
    // Pages created in this screen's life, by name (a page chosen again while current is not made again).
    int GetPagesCreated() const { return m_pagesCreated; }
    CFlashingButton *GetBackButton() const { return m_pBackButton; }
    CFlashingButton *GetForwardButton() const { return m_pForwardButton; }
    CSprite *GetTimerIcon() const { return m_pTimerIcon; }
    float GetBackCountdown() const { return m_backCountdown; }

private:
    void BuildFrame();
    void BuildTransitions();
    void AttachPendingSubScreen();
    void OpenNextScreen();
    void ShowCancelledAlert();
    // The tournament could not be loaded: an alert whose button leads back.
    void ShowUnavailableAlert();
    void OpenAlert(std::uint32_t title, std::uint32_t message, const std::string &tag, IButtonDelegate *delegate);
    void OpenAlertTexts(const std::string &title, const std::string &message, const std::string &tag,
                        IButtonDelegate *delegate);
    bool IsChildOpen(const std::string &name);
    bool IsThisTournament(const std::string &id) const;
    bool IsSignedInPlayer(const std::string &id) const;
    void SetRegularPublicData();
    void ResetServiceContextFor(bool open);
    void LogTournamentEvent(const char *name, bool success, const Tournament::STournamentData &tournament) const;
    void AddTournamentLoss();
    CMainMenuScreen *GetMenu() const;
    Tournament::CService *Service() const;
    std::int32_t Connectivity() const;
    void ShowButton(CFlashingButton *button, int group, bool immediate, bool force);
    void HideButton(CFlashingButton *button, int group, bool immediate);
    void CloseOutgoingPage();

    Tournament::STournamentData m_tournament;
    Tournament::STournamentPublicData m_publicData;
    std::shared_ptr<CTournamentOpenManager> m_openManager;
    std::string m_previousNextScreen;
    ePhase m_phase = ePhase_Entering;
    CTournamentSubScreen *m_pCurrentPage = nullptr;
    CTournamentSubScreen *m_pPendingPage = nullptr;
    std::unique_ptr<STournamentSubScreenData> m_pendingPageData;
    CTournamentSubScreen *m_pOutgoingPage = nullptr;
    std::map<std::string, SPlayerStats> m_playerStats;
    std::vector<std::string> m_requestedStats;
    float m_refreshInterval = STournamentScreenData::kDefaultRefreshInterval;
    float m_refreshCountdown = STournamentScreenData::kDefaultRefreshInterval;
    float m_backDelay = -1.0f;
    float m_backCountdown = -1.0f;
    CFlashingButton *m_pPendingButton = nullptr;
    bool m_bWaitingForData = false;
    bool m_bPageSwitchPending = false;
    bool m_bWaitingForOpenData = false;
    bool m_bGoingToMatch = false;
    bool m_bSpectatingRequested = false;
    bool m_bWatchingOnly = false;
    bool m_bJoinedHere = false;
    bool m_bFromOpenScreen = false;
    bool m_bNextScreenOpened = false;
    bool m_bUnavailableShown = false;
    int m_pagesCreated = 0;
    // The record handed to the service while it follows another tournament, kept so its refresh timer paces
    // the requests.
    Tournament::CService::STournamentContext m_watchContext;

    // The frame; the root owns every object below it.
    CBasePositionableObject m_root;
    CAnchoredObject *m_pBackAnchor = nullptr;
    CAnchoredObject *m_pForwardAnchor = nullptr;
    CFlashingButton *m_pBackButton = nullptr;
    CFlashingButton *m_pForwardButton = nullptr;
    CTextObject *m_pBackLabel = nullptr;
    CTextObject *m_pForwardLabel = nullptr;
    CBasePositionableObject *m_pLoadingLayer = nullptr;
    CAnchoredObject *m_pTimerAnchor = nullptr;
    CBasePositionableObject *m_pTimerGroup = nullptr;
    CTextObject *m_pTimerText = nullptr;
    CSprite *m_pTimerIcon = nullptr;

    std::unique_ptr<CTransitions> m_transitions;
    std::unique_ptr<CTransitionHelper> m_helper;
    int m_enterGroup = -1;
    int m_leaveGroup = -1;
    int m_showForwardGroup = -1;
    int m_hideForwardGroup = -1;
    int m_showBackGroup = -1;
    int m_hideBackGroup = -1;
};
