#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/UI/Widgets/Tournament/TournamentBracketPlayer.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSubScreen.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CShake;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class CTransitions;
class CUIList;
struct SLobbyScreenData;
struct SRuleSetInfo;
struct SSpriteInfo;

namespace PARTICLES
{
class CBaseParticleSampler;
class CParticleEmitter;
class CParticleModifier;
}

// The live page's decisions that need no screen: the bracket's layout, labels and title, the timer line, the
// frame's buttons, the change notices and the counters they move, and what the page's buttons do.
namespace TournamentLiveRules
{
inline constexpr std::size_t kLayoutRows = 4;
struct SLayoutEntry
{
    float x = 0.0f;
    float y = 0.0f;
    float c = 0.0f;
};
// Rows of 8, 4, 2 and 1 entries for a frame of that scaled size; a bracket of R rounds uses rows 4 - R to 3.
std::array<std::vector<SLayoutEntry>, kLayoutRows> BuildBracketLayout(float width, float height);
// The table row of a round, and the x scale of a bracket of that many rounds.
int LayoutRow(int round, int rounds);
float RoundXScale(int rounds);

struct SRoundLabel
{
    std::string text;
    float scale = 1.0f;
};
// One label a round, the first round first.
std::vector<SRoundLabel> RoundLabels(int rounds, bool openLook);

// The two lines under an open's icon; stageText is the stage's localised name.
struct STitleLines
{
    std::string line1;
    std::string line2;
};
STitleLines OpenTitle(const Tournament::STournamentOpenInfo &open, const std::string &stageText);

// The timer line: a text id (0: empty), the seconds its duration shows (-1: none) and the stopwatch.
struct STimerLine
{
    std::uint32_t text = 0;
    int seconds = -1;
    bool stopwatch = false;
};
STimerLine TimerLine(const Tournament::STournamentData &tournament, const std::string &me, std::uint64_t now);

// The player's situation, worked out afresh from the record.
struct SSituation
{
    bool spectating = false;
    bool creator = false;
    bool joined = false;
    bool open = false;
    bool lastOpenStage = false;
    bool finished = false;
    bool underway = false;
    bool out = false;
};
SSituation SituationOf(const Tournament::STournamentData &tournament, const std::string &me, bool spectating);

// The forward and back buttons for a situation.
struct SFrameButtons
{
    enum eForward
    {
        eHide = 0,
        eForfeit = 1,
        eQuit = 2,
        eDone = 3,
    };
    enum eBack
    {
        eKeepBack = 0,
        eShowBack = 1,
        eHideBack = 2,
    };
    eForward forward = eHide;
    eBack back = eKeepBack;
};
SFrameButtons ButtonsFor(const SSituation &situation);

// What the forward button does.
enum class eNext
{
    eNothing = 0,
    eConfirmQuit = 1,
    eConfirmQuitAsCreator = 2,
    eLeaveAndGoBack = 3,
    eGoBack = 4,
};
eNext ChooseNext(const SSituation &situation, bool hasCurrentMap, bool isWinner, bool hasNextTournament);

// Whether a back press asks first: the player's map's match window is open and the tournament is not the
// profile's active one.
bool AsksBeforeBack(const Tournament::STournamentData &tournament, const std::string &me, std::uint64_t now,
                    bool isActiveTournament);

// "replay_<round>_<matchup>" read strictly: two non-negative decimal numbers inside the bracket; false otherwise.
bool ParseReplayName(const std::string &name, const Tournament::SBracketData &bracket, int &round, int &matchup);
// What a matchup's watch button does: watch the id at once, or offer the game choice (empty id).
std::string DirectWatchId(const Tournament::SMatchupData &matchup);
// Whether the game choice's row for the map can be watched.
bool CanWatchGame(const Tournament::SMatchupMapData &map);

// One notice's texts (0, 0: none).
struct SNotice
{
    std::uint32_t title = 0;
    std::uint32_t message = 0;
    bool operator==(const SNotice &) const = default;
};
// The notice for a side's change of overall result; none when the old result was known or nothing is told.
SNotice NoticeFor(Tournament::EResult::Enum oldMine, Tournament::EResult::Enum newMine,
                  Tournament::EResult::Enum newOther, bool realOpponent, int round, int maxPlayers, bool openValid,
                  int openStage);

// What a comparison of the record the game knew with the one shown now finds.
struct SChanges
{
    std::vector<SNotice> notices;
    // The (round, matchup) each notice tells of.
    std::vector<std::pair<int, int>> noticePlaces;
    bool newLoss = false;
    bool newWin = false;
    // The shown record has the player out, or its winner, however long ago that came about (a result that
    // arrived while the page was closed is no change between the two records).
    bool out = false;
    bool won = false;
    int bandTournament = -1;
    int bandRound = -1;
    // Faults reported on the way (one line each).
    std::vector<std::string> faults;
};
// The stage of an open's tournament from the open manager's index of it (its low half); -1 when not found.
int OpenStageOf(std::uint64_t tournamentIndex);
// openStages: the stages of the open (C), openIndex: the stage the record's tournament is in (-1 when the open
// does not list it: then no badge bands).
SChanges CompareRecords(const Tournament::STournamentData &old, const Tournament::STournamentData &shown,
                        const std::string &me, bool spectating, int openStages, int openIndex);

// The once-only keys under which the profile records a whole-tournament win or loss.
std::string WholeWinKey(const std::string &tournamentId);
std::string WholeLossKey(const std::string &tournamentId);
// The once-only key of a notice about one matchup.
std::string NoticeKey(const std::string &tournamentId, int round, int matchup);

// The rules panel's lines under the rule set's icon, each with its offset.
struct SRuleLine
{
    std::string text;
    float offset = 0.0f;
};
std::vector<SRuleLine> RuleLines(const Tournament::STournamentRules &rules);
// The rule set the panel looks up: the rules' own, or "Default".
std::string RuleSetName(const Tournament::STournamentRules &rules);
// The rule set's icon on "rule_icons": its display icon, else "rulesIcon_" and its first rule; empty for neither.
std::string RuleSetIcon(const SRuleSetInfo &ruleSet);
} // namespace TournamentLiveRules

