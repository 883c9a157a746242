/*
 * Runs the page of a tournament in progress: it draws the bracket, the timer text and the frame's
 * buttons, opens the lobby when a match is ready, and reports results. The functions in
 * TournamentLiveRules decide from tournament records and plain values, and the page's methods
 * carry those decisions out on screen. Init builds the objects under m_root, Activate starts the
 * slide-in, and Process then steps the live state. Incoming events mostly set m_refreshPending,
 * which the next live step turns into one redraw. The page keeps raw pointers into the object
 * tree, so Uninit takes the buttons out of the page before deleting that tree and then clears the
 * pointers.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_LiveArea.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Social/Tournaments/Tournament.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/Online/Matchmaking/TournamentMatchEvents.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/UI/Widgets/AnchoredObject.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_StagingArea.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Particles/FadeWithGrav.h"
#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Graphics/Particles/ParticleSampler_Line.h"
#include "Graphics/Particles/ParticleSampler_RectangleOutline.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Math/Random/Shake.h"
#include "Math/Transitions/Transitions.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace TournamentLiveParts
{
constexpr const char *kLiveTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kLivePlainFont = "verodizu_24";
constexpr const char *kLiveCodeFont = "verodizu_30_black_stroke";
constexpr const char *kLiveSmallFont = "verodizu_24_black_stroke";
constexpr const char *kLiveLobbySheet = "lobby_screen";
constexpr const char *kLiveSharedSheet = "shared_sheet";
constexpr float kLivePi = 3.14159265f;
// These curves are picked by number through a cast, so reordering TRANSITION_TYPE would change the
// page's animations without a compile error.
constexpr TRANSITION_TYPE kLiveLinear = static_cast<TRANSITION_TYPE>(0);
constexpr TRANSITION_TYPE kLiveQuadIn = static_cast<TRANSITION_TYPE>(2);
constexpr TRANSITION_TYPE kLiveBackIn = static_cast<TRANSITION_TYPE>(5);
constexpr TRANSITION_TYPE kLiveElastic = static_cast<TRANSITION_TYPE>(15);

// The pair is ordered like the matchup's players. Side 1 reads the second value and any other side
// reads the first, so the opponent's result is had by passing 1 - side.
Tournament::EResult::Enum LiveSideResult(const std::pair<Tournament::EResult::Enum, Tournament::EResult::Enum> &results,
                                     int side)
{
    return side == 1 ? results.second : results.first;
}

// Both steps start from the matchup's maps: they are tallied first, and the overall result of each
// side is derived from the tally. A series is therefore judged as a whole and not by its latest
// map.
std::pair<Tournament::EResult::Enum, Tournament::EResult::Enum> LiveResultsOf(const Tournament::SMatchupData &matchup)
{
    return Tournament::MatchupResult(Tournament::MatchupTally(matchup));
}

// The player's overall result is a loss or forfeit in a matchup at one of the positions.
bool LiveLostAt(const Tournament::STournamentData &tournament, const std::vector<Tournament::SBracketPosition> &positions)
{
    // A position without a matchup in the bracket is skipped and does not count as a loss. A bye
    // or an undecided result does not count either.
    for (const Tournament::SBracketPosition &p : positions)
        if (const Tournament::SMatchupData *m = Tournament::GetMatchup(tournament.bracket, p))
        {
            const auto mine = LiveSideResult(LiveResultsOf(*m), p.side);
            if (mine == Tournament::EResult::TR_LOSS || mine == Tournament::EResult::TR_FORFEIT)
                return true;
        }
    return false;
}

// All four fields have to agree, so two maps of the same matchup are different positions.
bool LiveSamePosition(const Tournament::SBracketPosition &a, const Tournament::SBracketPosition &b)
{
    return a.round == b.round && a.match == b.match && a.map == b.map && a.side == b.side;
}

// Looks at the seat opposite to side: side 1 checks players[0], any other side checks players[1].
// Only the dummy player's id counts as no real opponent.
bool LiveRealOpponent(const Tournament::SMatchupData &matchup, int side)
{
    return matchup.players[side == 1 ? 0 : 1] != Tournament::kDummyPlayer;
}
} // namespace TournamentLiveParts
using namespace TournamentLiveParts;

namespace TournamentLiveRules
{
// Lays out a bracket of 8, 4, 2 and 1 matchups around the centre, with y growing downwards. For a
// width of 362 and a height of 374, u is 50 and v is 100. Row 0 then sits at x -150 and 150 with y
// -150, -50, 50 and 150, row 1 at x -100 and 100 with y -100 and 100, row 2 at x -50 and 50 with y
// 0, and the last row at the centre.
std::array<std::vector<SLayoutEntry>, kLayoutRows> BuildBracketLayout(float width, float height)
{
    std::array<std::vector<SLayoutEntry>, kLayoutRows> rows;
    const float u = (width - 62.0f) / 6.0f;
    const float v = (height - 74.0f) / 3.0f;
    for (std::size_t i = 0; i < kLayoutRows; ++i)
    {
        const std::size_t count = std::size_t{8} >> i;
        rows[i].resize(count);
        for (std::size_t j = 0; j < count; ++j)
        {
            SLayoutEntry &entry = rows[i][j];
            // The first row lies three steps from the centre and each later row one step nearer.
            // The first half of a row is mirrored to the left, and a row of one matchup goes to
            // the middle.
            entry.x = u * static_cast<float>(3 - static_cast<int>(i));
            if (j < count / 2 || count == 1)
                entry.x = count == 1 ? 0.0f : -entry.x;
            if (i == 0)
            {
                entry.y = v * (static_cast<float>(j % 4) - 1.5f);
                // c is half the distance between a matchup's two entries: CreateBracketObjects
                // puts side 0 at -c and side 1 at +c.
                entry.c = 10.0f;
                continue;
            }
            // Matchup j is fed by matchups 2j and 2j + 1 of the row before. It sits midway between
            // them, and c is half their distance, so each entry is level with the matchup that
            // feeds it. Feeders at y -150 and -50 give y -100 and c 50, which puts the entries at
            // -150 and -50.
            const SLayoutEntry &a = rows[i - 1][2 * j];
            const SLayoutEntry &b = rows[i - 1][2 * j + 1];
            entry.y = (a.y + b.y) / 2.0f;
            // The two feeders of the last row are at the same height, so their distance would be 0
            // and the two entries would cover each other. The last row takes a fixed 10 instead.
            entry.c = i == 3 ? 10.0f : std::fabs(b.y - a.y) / 2.0f;
        }
    }
    return rows;
}

// Lines the last round up with the last layout row, whatever the bracket's size. With 4 rounds,
// round 0 uses row 0; with 2 rounds, rounds 0 and 1 use rows 2 and 3. More than 4 rounds would
// give a negative row, which is why CreateBracketObjects caps the count first.
int LayoutRow(int round, int rounds) { return round + 4 - rounds; }

// Smaller brackets use just the inner rows, so their x is stretched to fill more of the frame: 4
// rounds give 1.0, 3 give 1.25 and 2 give 1.5.
float RoundXScale(int rounds) { return 2.0f - 0.25f * static_cast<float>(rounds); }

// The usual names count back from the final, so 3 rounds give "QUARTER\nFINAL", "SEMI\nFINAL" and
// "FINAL". The open look counts forward from "ROUND 1". Counting back needs rounds to be at most
// 4, because the index starts at rounds - 1; the caller's cap sees to that.
std::vector<SRoundLabel> RoundLabels(int rounds, bool openLook)
{
    std::vector<SRoundLabel> labels;
    static const SRoundLabel kFromLast[] = {
        {"FINAL", 0.7f}, {"SEMI\nFINAL", 0.65f}, {"QUARTER\nFINAL", 0.55f}, {"ROUND 1", 0.55f}};
    static const SRoundLabel kOpen[] = {
        {"ROUND 1", 0.55f}, {"ROUND 2", 0.55f}, {"ROUND 3", 0.65f}, {"ROUND 4", 0.7f}};
    for (int r = 0; r < rounds && r < 4; ++r)
        labels.push_back(openLook ? kOpen[r] : kFromLast[rounds - 1 - r]);
    return labels;
}

// Stage 2 shows the stage's text alone. Stage 0 splits the index into a group and a place within
// it: index 9 with groups of 4 gives "Group 3" and the number 2. Other stages add index + 1 to the
// stage's text and leave the first line empty.
STitleLines OpenTitle(const Tournament::STournamentOpenInfo &open, const std::string &stageText)
{
    STitleLines lines;
    lines.line2 = stageText;
    if (open.stage == 2)
        return lines;
    if (open.stage == 0)
    {
        int n = open.index;
        // A negative group size means the group cannot be worked out, so the line reads "Group X"
        // and the number falls back to the index in the whole stage.
        if (open.groupSize < 0)
            lines.line1 = "Group X";
        else
        {
            // A group size of 0 is raised to 1 so that the division and the remainder below are
            // defined. Each tournament is then a group of its own.
            const int size = std::max(1, open.groupSize);
            lines.line1 = StringHelper::Format("Group %d", open.index / size + 1);
            n = open.index % size;
        }
        lines.line2 += StringHelper::Format(" %d", n + 1);
        return lines;
    }
    lines.line2 += StringHelper::Format(" %d", open.index + 1);
    return lines;
}

// Picks the text id and, where there is a countdown, its seconds for the player's current map.
// Times are in milliseconds and divided by 1000 for display. A player without a current map gets
// the line as constructed, which StepTimerLine shows as empty text when its id is 0.
STimerLine TimerLine(const Tournament::STournamentData &tournament, const std::string &me, std::uint64_t now)
{
    STimerLine line;
    const Tournament::SBracketPosition position = Tournament::FindPlayerMatchup(tournament.bracket, me);
    const Tournament::SMatchupData *matchup = Tournament::GetMatchup(tournament.bracket, position);
    // The position's map index can be negative or lie past the matchup's maps, so it is checked at
    // both ends before use. A null map means there is nothing to time.
    const Tournament::SMatchupMapData *map =
        matchup != nullptr && position.map >= 0 && static_cast<std::size_t>(position.map) < matchup->maps.size()
            ? &matchup->maps[static_cast<std::size_t>(position.map)]
            : nullptr;
    if (map == nullptr)
        return line;
    const bool joined = tournament.HasJoined(me);
    const Tournament::STournamentRules &rules = tournament.rules;
    if (joined && (map->state == Tournament::EMatchupState::TMS_Pending ||
                   map->state == Tournament::EMatchupState::TMS_Matching))
    {
        line.stopwatch = true;
        const std::uint64_t start = map->startAt;
        if (now < start)
        {
            line.text = 299;
            // Whole seconds, rounded down: 90500 ms left shows 90. The cap keeps a start time far
            // in the future from turning negative in the cast to int, since a negative count means
            // no countdown.
            line.seconds = static_cast<int>(std::min<std::uint64_t>((start - now) / 1000, 0x7FFFFFFF));
        }
        else if (now < start + rules.matchWindow)
            line.text = now - start <= 15000 ? 301 : now - start <= 30000 ? 302 : 303;
        else if (!matchup->players[0].empty() && !matchup->players[1].empty())
        {
            const std::uint64_t end = start + rules.matchWindow + rules.matchGrace;
            const std::size_t side = position.side == 1 ? 1u : 0u;
            if (now < end && map->present[side])
            {
                line.text = 305;
                line.seconds = static_cast<int>(std::min<std::uint64_t>((end - now) / 1000, 0x7FFFFFFF));
            }
            else
                line.text = 306;
        }
        else
            line.text = 304;
        return line;
    }
    // Reached for a map past its waiting states, and also for someone who has not joined. States
    // not named here leave the line unchanged.
    if (map->state == Tournament::kStateDoubleForfeitAnnounced)
        line.text = 307;
    else if (map->state == Tournament::EMatchupState::TMS_Complete)
        line.text = 306;
    return line;
}

// Collects the facts that ButtonsFor and ChooseNext decide on, so that the buttons shown and the
// action behind them rest on the same reading of the record.
SSituation SituationOf(const Tournament::STournamentData &tournament, const std::string &me, bool spectating)
{
    SSituation s;
    s.spectating = spectating;
    // An empty local id is ruled out first, as it would otherwise match a record whose creator is
    // empty.
    s.creator = !me.empty() && tournament.creator == me;
    s.joined = tournament.HasJoined(me);
    s.open = tournament.open.IsValid();
    s.lastOpenStage = s.open && tournament.open.nextTournament.empty();
    // A winner in the bracket counts as finished even while the completed flag is not set yet. The
    // winner is asked for only when there are rounds.
    s.finished = tournament.state.completed ||
                 (!tournament.bracket.rounds.empty() && !tournament.GetTournamentWinner().empty());
    std::int32_t round = -1;
    std::int32_t match = -1;
    s.underway = Tournament::IsPlayerMapUnderway(tournament.bracket, me, round, match);
    const std::vector<Tournament::SBracketPosition> positions = Tournament::GetPlayerMatchups(tournament.bracket, me);
    // Only the first position is looked at. CompareRecords also reads newly added positions from
    // the front of this list, so the front stands for the player's latest place.
    if (s.joined && !positions.empty())
        s.out = LiveLostAt(tournament, {positions.front()});
    return s;
}

// Order matters here: the last open stage also has s.open set, so it has to be tested before the
// general open case. A spectator gets the default buttons, and UpdateFromTournament hides the
// forward button for one without asking.
SFrameButtons ButtonsFor(const SSituation &s)
{
    SFrameButtons b;
    if (s.spectating)
        return b;
    if (s.lastOpenStage)
    {
        if (!s.finished && !s.out)
            b = {SFrameButtons::eForfeit, SFrameButtons::eShowBack};
        else
            b = {SFrameButtons::eDone, SFrameButtons::eHideBack};
    }
    else if (s.open)
    {
        // In an open stage that has a successor, a player who is out gets DONE. One who is still
        // in when the stage finishes gets no forward button, just the way back.
        if (s.out)
            b = {SFrameButtons::eDone, SFrameButtons::eHideBack};
        else if (s.finished)
            b = {SFrameButtons::eHide, SFrameButtons::eShowBack};
        else
            b = {SFrameButtons::eForfeit, SFrameButtons::eShowBack};
    }
    else if (!s.finished)
        b.forward = (s.creator || s.joined) && !s.underway ? SFrameButtons::eQuit : SFrameButtons::eHide;
    else if (s.creator || s.joined)
        b = {SFrameButtons::eDone, SFrameButtons::eHideBack};
    else
        b = {SFrameButtons::eHide, SFrameButtons::eShowBack};
    return b;
}

// Decides what the forward button does. A map being played blocks it altogether, so that test
// comes first.
eNext ChooseNext(const SSituation &s, bool hasCurrentMap, bool isWinner, bool hasNextTournament)
{
    if (s.underway)
        return eNext::eNothing;
    if (s.open)
    {
        // In an open the player is asked before quitting when a current map is left, or when they
        // won this stage and another follows. A winner of a stage without a successor and without
        // a current map leaves at once.
        if ((hasNextTournament && (hasCurrentMap || isWinner)) || (!hasNextTournament && hasCurrentMap))
            return eNext::eConfirmQuit;
        return eNext::eLeaveAndGoBack;
    }
    if (s.joined)
        return hasCurrentMap ? eNext::eConfirmQuit : eNext::eLeaveAndGoBack;
    if (s.creator)
        return eNext::eConfirmQuitAsCreator;
    return eNext::eGoBack;
}

// True while the player's own map is inside its match window, which is when leaving could cost
// them the match. The window includes its start and excludes its end: start 1000 with a window of
// 500 asks from 1000 to 1499. A start of 0 counts as not scheduled.
bool AsksBeforeBack(const Tournament::STournamentData &tournament, const std::string &me, std::uint64_t now,
                    bool isActiveTournament)
{
    // No question for a completed tournament, nor for one the profile still holds as active.
    if (tournament.state.completed || isActiveTournament)
        return false;
    const Tournament::SBracketPosition p = Tournament::FindPlayerMatchup(tournament.bracket, me);
    const Tournament::SMatchupData *matchup = Tournament::GetMatchup(tournament.bracket, p);
    if (matchup == nullptr || p.map < 0 || static_cast<std::size_t>(p.map) >= matchup->maps.size())
        return false;
    const std::uint64_t start = matchup->maps[static_cast<std::size_t>(p.map)].startAt;
    return start != 0 && now >= start && now < start + tournament.rules.matchWindow;
}

// Turns a bracket button's name into indices: "replay_1_0" gives round 1 and matchup 0. The
// outputs are written only on success, so the caller's values stay as they were when the name is
// refused.
bool ParseReplayName(const std::string &name, const Tournament::SBracketData &bracket, int &round, int &matchup)
{
    static const std::string kPrefix = "replay_";
    if (name.compare(0, kPrefix.size(), kPrefix) != 0)
        return false;
    const std::string rest = name.substr(kPrefix.size());
    const std::size_t split = rest.find('_');
    if (split == std::string::npos)
        return false;
    // Digits only and at most four of them, so std::stoi can neither throw nor overflow. The digit
    // test also refuses signs and a further underscore: in "replay_1_2_3" the second part is
    // "2_3".
    const auto number = [](const std::string &text, int &value) {
        if (text.empty() || text.size() > 4 ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        value = std::stoi(text);
        return true;
    };
    int r = 0;
    int m = 0;
    if (!number(rest.substr(0, split), r) || !number(rest.substr(split + 1), m))
        return false;
    // Both indices are checked against this bracket, as the caller indexes its rounds and matchups
    // without a check of its own.
    if (static_cast<std::size_t>(r) >= bracket.rounds.size() ||
        static_cast<std::size_t>(m) >= bracket.rounds[static_cast<std::size_t>(r)].matchups.size())
        return false;
    round = r;
    matchup = m;
    return true;
}

// Returns the match to open straight away, or an empty string when the player should choose a
// game. A matchup of fewer than two maps is direct, and so is a series with a started map that
// lacks a result. A series whose started maps all have results gives an empty string.
std::string DirectWatchId(const Tournament::SMatchupData &matchup)
{
    bool direct = matchup.maps.size() < 2;
    for (const Tournament::SMatchupMapData &map : matchup.maps)
        if (!map.matchId.empty() &&
            (map.result[0] == Tournament::EResult::TR_TBD || map.result[1] == Tournament::EResult::TR_TBD))
            direct = true;
    if (!direct)
        return std::string();
    // The last map that has a match id wins. In a series with ids "A" and "B" and a third map not
    // started, "B" is opened.
    std::string id;
    for (const Tournament::SMatchupMapData &map : matchup.maps)
        if (!map.matchId.empty())
            id = map.matchId;
    return id;
}

// One side with a win or a loss is enough, but a map settled by forfeit or bye alone does not
// qualify, because no game with a result stands behind it.
bool CanWatchGame(const Tournament::SMatchupMapData &map)
{
    const bool decided = map.result[0] == Tournament::EResult::TR_WIN || map.result[0] == Tournament::EResult::TR_LOSS ||
                         map.result[1] == Tournament::EResult::TR_WIN || map.result[1] == Tournament::EResult::TR_LOSS;
    return TournamentBracketRules::CanWatchMap(map) && decided;
}

// Returns the title and message ids for a result that has just become known, or an empty notice
// whose title is 0. Two outcomes are told: the player forfeited, or the player got a bye because
// the other side forfeited. Results won or lost in play give no notice.
SNotice NoticeFor(Tournament::EResult::Enum oldMine, Tournament::EResult::Enum newMine,
                  Tournament::EResult::Enum newOther, bool realOpponent, int round, int maxPlayers, bool openValid,
                  int openStage)
{
    using Tournament::EResult;
    // A result already decided in the older record has had its chance to be told, so only the step
    // away from undecided counts.
    if (oldMine != EResult::TR_TBD)
        return {};
    if (newMine == EResult::TR_FORFEIT)
        return {261, 262};
    if (newMine != EResult::TR_BYE || newOther != EResult::TR_FORFEIT)
        return {};
    // Rounds count from 0, so 8 players have their final in round 2, which is log2(8) - 1.
    const int finalRound = TournamentScreenRules::IntegerLog2(maxPlayers) - 1;
    if (openValid && round == finalRound)
    {
        // Each open stage has its own pair of ids, two apart: stage 1 gives title 289 and message
        // 290. A stage outside 0 to 2 falls back to the general pair.
        if (openStage >= 0 && openStage < 3)
            return {static_cast<std::uint32_t>(287 + 2 * openStage), static_cast<std::uint32_t>(288 + 2 * openStage)};
        return {257, 258};
    }
    if (round == finalRound)
        return {255, 256};
    if (realOpponent)
        return {257, 258};
    return {259, 260};
}

// Compares two copies of one tournament and lists what is new for the player: notices, a first
// loss or win, and the badge bands. It changes neither record and shows nothing, and
// CheckForChanges acts on the answer. Records with different ids are not compared at all; a
// spectator gets no changes.
SChanges CompareRecords(const Tournament::STournamentData &old, const Tournament::STournamentData &shown,
                        const std::string &me, bool spectating, int openStages, int openIndex)
{
    SChanges changes;
    if (old.id != shown.id)
    {
        changes.faults.push_back(StringHelper::Format("New tournamewnt data / historic data ID mismatch, new / old : %s / %s",
                                                      shown.id.c_str(), old.id.c_str()));
        return changes;
    }
    if (spectating)
        return changes;
    const std::vector<Tournament::SBracketPosition> oldPos = Tournament::GetPlayerMatchups(old.bracket, me);
    const std::vector<Tournament::SBracketPosition> newPos = Tournament::GetPlayerMatchups(shown.bracket, me);
    if (newPos.size() < oldPos.size())
        changes.faults.push_back(StringHelper::Format("Player %s has fewer positions (%d, before %d) in %s", me.c_str(),
                                                      static_cast<int>(newPos.size()),
                                                      static_cast<int>(oldPos.size()), shown.id.c_str()));
    const bool openValid = shown.open.IsValid();
    // Adds a notice and its place together, so that notices and noticePlaces stay the same length
    // and share their index. The return value says whether there was something to tell, which the
    // loops below use to stop or to skip repeats.
    const auto tell = [&](const std::pair<Tournament::EResult::Enum, Tournament::EResult::Enum> &before,
                          const Tournament::SMatchupData &now, const Tournament::SBracketPosition &p) {
        const auto after = LiveResultsOf(now);
        const SNotice notice =
            NoticeFor(LiveSideResult(before, p.side), LiveSideResult(after, p.side), LiveSideResult(after, 1 - p.side),
                      LiveRealOpponent(now, p.side), p.round, shown.rules.maxPlayers, openValid, shown.open.stage);
        if (notice.title == 0)
            return false;
        changes.notices.push_back(notice);
        changes.noticePlaces.emplace_back(p.round, p.match);
        return true;
    };
    // Stands in for the older result of a place the old record did not have. Being undecided, it
    // makes a result that is already there count as new.
    const std::pair<Tournament::EResult::Enum, Tournament::EResult::Enum> none {Tournament::EResult::TR_TBD,
                                                                               Tournament::EResult::TR_TBD};
    if (!oldPos.empty() && !newPos.empty() && oldPos.size() != newPos.size())
    {
        // Positions added since the old record come first in the new list. With 1 position before
        // and 3 now, k is 2: entries 0 and 1 are new, and old entry 0 lines up with new entry 2.
        // When the list has shrunk, k is 0.
        const std::size_t k = newPos.size() > oldPos.size() ? newPos.size() - oldPos.size() : 0;
        // A matchup can appear at several positions, one for each map, so a place that has been
        // told is remembered and not told again.
        std::set<std::pair<int, int>> told;
        for (std::size_t i = 0; i < k; ++i)
        {
            const Tournament::SBracketPosition &p = newPos[i];
            const Tournament::SMatchupData *m = Tournament::GetMatchup(shown.bracket, p);
            if (m == nullptr || told.count({p.round, p.match}) != 0)
                continue;
            if (tell(none, *m, p))
                told.insert({p.round, p.match});
        }
        // The places known before are looked at only when the new ones had nothing to tell, and
        // the first notice found ends the search. An update thus gives no notice for an older
        // place on top of one for a new place.
        for (std::size_t i = 0; told.empty() && i < oldPos.size() && k + i < newPos.size(); ++i)
        {
            const Tournament::SMatchupData *before = Tournament::GetMatchup(old.bracket, oldPos[i]);
            const Tournament::SMatchupData *now = Tournament::GetMatchup(shown.bracket, newPos[k + i]);
            if (before != nullptr && now != nullptr && tell(LiveResultsOf(*before), *now, newPos[k + i]))
                break;
        }
    }
    else if (oldPos.empty() && !newPos.empty())
    {
        // The player had no place before, so each position counts as new. The same matchup can
        // come up twice here; ShowNotice drops the repeat through the mark kept in the profile.
        for (const Tournament::SBracketPosition &p : newPos)
            if (const Tournament::SMatchupData *m = Tournament::GetMatchup(shown.bracket, p))
                tell(none, *m, p);
    }
    else if (!oldPos.empty() && oldPos.size() == newPos.size())
    {
        // With the same number of positions, the front one must be the same place in both records,
        // otherwise the two cannot be compared and a fault is reported instead of a notice.
        if (!LiveSamePosition(oldPos.front(), newPos.front()))
            changes.faults.push_back("Same number of positions, but different positions");
        else
        {
            const Tournament::SMatchupData *before = Tournament::GetMatchup(old.bracket, oldPos.front());
            const Tournament::SMatchupData *now = Tournament::GetMatchup(shown.bracket, newPos.front());
            if (before != nullptr && now != nullptr)
                tell(LiveResultsOf(*before), *now, newPos.front());
        }
    }
    const bool lostBefore = LiveLostAt(old, oldPos);
    const bool lostNow = LiveLostAt(shown, newPos);
    // The winner is asked for only when there are rounds. The test for an empty local id keeps a
    // player without an id from matching a tournament that has no winner yet.
    const bool wonBefore = !old.bracket.rounds.empty() && !me.empty() && old.GetTournamentWinner() == me;
    const bool wonNow = !shown.bracket.rounds.empty() && !me.empty() && shown.GetTournamentWinner() == me;
    // out and won describe the record as it stands, while newLoss and newWin below mark the change
    // between the two records. CheckForChanges uses both, so a result that came while the page was
    // closed still counts.
    changes.out = lostNow;
    changes.won = wonNow;
    // A stage outside the open would give bands that reach its best tier.
    const bool open = !shown.open.openId.empty() && openIndex >= 0 && openIndex < openStages;
    if (!lostBefore && lostNow)
    {
        changes.newLoss = true;
        if (open)
        {
            const int rounds = static_cast<int>(shown.bracket.rounds.size());
            // Bands count how far from the top the player went out, smaller being better. In stage
            // index 1 of 3, a loss in round 2 of 4 gives bandRound 2 and bandTournament 1. A loss
            // in round 0 gives bandRound 0 and moves bandTournament one stage further from the
            // top, here to 2.
            const int r = newPos.empty() ? 0 : newPos.front().round;
            if (r > 0)
            {
                changes.bandRound = rounds - r;
                changes.bandTournament = openStages - openIndex - 1;
            }
            else
            {
                changes.bandRound = 0;
                changes.bandTournament = openStages - openIndex;
            }
        }
    }
    if (!wonBefore && wonNow)
    {
        changes.newWin = true;
        // Winning the last stage gives the best band, 0 and 0. Winning an earlier stage leaves the
        // bands as they were, because the open goes on for the player.
        if (open && openStages == openIndex + 1)
            changes.bandTournament = changes.bandRound = 0;
    }
    return changes;
}

// Takes the stage from the low 32 bits, so 0x0000000200000001 gives stage 1. An unknown tournament
// gives -1, which CompareRecords treats as not part of the open.
int OpenStageOf(std::uint64_t tournamentIndex)
{
    // The high half is the tournament's place within its stage.
    return tournamentIndex == CTournamentOpenManager::kNotFound ? -1
                                                                : static_cast<int>(tournamentIndex & 0xFFFFFFFFu);
}

// The key is stored in the player's profile as the mark that this win was counted. Changing its
// text would make wins already counted look new.
std::string WholeWinKey(const std::string &tournamentId) { return "TournamentWholeWin:" + tournamentId; }

std::string WholeLossKey(const std::string &tournamentId) { return "TournamentWholeLoss:" + tournamentId; }

// One key for each matchup of each tournament: round 1, matchup 0 of tournament "abc" gives
// "TournamentNotice:abc:1:0". The maps of a series share the key, so they also share one notice.
std::string NoticeKey(const std::string &tournamentId, int round, int matchup)
{
    return "TournamentNotice:" + tournamentId + ":" + std::to_string(round) + ":" + std::to_string(matchup);
}

// Offsets are fixed steps of 15, so a rule that does not apply leaves its slot empty and the other
// lines stay in place. The last three lines are there whatever the rules say, and ShowRules places
// the tournament's code below the last one.
std::vector<SRuleLine> RuleLines(const Tournament::STournamentRules &rules)
{
    std::vector<SRuleLine> lines;
    if (rules.boostsOnly)
        lines.push_back({"Boosts Only", 30.0f});
    if (!rules.fourthTower)
        lines.push_back({"No 4th Tower", 45.0f});
    lines.push_back({StringHelper::Format("Best of %d Games", rules.mapsPerGame), 60.0f});
    lines.push_back({StringHelper::Format("Round limit: %d", static_cast<int>(rules.roundLimit)), 75.0f});
    lines.push_back({StringHelper::Format("Lives: %d", static_cast<int>(rules.initialLives)), 90.0f});
    return lines;
}

// An empty name stands for the rule set called "Default". The result serves both as the key for
// the rule set list and as the text to show when the list has no such entry.
std::string RuleSetName(const Tournament::STournamentRules &rules)
{
    return rules.ruleSet.empty() ? std::string("Default") : rules.ruleSet;
}

// A rule set without an icon of its own borrows that of its first rule: a first rule "abc" gives
// "rulesIcon_abc". With neither an icon nor rules the result is empty, and ShowRules then draws no
// icon.
std::string RuleSetIcon(const SRuleSetInfo &ruleSet)
{
    if (!ruleSet.displayIcon.empty() || ruleSet.rules.empty())
        return ruleSet.displayIcon;
    return "rulesIcon_" + ruleSet.rules.front();
}
} // namespace TournamentLiveRules


// ---- The page ----

CTournamentScreen_LiveArea::CTournamentScreen_LiveArea(CGameSystemPointers *bundle)
      : CTournamentSubScreen(kName, bundle)
{
    m_transitions = std::make_unique<CTransitions>();
    m_helper = std::make_unique<CTransitionHelper>(m_transitions.get(), kName, m_pEventManager);
    // Group ids are plain numbers, so they stay usable when Init replaces the helper. The moves
    // themselves are added to the groups later, in BuildTransitions.
    m_slideInGroup = NewGroup();
    m_slideOutGroup = NewGroup();
    m_fadeGroup = NewGroup();
}

CTournamentScreen_LiveArea::~CTournamentScreen_LiveArea()
{
    // The emitters point at the shared modifier.
    ClearCelebration();
    m_fall.reset();
    // The helper works on the transitions through a raw pointer, so it goes first. The transitions
    // in turn go before the objects they move, so that none is left pointing at a deleted object.
    m_helper.reset();
    m_transitions.reset();
    m_root.DeleteChildren();
}

// Hands out ids above 10000 after a restart of the counter. Restarting at the largest int avoids
// signed overflow, and a negative counter is pulled back into range in the same way.
int CTournamentScreen_LiveArea::NewGroup()
{
    if (m_groupCounter < 0 || m_groupCounter == 0x7FFFFFFF)
        m_groupCounter = 10000;
    return ++m_groupCounter;
}

void CTournamentScreen_LiveArea::RequestAssets()
{
    CTournamentSubScreen::RequestAssets();
    // These are the fonts and sheets used whatever the rules, including those of the rules popup.
    // The card sheets depend on the tournament's rules and are requested in Init.
    for (const char *font : {kLiveTitleFont, kLivePlainFont, kLiveCodeFont, kLiveSmallFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {kLiveSharedSheet, kLiveLobbySheet, "map_preview_thumbs", "rule_icons", "shop_towers"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

// The new text belongs to the parent's children and is deleted with them. The returned pointer is
// for positioning and later changes, and must not be used once the parent's children are gone.
CTextObject *CTournamentScreen_LiveArea::AddText(CBasePositionableObject *parent, const std::string &font,
                                                 const std::string &text, float x, float y,
                                                 SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical, float scale)
{
    CTextObject *object = PopupParts::MakeText(m_pFontManager, font, text, horizontal, vertical);
    object->SetPosition(x, y);
    object->SetScale(scale, scale);
    parent->AddChild(object);
    return object;
}

// A negative server time is raised to 0, because the cast to unsigned would turn it into a time in
// the far future and every window would seem to be over.
std::uint64_t CTournamentScreen_LiveArea::Now() const
{
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, QXManager::Instance()->GetServerTime()));
}

bool CTournamentScreen_LiveArea::IsSpectating() const { return m_pParent != nullptr && m_pParent->IsWatchingOnly(); }

// Finds the service's own copy of this tournament by id, first in the regular and then in the open
// context. The pointer leads into the service's data, which later updates overwrite, so callers
// copy what they want to keep.
const Tournament::STournamentData *CTournamentScreen_LiveArea::ServiceRecord() const
{
    Tournament::CService *service = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentService : nullptr;
    if (service == nullptr || m_pTournament == nullptr)
        return nullptr;
    for (Tournament::CService::STournamentContext *context : {&service->GetRegularContext(), &service->GetOpenContext()})
        if (context->data.id == m_pTournament->id)
            return &context->data;
    return nullptr;
}

// The record the first bracket is built from: the service's copy when it has a valid one,
// otherwise the page's own. A spectator uses the page's own in any case.
Tournament::STournamentData CTournamentScreen_LiveArea::LastSeenRecord()
{
    if (IsSpectating())
    {
        return *m_pTournament;
    }
    if (const Tournament::STournamentData *known = ServiceRecord(); known != nullptr && known->IsValid())
        return *known;
    return *m_pTournament;
}

void CTournamentScreen_LiveArea::Init(IScreenData *data)
{
    CTournamentSubScreen::Init(data);
    if (!IsUsable())
        return;
    // The same mode makes ShowRules draw the card deck in place of the tower grid, so its sheets
    // are requested up front.
    if (m_pTournament->rules.gameMode == 3)
    {
        StartUsingAsset(CAssetBag::eAssetType_Texture, "battle_cards");
        StartUsingAsset(CAssetBag::eAssetType_Texture, "card_deck_image");
    }
    // The screen's pointers arrive after its construction: the helper made then has no event manager, and
    // the winner's steps, which follow one another's end events, would stop after the first.
    m_helper = std::make_unique<CTransitionHelper>(m_transitions.get(), kName, m_pEventManager);
    const std::uint32_t seed = static_cast<std::uint32_t>(CCore::GetCurrentMediaTime());
    m_shake = std::make_unique<CShake>(CVec3(30.0f, 30.0f, 30.0f), seed, 10.0f, 0.5f);
    // Two nested objects, because two things move the same picture: the slide transitions set the
    // position of m_frame, while the shake sets that of m_panel on each live step. On a single
    // object the shake would overwrite the slide.
    m_frame = new CBasePositionableObject();
    m_frame->SetSize(kFrameWidth, kFrameHeight);
    m_root.AddChild(m_frame);
    m_panel = new CBasePositionableObject();
    m_panel->SetSize(kFrameWidth, kFrameHeight);
    m_frame->AddChild(m_panel);
    if (CNineSlice *background = CreatePanel(m_pTextureManager))
    {
        background->SetSize(kFrameWidth, kFrameHeight);
        background->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        m_panel->AddChild(background);
    }
    BuildBackground();
    // The bracket has a parent of its own, so that CreateBracketObjects can delete and rebuild it
    // without touching the title or the winner's plaque.
    m_bracketRoot = new CBasePositionableObject();
    m_bracketRoot->SetPosition(0.0f, 12.0f);
    m_panel->AddChild(m_bracketRoot);
    BuildTitle();
    // The plaque has to exist before the celebration is built, which anchors its sparkles to the
    // plaque and takes their outline from its size.
    BuildWinnerDisplay();
    BuildCelebration();
    m_stopwatch = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLiveLobbySheet, "lobby_stopwatch")
                                               : nullptr;

    // The rules button under the frame.
    m_rulesAnchor = new CAnchoredObject(14, CVec2(0.0f, -27.0f));
    m_root.AddChild(m_rulesAnchor);
    m_rulesButton = new CSpriteChangeButton(
        m_pInput, "show_rules",
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLiveLobbySheet, "unlock_button_lobby") : nullptr,
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLiveLobbySheet, "unlock_button_lobby_pressed")
                                     : nullptr,
        nullptr, PopupParts::kClickSound, true, 0.0f, 0.0f);
    m_rulesButton->AddDelegate({0xF, eButtonEvent_Clicked, this});
    RegisterText("rules_label", AddText(m_rulesButton, kLiveTitleFont, "VIEW RULES", 0.0f, -4.0f,
                                        SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 1.0f));
    m_rulesAnchor->AddChild(m_rulesButton);

    // m_built is still false here, so this call sets the frame's buttons and stops before it
    // reaches the bracket, which does not exist yet.
    SetButtons(*m_pTournament);
    const Tournament::STournamentData seen = LastSeenRecord();
    // The bracket's objects come first and m_built is set only after them, as UpdateFromTournament
    // uses the flag to know that it may fill them. Both updates apply at once, so nothing animates
    // before the page has slid in.
    CreateBracketObjects(seen);
    m_built = true;
    UpdateBracketObjects(seen, true);
    UpdateFromTournament(seen, true);
    CObserver<Tournament::JoinTournamentResultEvent>::Subscribe(m_pEventManager);
    CObserver<Tournament::LeaveTournamentResultEvent>::Subscribe(m_pEventManager);
    CObserver<Tournament::UpdateTournamentResultEvent>::Subscribe(m_pEventManager);
    CObserver<Tournament::StartTournamentResultEvent>::Subscribe(m_pEventManager);
    CObserver<Tournament::ModifyTournamentResultEvent>::Subscribe(m_pEventManager);
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);
    CObserver<CTransitionHelperEvent_TransitionEnded>::Subscribe(m_pEventManager);
    // Changes since the last known record are told on opening. The flag then lets the first update
    // event pass without another comparison.
    CheckForChanges();
    m_skipNextChangeCheck = true;
    // Comes last because it needs the frame and the rules button, and it parks the frame off
    // screen until Activate starts the slide-in.
    BuildTransitions();
}

void CTournamentScreen_LiveArea::BuildBackground() { AddPanelBackground(m_panel, kFrameWidth, kFrameHeight); }

// A theme sheet marks the open look. Without one the page shows a single icon and no title text,
// so m_titleText stays null.
void CTournamentScreen_LiveArea::BuildTitle()
{
    const float h = kFrameHeight / 2.0f;
    const bool openLook = !GetThemeSheet().empty();
    if (!openLook)
    {
        m_panel->AddChild(new CSprite(m_pTextureManager != nullptr
                                          ? m_pTextureManager->GetSpriteInfoPtr(kLiveLobbySheet, "tournament_icon")
                                          : nullptr,
                                      false, 0.0f, 40.0f - h));
        return;
    }
    auto *icon = new CSprite(
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(GetThemeSheet(), "qx_open_icon") : nullptr,
        false, 0.0f, 42.0f - h);
    m_panel->AddChild(icon);
    icon->AddChild(new CSprite(m_pTextureManager != nullptr
                                   ? m_pTextureManager->GetSpriteInfoPtr(GetThemeSheet(), "qx_open_icon_theme")
                                   : nullptr));
    // Half the icon's height: one text hangs above the icon's upper edge and the other below its
    // lower edge, whatever size the theme's icon has.
    const float e = icon->GetScaledHeight() / 2.0f;
    AddText(icon, kLiveTitleFont, "TAVROCK OPEN", 0.0f, -3.0f - e, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM,
            0.6f);
    const Tournament::STournamentOpenInfo &open = m_pTournament->open;
    const std::string stage =
        m_pLoc != nullptr ? m_pLoc->GetText(StringHelper::Format("LOC_QXOPEN_STAGE_%d", open.stage)) : std::string();
    const TournamentLiveRules::STitleLines lines = TournamentLiveRules::OpenTitle(open, stage);
    // The line break stays even when the first line is empty, which keeps the second line at the
    // same height for each stage.
    m_titleText = AddText(icon, kLiveSmallFont, lines.line1 + "\n" + lines.line2, 0.0f, e - 1.0f,
                          SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, 0.7f);
    RegisterText("title", m_titleText);
}

void CTournamentScreen_LiveArea::BuildWinnerDisplay()
{
    const float h = kFrameHeight / 2.0f;
    m_plaque = new CSprite(
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLiveLobbySheet, "winner_plaque") : nullptr,
        false, 0.0f, h - 120.0f);
    // The plaque and the word start hidden. The three groups below are run one after the other:
    // the end of the reveal starts the settling, and the end of that starts the word, through
    // HandleEvent for ended transitions.
    m_plaque->SetShown(false);
    m_panel->AddChild(m_plaque);
    m_winnerWord = AddText(m_plaque, kLiveTitleFont, "WINNER", 0.0f, -4.0f - m_plaque->GetScaledHeight() / 2.0f,
                           SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM, 0.6f);
    m_winnerWord->SetShown(false);
    m_winnerName = AddText(m_plaque, kLiveSmallFont, std::string(), 0.0f, 0.0f, SPRITE_ALIGNMENT_CENTRE,
                           SPRITE_ALIGNMENT_CENTRE, 1.0f);
    RegisterText("winner_name", m_winnerName);
    m_revealGroup = NewGroup();
    m_helper->AddShowAtEnd(m_revealGroup, m_plaque, 0.0f);
    m_helper->AddFadeIn(m_revealGroup, m_plaque, false, kLiveLinear, true, 0.25f, 0.0f);
    m_helper->AddTextFadeIn(m_revealGroup, m_winnerName, kLiveQuadIn, true, 0.25f, 0.0f);
    m_helper->AddScale(m_revealGroup, m_plaque, kLiveQuadIn, true, 0.25f, 0.0f, 1.0f, 1.0f, 2.0f, 2.0f);
    m_settleGroup = NewGroup();
    // The settling starts where the plaque is now and ends 100 lower while shrinking from double
    // to normal size. ShowWinner works out the same end point by hand for the immediate case, so
    // the two have to be changed together.
    const CVec2 at = m_plaque->GetPosition();
    m_helper->AddMove(m_settleGroup, m_plaque, kLiveBackIn, false, 0.5f, 5.0f, at.x, at.y, at.x, at.y + 100.0f);
    m_helper->AddScale(m_settleGroup, m_plaque, kLiveBackIn, false, 0.5f, 5.0f, 2.0f, 2.0f, 1.0f, 1.0f);
    m_wordGroup = NewGroup();
    m_helper->AddShowAtEnd(m_wordGroup, m_winnerWord, 0.5f);
    m_helper->AddTextFadeIn(m_wordGroup, m_winnerWord, kLiveLinear, false, 0.25f, 0.5f);
}

void CTournamentScreen_LiveArea::BuildTransitions()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float w = static_cast<float>(metrics->logicalWidth);
    // The frame is centred in the height left after 56, then lowered by 10: a logical height of
    // 320 gives 142. Across, with a width of 480, it starts at 960, rests at 240 and leaves to
    // -960.
    const float y = (static_cast<float>(metrics->logicalHeight) - 56.0f) / 2.0f + 10.0f;
    m_frame->SetPosition(2.0f * w, y);
    m_helper->AddMove(m_slideInGroup, m_frame, kLiveElastic, true, 0.5f, 0.3f, 2.0f * w, y, w / 2.0f, y);
    // The rules button moves relative to its anchor, so 0 is its resting place and 100 lies below
    // it, out of view.
    m_helper->AddMove(m_slideInGroup, m_rulesButton, kLiveElastic, true, 0.2f, 0.3f, 0.0f, 100.0f, 0.0f, 0.0f);
    m_helper->AddMove(m_slideOutGroup, m_frame, kLiveElastic, true, 0.5f, 0.3f, w / 2.0f, y, -2.0f * w, y);
    m_helper->AddMove(m_slideOutGroup, m_rulesButton, kLiveElastic, true, 0.2f, 0.3f, 0.0f, 0.0f, 0.0f, 100.0f);
    m_helper->AddFloat(m_fadeGroup, &m_fadeValue, kLiveLinear, 1.0f, 0.0f, 0.5f, 0.0f);
}

void CTournamentScreen_LiveArea::CreateBracketObjects(const Tournament::STournamentData &tournament)
{
    // The tips are keyed by entry pointers, so they go before the entries are deleted. The lists
    // of raw pointers are emptied for the same reason, and the page can then be filled anew.
    m_tips.clear();
    m_bracketRoot->DeleteChildren();
    m_bracket.clear();
    m_roundLabels.clear();
    const std::string me = Tournament::LocalPlayer();
    const auto layout = TournamentLiveRules::BuildBracketLayout(kFrameWidth, kFrameHeight);
    SBracketStyle style;
    if (!GetThemeSheet().empty() && m_openManager)
    {
        const TournamentSeason::SSeason &season = m_openManager->GetCurrentSeason();
        style.lineColour = style.outLineColour = season.brackets_line_colour;
        style.winnerLineColour = season.brackets_winner_line_colour;
        style.localWinnerColour = season.brackets_local_winner_line_colour;
        style.bestOfLineColour = season.bestof_line_colour;
        style.bestOfShadowColour = season.bestof_shadow_colour;
        style.sheet = GetThemeSheet();
        style.entrySprite = "small_recess";
    }
    // The layout has a fixed number of rows, so further rounds get no objects. The rest of the
    // method relies on this cap when it turns a round into a row.
    const int rounds = static_cast<int>(std::min<std::size_t>(tournament.bracket.rounds.size(), TournamentLiveRules::kLayoutRows));
    const float xScale = TournamentLiveRules::RoundXScale(rounds);
    m_bracket.resize(static_cast<std::size_t>(rounds));
    for (int r = 0; r < rounds; ++r)
    {
        const auto &row = layout[static_cast<std::size_t>(TournamentLiveRules::LayoutRow(r, rounds))];
        const auto &matchups = tournament.bracket.rounds[static_cast<std::size_t>(r)].matchups;
        for (std::size_t m = 0; m < matchups.size() && m < row.size(); ++m)
        {
            auto *matchup = new CPlayerMatchup();
            matchup->SetPosition(row[m].x * xScale, row[m].y);
            m_bracketRoot->AddChild(matchup);
            // A side needs more than half of the series: 1 map needs 1 win, 3 need 2 and 5 need 3.
            // A matchup without maps also gives 1.
            const int winsNeeded = static_cast<int>(matchups[m].maps.size()) / 2 + 1;
            for (int side = 0; side < 2; ++side)
            {
                const std::string &id = matchups[m].players[static_cast<std::size_t>(side)];
                // An empty seat is not taken for the local player, even when the local id is empty
                // too.
                auto *entry = new CTournamentBracketPlayer(m_pSystemPointers, this, this, kLiveSmallFont,
                                                           kLivePlainFont, id, !id.empty() && id == me, r,
                                                           static_cast<int>(m), side, winsNeeded, style);
                entry->SetPosition(0.0f, side == 0 ? -row[m].c : row[m].c);
                matchup->AddChild(entry);
                matchup->entries[static_cast<std::size_t>(side)] = entry;
            }
            m_bracket[static_cast<std::size_t>(r)].push_back(matchup);
        }
    }
    // A second pass, because both ends of a connection must exist. Matchup m is fed by 2m and 2m +
    // 1 of the round before: matchup 1 takes its side 0 from matchup 2 and its side 1 from matchup
    // 3. Both entries of a feeding matchup lead to the same next entry, as either may win.
    for (std::size_t r = 1; r < m_bracket.size(); ++r)
        for (std::size_t m = 0; m < m_bracket[r].size(); ++m)
            for (int feeder = 0; feeder < 2; ++feeder)
            {
                const std::size_t from = 2 * m + static_cast<std::size_t>(feeder);
                if (from >= m_bracket[r - 1].size())
                    continue;
                for (CTournamentBracketPlayer *entry : m_bracket[r - 1][from]->entries)
                    entry->ConnectToNext(m_bracket[r][m]->entries[static_cast<std::size_t>(feeder)]);
            }
    // Runs after all the connections are made, so that each entry is placed with its link to the
    // next round known.
    for (auto &round : m_bracket)
        for (CPlayerMatchup *matchup : round)
            for (CTournamentBracketPlayer *entry : matchup->entries)
                entry->UpdateSeriesDisplayPosition();
    // Round labels, over the first entry of each half.
    const std::vector<TournamentLiveRules::SRoundLabel> labels = TournamentLiveRules::RoundLabels(rounds, !GetThemeSheet().empty());
    for (int r = 0; r < rounds; ++r)
    {
        const auto &row = layout[static_cast<std::size_t>(TournamentLiveRules::LayoutRow(r, rounds))];
        std::vector<std::size_t> firsts {0};
        // Each round but the last has matchups on both sides of the frame and gets a label on
        // each: a row of 4 is labelled over matchups 0 and 2. The final has one matchup and one
        // label.
        if (r + 1 < rounds)
            firsts.push_back(row.size() / 2);
        for (const std::size_t j : firsts)
        {
            CTextObject *label = AddText(m_bracketRoot, kLiveTitleFont, labels[static_cast<std::size_t>(r)].text,
                                         row[j].x * xScale, row[j].y - row[j].c - 26.0f, SPRITE_ALIGNMENT_CENTRE,
                                         SPRITE_ALIGNMENT_BOTTOM, labels[static_cast<std::size_t>(r)].scale);
            m_roundLabels.push_back(label);
        }
    }
}

// Brings the existing entries up to date without creating any. The loops stop at the shorter of
// the objects and the record, so a record with more rounds than the bracket has objects for is
// shown as far as it fits.
void CTournamentScreen_LiveArea::UpdateBracketObjects(const Tournament::STournamentData &tournament,
                                                      bool applyInstantly)
{
    if (m_bracket.empty())
    {
        QX_PRINT("%s:%d %s: Tring to update bracket with no matchups", __FILE__, __LINE__, __func__);
        return;
    }
    // While an entry of the final is animating, the whole update waits rather than cutting the
    // animation short. The flag makes StepLive try again on each live step until it goes through.
    const CPlayerMatchup *last = m_bracket.back().empty() ? nullptr : m_bracket.back().back();
    if (last != nullptr)
        for (const CTournamentBracketPlayer *entry : last->entries)
            if (entry->IsAnyAnimating())
            {
                // Caught up by the next live step.
                m_bracketBehind = true;
                return;
            }
    m_bracketBehind = false;
    const std::map<std::string, SPlayerStats> stats =
        m_pParent != nullptr ? m_pParent->GetPlayerStats() : std::map<std::string, SPlayerStats>();
    for (std::size_t r = 0; r < m_bracket.size() && r < tournament.bracket.rounds.size(); ++r)
    {
        const auto &matchups = tournament.bracket.rounds[r].matchups;
        for (std::size_t m = 0; m < m_bracket[r].size() && m < matchups.size(); ++m)
        {
            const Tournament::SMatchupTally tally = Tournament::MatchupTally(matchups[m]);
            for (int side = 0; side < 2; ++side)
            {
                CTournamentBracketPlayer *entry = m_bracket[r][m]->entries[static_cast<std::size_t>(side)];
                entry->SetMatchup(matchups[m], applyInstantly);
                entry->SetSeriesResults(tally.wins);
                // A player whose statistics have not arrived leaves the entry as it is. The event
                // for received statistics asks for another refresh, which fills it in.
                const auto found = stats.find(matchups[m].players[static_cast<std::size_t>(side)]);
                if (found != stats.end())
                    entry->SetPlayerStats(found->second);
            }
        }
    }
}

void CTournamentScreen_LiveArea::SetButtons(const Tournament::STournamentData &tournament)
{
    if (m_pParent == nullptr)
        return;
    UpdateFromTournament(tournament, true);
}

void CTournamentScreen_LiveArea::ApplyButtons(const TournamentLiveRules::SFrameButtons &buttons)
{
    if (m_pParent == nullptr)
        return;
    switch (buttons.forward)
    {
    case TournamentLiveRules::SFrameButtons::eForfeit:
        m_pParent->SetForwardButton(TournamentStagingRules::kLobbyFolder, TournamentStagingRules::kLeaveLayout, "FORFEIT");
        m_pParent->ShowForwardButton(false, false);
        break;
    case TournamentLiveRules::SFrameButtons::eQuit:
        m_pParent->SetForwardButton(TournamentStagingRules::kLobbyFolder, TournamentStagingRules::kLeaveLayout, "QUIT");
        m_pParent->ShowForwardButton(false, false);
        break;
    case TournamentLiveRules::SFrameButtons::eDone:
        m_pParent->SetForwardButton(TournamentStagingRules::kLayoutFolder, "ok_button_right.json", "DONE");
        m_pParent->ShowForwardButton(false, false);
        break;
    case TournamentLiveRules::SFrameButtons::eHide:
        m_pParent->HideForwardButton(false);
        break;
    }
    // A back value that is neither show nor hide leaves the back button alone, so ButtonsFor can
    // change the forward button by itself.
    if (buttons.back == TournamentLiveRules::SFrameButtons::eShowBack)
        m_pParent->ShowBackButton(false, false);
    else if (buttons.back == TournamentLiveRules::SFrameButtons::eHideBack)
        m_pParent->HideBackButton(false, 0.0f);
}

// Updates the frame's buttons, then the bracket, then the winner's name. Before the page is built,
// only the buttons are touched. The name is written here but not revealed, as ShowWinner does
// that.
void CTournamentScreen_LiveArea::UpdateFromTournament(const Tournament::STournamentData &tournament,
                                                      bool applyInstantly)
{
    if (!tournament.IsValid() || m_pParent == nullptr)
        return;
    const std::string me = Tournament::LocalPlayer();
    if (IsSpectating())
        m_pParent->HideForwardButton(true);
    else
        ApplyButtons(TournamentLiveRules::ButtonsFor(TournamentLiveRules::SituationOf(tournament, me, false)));
    if (tournament.bracket.rounds.empty() || !m_built)
        return;
    UpdateBracketObjects(tournament, applyInstantly);
    const Tournament::SMatchupData *final =
        tournament.bracket.rounds.back().matchups.empty() ? nullptr : &tournament.bracket.rounds.back().matchups.front();
    if (final == nullptr || m_winnerName == nullptr)
        return;
    const auto results = LiveResultsOf(*final);
    std::string winner;
    for (int side = 0; side < 2; ++side)
    {
        const auto mine = LiveSideResult(results, side);
        // A bye in the final also makes a winner: the other side forfeited or was never there, and
        // the title still goes to this player.
        if (mine == Tournament::EResult::TR_WIN || mine == Tournament::EResult::TR_BYE)
            winner = final->players[static_cast<std::size_t>(side)];
    }
    const std::map<std::string, SPlayerStats> stats = m_pParent->GetPlayerStats();
    const auto found = stats.find(winner);
    // Without the winner's statistics there is no display name yet, so the text waits for a later
    // refresh.
    if (winner.empty() || found == stats.end())
        return;
    const float room = m_plaque != nullptr ? m_plaque->GetScaledWidth() - 10.0f : 140.0f;
    // Measures a candidate by putting it into the winner's text object itself, so the right font
    // and scale are used. This leaves the last candidate in the object, which is why the final
    // text is set once more afterwards.
    const auto width = [this](const std::string &text) {
        m_winnerName->SetText(text);
        m_winnerName->RefreshVertices();
        return m_winnerName->GetScaledWidth();
    };
    m_winnerName->SetText(TournamentStagingRules::ShortenName(found->second.Name, room, width));
}

void CTournamentScreen_LiveArea::Uninit()
{
    CBaseScreen::Uninit();
    // The page's buttons are taken out of its button list before the tree that owns them is
    // deleted, otherwise the list would hold pointers to deleted buttons.
    if (m_rulesButton != nullptr)
        RemoveButton(m_rulesButton);
    for (auto &round : m_bracket)
        for (CPlayerMatchup *matchup : round)
            if (CSpriteChangeButton *watch = matchup->entries[0]->GetWatchButton())
                RemoveButton(watch);
    UnregisterText("rules_label");
    UnregisterText("title");
    UnregisterText("winner_name");
    m_bracket.clear();
    m_roundLabels.clear();
    m_root.DeleteChildren();
    // These objects were deleted with m_root's children, so the pointers are cleared. Methods that
    // may be called later test them, or m_built, before use.
    m_frame = m_panel = m_bracketRoot = nullptr;
    m_plaque = nullptr;
    ClearCelebration();
    m_winnerName = m_winnerWord = m_titleText = nullptr;
    m_rulesButton = nullptr;
    m_pendingButton = nullptr;
    m_shake.reset();
    m_built = false;
}

void CTournamentScreen_LiveArea::Activate()
{
    CZorbsBaseScreen::Activate();
    if (!m_built || m_pParent == nullptr)
        return;
    m_helper->Start(m_slideInGroup, 1.0f);
    const Tournament::STournamentData &t = *m_pTournament;
    const std::string me = Tournament::LocalPlayer();
    const bool open = t.open.IsValid();
    // Someone who neither created nor joined the tournament. For a completed regular tournament
    // only such a viewer is given the back button here; the others leave through DONE.
    const bool neither = t.creator != me && !t.HasJoined(me);
    // A back countdown the screen runs shows the button when it ends, watching or not.
    if (m_pParent->GetBackCountdown() <= 0.0f &&
        (IsSpectating() || !t.state.completed || (open ? t.open.nextTournament.empty() : neither)))
        m_pParent->ShowBackButton(false, false);
    // Removes what another page may have left in the frame's timer. StepTimerLine fills it again
    // once the page is live.
    m_pParent->SetTimerText(std::string());
    m_pParent->SetTimerIcon(nullptr);
    UpdateFromTournament(t, true);
}

void CTournamentScreen_LiveArea::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    if (!m_built)
        return;
    const float dt = time.elapsed;
    // The objects and transitions move first and the celebration last, so that emitters anchored
    // to an object take its position from this frame and not from the one before.
    m_root.ProcessAll(dt);
    m_transitions->Update(dt);
    m_helper->Process(time);
    StepCelebration(dt);
    if (m_liveState == eSlidingIn)
    {
        if (!m_helper->IsGroupRunning(m_slideInGroup))
        {
            // Touches made while the page was moving are dropped, so that a finger already down
            // does not press whatever has just slid under it.
            if (m_pInput != nullptr)
                m_pInput->ResetTouches();
            m_liveState = m_stateAfterSlideIn;
            m_refreshPending = true;
            if (Tournament::CService *service =
                    m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentService : nullptr)
                for (Tournament::CService::STournamentContext *context :
                     {&service->GetRegularContext(), &service->GetOpenContext()})
                    if (context->data.id == m_pTournament->id)
                        context->forceUpdate = true;
        }
    }
    else if (m_liveState == eSlidingOut)
    {
        if (!m_helper->IsGroupRunning(m_slideOutGroup) && m_pInput != nullptr)
            m_pInput->ResetTouches();
    }
    else
        StepLive(dt);
    if (m_pendingButton != nullptr)
    {
        // The action of a flashing button waits until its flashing ends. The name is copied and
        // the pointer cleared before the action runs, because the action may close the page or
        // open another one.
        auto *flashing = dynamic_cast<CFlashingButton *>(m_pendingButton);
        if (flashing == nullptr || !flashing->IsFlashing())
        {
            const std::string name = m_pendingButton->GetName();
            m_pendingButton = nullptr;
            HandleButtonAction(name);
        }
    }
}

void CTournamentScreen_LiveArea::StepLive(float dt)
{
    // However many events arrived since the last step, one refresh covers them. It also updates
    // the bracket, so the postponed bracket update is tried only when no refresh is due.
    if (m_refreshPending)
    {
        m_refreshPending = false;
        UpdateFromTournament(*m_pTournament, false);
    }
    else if (m_bracketBehind)
        UpdateBracketObjects(*m_pTournament, false);
    if (m_shake)
    {
        m_shake->Update(dt);
        m_panel->SetPosition(m_shake->GetOffset().x, m_shake->GetOffset().y);
        m_panel->SetAngle(m_shake->GetAngle());
    }
    // The hand-over to the lobby, once: the context's state moves on before the lobby opens.
    Tournament::CService *service = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentService : nullptr;
    if (service != nullptr && !m_lobbyOpened)
    {
        // An open and a regular tournament can both be known to the service, so the context is
        // chosen by the kind of this tournament.
        Tournament::CService::STournamentContext &context =
            m_pTournament->open.IsValid() ? service->GetOpenContext() : service->GetRegularContext();
        if (context.data.IsValid() && context.matchState == 4)
        {
            // Moving the state on before the lobby opens keeps the next step from starting a
            // second hand-over.
            context.matchState = 5;
            auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp);
            // Takes over the lobby data prepared by the match events, when there is any. Otherwise
            // a fresh set is made that carries just the tournament.
            std::unique_ptr<SLobbyScreenData> lobby =
                game != nullptr && game->GetTournamentMatchEvents() != nullptr
                    ? game->GetTournamentMatchEvents()->TakePendingLobbyData()
                    : nullptr;
            if (!lobby)
            {
                lobby = std::make_unique<SLobbyScreenData>();
                lobby->tournament = context.data;
            }
            LoadLobbyScreen(std::move(lobby));
            // The page is on its way out after this, so the timer is not updated any more.
            return;
        }
    }
    StepTimerLine();
}

void CTournamentScreen_LiveArea::StepTimerLine()
{
    if (m_pParent == nullptr)
        return;
    const TournamentLiveRules::STimerLine line = TournamentLiveRules::TimerLine(*m_pTournament, Tournament::LocalPlayer(), Now());
    std::string text;
    // An id of 0 leaves the text empty, which clears the frame's timer line. Zero or more seconds
    // mean that the pattern has a place for a duration; a negative count shows the pattern as it
    // is.
    if (line.text != 0 && m_pLoc != nullptr)
    {
        const std::string pattern = m_pLoc->GetText(line.text);
        const std::string key = "LOC_ID_" + std::to_string(line.text);
        text = line.seconds >= 0
                   ? m_pLoc->FormatChecked(key.c_str(), pattern,
                                           {LocFormat::SArgument(m_pLoc->FormatDuration(line.seconds, true, 100))})
                   : pattern;
    }
    m_pParent->SetTimerText(text);
    m_pParent->SetTimerIcon(line.stopwatch ? m_stopwatch : nullptr);
}

void CTournamentScreen_LiveArea::LoadLobbyScreen(std::unique_ptr<SLobbyScreenData> data)
{
    if (m_lobbyOpened || m_pParent == nullptr || !data)
        return;
    // Set before anything that can fail, so the lobby is attempted once and a later call does
    // nothing, whether or not a lobby came up.
    m_lobbyOpened = true;
    m_pParent->SetGoingToMatch(true);
    // The player's seat, the inverse of the opponent's index, as the matchmaking screen leaves it for the match.
    if (CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr)
        profile->m_localPlayerIndex = data->opponentIndex == 0 ? 1 : 0;
    // The match's way out returns to this tournament, to the open screen when it came from there.
    Tournament::SReturnPoint &point = Tournament::GetReturnPoint();
    point.publicData = m_pParent->GetPublicData();
    point.fromOpenScreen = m_pParent->IsFromOpenScreen();
    // The lobby has to hang under the main menu, not under the tournament screen, which closes
    // below. The parent is tried first, and the screen manager is asked only when the parent is
    // not the menu.
    CBaseScreen *menu = m_pParent->GetParent();
    if (menu == nullptr || menu->GetName() != "MainMenuScreen")
        menu = m_pScreenManager != nullptr ? m_pScreenManager->FindScreen("MainMenuScreen") : nullptr;
    if (menu == nullptr)
    {
        QXAssert(false, "Main menu screen has gone a wandering");
        return;
    }
    CZorbsBaseScreen *lobby = GetScreenForParadigm("LobbyScreen", GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (lobby == nullptr)
        return;
    ++m_lobbiesOpened;
    // The data is freed when this method returns, so the lobby cannot go on using the pointer it
    // is given here.
    menu->AddScreen(lobby, data.get(), 0, -1.0f);
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CDiscardMenuPopupsEvent("ConfirmationScreen", false));
    // Both screens are marked rather than deleted, as this method is still running on one of them.
    MarkForClose(m_pParent);
    MarkForClose(this);
}

void CTournamentScreen_LiveArea::HandleInput(const GameTime &time)
{
    (void)time;
    if (m_built)
        ProcessButtons(this);
}

void CTournamentScreen_LiveArea::Draw()
{
    if (!m_built)
        return;
    // The particles are drawn after the tree and so lie on top of the bracket and the plaque. The
    // two single emitters may be unset and are tested; the lists hold only entries made with an
    // emitter.
    m_root.Render(true);
    for (SCelebrationEmitter *each : {&m_plaqueSparkles, &m_entrySparkles})
        if (each->emitter)
            each->emitter->RenderParticles();
    for (std::vector<SCelebrationEmitter> *list : {&m_rain, &m_cannons})
        for (SCelebrationEmitter &each : *list)
            each.emitter->RenderParticles();
    for (auto &tip : m_tips)
        tip.second.emitter->RenderParticles();
}

void CTournamentScreen_LiveArea::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr || info.event != eButtonEvent_Clicked)
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    m_lastButtonName = button->GetName();
    if (dynamic_cast<CFlashingButton *>(button) != nullptr)
    {
        // The first flashing button pressed keeps its turn. Further flashing buttons are ignored
        // until Process has run the pending action.
        if (m_pendingButton == nullptr)
            m_pendingButton = button;
        return;
    }
    HandleButtonAction(m_lastButtonName);
}

// Runs an action by the button's name, so presses from this page and from its popups end up in the
// same place. Names it does not know do nothing.
void CTournamentScreen_LiveArea::HandleButtonAction(const std::string &name)
{
    if (m_pTournament == nullptr || m_pParent == nullptr)
        return;
    m_lastButtonName = name;
    // The confirmation opened by HandleBack adds the suffix after the underscore, which tells its
    // YES apart from that of another confirmation.
    if (name == "ConfirmYes_BackDuringMatchWindow")
        m_pParent->GoBackToSource();
    else if (name == "AlertOk_Cancelled")
    {
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        // The tournament is left only while the profile still holds it as active. Going back to
        // the source happens either way.
        if (profile != nullptr && profile->GetActiveTournamentID() == m_pTournament->id)
            m_pParent->LeaveTournament();
        m_pParent->GoBackToSource();
    }
    else if (name.rfind("watch_", 0) == 0)
        WatchMatch(name.substr(6));
    else if (name.rfind("replay_", 0) == 0)
    {
        int round = 0;
        int matchup = 0;
        if (!TournamentLiveRules::ParseReplayName(name, m_pTournament->bracket, round, matchup))
        {
            QX_PRINT("Ignoring the bracket button '%s': no matchup of this bracket", name.c_str());
            return;
        }
        const Tournament::SMatchupData &m =
            m_pTournament->bracket.rounds[static_cast<std::size_t>(round)].matchups[static_cast<std::size_t>(matchup)];
        // A match that can be named is opened directly. Otherwise a series offers the choice of
        // its games, and a single map without a match id does nothing.
        const std::string direct = TournamentLiveRules::DirectWatchId(m);
        if (!direct.empty())
            WatchMatch(direct);
        else if (m.maps.size() >= 2)
            ShowGameChoice(m);
    }
    else if (name == "show_rules")
        ShowRules();
    else if (name == "CopyCodeToClipboard")
        CCore::CopyToClipboard(m_pTournament->id);
}

void CTournamentScreen_LiveArea::WatchMatch(const std::string &matchId)
{
    if (matchId.empty() || m_pParent == nullptr)
        return;
    // The way out of the watched match opens this screen again as it was opened.
    const std::string watched = StringHelper::ToUpper(matchId);
    Tournament::SReturnPoint &point = Tournament::GetReturnPoint();
    point.publicData = m_pParent->GetPublicData();
    point.spectating = m_pParent->IsWatchingOnly();
    point.fromOpenScreen = m_pParent->IsFromOpenScreen();
    point.watchedMatch = watched;
    point.returnScreen = m_pParent->GetNextScreenName();
    point.spectatingRequested = m_pParent->IsSpectatingRequested();
    if (m_pEventManager != nullptr)
        m_pEventManager->QueueEvent(new CWatchMatchEvent(watched, "Tournaments"));
}

void CTournamentScreen_LiveArea::ShowGameChoice(const Tournament::SMatchupData &matchup)
{
    constexpr float kChoiceWidth = 300.0f;
    constexpr float kChoiceHeight = 130.0f;
    auto content = std::make_unique<CBasePositionableObject>();
    // The popup's content grows with the number of games: three rows give a list 60 high and
    // content 110 high. The popup's own size stays fixed.
    const float rows = static_cast<float>(matchup.maps.size());
    content->SetSize(90.0f + 40.0f, 20.0f * rows + 50.0f);
    // The popup holds its content by the top edge: the title and rows sit around the popup's centre.
    auto *middle = new CBasePositionableObject();
    middle->SetPosition(0.0f, kChoiceHeight / 2.0f);
    content->AddChild(middle);
    AddText(middle, kLiveTitleFont, "CHOOSE A GAME", 0.0f, 18.0f - content->GetHeight() / 2.0f,
            SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.6f);
    auto *list = new CUIList(m_pSystemPointers, 0.0f, 10.0f, 90.0f, 20.0f * rows);
    list->m_columns = 1;
    list->m_cellWidth = 90.0f;
    list->m_cellHeight = 20.0f;
    list->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    middle->AddChild(list);
    for (std::size_t n = 0; n < matchup.maps.size(); ++n)
    {
        const Tournament::SMatchupMapData &map = matchup.maps[n];
        auto *row = new CUIListItem(90.0f, 20.0f);
        auto *quad = new CColouredQuad(0.0f, 0.0f, 90.0f, 20.0f);
        quad->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        quad->SetColour(n % 2 == 0 ? CRGBA(40, 65, 132, 255) : CRGBA(65, 108, 176, 255), CColouredQuad::kAllCorners);
        row->AddChild(quad);
        AddText(row, kLiveTitleFont, StringHelper::Format("GAME %d", static_cast<int>(n) + 1), -27.0f, -2.0f,
                SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.5f);
        // The match id travels in the button's name. A press comes back through the popup's
        // delegate to HandleButtonAction, which strips "watch_" and opens that match.
        auto *button = new CSpriteChangeButton(
            m_pInput, "watch_" + map.matchId,
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLiveSharedSheet, "leaderboard_button")
                                         : nullptr,
            m_pTextureManager != nullptr
                ? m_pTextureManager->GetSpriteInfoPtr(kLiveSharedSheet, "leaderboard_button_pressed")
                : nullptr,
            m_pTextureManager != nullptr
                ? m_pTextureManager->GetSpriteInfoPtr(kLiveSharedSheet, "leaderboard_button_greyed")
                : nullptr,
            PopupParts::kClickSound, true, 19.0f, 0.0f);
        button->SetScale(0.45f, 0.45f);
        AddText(button, kLiveTitleFont, "WATCH", 0.0f, 0.0f, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 1.1f);
        // A game without a result to show keeps its row, so that the numbering stays complete, but
        // its button cannot be pressed.
        button->SetDisabled(!TournamentLiveRules::CanWatchGame(map));
        row->AddChild(button);
        list->AddItem(row);
    }
    list->Relayout();
    OpenInfoPopup(std::move(content), kChoiceWidth, kChoiceHeight, m_pParent);
}

// Takes over the content and the frame. When the popup or its parent is missing, the screen is
// deleted here and the two smart pointers free the rest, so the caller has nothing to clean up.
void CTournamentScreen_LiveArea::OpenInfoPopup(std::unique_ptr<CBasePositionableObject> content, float width,
                                               float height, CBaseScreen *parent,
                                               std::unique_ptr<CBasePositionableObject> frame, SSpriteInfo *close)
{
    CZorbsBaseScreen *screen =
        GetScreenForParadigm(TournamentRuleInfoPopup::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    auto *popup = dynamic_cast<TournamentRuleInfoPopup *>(screen);
    if (popup == nullptr || parent == nullptr)
    {
        delete screen;
        return;
    }
    TournamentRuleInfoPopupData data;
    data.content = std::move(content);
    data.width = width;
    data.height = height;
    data.background = std::move(frame);
    data.closeSprite = close;
    parent->AddScreen(popup, &data, 0, kRulesPriority);
    // The popup's buttons (watching, copying the code) report to this page.
    popup->SetForwardDelegate(this);
}

void CTournamentScreen_LiveArea::ShowRules()
{
    const Tournament::STournamentRules &rules = m_pTournament->rules;
    // These pointers may still refer to objects of an earlier popup. Clearing them first means
    // that whichever of deck and grid is not built this time stays null.
    m_rulesDeck = nullptr;
    m_rulesGrid = nullptr;
    m_rulesIcon = nullptr;
    auto content = std::make_unique<CBasePositionableObject>();
    content->SetSize(430.0f, 215.0f);
    const float hw = 215.0f;
    const float hh = 107.5f;
    // The popup holds its content by the top edge: the panel's centre sits half its height below.
    auto *panel = new CBasePositionableObject();
    panel->SetSize(430.0f, 215.0f);
    panel->SetPosition(0.0f, hh);
    content->AddChild(panel);
    auto *header = new CBasePositionableObject();
    header->SetPosition(140.0f - hw, 30.0f - hh);
    panel->AddChild(header);
    const char *icon = "assault_icon";
    if (rules.gameMode == 1)
        icon = "defensive_icon";
    else if (rules.gameMode == 3)
        icon = "icon_card_vorn";
    else if (rules.gameMode != 0)
        QX_PRINT("%s:%d %s: Unhandled game mode: %d", __FILE__, __LINE__, __func__, rules.gameMode);
    auto *mode = new CBasePositionableObject();
    header->AddChild(mode);
    auto *modeIcon = new CSprite(
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLiveLobbySheet, icon) : nullptr);
    modeIcon->SetHorizontalAlignment(SPRITE_ALIGNMENT_LEFT);
    mode->AddChild(modeIcon);
    CTextObject *modeName = AddText(
        mode, kLiveTitleFont,
        StringHelper::ToUpper(GameTypeToDisplayName(static_cast<eGameType>(std::clamp(rules.gameMode, 0, 5)))),
        modeIcon->GetScaledWidth(), -5.0f, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE, 0.9f);
    // The text's width is needed next, so its vertices are brought up to date first.
    modeName->RefreshVertices();
    // Centres the icon and the name as one block: widths of 30 and 100 put the icon at -65 and the
    // name at -35.
    const float whole = modeIcon->GetScaledWidth() + modeName->GetScaledWidth();
    modeIcon->SetX(-whole / 2.0f);
    modeName->SetX(-whole / 2.0f + modeIcon->GetScaledWidth());
    RegisterText("rules_mode", modeName);
    auto *maps = new CBasePositionableObject();
    maps->SetPosition(0.0f, 53.0f);
    header->AddChild(maps);
    const std::vector<std::string> stages = TournamentStagingRules::StageNames(rules.maxPlayers);
    for (std::size_t i = 0; i < rules.maps.size(); ++i)
    {
        const float x = 62.0f * static_cast<float>(i);
        auto *thumb = new CSprite(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(
                                                                     "map_preview_thumbs", rules.maps[i] + "_thumb")
                                                               : nullptr,
                                  false, x, 0.0f);
        // Used when the thumbnail has no width, such as a missing sprite. The test also avoids
        // dividing by zero; a real thumbnail is scaled to a width of 60, which leaves a gap of 2
        // between neighbours.
        float half = 18.0f;
        if (thumb->GetWidth() > 0.0f)
        {
            thumb->SetScale(60.0f / thumb->GetWidth(), 60.0f / thumb->GetWidth());
            half = thumb->GetScaledHeight() / 2.0f;
        }
        maps->AddChild(thumb);
        // Maps beyond the bracket's rounds keep no label.
        if (i < stages.size())
            RegisterText("rules_stage_" + std::to_string(i),
                         AddText(maps, kLiveSmallFont, stages[i], x, half + 5.0f, SPRITE_ALIGNMENT_CENTRE,
                                 SPRITE_ALIGNMENT_TOP, 0.55f));
    }
    // Shifts the row left by half its extent: three maps move it by -62, so the thumbnails stand
    // at -62, 0 and 62.
    if (!rules.maps.empty())
        maps->SetX(-31.0f * static_cast<float>(rules.maps.size() - 1));
    if (rules.gameMode == 3)
    {
        auto *deck = new CSprite(
            m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("card_deck_image", "card_deck_image")
                                         : nullptr,
            false, 0.0f, 85.0f);
        deck->SetVerticalAlignment(SPRITE_ALIGNMENT_TOP);
        deck->SetScale(0.55f, 0.55f);
        m_rulesDeck = deck;
        header->AddChild(deck);
    }
    else
    {
        CUIList *grid = MakeRestrictedTowerGrid(75.0f, rules.restrictedTowerMask);
        m_rulesGrid = grid;
        header->AddChild(grid);
    }
    auto *column = new CBasePositionableObject();
    column->SetPosition(hw - 84.0f, 15.0f - hh);
    panel->AddChild(column);
    // The rule set's icon over its display name; a rule set the list lacks shows its name and no icon.
    const std::string ruleSet = TournamentLiveRules::RuleSetName(rules);
    const SRuleSetInfo *ruleInfo =
        m_pSystemPointers != nullptr && m_pSystemPointers->m_pRuleSetList != nullptr
            ? m_pSystemPointers->m_pRuleSetList->GetInfo(ruleSet)
            : nullptr;
    const std::string ruleIcon = ruleInfo != nullptr ? TournamentLiveRules::RuleSetIcon(*ruleInfo) : std::string();
    m_rulesIcon = new CSprite(m_pTextureManager != nullptr && !ruleIcon.empty() &&
                                      m_pTextureManager->HasSprite("rule_icons", ruleIcon)
                                  ? m_pTextureManager->GetSpriteInfoPtr("rule_icons", ruleIcon)
                                  : nullptr,
                              false, 0.0f, 40.0f);
    m_rulesIcon->SetVerticalAlignment(SPRITE_ALIGNMENT_BOTTOM);
    column->AddChild(m_rulesIcon);
    CTextObject *ruleName =
        AddText(column, kLiveSmallFont,
                ruleInfo != nullptr && !ruleInfo->displayName.empty() ? ruleInfo->displayName : ruleSet, 0.0f, 40.0f,
                SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, 1.0f);
    ruleName->SetWrapWidth(true, 150.0f);
    RegisterText("rules_set", ruleName);
    // Ends up as the height of the last rule line, so the code below follows that line instead of
    // a fixed place. With the last offset at 90 it becomes 130, and the code goes to 150.
    float livesY = 40.0f;
    int k = 0;
    for (const TournamentLiveRules::SRuleLine &line : TournamentLiveRules::RuleLines(rules))
    {
        RegisterText("rules_line_" + std::to_string(k++),
                     AddText(column, kLiveSmallFont, line.text, 0.0f, 40.0f + line.offset, SPRITE_ALIGNMENT_CENTRE,
                             SPRITE_ALIGNMENT_CENTRE, 1.0f));
        livesY = 40.0f + line.offset;
    }
    auto *code = new CBasePositionableObject();
    code->SetPosition(-25.0f, livesY + 20.0f);
    column->AddChild(code);
    AddText(code, kLiveTitleFont, "Code:", 0.0f, -5.0f, SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE, 0.9f);
    CTextObject *id = AddText(code, kLiveCodeFont, m_pTournament->id, 5.0f, 5.25f, SPRITE_ALIGNMENT_LEFT,
                              SPRITE_ALIGNMENT_CENTRE, 0.8f);
    // The copy button stands right of the id, whose width depends on its characters, so the id has
    // to be measured before the button is placed.
    id->RefreshVertices();
    auto *copy = new CSpriteButton(
        m_pInput, "CopyCodeToClipboard",
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLiveSharedSheet, "copy_icon") : nullptr, true,
        5.0f + id->GetScaledWidth() + 12.0f, 4.25f);
    copy->SetScale(0.75f, 0.75f);
    code->AddChild(copy);
    // The open look: the page's panel as the popup's frame, the season's close button and panel halves.
    std::unique_ptr<CBasePositionableObject> frame;
    SSpriteInfo *close = nullptr;
    if (!GetThemeSheet().empty() && m_pTextureManager != nullptr)
    {
        frame.reset(CreatePanel(m_pTextureManager));
        close = m_pTextureManager->GetSpriteInfoPtr(GetThemeSheet(), "small_round_button");
        AddPanelBackground(panel, 430.0f, 215.0f);
    }
    OpenInfoPopup(std::move(content), 430.0f, 215.0f, GetParent(), std::move(frame), close);
}

// Returns true when a confirmation was opened and the page has taken the back press over. False
// lets the caller go back as usual, also when the confirmation cannot be opened, so the player is
// not held on the page.
bool CTournamentScreen_LiveArea::HandleBack()
{
    if (m_pTournament == nullptr || m_pParent == nullptr)
        return false;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const bool active = profile != nullptr && (profile->GetActiveTournamentID() == m_pTournament->id ||
                                               profile->GetActiveOpenTournamentID() == m_pTournament->id);
    Tournament::CService *service = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTournamentService : nullptr;
    Tournament::STournamentData record = *m_pTournament;
    // The service's copy of a regular tournament replaces the page's for this test, while the
    // match window is still taken from the page's rules.
    if (service != nullptr && service->GetRegularContext().data.id == m_pTournament->id)
        record = service->GetRegularContext().data;
    record.rules.matchWindow = m_pTournament->rules.matchWindow;
    if (!TournamentLiveRules::AsksBeforeBack(record, Tournament::LocalPlayer(), Now(), active))
        return false;
    CZorbsBaseScreen *screen =
        GetScreenForParadigm(CConfirmationScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    CBaseScreen *parent = GetParent();
    if (screen == nullptr || parent == nullptr)
    {
        delete screen;
        return false;
    }
    SConfirmationScreenData data(this, nullptr, m_pLoc != nullptr ? m_pLoc->GetText(241) : std::string(),
                                 m_pLoc != nullptr ? m_pLoc->GetText(242) : std::string());
    // Becomes part of the button's name, so YES arrives in HandleButtonAction as
    // "ConfirmYes_BackDuringMatchWindow".
    data.sButtonNameSuffix = "_BackDuringMatchWindow";
    data.sYesText = "YES";
    data.sNoText = "NO";
    parent->AddScreen(screen, &data, 0, kPopupPriority);
    return true;
}

void CTournamentScreen_LiveArea::HandleNext()
{
    if (m_pTournament == nullptr || m_pParent == nullptr)
        return;
    const std::string me = Tournament::LocalPlayer();
    const TournamentLiveRules::SSituation situation = TournamentLiveRules::SituationOf(*m_pTournament, me, IsSpectating());
    // A round below 0 means that the player has no place in the bracket that is still to be
    // played.
    const bool current = Tournament::FindPlayerMatchup(m_pTournament->bracket, me).round >= 0;
    const bool winner = !m_pTournament->bracket.rounds.empty() && m_pTournament->GetTournamentWinner() == me;
    // Tested before the return screen is set, so that a press refused during a map changes
    // nothing.
    if (situation.underway)
        return;
    // From an open, the way back leads to the open's own screen, provided its data is loaded. This
    // has to be set before the calls below that go back.
    if (situation.open && m_openManager && m_openManager->IsViewLoaded())
        m_pParent->SetReturnScreen("TournamentOpenScreen");
    switch (TournamentLiveRules::ChooseNext(situation, current, winner, !m_pTournament->open.nextTournament.empty()))
    {
    case TournamentLiveRules::eNext::eNothing:
        break;
    case TournamentLiveRules::eNext::eConfirmQuit:
        m_pParent->ConfirmQuit(false);
        break;
    case TournamentLiveRules::eNext::eConfirmQuitAsCreator:
        m_pParent->ConfirmQuit(true);
        break;
    case TournamentLiveRules::eNext::eLeaveAndGoBack:
        // The tournament is left first, because going back starts to close this screen.
        m_pParent->LeaveTournament();
        m_pParent->GoBackToSource();
        break;
    case TournamentLiveRules::eNext::eGoBack:
        m_pParent->GoBackToSource();
        break;
    }
}

void CTournamentScreen_LiveArea::BeginExit(bool animate)
{
    (void)animate;
    m_liveState = eSlidingOut;
    if (m_built)
    {
        m_helper->Start(m_slideOutGroup, 1.0f);
        m_helper->Start(m_fadeGroup, 1.0f);
    }
}

bool CTournamentScreen_LiveArea::HasExited()
{
    // A page that was never built has nothing to slide out and counts as gone as soon as its exit
    // has begun. Otherwise the exit lasts until the slide-out group has ended.
    return m_liveState == eSlidingOut && (!m_built || !m_helper->IsGroupRunning(m_slideOutGroup));
}

// ---- Notices ----

void CTournamentScreen_LiveArea::CheckForChanges()
{
    if (m_pTournament == nullptr || m_pParent == nullptr)
        return;
    // The first comparison takes the service's copy; later ones the record this page compared last (the
    // service replaces its copy with the same update before the page hears of it).
    const Tournament::STournamentData *known = ServiceRecord();
    // The old record is copied before m_lastSeen is overwritten on the next line, as it may be
    // that very record.
    const Tournament::STournamentData old = m_haveLastSeen ? m_lastSeen : known != nullptr ? *known : *m_pTournament;
    m_lastSeen = *m_pTournament;
    m_haveLastSeen = true;
    // Without an open manager these values stay outside any open, and CompareRecords then leaves
    // the badge bands untouched.
    int stages = 0;
    int index = -1;
    if (m_openManager)
    {
        stages = static_cast<int>(m_openManager->GetCurrentOpen().stages.size());
        index = TournamentLiveRules::OpenStageOf(m_openManager->GetTournamentIndex(m_pTournament->id));
    }
    const TournamentLiveRules::SChanges changes =
        TournamentLiveRules::CompareRecords(old, *m_pTournament, Tournament::LocalPlayer(), IsSpectating(), stages, index);
    for (const std::string &fault : changes.faults)
        QXAssert(false, fault.c_str());
    for (std::size_t i = 0; i < changes.notices.size() && i < changes.noticePlaces.size(); ++i)
        ShowNotice(changes.notices[i], changes.noticePlaces[i]);
    // Counted once per tournament (the profile keeps the mark), also when the result came while the page was
    // closed: the player left the match's end screen after the relay had settled it.
    if (changes.newLoss || changes.out)
        RecordWholeResult(false);
    if (changes.newWin || changes.won)
        RecordWholeResult(true);
    m_pParent->AwardOpenBadge(changes.bandTournament, changes.bandRound);
}

void CTournamentScreen_LiveArea::RecordWholeResult(bool win)
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || m_pTournament->id.empty())
        return;
    // Once per tournament, across re-shown pages and restarts: the key is saved with the counter.
    const std::string key = win ? TournamentLiveRules::WholeWinKey(m_pTournament->id) : TournamentLiveRules::WholeLossKey(m_pTournament->id);
    // The mark is tested before the counter is touched. It returns early on each later comparison,
    // which still reports the same loss or win.
    if (profile->HasFeatureEntry(key))
        return;
    const auto type = static_cast<eGameType>(std::clamp(m_pTournament->rules.gameMode, 0, 5));
    if (win)
        profile->AddWholeTournamentWins(1, "TournamentLiveUpdate_Win", type);
    else
        profile->AddWholeTournamentLosses(1, "TournamentLiveUpdate_Loss", type);
    profile->SetFeatureSeen(key, 1);
    profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
    // Only tournaments of an open are logged. Standing after the mark, the event is sent once for
    // each result, and it reads the loss total with a loss just added included.
    if (!m_pTournament->open.openId.empty())
    {
        AnalyticsEventBuilder event(win ? "openOverallWin" : "openOverallLoss");
        event.AddAnalyticsString("open", m_pTournament->open.openId)
            .AddAnalyticsString("season", m_pTournament->open.seasonId)
            .AddAnalyticsString("tournament", m_pTournament->id)
            .AddAnalyticsInt("stage", m_pTournament->open.stage)
            .AddAnalyticsUInt64("total_losses", profile->GetPlayerStats(true).WholeTournamentLosses);
        QFAnalytics::Instance()->LogEvent(event, true, 0, 2u);
    }
}

void CTournamentScreen_LiveArea::ShowNotice(const TournamentLiveRules::SNotice &notice,
                                            const std::pair<int, int> &place)
{
    // Once per matchup: a page shown again over an older copy of the record, or a restart, tells nothing twice.
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const std::string key = TournamentLiveRules::NoticeKey(m_pTournament->id, place.first, place.second);
    // Without a profile nothing can be remembered, so the notice is shown each time it is found.
    if (profile != nullptr && profile->HasFeatureEntry(key))
        return;
    OpenAlert(notice.title, notice.message, std::string());
    ++m_noticesShown;
    if (profile != nullptr)
    {
        profile->SetFeatureSeen(key, 1);
        profile->Save(m_pSystemPointers->m_pFileIO, nullptr);
    }
}

// With a suffix, the alert reports back to this page and its button arrives as, for example,
// "AlertOk_Cancelled". Without one it has no delegate, and closing it has no effect here.
void CTournamentScreen_LiveArea::OpenAlert(std::uint32_t title, std::uint32_t message, const std::string &suffix)
{
    CZorbsBaseScreen *screen =
        GetScreenForParadigm(CAlertScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    CBaseScreen *parent = GetParent();
    if (screen == nullptr || parent == nullptr)
    {
        delete screen;
        return;
    }
    SAlertScreenData data(suffix.empty() ? nullptr : this, m_pLoc != nullptr ? m_pLoc->GetText(title) : std::string(),
                          m_pLoc != nullptr ? m_pLoc->GetText(message) : std::string());
    data.sButtonNameSuffix = suffix;
    parent->AddScreen(screen, &data, 0, kPopupPriority);
}

void CTournamentScreen_LiveArea::HandleEvent(Tournament::UpdateTournamentResultEvent *event, bool &)
{
    if (event == nullptr || !event->success || m_pParent == nullptr)
        return;
    // The update is about another tournament, so the screen is asked to fetch its own and nothing
    // of this event is used.
    if (event->tournament.id != m_pParent->GetPublicData().id)
    {
        m_pParent->RefreshTournament();
        return;
    }
    if (IsSpectating())
        Tournament::GetReturnPoint().spectating = true;
    m_refreshPending = true;
    const Tournament::STournamentData &t = event->tournament;
    // Completed with fewer players than the rules require means that the tournament was called
    // off. Such updates can repeat, so an alert that is already open is not opened again.
    if (t.state.completed && static_cast<int>(t.players.size()) < t.rules.minPlayers)
    {
        if (GetParent() == nullptr || GetParent()->FindScreen(CAlertScreen::kName) == nullptr)
            OpenAlert(239, 240, "_Cancelled");
    }
    else if (!m_skipNextChangeCheck)
        CheckForChanges();
    else if (!IsSpectating())
        m_skipNextChangeCheck = false;
    // Notes the server's time, not the device's, as the last view of this tournament. The flag
    // tells the open tournament from the regular one; any other tournament is not recorded.
    if (CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr)
    {
        if (t.id == profile->GetActiveTournamentID())
            profile->SetTournamentLastViewedTimestamp(false, event->serverTime);
        else if (t.id == profile->GetActiveOpenTournamentID())
            profile->SetTournamentLastViewedTimestamp(true, event->serverTime);
    }
}

// This event and the four below are signals only: their contents are not read. Setting a flag lets
// several of them in one frame share a single refresh in StepLive.
void CTournamentScreen_LiveArea::HandleEvent(Tournament::JoinTournamentResultEvent *, bool &) { m_refreshPending = true; }
void CTournamentScreen_LiveArea::HandleEvent(Tournament::LeaveTournamentResultEvent *, bool &) { m_refreshPending = true; }
void CTournamentScreen_LiveArea::HandleEvent(Tournament::StartTournamentResultEvent *, bool &) { m_refreshPending = true; }
void CTournamentScreen_LiveArea::HandleEvent(Tournament::ModifyTournamentResultEvent *, bool &) { m_refreshPending = true; }
void CTournamentScreen_LiveArea::HandleEvent(CPlayerStatsReceivedEvent *, bool &) { m_refreshPending = true; }

// ---- The winner ----

void CTournamentScreen_LiveArea::AddShake(float amount)
{
    // A shake can be raised but not lowered by a weaker one: at 0.7, a request for 0.5 leaves 0.7.
    // The result is kept between 0 and 1.
    if (m_shake)
        m_shake->SetTrauma(std::clamp(std::max(m_shake->GetTrauma(), amount), 0.0f, 1.0f));
}

float CTournamentScreen_LiveArea::GetShakeIntensity() const { return m_shake ? m_shake->GetTrauma() : 0.0f; }

bool CTournamentScreen_LiveArea::IsRevealRunning() const { return m_helper->IsGroupRunning(m_revealGroup); }

// At once puts the plaque straight into its settled place, with no animation or confetti.
// Otherwise the reveal group is started, and the rest follows from the events at the end of each
// group.
void CTournamentScreen_LiveArea::ShowWinner(bool atOnce)
{
    if (m_plaque == nullptr)
        return;
    if (atOnce)
    {
        m_plaque->SetAlphaF(1.0f, 4);
        m_plaque->SetShown(true);
        m_plaque->SetPosition(m_plaque->GetPosition().x, kFrameHeight / 2.0f - 120.0f + 100.0f);
        return;
    }
    m_helper->Start(m_revealGroup, 1.0f);
}

// ---- The celebration ----

CTournamentScreen_LiveArea::SCelebrationEmitter
CTournamentScreen_LiveArea::MakeEmitter(const char *layout, std::uint32_t perBurst, float interval, float direction,
                                        float spread, float speed, float lifetime)
{
    SCelebrationEmitter made;
    SSpriteInfo *sparkle =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kLiveSharedSheet, "sparkle_shared") : nullptr;
    SCompoundSprite *pieces = layout != nullptr && m_pTextureManager != nullptr
                                  ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/", layout)
                                  : nullptr;
    made.emitter = std::make_unique<PARTICLES::CParticleEmitter>(CVec2(), sparkle, pieces);
    PARTICLES::CParticleEmitter &emitter = *made.emitter;
    // Emitters are made silent. Each is started later by setting its delay, duration and
    // m_emitting together.
    emitter.m_emitting = false;
    emitter.m_particlesPerSpawn = perBurst;
    emitter.SetSpawnInterval(interval, false);
    // Angles are given in degrees and kept in radians: -30 becomes about -0.52. The spreads of
    // speed and lifetime follow from their base values, so a speed of 40 varies by 12.
    emitter.m_direction = direction * kLivePi / 180.0f;
    emitter.m_directionSpread = spread * kLivePi / 180.0f;
    emitter.m_fixedDirection = true;
    emitter.m_speed = speed;
    emitter.m_speedSpread = speed * 0.3f;
    emitter.m_lifetime = lifetime;
    emitter.m_lifetimeSpread = lifetime * 0.2f;
    emitter.m_spin = 180.0f;
    emitter.m_spinSpread = 180.0f;
    // The fall modifier is shared by all emitters through a raw pointer. It has to be made before
    // the first of them and outlive the last.
    emitter.AddModifier(m_fall.get());
    return made;
}

void CTournamentScreen_LiveArea::BuildCelebration()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float w = metrics != nullptr ? static_cast<float>(metrics->logicalWidth) : 480.0f;
    const float h = metrics != nullptr ? static_cast<float>(metrics->logicalHeight) : 320.0f;
    // Emitters first: they point at the modifier.
    ClearCelebration();
    m_fall = std::make_unique<PARTICLES::CFadeWithGrav>(CVec2(0.0f, h * 0.6f));
    // Sparkles on the plaque's outline.
    m_plaqueSparkles = MakeEmitter(nullptr, 6, 0.016f, 0.0f, 10.0f, 40.0f, 0.6f);
    m_plaqueSparkles.anchor = m_plaque;
    if (m_plaque != nullptr)
        m_plaqueSparkles.sampler = std::make_unique<PARTICLES::CParticleSampler_RectangleOutline>(
            CVec2(m_plaque->GetScaledWidth(), m_plaque->GetScaledHeight()));
    // The emitter keeps a raw pointer to the sampler, which the same structure owns, so the two
    // live and die together.
    m_plaqueSparkles.emitter->SetSampler(m_plaqueSparkles.sampler.get());
    // The entries' sparkles: one emitter the entries borrow, placed on the entry that asks.
    m_entrySparkles = MakeEmitter(nullptr, 12, 0.016f, 0.0f, 10.0f, 40.0f, 0.5f);
    // Rain from the top of the screen, silver then gold.
    for (const char *layout : {"confetti_silver.json", "confetti_gold.json"})
    {
        SCelebrationEmitter rain = MakeEmitter(layout, 1, 0.032f, 90.0f, 45.0f, 30.0f, 4.0f);
        rain.offset = CVec2(w / 2.0f, -10.0f);
        // The line runs half the screen's width to each side of the emitter, which stands at the
        // middle and 10 above the top, so the rain covers the full width.
        rain.sampler = std::make_unique<PARTICLES::CParticleSampler_Line>(CVec2(-w / 2.0f, 0.0f), CVec2(w / 2.0f, 0.0f));
        rain.emitter->SetSampler(rain.sampler.get());
        // Moving the structure hands over its smart pointers but leaves the sampler where it is in
        // memory, so the emitter's raw pointer to it stays good.
        m_rain.push_back(std::move(rain));
    }
    // Eight cannons, four at each side's edge, silver and gold in turn.
    for (int k = 0; k < 8; ++k)
    {
        // Cannons 0, 1, 4 and 5 stand at the left and the rest at the right. Each pair shares a
        // spot, with the next pair 25 higher: for a height of 320 they stand at 310, 285, 260 and
        // 235. HandleEvent delays them by the same k / 2, so a pair fires together.
        const bool left = k % 4 == 0 || k % 4 == 1;
        SCelebrationEmitter cannon = MakeEmitter(k % 2 == 0 ? "confetti_silver.json" : "confetti_gold.json", 10,
                                                 0.016f, left ? -30.0f : -150.0f, 10.0f, h * 0.9f, 1.6f);
        cannon.offset = CVec2(left ? -20.0f : w + 20.0f, h / 2.0f + 150.0f - 25.0f * static_cast<float>(k / 2));
        m_cannons.push_back(std::move(cannon));
    }
}

void CTournamentScreen_LiveArea::StepCelebration(float dt)
{
    const auto step = [dt](SCelebrationEmitter &each) {
        if (!each.emitter)
            return;
        // An anchored emitter follows its object, with the offset added. Without an anchor the
        // offset is the position itself. It is set before the update, so that new particles start
        // at the current place.
        CVec2 at = each.offset;
        if (each.anchor != nullptr)
        {
            const CVec3 place = each.anchor->GetAccumulatedPosition();
            at += CVec2(place.x, place.y);
        }
        each.emitter->m_position = at;
        each.emitter->Update(dt);
    };
    step(m_plaqueSparkles);
    step(m_entrySparkles);
    for (SCelebrationEmitter &each : m_rain)
        step(each);
    for (SCelebrationEmitter &each : m_cannons)
        step(each);
    for (auto &tip : m_tips)
        step(tip.second);
}

void CTournamentScreen_LiveArea::ClearCelebration()
{
    m_tips.clear();
    m_cannons.clear();
    m_rain.clear();
    // Assigning an empty structure frees the emitter and also drops the anchor, which would
    // otherwise go on pointing at the plaque.
    m_plaqueSparkles = SCelebrationEmitter();
    m_entrySparkles = SCelebrationEmitter();
}

void CTournamentScreen_LiveArea::EmitSparkles(CBasePositionableObject *around, const CRGBA &colour)
{
    if (!m_entrySparkles.emitter || around == nullptr)
        return;
    // Where the entry is now: the entry itself is not kept.
    const CVec3 at = around->GetAccumulatedPosition();
    m_entrySparkles.offset = CVec2(at.x, at.y);
    // This frees the sampler that the emitter still points at, so SetSampler has to follow before
    // the emitter is updated again. A new one is made each time because the outline takes the size
    // of the entry that asks.
    m_entrySparkles.sampler = std::make_unique<PARTICLES::CParticleSampler_RectangleOutline>(
        CVec2(around->GetScaledWidth(), around->GetScaledHeight()));
    m_entrySparkles.emitter->SetSampler(m_entrySparkles.sampler.get());
    m_entrySparkles.emitter->m_colour = colour;
    // A single short burst of an eighth of a second. All entries share this emitter, so a second
    // call during a burst moves it to the new entry.
    m_entrySparkles.emitter->m_delay = 0.0f;
    m_entrySparkles.emitter->m_duration = 0.125f;
    m_entrySparkles.emitter->m_emitting = true;
}

// Searches by the entry's address. The result points into m_tips, so it should be read at once and
// not kept, as SetTip may add to the list and a rebuilt bracket empties it.
const CTournamentScreen_LiveArea::SCelebrationEmitter *
CTournamentScreen_LiveArea::FindTip(const CTournamentBracketPlayer *entry) const
{
    for (const auto &tip : m_tips)
        if (tip.first == entry)
            return &tip.second;
    return nullptr;
}

// Starts, moves or stops the sparkle at the end of an entry's line. The first call that emits
// creates it, later calls reuse it, and a request to stop one that was never made does nothing.
void CTournamentScreen_LiveArea::SetTip(const CTournamentBracketPlayer *entry, bool emitting, const CVec2 &at,
                                        const CRGBA &colour)
{
    auto found = std::find_if(m_tips.begin(), m_tips.end(), [entry](const auto &tip) { return tip.first == entry; });
    if (found == m_tips.end())
    {
        // Made on the first growing line; none before the celebration's modifier exists.
        if (!emitting || entry == nullptr || !m_fall)
            return;
        m_tips.emplace_back(entry, MakeEmitter(nullptr, 1, 0.016f, 0.0f, 360.0f, 20.0f, 0.4f));
        found = std::prev(m_tips.end());
    }
    PARTICLES::CParticleEmitter &emitter = *found->second.emitter;
    found->second.offset = at;
    emitter.m_colour = colour;
    emitter.m_delay = 0.0f;
    // As with the rain, a duration of 0 sets no end: the tip goes on until a call with emitting
    // set to false.
    emitter.m_duration = 0.0f;
    emitter.m_emitting = emitting;
}

void CTournamentScreen_LiveArea::HandleEvent(CTransitionHelperEvent_TransitionEnded *event, bool &)
{
    // The page can hear of transitions run by other helpers as well. Group numbers alone do not
    // tell them apart, so the helper is compared first.
    if (event == nullptr || event->m_helper != m_helper.get())
        return;
    if (event->m_group == m_revealGroup)
    {
        // The cannons fire in pairs an eighth of a second apart; the rain starts two seconds later and lasts.
        for (std::size_t k = 0; k < m_cannons.size(); ++k)
        {
            PARTICLES::CParticleEmitter &cannon = *m_cannons[k].emitter;
            // Integer division gives both cannons of a pair the same delay: cannons 4 and 5 wait
            // 0.25 seconds.
            cannon.m_delay = static_cast<float>(k / 2) * 0.125f;
            cannon.m_duration = 0.12f;
            cannon.m_emitting = true;
        }
        for (SCelebrationEmitter &rain : m_rain)
        {
            rain.emitter->m_delay = 2.0f;
            rain.emitter->m_duration = 0.0f;
            rain.emitter->m_emitting = true;
        }
        AddShake(0.5f);
        // Starts the next step of the winner's sequence. The event for its end comes back to this
        // method and leads to the branch below.
        m_helper->Start(m_settleGroup, 1.0f);
    }
    else if (event->m_group == m_settleGroup)
    {
        // The plaque has reached its resting place, so its outline sparkles once, and the word
        // above it is then brought in as the last step.
        if (m_plaqueSparkles.emitter)
        {
            m_plaqueSparkles.emitter->m_colour = CRGBA(255, 190, 0, 255);
            m_plaqueSparkles.emitter->m_duration = 0.125f;
            m_plaqueSparkles.emitter->m_emitting = true;
        }
        AddShake(0.5f);
        m_helper->Start(m_wordGroup, 1.0f);
    }
}
