#pragma once

#include "Events/Observer.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CColouredQuad;
class IBasePointers;
class CNineSlice;
class CPlayerResultColumn;
class CSpinner;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class CTransitions;
class IButtonDelegate;

// The look every bracket entry shares (made once per bracket by the live page).
struct SBracketStyle
{
    CRGBA lineColour {200, 200, 200, 255};
    CRGBA outLineColour {15, 115, 180, 255};
    CRGBA winnerLineColour {255, 255, 255, 255};
    CRGBA localWinnerColour {255, 190, 0, 255};
    CRGBA nameColour {255, 255, 255, 255};
    CRGBA outNameColour {128, 128, 128, 255};
    CRGBA bestOfLineColour {46, 165, 236, 255};
    CRGBA bestOfShadowColour {0, 1, 26, 255};
    std::string sheet = "lobby_screen";
    std::string entrySprite = "small_recess_blue";
};

class CTournamentBracketPlayer;

// What the entries ask of the page that holds them: the panel's shake, the winner display and sparkles.
class IBracketOwner
{
public:
    virtual ~IBracketOwner() = default;
    virtual void AddShake(float amount) = 0;
    virtual void ShowWinner(bool atOnce) = 0;
    // Sparkles around the object in the colour for a short burst.
    virtual void EmitSparkles(CBasePositionableObject *around, const CRGBA &colour) = 0;
    // The entry's tip sparkles: emitting without a time limit at that place on the screen in the colour, or
    // stopped. Asked while a line of the entry grows and once when it stops.
    virtual void SetTip(const CTournamentBracketPlayer *entry, bool emitting, const CVec2 &at, const CRGBA &colour) = 0;
};

// The decisions of a bracket entry that need no widget: the state a matchup gives a side and how a state looks.
namespace TournamentBracketRules
{
enum eBracketPlayerState : std::int32_t
{
    eWaiting = 0,
    eFilled = 1,
    eActive = 2,
    ePending = 3,
    eWon = 4,
    eBye = 5,
    eLost = 6,
    eForfeit = 7,
    eEmpty = 8,
};
// "waiting" .. "empty"; null for any other value.
const char *StateLabel(std::int32_t state);

// A map of a matchup can be watched: it has a match id and got under way (a replay or a live match exists).
bool CanWatchMap(const Tournament::SMatchupMapData &map);

struct SStateChoice
{
    // False: the matchup leaves the entry's state as it is.
    bool change = true;
    eBracketPlayerState state = eWaiting;
    bool force = false;
    std::int32_t chosenMap = 0;
    bool watchAvailable = false;
};
// The state the matchup gives its side (0 or 1).
SStateChoice ChooseState(const Tournament::SMatchupData &matchup, std::int32_t side);

// How a state shows. Line colours: 0 the style's line colour, 1 the winner colour, 2 the out colour.
struct SLook
{
    bool known = true;
    bool nameShown = true;
    bool outName = false;
    std::array<std::int32_t, 3> lines {0, 0, 0};
    const char *word = nullptr;
    const char *watchLabel = nullptr;
    bool incoming = false;
    bool outgoing = false;
    bool spinner = false;
    bool quitFlag = false;
    float saturation = 1.0f;
    bool wordPop = false;
};
SLook LookOf(std::int32_t state);

// The best-of column for the wins a matchup needs: hidden for one, "best_of_fill" for two, the five-game cells
// for three or more.
struct SSeriesLook
{
    bool shown = false;
    const char *middle = nullptr;
    const char *end = nullptr;
};
SSeriesLook SeriesLookFor(std::int32_t winsNeeded);

// Seconds a line of that length grows at 60 units a second.
inline float LineSeconds(float length) { return length > 0.0f ? length / 60.0f : 0.0f; }
// The longest an instant state change steps its groups (1 s each) before giving up.
inline constexpr int kMaxInstantSteps = 64;
} // namespace TournamentBracketRules

// One matchup of the bracket: its two entries as children.
class CPlayerMatchup : public CBasePositionableObject
{
public:
    CPlayerMatchup() = default;
    ~CPlayerMatchup() override;

    std::array<CTournamentBracketPlayer *, 2> entries {nullptr, nullptr};
};