// The tournament screen's page "TournamentScreen_LiveArea": the whole bracket of a started tournament, the
// frame's buttons and timer line for the player's situation, the hand-over to the lobby when the player's map
// is matched, watching a matchup's games, the rules panel, the change notices with the counters they move, and
// the winner's celebration. Main thread only.
class CTournamentScreen_LiveArea : public CTournamentSubScreen,
                                   public IBracketOwner,
                                   public CObserver<Tournament::JoinTournamentResultEvent>,
                                   public CObserver<Tournament::LeaveTournamentResultEvent>,
                                   public CObserver<Tournament::UpdateTournamentResultEvent>,
                                   public CObserver<Tournament::StartTournamentResultEvent>,
                                   public CObserver<Tournament::ModifyTournamentResultEvent>,
                                   public CObserver<CPlayerStatsReceivedEvent>,
                                   public CObserver<CTransitionHelperEvent_TransitionEnded>
{
public:
    static constexpr const char *kName = "TournamentScreen_LiveArea";
    static constexpr float kFrameWidth = 470.0f;
    static constexpr float kFrameHeight = 234.0f;
    static constexpr float kPopupPriority = -10.0f;
    static constexpr float kRulesPriority = -20.0f;

    enum eLiveState
    {
        eSlidingIn = 0,
        eSlidingOut = 1,
        eLive = 2,
    };

    explicit CTournamentScreen_LiveArea(CGameSystemPointers *bundle);
    ~CTournamentScreen_LiveArea() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override { return true; }
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    bool HandleBack() override;
    void HandleNext() override;
    void BeginExit(bool animate) override;
    bool HasExited() override;
    bool CanNavigate() const override { return m_liveState == eLive; }

    void HandleEvent(Tournament::JoinTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::LeaveTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::UpdateTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::StartTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::ModifyTournamentResultEvent *event, bool &stop) override;
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop) override;
    void HandleEvent(CTransitionHelperEvent_TransitionEnded *event, bool &stop) override;

    // The bracket's entries take the record's matchups (applyInstantly: no animation).
    void UpdateBracketObjects(const Tournament::STournamentData &tournament, bool applyInstantly);
    void UpdateFromTournament(const Tournament::STournamentData &tournament, bool applyInstantly);
    void LoadLobbyScreen(std::unique_ptr<SLobbyScreenData> data);
    void HandleButtonAction(const std::string &name);
    void ShowRules();
    void CheckForChanges();

    void AddShake(float amount) override;
    void ShowWinner(bool atOnce) override;
    void EmitSparkles(CBasePositionableObject *around, const CRGBA &colour) override;
    void SetTip(const CTournamentBracketPlayer *entry, bool emitting, const CVec2 &at, const CRGBA &colour) override;

    // What tests read.
    eLiveState GetLiveState() const { return m_liveState; }
    const std::vector<std::vector<CPlayerMatchup *>> &GetBracket() const { return m_bracket; }
    const std::vector<CTextObject *> &GetRoundLabels() const { return m_roundLabels; }
    CTextObject *GetTitleText() const { return m_titleText; }
    CSprite *GetPlaque() const { return m_plaque; }
    CTextObject *GetWinnerName() const { return m_winnerName; }
    CSpriteChangeButton *GetRulesButton() const { return m_rulesButton; }
    int GetLobbiesOpened() const { return m_lobbiesOpened; }
    int GetNoticesShown() const { return m_noticesShown; }
    const std::string &GetLastButtonName() const { return m_lastButtonName; }
    float GetShakeIntensity() const;
    int GetRevealGroup() const { return m_revealGroup; }
    // The last rules panel's deck picture or tower grid (owned by its popup while it is open).
    CSprite *GetRulesDeck() const { return m_rulesDeck; }
    CUIList *GetRulesGrid() const { return m_rulesGrid; }
    CSprite *GetRulesIcon() const { return m_rulesIcon; }
    bool IsRevealRunning() const;
    // The celebration's emitters: the plaque's sparkles, the rain's two, the eight cannons, the entries' sparkles.
    struct SCelebrationEmitter
    {
        std::unique_ptr<PARTICLES::CParticleEmitter> emitter;
        std::unique_ptr<PARTICLES::CBaseParticleSampler> sampler;
        // Where it emits: the object's place on the screen plus the offset; none for the screen's origin.
        CBasePositionableObject *anchor = nullptr;
        CVec2 offset;
    };
    const std::vector<SCelebrationEmitter> &GetCannons() const { return m_cannons; }
    const std::vector<SCelebrationEmitter> &GetRain() const { return m_rain; }
    const SCelebrationEmitter &GetPlaqueSparkles() const { return m_plaqueSparkles; }
    // The entries' tip emitters, made when an entry's line first grows; null for an entry without one.
    const SCelebrationEmitter *FindTip(const CTournamentBracketPlayer *entry) const;

