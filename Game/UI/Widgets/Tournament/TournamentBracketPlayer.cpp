/*
 * Turns a player's matchup data into one state, the state into a look, and applies that look to
 * the name, result word, buttons and connecting lines of a bracket entry. Entries are linked to
 * the rounds before and after them, so a new state may have to wait until earlier lines have
 * finished growing. The per-frame update then releases it in two steps: first the line leading in,
 * then the entry itself. Ended transitions come back as events that start the next step. Entries
 * must be positioned before they are linked, because linking measures the distance between them.
 */
#include "Game/UI/Widgets/Tournament/TournamentBracketPlayer.h"

#include "Platform/Shared/BasePointers.h"
#include "Game/Social/Tournaments/Tournament.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/PlayerResultColumn.h"
#include "Game/UI/Widgets/SaturationShader.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_StagingArea.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Utilities/Strings/StringHelper.h"

#include <cmath>

namespace TournamentBracketRules
{
const char *StateLabel(std::int32_t state)
{
    // Indexed directly by state, so the order must match eBracketPlayerState, with eEmpty last. A
    // state outside that range gives null.
    static const char *const kLabels[] = {"waiting", "filled", "active", "pending", "won",
                                          "bye",     "lost",   "forfeit", "empty"};
    return state >= 0 && state <= eEmpty ? kLabels[state] : nullptr;
}

bool CanWatchMap(const Tournament::SMatchupMapData &map)
{
    // A match id is required whatever the state. The wasInGame flag keeps a map watchable even
    // when its current state is neither in game nor complete.
    return !map.matchId.empty() && (map.wasInGame || map.state == Tournament::EMatchupState::TMS_InGame ||
                                    map.state == Tournament::EMatchupState::TMS_Complete);
}

// Works in two passes: a scan of the maps picks the one that matters now, then that map and the
// overall series result decide the state. The watch flag comes from the scan, so it is filled in
// even on the early returns.
SStateChoice ChooseState(const Tournament::SMatchupData &matchup, std::int32_t side)
{
    using Tournament::EResult;
    SStateChoice choice;
    // A side other than 1 counts as side 0, which keeps the index within the two-player arrays.
    const std::size_t s = side == 1 ? 1u : 0u;
    const std::string &me = matchup.players[s];
    const auto results = Tournament::MatchupResult(Tournament::MatchupTally(matchup));
    const EResult::Enum mine = s == 0 ? results.first : results.second;
    for (std::size_t i = 0; i < matchup.maps.size(); ++i)
    {
        const Tournament::SMatchupMapData &map = matchup.maps[i];
        if (CanWatchMap(map))
            choice.watchAvailable = true;
        // The last map that qualifies wins. If map 0 has its result recorded and maps 1 and 2 are
        // still pending, map 1 qualifies through its predecessor and map 2 does not, so map 1 is
        // chosen. A map skipped for this side is passed over.
        if (i > 0 && map.result[s] != EResult::TR_SKIP &&
            (map.state > Tournament::EMatchupState::TMS_Pending ||
             matchup.maps[i - 1].state == Tournament::kStateResultRecorded))
            choice.chosenMap = static_cast<std::int32_t>(i);
    }
    if (me == Tournament::kDummyPlayer)
    {
        // A dummy opponent leaves the slot waiting while the series is undecided, and empty once
        // there is a result.
        choice.state = mine != EResult::TR_TBD ? eEmpty : eWaiting;
        return choice;
    }
    if (me.empty())
        return choice;
    // A matchup may have no maps yet. The null map then falls through to the filled state below.
    const Tournament::SMatchupMapData *map =
        matchup.maps.empty() ? nullptr : &matchup.maps[static_cast<std::size_t>(choice.chosenMap)];
    const bool hasMatch = map != nullptr && !map->matchId.empty();
    // The test is on the chosen map but the switch is on the whole series. After one decided map
    // of a longer series the series result can still be open; that reaches the default case, which
    // asks the caller to keep the present state.
    if (map != nullptr && map->result[0] != EResult::TR_TBD && map->result[1] != EResult::TR_TBD)
    {
        switch (mine)
        {
        case EResult::TR_WIN:
            // A win without a match id was not played, so it shows as a bye; a loss without one
            // shows as a forfeit.
            choice.state = hasMatch ? eWon : eBye;
            break;
        case EResult::TR_LOSS:
            choice.state = hasMatch ? eLost : eForfeit;
            break;
        case EResult::TR_FORFEIT:
            choice.state = eForfeit;
            break;
        case EResult::TR_BYE:
            choice.state = eBye;
            break;
        default:
            choice.change = false;
            break;
        }
        return choice;
    }
    // The match is over but at least one side's result is still missing, so the entry shows the
    // spinner until it arrives.
    if (map != nullptr && (map->state == Tournament::EMatchupState::TMS_Complete ||
                           map->state == Tournament::kStateDoubleForfeitAnnounced))
        choice.state = ePending;
    else
    {
        choice.state = hasMatch ? eActive : eFilled;
        // An active match is applied again on each update even though the state is the same. That
        // lets the watch button appear when the map becomes watchable after the entry has already
        // turned active.
        choice.force = hasMatch;
    }
    return choice;
}

// The three line values are the incoming line, the outgoing horizontal line and the vertical line,
// using the kinds LineColour understands: 1 for the winner colour, 2 for the out colour, otherwise
// the plain one.
SLook LookOf(std::int32_t state)
{
    SLook look;
    switch (state)
    {
    case eWaiting:
        look.nameShown = false;
        look.incoming = true;
        break;
    case eFilled:
        look.lines = {1, 0, 0};
        look.incoming = true;
        break;
    case eActive:
        look.lines = {1, 0, 0};
        look.watchLabel = "LIVE";
        look.incoming = true;
        break;
    case ePending:
        look.lines = {1, 0, 0};
        look.spinner = true;
        look.incoming = true;
        break;
    case eWon:
        look.lines = {1, 1, 1};
        look.word = "WINNER";
        look.watchLabel = "WATCH";
        look.incoming = look.outgoing = look.wordPop = true;
        break;
    case eBye:
        look.lines = {1, 1, 1};
        look.word = "WINNER";
        look.incoming = look.outgoing = look.wordPop = true;
        break;
    case eLost:
        look.outName = true;
        // The incoming line keeps the winner colour because the player did reach this entry; the
        // lines leading onwards take the out colour. Outgoing is left unset, so no tip effect
        // follows those lines.
        look.lines = {1, 2, 2};
        look.word = "LOSER";
        look.watchLabel = "WATCH";
        look.incoming = look.wordPop = true;
        look.saturation = 0.0f;
        break;
    case eForfeit:
        look.outName = true;
        look.lines = {1, 2, 2};
        look.word = "FORFEIT";
        look.quitFlag = true;
        look.incoming = look.wordPop = true;
        look.saturation = 0.0f;
        break;
    case eEmpty:
        look.nameShown = false;
        look.lines = {2, 2, 2};
        look.saturation = 0.0f;
        break;
    default:
        // Lets ApplyState reject the value before it changes anything on screen.
        look.known = false;
        break;
    }
    return look;
}

SSeriesLook SeriesLookFor(std::int32_t winsNeeded)
{
    // One win needs no result column. Two wins use the same sprite for middle and end pieces,
    // while three or more use separate ones.
    if (winsNeeded <= 1)
        return {};
    if (winsNeeded == 2)
        return {true, "best_of_fill", "best_of_fill"};
    return {true, "best_of_5_mid", "best_of_5_corner"};
}
} // namespace TournamentBracketRules