// One side of a bracket matchup: the player's name (or none), the best-of column, the three line segments into
// the next round, a word that pops over the name, the watch button of the matchup (side 0), and the animation of
// every change. A change waits while the entries feeding this one still animate. Main thread only.
class CTournamentBracketPlayer : public CBasePositionableObject,
                                 public CObserver<CTransitionHelperEvent_TransitionEnded>
{
public:
    static constexpr float kWidth = 50.0f;
    static constexpr float kHeight = 16.0f;

    struct CLineInfo
    {
        CColouredQuad *base = nullptr;
        CColouredQuad *highlight = nullptr;
        int group = -1;
        float length = 0.0f;
    };

    CTournamentBracketPlayer(IBasePointers *pointers, IButtonDelegate *delegate, IBracketOwner *owner,
                             const std::string &nameFont, const std::string &labelFont, const std::string &playerId,
                             bool isLocal, std::int32_t round, std::int32_t matchupIndex, std::int32_t side,
                             std::int32_t winsNeeded, const SBracketStyle &style);
    ~CTournamentBracketPlayer() override;

    void Render(bool withChildren) override;
    void Process(const float &dt) override;
    void SetSize(float width, float height) override;

    // Takes the matchup's state; applyInstantly ends every animation of the change within this call.
    void SetMatchup(const Tournament::SMatchupData &matchup, bool applyInstantly);
    void SetState(TournamentBracketRules::eBracketPlayerState state, bool instant, bool force);
    void SetStateForPrevLine(TournamentBracketRules::eBracketPlayerState state);
    void ConnectToNext(CTournamentBracketPlayer *next);
    CLineInfo GetLineInfo(const CColouredQuad *quad) const;
    void UpdateSeriesDisplayPosition();
    void SetPlayerStats(const SPlayerStats &stats);
    void SetDisplayName(const std::string &name);
    // The matchup's won maps per side.
    void SetSeriesResults(const std::array<std::int32_t, 2> &wins);

    bool IsAnimating() const;
    bool IsAnyAnimating() const;
    bool IsPredecessorBusy() const;

    void HandleEvent(CTransitionHelperEvent_TransitionEnded *event, bool &stop) override;

    // What the page and tests read.
    TournamentBracketRules::eBracketPlayerState GetAppliedState() const { return m_appliedState; }
    TournamentBracketRules::eBracketPlayerState GetRequestedState() const { return m_requestedState; }
    TournamentBracketRules::eBracketPlayerState GetTargetState() const { return m_targetState; }
    TournamentBracketRules::eBracketPlayerState GetIncomingLineState() const { return m_incomingLineState; }
    bool IsWatchAvailable() const { return m_watchAvailable; }
    float GetSaturation() const { return m_saturation; }
    float GetBusyTime() const { return m_busyTime; }
    int GetSparkleCount() const { return m_sparkles; }
    bool IsTipEmitting() const { return m_tipEmitting; }
    // The growing end of the first growing line (line 1 while it leads in, lines 2 and 3 while they lead out),
    // in the entry's own coordinates; false when no line grows.
    bool GrowingEnd(CVec2 &at) const;
    std::int32_t GetRound() const { return m_round; }
    std::int32_t GetSide() const { return m_side; }
    CTextObject *GetNameText() const { return m_name; }
    CTextObject *GetWordText() const { return m_word; }
    CTextObject *GetStateLabel() const { return m_stateLabel; }
    CPlayerResultColumn *GetSeriesDisplay() const { return m_series; }
    CSpriteChangeButton *GetWatchButton() const { return m_watch; }
    CSprite *GetQuitFlag() const { return m_quitFlag; }
    CSpinner *GetSpinner() const { return m_spinner; }
    const std::array<CLineInfo, 3> &GetLines() const { return m_lines; }
    CTournamentBracketPlayer *GetNext() const { return m_next; }
    const std::string &GetPlayerId() const { return m_playerId; }

private:
    CRGBA WinnerColour() const;
    CRGBA LineColour(std::int32_t kind) const;
    void ApplyState(TournamentBracketRules::eBracketPlayerState state, bool instant);
    void PlaceHighlights();
    void BuildLineGroup(std::size_t line, float delay);
    void RunToEnd();
    void StepHelper(float dt);
    void UpdateTip();

    IBasePointers *m_pointers;
    IBracketOwner *m_owner;
    std::unique_ptr<CTransitions> m_transitions;
    std::unique_ptr<CTransitionHelper> m_helper;
    SBracketStyle m_style;
    CNineSlice *m_background = nullptr;
    CTextObject *m_name = nullptr;
    CTextObject *m_word = nullptr;
    CPlayerResultColumn *m_series = nullptr;
    CSpriteChangeButton *m_watch = nullptr;
    CTextObject *m_watchLabel = nullptr;
    std::array<CLineInfo, 3> m_lines;
    CSprite *m_quitFlag = nullptr;
    CSpinner *m_spinner = nullptr;
    CTextObject *m_stateLabel = nullptr;
    SPlayerStats m_stats;
    std::string m_playerId;
    bool m_isLocal = false;
    TournamentBracketRules::eBracketPlayerState m_requestedState = TournamentBracketRules::eWaiting;
    TournamentBracketRules::eBracketPlayerState m_targetState = TournamentBracketRules::eWaiting;
    TournamentBracketRules::eBracketPlayerState m_appliedState = TournamentBracketRules::eWaiting;
    TournamentBracketRules::eBracketPlayerState m_incomingLineState = TournamentBracketRules::eWaiting;
    bool m_applyOwnState = false;
    bool m_watchAvailable = false;
    Tournament::SMatchupData m_matchup;
    std::int32_t m_round = 0;
    std::int32_t m_matchupIndex = 0;
    std::int32_t m_side = 0;
    std::int32_t m_winsNeeded = 1;
    CTournamentBracketPlayer *m_next = nullptr;
    std::array<CTournamentBracketPlayer *, 2> m_previous {nullptr, nullptr};
    float m_busyTime = 0.0f;
    int m_wordGroup = -1;
    int m_wordBackGroup = -1;
    int m_saturationGroup = -1;
    int m_watchGroup = -1;
    int m_nextGroup = 100;
    bool m_instant = false;
    bool m_incoming = false;
    bool m_outgoing = false;
    float m_saturation = 1.0f;
    float m_wordAlpha = 0.0f;
    int m_sparkles = 0;
    bool m_tipEmitting = false;
};