private:
    void BuildCelebration();
    SCelebrationEmitter MakeEmitter(const char *layout, std::uint32_t perBurst, float interval, float direction,
                                    float spread, float speed, float lifetime);
    void StepCelebration(float dt);
    // Drops every emitter (before the modifier they point at goes).
    void ClearCelebration();
    void CreateBracketObjects(const Tournament::STournamentData &tournament);
    void BuildBackground();
    void BuildTitle();
    void BuildWinnerDisplay();
    void BuildTransitions();
    void StepLive(float dt);
    void StepTimerLine();
    void SetButtons(const Tournament::STournamentData &tournament);
    void ApplyButtons(const TournamentLiveRules::SFrameButtons &buttons);
    void WatchMatch(const std::string &matchId);
    void ShowGameChoice(const Tournament::SMatchupData &matchup);
    // frame and close: the popup's own frame and close image when null.
    void OpenInfoPopup(std::unique_ptr<CBasePositionableObject> content, float width, float height,
                       CBaseScreen *parent, std::unique_ptr<CBasePositionableObject> frame = nullptr,
                       SSpriteInfo *close = nullptr);
    void ShowNotice(const TournamentLiveRules::SNotice &notice, const std::pair<int, int> &place);
    void OpenAlert(std::uint32_t title, std::uint32_t message, const std::string &suffix);
    void RecordWholeResult(bool win);
    Tournament::STournamentData LastSeenRecord();
    const Tournament::STournamentData *ServiceRecord() const;
    std::uint64_t Now() const;
    bool IsSpectating() const;
    CTextObject *AddText(CBasePositionableObject *parent, const std::string &font, const std::string &text, float x,
                         float y, SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical, float scale);
    int NewGroup();

    CBasePositionableObject m_root;
    CBasePositionableObject *m_frame = nullptr;
    CBasePositionableObject *m_panel = nullptr;
    CBasePositionableObject *m_bracketRoot = nullptr;
    std::unique_ptr<CShake> m_shake;
    std::vector<std::vector<CPlayerMatchup *>> m_bracket;
    std::vector<CTextObject *> m_roundLabels;
    CSprite *m_plaque = nullptr;
    std::unique_ptr<PARTICLES::CParticleModifier> m_fall;
    SCelebrationEmitter m_plaqueSparkles;
    SCelebrationEmitter m_entrySparkles;
    std::vector<SCelebrationEmitter> m_rain;
    std::vector<SCelebrationEmitter> m_cannons;
    // One a bracket entry, dropped with the bracket.
    std::vector<std::pair<const CTournamentBracketPlayer *, SCelebrationEmitter>> m_tips;
    CTextObject *m_winnerWord = nullptr;
    CTextObject *m_winnerName = nullptr;
    CTextObject *m_titleText = nullptr;
    CSpriteChangeButton *m_rulesButton = nullptr;
    CBasePositionableObject *m_rulesAnchor = nullptr;
    std::string m_lastButtonName;
    std::unique_ptr<CTransitions> m_transitions;
    std::unique_ptr<CTransitionHelper> m_helper;
    int m_groupCounter = 0;
    int m_slideInGroup = -1;
    int m_slideOutGroup = -1;
    int m_fadeGroup = -1;
    float m_fadeValue = 1.0f;
    int m_revealGroup = -1;
    int m_settleGroup = -1;
    int m_wordGroup = -1;
    SSpriteInfo *m_stopwatch = nullptr;
    eLiveState m_liveState = eSlidingIn;
    eLiveState m_stateAfterSlideIn = eLive;
    bool m_refreshPending = false;
    bool m_bracketBehind = false;
    CBaseButton *m_pendingButton = nullptr;
    bool m_skipNextChangeCheck = false;
    bool m_built = false;
    bool m_lobbyOpened = false;
    int m_lobbiesOpened = 0;
    int m_noticesShown = 0;
    Tournament::STournamentData m_lastSeen;
    bool m_haveLastSeen = false;
    CSprite *m_rulesDeck = nullptr;
    CUIList *m_rulesGrid = nullptr;
    CSprite *m_rulesIcon = nullptr;
};