namespace
{
constexpr float kBracketSeriesWidth = 11.0f;
constexpr TRANSITION_TYPE kBracketLinear = static_cast<TRANSITION_TYPE>(0);
constexpr TRANSITION_TYPE kBracketQuadIn = static_cast<TRANSITION_TYPE>(2);

// The quad starts hidden and without size; ConnectToNext gives it both. The parent holds it as a
// child, and the returned pointer is for access.
CColouredQuad *MakeBracketQuad(CBasePositionableObject *parent)
{
    auto *quad = new CColouredQuad(0.0f, 0.0f, 0.0f, 0.0f);
    quad->SetShown(false);
    parent->AddChild(quad);
    return quad;
}

// Alpha counts too. The result decides whether a line has to grow again.
bool SameBracketColour(const CRGBA &a, const CRGBA &b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The entry's place among the bracket's matchups: its matchup's position plus its own.
CVec2 BracketPlaceOf(const CBasePositionableObject *entry)
{
    CVec2 place = entry->GetPosition();
    if (const CBasePositionableObject *matchup = entry->GetParent())
    {
        // Goes up one level only, so two places can be compared only when their matchups share the
        // same parent.
        const CVec2 at = matchup->GetPosition();
        place.x += at.x;
        place.y += at.y;
    }
    return place;
}
} // namespace

CPlayerMatchup::~CPlayerMatchup() = default;

CTournamentBracketPlayer::CTournamentBracketPlayer(IBasePointers *pointers, IButtonDelegate *delegate,
                                                   IBracketOwner *owner, const std::string &nameFont,
                                                   const std::string &labelFont, const std::string &playerId,
                                                   bool isLocal, std::int32_t round, std::int32_t matchupIndex,
                                                   std::int32_t side, std::int32_t winsNeeded,
                                                   const SBracketStyle &style)
      : m_pointers(pointers), m_owner(owner), m_style(style), m_stats(playerId), m_playerId(playerId),
        m_isLocal(isLocal), m_round(round), m_matchupIndex(matchupIndex), m_side(side),
        m_winsNeeded(std::max(1, winsNeeded))
{
    // Each manager may be missing, in which case sprites are built from null sprite info and the
    // background is left out.
    CEventManager *events = pointers != nullptr ? pointers->m_pEventManager : nullptr;
    CTextureManager *textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    CFontManager *fonts = pointers != nullptr ? pointers->m_pFontManager : nullptr;
    m_transitions = std::make_unique<CTransitions>();
    m_helper = std::make_unique<CTransitionHelper>(
        m_transitions.get(), StringHelper::Format("CTournamentBracketPlayer_r%d_m%d_p%d", round, matchupIndex, side),
        events);
    CBasePositionableObject::SetSize(kWidth, kHeight);
    if (textures != nullptr)
        m_background = CreateNineSliceFrame(textures, style.sheet, style.entrySprite, 0.0f, 0.0f, kWidth, kHeight);
    if (m_background != nullptr)
    {
        m_background->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        AddChild(m_background);
    }
    // Each line is a pair: the base holds the settled colour, and the highlight grows along it in
    // the new colour until HandleEvent copies that colour to the base.
    for (CLineInfo &line : m_lines)
    {
        line.base = MakeBracketQuad(this);
        line.highlight = MakeBracketQuad(this);
    }
    m_name = PopupParts::MakeText(fonts, nameFont, std::string(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_name->SetScale(0.6f, 0.6f);
    m_name->SetShown(false);
    AddChild(m_name);
    m_word = PopupParts::MakeText(fonts, nameFont, std::string(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_word->SetScale(0.6f, 0.6f);
    m_word->SetShown(false);
    AddChild(m_word);
    const TournamentBracketRules::SSeriesLook series = TournamentBracketRules::SeriesLookFor(m_winsNeeded);
    if (series.shown)
    {
        m_series = new CPlayerResultColumn(m_winsNeeded, side,
                                           textures != nullptr ? textures->GetSpriteInfoPtr(style.sheet, series.middle)
                                                               : nullptr,
                                           textures != nullptr ? textures->GetSpriteInfoPtr(style.sheet, series.end)
                                                               : nullptr,
                                           style.bestOfLineColour, style.bestOfShadowColour, kBracketSeriesWidth, kHeight);
        m_series->SetPosition(-27.5f, 0.0f);
        AddChild(m_series);
    }
    // The matchup's two entries share one watch button, carried by side 0. On side 1 m_watch and
    // m_watchLabel stay unset, which is why later uses test them. Round 2, matchup 1 gives the
    // name "replay_2_1".
    if (side == 0)
    {
        m_watch = new CSpriteChangeButton(pointers != nullptr ? pointers->m_pInput : nullptr,
                                          StringHelper::Format("replay_%d_%d", round, matchupIndex),
                                          textures != nullptr ? textures->GetSpriteInfoPtr(style.sheet, "watch_button")
                                                              : nullptr,
                                          PopupParts::kClickSound, true, 0.0f, -(kHeight / 2.0f + 9.0f));
        if (delegate != nullptr)
            m_watch->AddDelegate({0xF, eButtonEvent_Clicked, delegate});
        m_watchLabel = PopupParts::MakeText(fonts, labelFont, "WATCH", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_watchLabel->SetScale(0.5f, 0.5f);
        m_watch->AddChild(m_watchLabel);
        m_watch->SetInvisibleAndDisabled();
        AddChild(m_watch);
    }
    m_quitFlag = new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr(style.sheet, "bracket_quit_flag") : nullptr);
    m_quitFlag->SetScale(0.5f, 0.5f);
    m_quitFlag->SetShown(false);
    AddChild(m_quitFlag);
    m_spinner = new CSpinner(textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "loading_wheel_small")
                                                 : nullptr);
    m_spinner->SetScale(0.5f, 0.5f);
    m_spinner->SetShown(false);
    AddChild(m_spinner);
    m_stateLabel = PopupParts::MakeText(fonts, labelFont, "state", SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_stateLabel->SetScale(0.4f, 0.4f);
    m_stateLabel->SetPosition(0.0f, side == 0 ? -10.0f : 10.0f);
    m_stateLabel->SetShown(false);
    AddChild(m_stateLabel);

    // The word pops over the name, then gives way to it again.
    m_wordGroup = m_nextGroup++;
    m_helper->AddShowAtEnd(m_wordGroup, m_word, 0.0f);
    m_helper->AddTextFadeOut(m_wordGroup, m_name, kBracketLinear, true, 0.1f, 0.0f);
    m_helper->AddTextFadeIn(m_wordGroup, m_word, kBracketQuadIn, true, 0.25f, 0.0f);
    m_helper->AddScale(m_wordGroup, m_word, kBracketQuadIn, true, 0.25f, 0.0f, 1.5f, 1.5f, 0.6f, 0.6f);
    m_wordBackGroup = m_nextGroup++;
    // The word holds for 1.25 seconds and then crossfades with the name for 0.5, so it is hidden
    // at 1.75. HandleEvent starts this group when the 0.25 second pop ends, giving about two
    // seconds in total.
    m_helper->AddTextFadeOut(m_wordBackGroup, m_word, kBracketLinear, false, 0.5f, 1.25f);
    m_helper->AddTextFadeIn(m_wordBackGroup, m_name, kBracketLinear, false, 0.5f, 1.25f);
    m_helper->AddHideAtEnd(m_wordBackGroup, m_word, 1.75f);
    if (m_watch != nullptr)
    {
        m_watchGroup = m_nextGroup++;
        m_helper->AddShowAtEnd(m_watchGroup, m_watch, 0.0f);
        m_helper->AddFadeIn(m_watchGroup, m_watch, true, kBracketLinear, true, 0.25f, 0.0f);
        // The button becomes clickable when its 0.25 second fade is complete, not while it is
        // still appearing.
        m_helper->AddEnableButtonAtEnd(m_watchGroup, m_watch, 0.25f);
    }
    // Only the id is reserved here. ApplyState fills the group each time, since the start value
    // depends on the saturation at that moment.
    m_saturationGroup = m_nextGroup++;
    CObserver<CTransitionHelperEvent_TransitionEnded>::Subscribe(events);
}

CTournamentBracketPlayer::~CTournamentBracketPlayer()
{
    // Unsubscribing comes first so no event reaches a half-destroyed entry. The helper goes before
    // the transitions it points to, and the children go last because the helper's groups refer to
    // them.
    CObserver<CTransitionHelperEvent_TransitionEnded>::Unsubscribe(m_pointers != nullptr ? m_pointers->m_pEventManager
                                                                                      : nullptr);
    m_helper.reset();
    m_transitions.reset();
    DeleteChildren();
}

void CTournamentBracketPlayer::Render(bool withChildren)
{
    // Queued before the base class draws, so the children are drawn with this entry's saturation,
    // which fades towards 0 for players who are out.
    QueueSaturation(m_saturation);
    CBasePositionableObject::Render(withChildren);
}

void CTournamentBracketPlayer::SetSize(float width, float height)
{
    CBasePositionableObject::SetSize(width, height);
    // The background is the only child that follows a new size; lines, flag, spinner and name are
    // laid out from kWidth and kHeight.
    if (m_background != nullptr)
        m_background->SetSize(width, height);
}

CRGBA CTournamentBracketPlayer::WinnerColour() const
{
    return m_isLocal ? m_style.localWinnerColour : m_style.winnerLineColour;
}

CRGBA CTournamentBracketPlayer::LineColour(std::int32_t kind) const
{
    return kind == 1 ? WinnerColour() : kind == 2 ? m_style.outLineColour : m_style.lineColour;
}

void CTournamentBracketPlayer::SetMatchup(const Tournament::SMatchupData &matchup, bool applyInstantly)
{
    m_matchup = matchup;
    const TournamentBracketRules::SStateChoice choice = TournamentBracketRules::ChooseState(matchup, m_side);
    // Stored before SetState because ApplyState reads it, and stored even when the state is to
    // stay as it is.
    m_watchAvailable = choice.watchAvailable;
    if (choice.change)
        SetState(choice.state, applyInstantly, choice.force);
}

// Applies the state now or parks it in one of two places, depending on how far back the bracket is
// still moving. A parked state loses its instant and force flags, since Process later replays it
// with both false.
void CTournamentBracketPlayer::SetState(TournamentBracketRules::eBracketPlayerState state, bool instant, bool force)
{
    if (m_appliedState == state && !force)
        return;
    // Looks past the previous entries to the rounds before them. If those are moving, the state
    // waits in m_requestedState, which the previous entry hands over when its vertical line ends.
    const bool earlierBusy = (m_previous[0] != nullptr && m_previous[0]->IsPredecessorBusy()) ||
                             (m_previous[1] != nullptr && m_previous[1]->IsPredecessorBusy());
    if (IsAnimating() || earlierBusy)
    {
        m_requestedState = state;
        return;
    }
    if (IsPredecessorBusy())
    {
        // Only the directly previous entries are busy, so the state goes to m_targetState, which
        // Process retries each frame.
        m_targetState = state;
        return;
    }
    ApplyState(state, instant);
}

void CTournamentBracketPlayer::ApplyState(TournamentBracketRules::eBracketPlayerState state, bool instant)
{
    const TournamentBracketRules::SLook look = TournamentBracketRules::LookOf(state);
    if (!look.known)
    {
        QX_PRINT("%s:%d %s: Unhandled player state '%d'", __FILE__, __LINE__, __func__, static_cast<int>(state));
        return;
    }
    // HandleEvent reads this while RunToEnd is stepping, to leave out sparkles and shake.
    m_instant = instant;
    m_name->SetColour(m_isLocal ? m_style.localWinnerColour : m_style.nameColour);
    m_quitFlag->SetShown(false);
    m_spinner->SetShown(false);
    m_incoming = m_outgoing = false;
    m_name->SetShown(look.nameShown);
    if (look.outName)
        m_name->SetColour(m_style.outNameColour);
    // A look without a word leaves the old text in place, so a word still fading out is not
    // blanked.
    if (look.word != nullptr)
        m_word->SetText(look.word);
    if (look.watchLabel != nullptr && m_watchLabel != nullptr)
        m_watchLabel->SetText(look.watchLabel);
    m_incoming = look.incoming;
    m_outgoing = look.outgoing;
    // The spinner and the flag sit just outside the entry on the side its lines leave.
    const float away = (m_lines[1].base != nullptr && m_lines[1].base->GetHorizontalAlignment() == SPRITE_ALIGNMENT_RIGHT)
                           ? -1.0f
                           : 1.0f;
    if (look.spinner)
    {
        m_spinner->SetPosition(away * (kWidth / 2.0f + m_spinner->GetScaledWidth() / 2.0f + 2.0f), 0.0f);
        m_spinner->SetShown(true);
    }
    if (look.quitFlag)
    {
        m_quitFlag->SetPosition(away * kWidth / 2.0f, 0.0f);
        m_quitFlag->SetShown(true);
    }
    m_stateLabel->SetText(TournamentBracketRules::StateLabel(state));
    // Bringing all four into step tells Process that nothing is outstanding. If target and
    // incoming line differed, it would start the incoming line again on the next frame.
    m_requestedState = m_targetState = m_appliedState = m_incomingLineState = state;
    m_applyOwnState = false;
    // A pop that is still running is not restarted; a changed word simply appears within it.
    if (look.wordPop && !m_helper->IsGroupRunning(m_wordGroup) && !m_helper->IsGroupRunning(m_wordBackGroup))
        m_helper->Start(m_wordGroup, 1.0f);
    if (std::fabs(m_saturation - look.saturation) > 0.0001f)
    {
        // The fade starts from the current value, so one interrupted halfway carries on without a
        // jump. Its length follows the distance: 1 to 0 takes 0.25 seconds, 0.4 to 0 takes 0.1.
        m_helper->ClearGroup(m_saturationGroup);
        m_helper->AddFloat(m_saturationGroup, &m_saturation, kBracketLinear, m_saturation, look.saturation,
                           std::fabs(m_saturation - look.saturation) * 0.25f, 0.0f);
        m_helper->StartOnce(m_saturationGroup, 1.0f);
    }
    if (m_watchAvailable && m_watch != nullptr && !m_watch->IsShown() && m_watchGroup >= 0)
        m_helper->StartOnce(m_watchGroup, 1.0f);
    for (std::size_t i = 0; i < m_lines.size(); ++i)
    {
        CLineInfo &line = m_lines[i];
        const CRGBA colour = LineColour(look.lines[i]);
        // Lines that ConnectToNext has not laid out are skipped, such as the outgoing lines of the
        // final.
        if (line.base == nullptr || !line.base->IsShown() || line.group < 0)
            continue;
        // Compares with the highlight, not the base, because the highlight takes the new colour as
        // soon as growth starts. A line already growing, or already grown by SetStateForPrevLine,
        // is therefore not started twice.
        if (!SameBracketColour(line.highlight->GetColour(0), colour))
        {
            line.highlight->SetColour(colour, CColouredQuad::kAllCorners);
            m_helper->Start(line.group, 1.0f);
        }
    }
    if (instant)
        RunToEnd();
    m_instant = false;
    PlaceHighlights();
}

// Runs the animations to their end in steps of one second. It has to loop because an ending group
// can start another, as the word pop does with the word's return, which alone needs 1.75 seconds.
// The step limit stops a chain that does not end.
void CTournamentBracketPlayer::RunToEnd()
{
    m_instant = true;
    int steps = 0;
    while (!m_helper->IsIdle() && steps < TournamentBracketRules::kMaxInstantSteps)
    {
        StepHelper(1.0f);
        ++steps;
    }
    QXAssert(m_helper->IsIdle(), "A bracket entry's animations did not end");
}

void CTournamentBracketPlayer::StepHelper(float dt)
{
    // The transitions advance first, so the helper works with the values of this step.
    m_transitions->Update(dt);
    GameTime time;
    time.elapsed = dt;
    m_helper->Process(time);
}

// Colours the incoming line for a state the entry itself has not taken yet. When that line ends,
// or at once if there is nothing to grow, m_applyOwnState lets Process apply the state to the
// entry.
void CTournamentBracketPlayer::SetStateForPrevLine(TournamentBracketRules::eBracketPlayerState state)
{
    if (m_incomingLineState == state)
        return;
    if (IsPredecessorBusy())
    {
        m_targetState = state;
        return;
    }
    CRGBA colour;
    if (state == TournamentBracketRules::eWaiting)
        colour = m_style.lineColour;
    else if (state >= TournamentBracketRules::eFilled && state <= TournamentBracketRules::eForfeit)
        colour = WinnerColour();
    else if (state == TournamentBracketRules::eEmpty)
        colour = m_style.outLineColour;
    else
    {
        QX_PRINT("%s:%d %s: Unhandled player state '%d'", __FILE__, __LINE__, __func__, static_cast<int>(state));
        return;
    }
    // Making both equal stops Process from calling this again for the same state.
    m_targetState = m_incomingLineState = state;
    CLineInfo &line = m_lines[0];
    bool growing = false;
    if (line.base != nullptr && line.base->IsShown() && line.group >= 0 &&
        !SameBracketColour(line.highlight->GetColour(0), colour))
    {
        line.highlight->SetColour(colour, CColouredQuad::kAllCorners);
        m_helper->Start(line.group, 1.0f);
        growing = true;
    }
    // Without a line to grow the entry's own state is due at once.
    if (!growing)
        m_applyOwnState = true;
    PlaceHighlights();
}

// Lays out the path to the next round as three lines: half the gap out from this entry, a vertical
// step, and the rest into the next entry. The first two belong to this entry and the last to the
// next one. The links are plain pointers, so linked entries must outlive their use of each other.
void CTournamentBracketPlayer::ConnectToNext(CTournamentBracketPlayer *next)
{
    if (next == nullptr)
        return;
    m_next = next;
    next->m_previous[m_side == 1 ? 1 : 0] = this;
    const CVec2 a = BracketPlaceOf(this);
    const CVec2 b = BracketPlaceOf(next);
    const bool right = a.x < b.x;
    // The next entry may lie on either side. This sign mirrors the offsets, and the alignments
    // below swap with it.
    const float dir = right ? 1.0f : -1.0f;
    // The gap runs between facing edges, not centres, and overlapping entries give zero. With a
    // gap of 60 the outgoing line is 30 long and the incoming one 32.
    const float gap = std::max(0.0f, std::fabs(b.x - a.x) - kWidth);
    const SPRITE_ALIGNMENT away = right ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT;
    const SPRITE_ALIGNMENT toward = right ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT;
    const float dy = b.y - a.y;
    for (CColouredQuad *quad : {m_lines[1].base, m_lines[1].highlight})
    {
        quad->SetAlignment(away, SPRITE_ALIGNMENT_CENTRE);
        quad->SetPosition(dir * kWidth / 2.0f, 0.0f);
        quad->SetSize(gap / 2.0f, 2.0f);
    }
    m_lines[1].length = gap / 2.0f;
    for (CColouredQuad *quad : {m_lines[2].base, m_lines[2].highlight})
    {
        quad->SetAlignment(SPRITE_ALIGNMENT_CENTRE, dy >= 0.0f ? SPRITE_ALIGNMENT_TOP : SPRITE_ALIGNMENT_BOTTOM);
        quad->SetPosition(dir * (kWidth / 2.0f + gap / 2.0f), 0.0f);
        quad->SetSize(2.0f, std::fabs(dy));
    }
    // Its length for timing: half the distance between the matchup's two entries.
    m_lines[2].length = std::fabs(dy);
    for (CColouredQuad *quad : {next->m_lines[0].base, next->m_lines[0].highlight})
    {
        quad->SetAlignment(toward, SPRITE_ALIGNMENT_CENTRE);
        quad->SetPosition(-dir * kWidth / 2.0f, 0.0f);
        // The extra 2 carries the line across the 2-wide vertical one, so the corner has no notch.
        quad->SetSize(gap / 2.0f + 2.0f, 2.0f);
    }
    next->m_lines[0].length = gap / 2.0f + 2.0f;
    for (CColouredQuad *quad : {m_lines[1].base, m_lines[2].base, next->m_lines[0].base})
    {
        quad->SetColour(m_style.lineColour, CColouredQuad::kAllCorners);
        quad->SetShown(true);
    }
    // Highlights start in the plain colour of the bases, so a state that wants a plain line counts
    // as no change and nothing grows.
    for (CColouredQuad *quad : {m_lines[1].highlight, m_lines[2].highlight, next->m_lines[0].highlight})
        quad->SetColour(m_style.lineColour, CColouredQuad::kAllCorners);
    BuildLineGroup(1, 0.0f);
    // The vertical line waits for as long as the horizontal one takes, so the two read as one
    // continuous stroke although their groups start together.
    BuildLineGroup(2, TournamentBracketRules::LineSeconds(m_lines[1].length));
    next->BuildLineGroup(0, 0.0f);
    PlaceHighlights();
    next->PlaceHighlights();
}

void CTournamentBracketPlayer::BuildLineGroup(std::size_t index, float delay)
{
    CLineInfo &line = m_lines[index];
    // Both entries of a matchup link to the same next entry, so its incoming line can be built
    // twice. Keeping the id and clearing the old contents prevents doubled transitions.
    if (line.group < 0)
        line.group = m_nextGroup++;
    m_helper->ClearGroup(line.group);
    // The floor keeps a line of no length, such as one between level entries, from getting a zero
    // duration.
    const float seconds = std::max(TournamentBracketRules::LineSeconds(line.length), 0.016f);
    const bool vertical = index == 2;
    m_helper->AddShowAtEnd(line.group, line.highlight, delay);
    // Scales along the line's own axis, from 0 to 1, and keeps its thickness at 1.
    m_helper->AddScale(line.group, line.highlight, kBracketLinear, true, seconds, delay, vertical ? 1.0f : 0.0f,
                       vertical ? 0.0f : 1.0f, 1.0f, 1.0f);
    m_helper->AddHideAtEnd(line.group, line.highlight, delay + seconds);
}

void CTournamentBracketPlayer::PlaceHighlights()
{
    for (CLineInfo &line : m_lines)
    {
        if (line.base == nullptr || line.highlight == nullptr)
            continue;
        line.highlight->SetPosition(line.base->GetPosition());
        // A highlight belongs on screen only while its group runs; otherwise the base shows the
        // settled colour.
        if (line.group < 0 || !m_helper->IsGroupRunning(line.group))
            line.highlight->SetShown(false);
    }
}

CTournamentBracketPlayer::CLineInfo CTournamentBracketPlayer::GetLineInfo(const CColouredQuad *quad) const
{
    for (const CLineInfo &line : m_lines)
        if (quad != nullptr && (line.base == quad || line.highlight == quad))
            return line;
    QXAssert(false, StringHelper::Format("Could not find line info for line ptr '%p'.", static_cast<const void *>(quad)).c_str());
    return {};
}

// Puts the result column on the edge away from the outgoing line and shifts the name and word the
// other way to make room. It needs the alignments set by ConnectToNext, so it belongs after
// linking.
void CTournamentBracketPlayer::UpdateSeriesDisplayPosition()
{
    if (m_lines[1].base == nullptr)
    {
        QXAssert(false, "Don't have any future or past, help");
        return;
    }
    bool facing = false;
    if (m_lines[1].base->IsShown())
        facing = m_lines[1].base->GetHorizontalAlignment() != SPRITE_ALIGNMENT_RIGHT;
    else if (m_lines[0].base->IsShown())
        facing = m_lines[0].base->GetHorizontalAlignment() == SPRITE_ALIGNMENT_RIGHT;
    if (m_series == nullptr || !m_series->IsShown())
        return;
    const float offset = facing ? 6.0f : -6.0f;
    m_name->SetX(offset);
    m_word->SetX(offset);
    m_series->SetX(facing ? -(kWidth - kBracketSeriesWidth) / 2.0f : (kWidth - kBracketSeriesWidth) / 2.0f);
    m_series->SetFacing(facing);
}

void CTournamentBracketPlayer::SetPlayerStats(const SPlayerStats &stats)
{
    m_stats = stats;
    const std::string local = Tournament::LocalPlayer();
    // An empty id does not count as local, even if the local id is empty too. The name's colour
    // follows when ApplyState next runs.
    m_isLocal = !stats.QXID.empty() && stats.QXID == local;
    SetDisplayName(stats.Name);
}

void CTournamentBracketPlayer::SetDisplayName(const std::string &name)
{
    // A shown result column takes its 11 units from the name on top of the margin of 5, leaving
    // kWidth minus 16.
    const float room = kWidth - (m_series != nullptr && m_series->IsShown() ? kBracketSeriesWidth + 5.0f : 5.0f);
    // Measures by writing each candidate into m_name itself, so font and scale are included. The
    // vertices are refreshed before the width is read, and the final SetText replaces the last
    // candidate tried.
    const auto width = [this](const std::string &text) {
        m_name->SetText(text);
        m_name->RefreshVertices();
        return m_name->GetScaledWidth();
    };
    m_name->SetText(TournamentStagingRules::ShortenName(name, room, width));
}

void CTournamentBracketPlayer::SetSeriesResults(const std::array<std::int32_t, 2> &wins)
{
    // A series decided by one win has no column, and its results are ignored here.
    if (m_series != nullptr)
        m_series->ShowResults(wins.data());
}

// Only line growth counts. The word, saturation and watch button may still be moving without
// holding back a new state.
bool CTournamentBracketPlayer::IsAnimating() const
{
    for (const CLineInfo &line : m_lines)
        if (line.group >= 0 && m_helper->IsGroupRunning(line.group))
            return true;
    return false;
}

// Includes this entry and follows the links back through the earlier rounds.
bool CTournamentBracketPlayer::IsAnyAnimating() const
{
    if (IsAnimating())
        return true;
    for (const CTournamentBracketPlayer *previous : m_previous)
        if (previous != nullptr && previous->IsAnyAnimating())
            return true;
    return false;
}

// Leaves this entry's own lines out. The busy time makes a previous entry count for a moment after
// its lines have stopped, which leaves a short pause before the next one starts.
bool CTournamentBracketPlayer::IsPredecessorBusy() const
{
    for (const CTournamentBracketPlayer *previous : m_previous)
        if (previous != nullptr &&
            (previous->IsAnimating() || previous->m_busyTime > 0.0f || previous->IsPredecessorBusy()))
            return true;
    return false;
}

void CTournamentBracketPlayer::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    // Runs before the checks below, so flags set by transitions that end in this step can take
    // effect in the same frame.
    StepHelper(dt);
    // Held at 0.1 while lines grow, then counted down. At 0.016 per frame it stays above zero for
    // six frames after they stop.
    m_busyTime = IsAnimating() ? 0.1f : m_busyTime - dt;
    if (m_targetState != m_incomingLineState)
        SetStateForPrevLine(m_targetState);
    else if (m_applyOwnState)
    {
        SetState(m_targetState, false, false);
        // SetState may have parked the state instead of applying it. The flag then stays set and
        // the attempt is repeated next frame.
        if (m_appliedState == m_incomingLineState)
            m_applyOwnState = false;
    }
    UpdateTip();
}

bool CTournamentBracketPlayer::GrowingEnd(CVec2 &at) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i)
    {
        const CLineInfo &line = m_lines[i];
        // The look decides which lines carry a tip: the incoming flag for the first, the outgoing
        // flag for the other two. The vertical highlight stays hidden during its delay, so it has
        // no tip until it starts to grow.
        if (!(i == 0 ? m_incoming : m_outgoing) || line.highlight == nullptr || !line.highlight->IsShown() ||
            line.group < 0 || !m_helper->IsGroupRunning(line.group))
            continue;
        // A highlight grows away from the edge it is aligned to.
        const CColouredQuad &quad = *line.highlight;
        at = CVec2(quad.GetPosition().x, quad.GetPosition().y);
        if (i == 2)
        {
            const float grown = quad.GetHeight() * quad.GetScale().y;
            at.y += quad.GetVerticalAlignment() == SPRITE_ALIGNMENT_BOTTOM ? -grown : grown;
        }
        else
        {
            const float grown = quad.GetWidth() * quad.GetScale().x;
            at.x += quad.GetHorizontalAlignment() == SPRITE_ALIGNMENT_RIGHT ? -grown : grown;
        }
        return true;
    }
    return false;
}

void CTournamentBracketPlayer::UpdateTip()
{
    CVec2 at;
    const bool emitting = GrowingEnd(at);
    // Idle entries ask nothing; one that stops asks once.
    if (m_owner == nullptr || (!emitting && !m_tipEmitting))
        return;
    m_tipEmitting = emitting;
    // The growing end is relative to this entry, so the accumulated position is added before it
    // goes to the owner.
    const CVec3 place = GetAccumulatedPosition();
    m_owner->SetTip(this, emitting, CVec2(place.x + at.x, place.y + at.y), WinnerColour());
}

void CTournamentBracketPlayer::HandleEvent(CTransitionHelperEvent_TransitionEnded *event, bool &)
{
    // Other helpers can raise this same event, and group ids are unique only within one helper, so
    // the helper is checked before the id.
    if (event == nullptr || event->m_helper != m_helper.get())
        return;
    const int group = event->m_group;
    if (group == m_wordGroup)
    {
        if ((m_appliedState == TournamentBracketRules::eWon || m_appliedState == TournamentBracketRules::eBye))
        {
            if (!m_instant)
            {
                ++m_sparkles;
                if (m_owner != nullptr)
                {
                    m_owner->EmitSparkles(this, WinnerColour());
                    m_owner->AddShake(0.25f);
                }
            }
            // An entry without a next one is the final, so its win is the tournament's. The owner
            // is told even on an instant run, with the flag passed on.
            if (m_next == nullptr && m_owner != nullptr)
                m_owner->ShowWinner(m_instant);
        }
        m_helper->Start(m_wordBackGroup, 1.0f);
        return;
    }
    for (std::size_t i = 0; i < m_lines.size(); ++i)
    {
        CLineInfo &line = m_lines[i];
        if (line.group != group || line.base == nullptr)
            continue;
        // The base takes over the colour as the highlight is hidden, so the line does not fall
        // back to its old colour.
        line.base->SetColour(line.highlight->GetColour(0), CColouredQuad::kAllCorners);
        // The end of the vertical line passes the growth on to the next entry, using the state it
        // had parked. If nothing was parked the states already match and the call returns at once.
        if (i == 2 && m_next != nullptr)
            m_next->SetStateForPrevLine(m_next->m_requestedState);
        else if (i == 0)
            m_applyOwnState = true;
    }
}
