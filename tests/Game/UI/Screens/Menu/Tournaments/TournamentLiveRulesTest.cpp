/*
 * Checks the rules behind the live tournament page as plain functions over a tournament record,
 * without building a screen. Record() makes a started tournament and Map() one map's result; a
 * test edits these and asks a rule for a layout, a text number, a set of buttons or a list of
 * changes. CompareRecords gets an earlier and a later copy of one tournament, so the tests take
 * the copy just before the result they care about. Many tests loop over a table of cases and print
 * the case's name or input when an expectation fails.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_LiveArea.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"

#include "Game/Definitions/Factories/RuleSetDataList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TournamentLiveRulesTestDetail
{
using namespace TournamentLiveRules;
using Tournament::EMatchupState;
using Tournament::EResult;
using Tournament::SMatchupData;
using Tournament::SMatchupMapData;
using Tournament::STournamentData;

constexpr auto kTBD = EResult::TR_TBD;
constexpr auto kWin = EResult::TR_WIN;
constexpr auto kLoss = EResult::TR_LOSS;
constexpr auto kForfeit = EResult::TR_FORFEIT;
constexpr auto kBye = EResult::TR_BYE;

// The result pair follows the matchup's player order: a belongs to players[0] and b to players[1].
// The state defaults to complete, so an undecided map needs a pending or in-game state passed
// along with its kTBD results.
SMatchupMapData Map(const char *matchId, EResult::Enum a, EResult::Enum b,
                    EMatchupState::Enum state = EMatchupState::TMS_Complete, std::uint64_t startAt = 0)
{
    SMatchupMapData map;
    map.matchId = matchId;
    map.result = {a, b};
    map.state = state;
    map.startAt = startAt;
    return map;
}

// A started record of that many players, every matchup of round 0 filled with "a<k>" against "b<k>" and one
// map each; later rounds empty.
STournamentData Record(int players)
{
    STournamentData t("tour-1");
    t.creator = "host";
    t.rules.maxPlayers = players;
    t.rules.minPlayers = 2;
    t.rules.maps = {"Canyon"};
    t.state.startAt = 1000;
    int rounds = 0;
    // Halving counts the rounds: 8 goes to 4, 2 and 1, which gives 3. The player count should be a
    // power of two; 6 would give two rounds of 3 and 1 matchups, which do not feed into each other
    // evenly.
    for (int n = players; n > 1; n /= 2)
        ++rounds;
    t.bracket.rounds.resize(static_cast<std::size_t>(rounds));
    for (int r = 0; r < rounds; ++r)
    {
        auto &round = t.bracket.rounds[static_cast<std::size_t>(r)];
        round.round = r;
        // The shift halves the matchups from round to round: 8 players give 8 >> 1 = 4, then 2,
        // then 1 for the final.
        round.matchups.resize(static_cast<std::size_t>(players >> (r + 1)));
        for (std::size_t m = 0; m < round.matchups.size(); ++m)
        {
            if (r == 0)
                round.matchups[m].players = {"a" + std::to_string(m), "b" + std::to_string(m)};
            round.matchups[m].maps = {Map("", kTBD, kTBD, EMatchupState::TMS_Pending)};
        }
    }
    // Names are gathered from round 0 alone, since later rounds have none yet. This needs at least
    // 2 players: with 1 there would be no round 0 to index.
    for (std::size_t m = 0; m < t.bracket.rounds[0].matchups.size(); ++m)
        for (const std::string &p : t.bracket.rounds[0].matchups[m].players)
        {
            t.players.push_back(p);
            t.joinedPlayers[p] = true;
        }
    return t;
}

// 4 players use rows 2 and 3 at x scale 1.5, 8 rows 1 to 3 at 1.25, 16 all rows at 1.0; each row's first half
// on the left, the final in the middle, and the labels by round.
TEST(TournamentLiveRules, TheBracketLayoutFitsFourEightAndSixteenPlayers)
{
    const auto rows = BuildBracketLayout(470.0f, 234.0f);
    ASSERT_EQ(rows[0].size(), 8u);
    ASSERT_EQ(rows[3].size(), 1u);
    // One step sideways is a sixth of the width left after taking off 62: 408 / 6 = 68, so the
    // first row's outer columns lie at -204 and 204. One step down is 160 / 3, about 53.3, which
    // puts the second matchup at about -26.7.
    const float u = (470.0f - 62.0f) / 6.0f;
    const float v = (234.0f - 74.0f) / 3.0f;
    EXPECT_FLOAT_EQ(rows[0][0].x, -3.0f * u);
    EXPECT_FLOAT_EQ(rows[0][4].x, 3.0f * u);
    EXPECT_FLOAT_EQ(rows[0][1].y, v * -0.5f);
    EXPECT_FLOAT_EQ(rows[0][0].c, 10.0f);
    // A second-row matchup sits at the midpoint of the two first-row matchups that feed it.
    EXPECT_FLOAT_EQ(rows[1][0].y, (rows[0][0].y + rows[0][1].y) / 2.0f);
    EXPECT_FLOAT_EQ(rows[1][0].c, std::fabs(rows[0][1].y - rows[0][0].y) / 2.0f);
    EXPECT_FLOAT_EQ(rows[3][0].x, 0.0f);
    EXPECT_FLOAT_EQ(rows[3][0].c, 10.0f);
    struct SCase
    {
        int rounds;
        int firstRow;
        float scale;
        std::vector<std::string> labels;
    };
    const SCase cases[] = {
        {2, 2, 1.5f, {"SEMI\nFINAL", "FINAL"}},
        {3, 1, 1.25f, {"QUARTER\nFINAL", "SEMI\nFINAL", "FINAL"}},
        {4, 0, 1.0f, {"ROUND 1", "QUARTER\nFINAL", "SEMI\nFINAL", "FINAL"}},
    };
    for (const SCase &c : cases)
    {
        // The layout has four rows and a smaller bracket uses the last of them: the first round
        // goes to row 4 - rounds, so 2 rounds start at row 2 and 4 rounds at row 0, while the
        // final lands on row 3 for each size.
        EXPECT_EQ(LayoutRow(0, c.rounds), c.firstRow) << c.rounds;
        EXPECT_EQ(LayoutRow(c.rounds - 1, c.rounds), 3) << c.rounds;
        EXPECT_FLOAT_EQ(RoundXScale(c.rounds), c.scale) << c.rounds;
        std::vector<std::string> texts;
        for (const SRoundLabel &label : RoundLabels(c.rounds, false))
            texts.push_back(label.text);
        EXPECT_EQ(texts, c.labels) << c.rounds;
    }
    EXPECT_FLOAT_EQ(RoundLabels(2, false).back().scale, 0.7f);
    // With the second argument set, a bracket of two rounds opens with "ROUND 1" where it would
    // otherwise say "SEMI\nFINAL". The last label's scale is 0.7 with the argument on or off.
    EXPECT_EQ(RoundLabels(2, true).front().text, "ROUND 1");
    EXPECT_FLOAT_EQ(RoundLabels(4, true).back().scale, 0.7f);
}

TEST(TournamentLiveRules, AnOpensTitleNamesItsGroup)
{
    struct SCase
    {
        int stage;
        int index;
        int groupSize;
        const char *line1;
        const char *line2;
    };
    // At stage 0 an index of 5 in groups of 4 splits into group 5 / 4 + 1 = 2 and place 5 % 4 + 1
    // = 2. A group size of -1 cannot be divided by, so the group reads X and the number is simply
    // 5 + 1 = 6. Stage 1 drops the group line, and stage 2 drops the number as well.
    const SCase cases[] = {
        {0, 5, 4, "Group 2", "Stage 2"},
        {0, 5, -1, "Group X", "Stage 6"},
        {1, 5, 4, "", "Stage 6"},
        {2, 5, 4, "", "Stage"},
    };
    for (const SCase &c : cases)
    {
        Tournament::STournamentOpenInfo open;
        open.stage = c.stage;
        open.index = c.index;
        open.groupSize = c.groupSize;
        const STitleLines lines = OpenTitle(open, "Stage");
        EXPECT_EQ(lines.line1, c.line1) << c.stage << " " << c.groupSize;
        EXPECT_EQ(lines.line2, c.line2) << c.stage << " " << c.groupSize;
    }
}

// The timer line of a joined player by the map's start and window; with no map, or another player's, nothing.
TEST(TournamentLiveRules, TheTimerLineFollowsTheMatchWindow)
{
    STournamentData t = Record(4);
    t.rules.matchWindow = 60000;
    t.rules.matchGrace = 30000;
    const std::uint64_t start = 100000;
    t.bracket.rounds[0].matchups[0].maps[0].startAt = start;
    struct SCase
    {
        std::uint64_t now;
        bool present;
        std::uint32_t text;
        int seconds;
    };
    // The window runs from 100000 to 160000 and the grace ends at 190000. Ninety seconds before
    // the start the line counts down 90. At 170000 a player who is present counts down the rest of
    // the grace, (190000 - 170000) / 1000 = 20, while an absent one gets text 306, as does a
    // present one at 195000, after the grace. A value of -1 means there are no seconds to show.
    const SCase cases[] = {
        {start - 90000, false, 299, 90}, {start + 10000, false, 301, -1}, {start + 20000, false, 302, -1},
        {start + 40000, false, 303, -1}, {start + 70000, true, 305, 20},  {start + 70000, false, 306, -1},
        {start + 95000, true, 306, -1},
    };
    for (const SCase &c : cases)
    {
        // Presence follows the player order, so the first flag is a0's; the opponent is never
        // marked present here.
        t.bracket.rounds[0].matchups[0].maps[0].present = {c.present, false};
        const STimerLine line = TimerLine(t, "a0", c.now);
        EXPECT_EQ(line.text, c.text) << c.now;
        EXPECT_EQ(line.seconds, c.seconds) << c.now;
        EXPECT_TRUE(line.stopwatch) << c.now;
    }
    EXPECT_EQ(TimerLine(t, "nobody", start).text, 0u);
    // With the opponent's slot empty the answer is text 304, though at 170000 the window is
    // already over and a0 is still marked present from the loop's last case. Once the map is
    // complete the text is 306 and the stopwatch goes away.
    t.bracket.rounds[0].matchups[0].players[1].clear();
    EXPECT_EQ(TimerLine(t, "a0", start + 70000).text, 304u);
    t.bracket.rounds[0].matchups[0].maps[0].state = EMatchupState::TMS_Complete;
    const STimerLine done = TimerLine(t, "a0", start + 70000);
    EXPECT_EQ(done.text, 306u);
    EXPECT_FALSE(done.stopwatch);
}

// The notice for a change of the player's own result.
TEST(TournamentLiveRules, NoticesTellForfeitsAndByesOnce)
{
    struct SCase
    {
        const char *name;
        EResult::Enum oldMine, newMine, newOther;
        bool real;
        int round, players;
        bool open;
        int stage;
        SNotice notice;
    };
    // An empty notice means that nothing is told. The round and the player count together decide
    // whether this was the final: 16 players have rounds 0 to 3, so round 3 is the last, and 4
    // players end with round 1. In an open the stage matters too: the same final gives 289 and 290
    // at stage 1 but the ordinary forfeit texts at stage 3.
    const SCase cases[] = {
        {"opponent forfeits round 0", kTBD, kBye, kForfeit, true, 0, 8, false, 0, {257, 258}},
        {"told before", kBye, kBye, kForfeit, true, 0, 8, false, 0, {}},
        {"a bye against a placeholder", kTBD, kBye, kForfeit, false, 0, 8, false, 0, {259, 260}},
        {"own forfeit", kTBD, kForfeit, kBye, true, 1, 8, false, 0, {261, 262}},
        {"the final of 16", kTBD, kBye, kForfeit, true, 3, 16, false, 0, {255, 256}},
        {"the final of an open at stage 1", kTBD, kBye, kForfeit, true, 1, 4, true, 1, {289, 290}},
        {"the final of an open at stage 3", kTBD, kBye, kForfeit, true, 1, 4, true, 3, {257, 258}},
        {"a plain win", kTBD, kWin, kLoss, true, 0, 8, false, 0, {}},
    };
    for (const SCase &c : cases)
        EXPECT_EQ(NoticeFor(c.oldMine, c.newMine, c.newOther, c.real, c.round, c.players, c.open, c.stage), c.notice)
            << c.name;
}

// A comparison of records: a first-round forfeit told once, a newly eliminated open player's bands, the open's
// winner's bands, and a mismatched record compared not at all.
TEST(TournamentLiveRules, ComparingRecordsFindsNoticesCountersAndBands)
{
    STournamentData before = Record(8);
    STournamentData after = before;
    after.bracket.rounds[0].matchups[0].maps[0] = Map("", kBye, kForfeit);
    // The last two arguments are the open's number of stages and the stage this tournament is in;
    // 0 and -1 are passed for a tournament that belongs to no open.
    SChanges changes = CompareRecords(before, after, "a0", false, 0, -1);
    // A fatal check, because the next line reads element 0 and would run past the end of an empty
    // list.
    ASSERT_EQ(changes.notices.size(), 1u);
    EXPECT_EQ(changes.notices[0], (SNotice {257, 258}));
    EXPECT_EQ(changes.noticePlaces, (std::vector<std::pair<int, int>> {{0, 0}}));
    EXPECT_FALSE(changes.newLoss);
    EXPECT_TRUE(CompareRecords(after, after, "a0", false, 0, -1).notices.empty());
    EXPECT_TRUE(CompareRecords(before, after, "a0", true, 0, -1).notices.empty());
    // b0 forfeited: a loss, told once.
    changes = CompareRecords(before, after, "b0", false, 0, -1);
    EXPECT_EQ(changes.notices, (std::vector<SNotice> {{261, 262}}));
    EXPECT_TRUE(changes.newLoss);
    EXPECT_TRUE(changes.out);
    // Compared with a copy that already held the forfeit (it came while the page was closed): no change, but
    // the player is out all the same; a spectator is no player.
    EXPECT_FALSE(CompareRecords(after, after, "b0", false, 0, -1).newLoss);
    EXPECT_TRUE(CompareRecords(after, after, "b0", false, 0, -1).out);
    EXPECT_FALSE(CompareRecords(after, after, "a0", false, 0, -1).out);
    EXPECT_FALSE(CompareRecords(after, after, "b0", true, 0, -1).out);

    // An open of 3 stages, the tournament at index 0: lost in round 1 of 3 gives (2, 2); in round 0 (3, 0).
    STournamentData open = Record(8);
    open.open.openId = "open-1";
    open.open.seasonId = "s1";
    open.open.stage = 0;
    open.open.index = 0;
    open.open.groupSize = 4;
    STournamentData lostLater = open;
    // a0's win in round 0 goes into both copies, so the loss in round 1 is the only difference
    // left to report.
    lostLater.bracket.rounds[0].matchups[0].maps[0] = Map("m1", kWin, kLoss);
    // Setting a result moves nobody forward in the bracket, so the players of the next round are
    // entered by hand.
    lostLater.bracket.rounds[1].matchups[0].players = {"a0", "a1"};
    STournamentData lostLaterBefore = lostLater;
    lostLater.bracket.rounds[1].matchups[0].maps[0] = Map("m2", kLoss, kWin);
    changes = CompareRecords(lostLaterBefore, lostLater, "a0", false, 3, 0);
    EXPECT_TRUE(changes.newLoss);
    EXPECT_EQ(changes.bandTournament, 2);
    EXPECT_EQ(changes.bandRound, 2);
    STournamentData lostFirst = open;
    lostFirst.bracket.rounds[0].matchups[0].maps[0] = Map("m1", kLoss, kWin);
    changes = CompareRecords(open, lostFirst, "a0", false, 3, 0);
    EXPECT_EQ(changes.bandTournament, 3);
    EXPECT_EQ(changes.bandRound, 0);

    // Winning the whole open at index 2 of 3 asks (0, 0); at index 1 nothing.
    STournamentData won = Record(4);
    won.open = open.open;
    won.bracket.rounds[0].matchups[0].maps[0] = Map("m1", kWin, kLoss);
    won.bracket.rounds[1].matchups[0].players = {"a0", "a1"};
    STournamentData wonBefore = won;
    won.bracket.rounds[1].matchups[0].maps[0] = Map("m2", kWin, kLoss);
    // Confirms that the edited record really counts as won by a0; otherwise the expectations below
    // would fail for a reason that has nothing to do with CompareRecords.
    ASSERT_EQ(won.GetTournamentWinner(), "a0");
    changes = CompareRecords(wonBefore, won, "a0", false, 3, 2);
    EXPECT_TRUE(changes.newWin);
    EXPECT_EQ(changes.bandTournament, 0);
    EXPECT_EQ(changes.bandRound, 0);
    changes = CompareRecords(wonBefore, won, "a0", false, 3, 1);
    EXPECT_TRUE(changes.newWin);
    EXPECT_EQ(changes.bandTournament, -1);
    // newWin reports a change between the two copies, while won describes the later copy alone.
    // Comparing the finished record with itself therefore gives no new win but still says that a0
    // has won, and that a1, beaten in the final, is out.
    EXPECT_FALSE(CompareRecords(won, won, "a0", false, 3, 2).newWin);
    EXPECT_TRUE(CompareRecords(won, won, "a0", false, 3, 2).won);
    EXPECT_FALSE(CompareRecords(wonBefore, wonBefore, "a0", false, 3, 2).won);
    EXPECT_TRUE(CompareRecords(won, won, "a1", false, 3, 2).out);

    // This copy holds b0's forfeit, which gave a notice above, but under another id. The
    // comparison is refused: there are no notices, and one fault names the later record's id
    // before the earlier one's.
    STournamentData other = after;
    other.id = "tour-2";
    changes = CompareRecords(before, other, "b0", false, 0, -1);
    EXPECT_TRUE(changes.notices.empty());
    ASSERT_EQ(changes.faults.size(), 1u);
    EXPECT_NE(changes.faults[0].find("tour-2 / tour-1"), std::string::npos);
}

// The badge bands of an open's tournament by where the player ended, for an open of three stages as the servers
// serve them (64, 8 and 2 players): the stage the tournament is in is what counts; a tournament whose stage the
// open does not list gives no bands.
TEST(TournamentLiveRules, AnOpensBadgeBandsFollowTheStageThePlayerEndedIn)
{
    struct Case
    {
        const char *what;
        int players;
        int stage;
        bool win;     // the player wins the tournament, else loses in the round below
        int lostIn;   // the round of the loss
        int tournament;
        int round;
    };
    // Losing in round 0 gives (stages - stage, 0): in the middle stage of three that is (3 - 1, 0)
    // = (2, 0). Losing later gives (stages - stage - 1, rounds - round): 64 players have 6 rounds,
    // so a loss in round 1 of stage 0 gives (3 - 0 - 1, 6 - 1) = (2, 5). Winning gives (0, 0) at
    // the last stage only, and -1 for both stands for no bands.
    const Case cases[] = {
        {"the final stage won: the champion's band", 2, 2, true, 0, 0, 0},
        {"the final stage lost: the finalist's band", 2, 2, false, 0, 1, 0},
        {"the middle stage won: on to the final, no band yet", 8, 1, true, 0, -1, -1},
        {"the middle stage's last round lost", 8, 1, false, 2, 1, 1},
        {"the middle stage's first round lost", 8, 1, false, 0, 2, 0},
        {"the first stage's second round lost", 64, 0, false, 1, 2, 5},
        {"a stage the open does not list", 2, -1, false, 0, -1, -1},
        {"a stage past the open's last", 2, 3, true, 0, -1, -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        STournamentData before = Record(c.players);
        before.open.openId = "open-1";
        before.open.seasonId = "s1";
        before.open.stage = c.stage;
        // The player "a0" wins every round before the one that decides, its rivals from the other slots.
        const int decided = c.win ? static_cast<int>(before.bracket.rounds.size()) - 1 : c.lostIn;
        // Results before the deciding round belong to both copies. In the 64-player case a0's win
        // in round 0 is written here and only the loss in round 1 is left for the later copy; when
        // the deciding round is 0 the loop does nothing.
        for (int r = 0; r < decided; ++r)
        {
            auto &matchup = before.bracket.rounds[static_cast<std::size_t>(r)].matchups[0];
            if (r > 0)
                matchup.players = {"a0", "c" + std::to_string(r)};
            matchup.maps[0] = Map("m", kWin, kLoss);
        }
        auto &last = before.bracket.rounds[static_cast<std::size_t>(decided)].matchups[0];
        // In round 0 Record() has already paired a0 with b0; only later rounds still lack names.
        if (decided > 0)
            last.players = {"a0", "c" + std::to_string(decided)};
        // The copy must be taken before the deciding result is written, or both records would hold
        // it and no new win or loss would be found.
        STournamentData after = before;
        after.bracket.rounds[static_cast<std::size_t>(decided)].matchups[0].maps[0] =
            c.win ? Map("m", kWin, kLoss) : Map("m", kLoss, kWin);
        const SChanges changes = CompareRecords(before, after, "a0", false, 3, c.stage);
        EXPECT_EQ(changes.newWin, c.win);
        EXPECT_EQ(changes.newLoss, !c.win);
        EXPECT_EQ(changes.bandTournament, c.tournament);
        EXPECT_EQ(changes.bandRound, c.round);
    }
}

// The stage of a tournament is the low half of the open manager's index; the high half is its place in the stage.
TEST(TournamentLiveRules, TheOpenStageIsTheLowHalfOfTheManagersIndex)
{
    // Place 5 of stage 2 is packed as 5 in the upper 32 bits and 2 in the lower ones, so dropping
    // the upper half leaves 2. The not-found value has to be told apart from a real index; it
    // gives -1, a stage for which CompareRecords finds no bands.
    EXPECT_EQ(OpenStageOf((std::uint64_t {5} << 32) | 2u), 2);
    EXPECT_EQ(OpenStageOf(0u), 0);
    EXPECT_EQ(OpenStageOf(CTournamentOpenManager::kNotFound), -1);
}

// The forward and back buttons by situation.
TEST(TournamentLiveRules, TheFrameButtonsFitThePlayersSituation)
{
    using F = SFrameButtons;
    struct SCase
    {
        const char *name;
        SSituation s;
        F::eForward forward;
        F::eBack back;
    };
    // The situations are built up by copying a simpler one and switching on what sets it apart, so
    // a later change to a base such as joined reaches those made from it.
    SSituation joined;
    joined.joined = true;
    SSituation underway = joined;
    underway.underway = true;
    SSituation finished = joined;
    finished.finished = true;
    SSituation watcher;
    SSituation watcherFinished;
    watcherFinished.finished = true;
    SSituation lastStage = joined;
    lastStage.open = lastStage.lastOpenStage = true;
    SSituation lastStageOut = lastStage;
    lastStageOut.out = true;
    SSituation stage = joined;
    stage.open = true;
    SSituation stageOut = stage;
    stageOut.out = true;
    SSituation stageFinished = stage;
    stageFinished.finished = true;
    SSituation spectator = joined;
    spectator.spectating = true;
    // Inside an open the player forfeits rather than quits, and being out gives eDone with the
    // back button hidden. A finished stage that the player is not out of differs from a finished
    // ordinary tournament: forward is hidden and back is shown. Spectating outweighs having
    // joined, so that row matches the plain watcher's.
    const SCase cases[] = {
        {"joined", joined, F::eQuit, F::eKeepBack},
        {"under way", underway, F::eHide, F::eKeepBack},
        {"finished", finished, F::eDone, F::eHideBack},
        {"a watcher", watcher, F::eHide, F::eKeepBack},
        {"a watcher of a finished one", watcherFinished, F::eHide, F::eShowBack},
        {"the last stage", lastStage, F::eForfeit, F::eShowBack},
        {"out at the last stage", lastStageOut, F::eDone, F::eHideBack},
        {"a stage", stage, F::eForfeit, F::eShowBack},
        {"out at a stage", stageOut, F::eDone, F::eHideBack},
        {"a finished stage", stageFinished, F::eHide, F::eShowBack},
        {"a spectator", spectator, F::eHide, F::eKeepBack},
    };
    for (const SCase &c : cases)
    {
        const F buttons = ButtonsFor(c.s);
        EXPECT_EQ(buttons.forward, c.forward) << c.name;
        EXPECT_EQ(buttons.back, c.back) << c.name;
    }
    // Forward while the map is under way does nothing; otherwise quit, leave or go back.
    EXPECT_EQ(ChooseNext(underway, true, false, false), eNext::eNothing);
    // For a joined player outside an open, the second argument decides between asking first and
    // leaving at once. It makes no difference while a map is under way, where the case above
    // passes true as well and still gets eNothing.
    EXPECT_EQ(ChooseNext(joined, true, false, false), eNext::eConfirmQuit);
    EXPECT_EQ(ChooseNext(joined, false, false, false), eNext::eLeaveAndGoBack);
    SSituation creator;
    creator.creator = true;
    EXPECT_EQ(ChooseNext(creator, false, false, false), eNext::eConfirmQuitAsCreator);
    EXPECT_EQ(ChooseNext(watcher, false, false, false), eNext::eGoBack);
    // At an open's stage, with the second argument off and the third on, the last one decides
    // whether the player is asked.
    EXPECT_EQ(ChooseNext(stage, false, true, true), eNext::eConfirmQuit);
    EXPECT_EQ(ChooseNext(stage, false, true, false), eNext::eLeaveAndGoBack);
}

// A situation read from a record: joined, out after a loss, finished with a winner, under way.
TEST(TournamentLiveRules, TheSituationIsReadFromTheRecord)
{
    STournamentData t = Record(4);
    SSituation s = SituationOf(t, "a0", false);
    EXPECT_TRUE(s.joined);
    EXPECT_FALSE(s.creator);
    EXPECT_FALSE(s.out);
    EXPECT_FALSE(s.finished);
    // A map in play with no result yet makes the player's situation under way. Replacing it with a
    // finished loss puts a0 out, because no later map of this matchup can make up for it. The
    // creator, "host", is not one of the four players.
    t.bracket.rounds[0].matchups[0].maps[0] = Map("m1", kTBD, kTBD, EMatchupState::TMS_InGame);
    EXPECT_TRUE(SituationOf(t, "a0", false).underway);
    t.bracket.rounds[0].matchups[0].maps[0] = Map("m1", kLoss, kWin);
    EXPECT_TRUE(SituationOf(t, "a0", false).out);
    EXPECT_TRUE(SituationOf(t, "host", false).creator);
}

TEST(TournamentLiveRules, BackAsksOnlyInAnOpenMatchWindow)
{
    STournamentData t = Record(4);
    t.rules.matchWindow = 60000;
    t.bracket.rounds[0].matchups[0].maps[0].startAt = 100000;
    // The window is 100000 to 160000 with its end left out: 120000 asks, while 99999 is too early
    // and 160000 is already too late. A set last argument, a player who is not in the bracket, or
    // a completed tournament each stop the question even at 120000.
    EXPECT_TRUE(AsksBeforeBack(t, "a0", 120000, false));
    EXPECT_FALSE(AsksBeforeBack(t, "a0", 120000, true));
    EXPECT_FALSE(AsksBeforeBack(t, "a0", 99999, false));
    EXPECT_FALSE(AsksBeforeBack(t, "a0", 160000, false));
    EXPECT_FALSE(AsksBeforeBack(t, "nobody", 120000, false));
    t.state.completed = true;
    EXPECT_FALSE(AsksBeforeBack(t, "a0", 120000, false));
}

// Button names are read strictly; anything else names no matchup.
TEST(TournamentLiveRules, AReplayButtonNameIsReadStrictly)
{
    const STournamentData t = Record(8);
    struct SCase
    {
        const char *name;
        bool ok;
        int round, matchup;
    };
    // Eight players give rounds of 4, 2 and 1 matchups, so replay_0_3 and replay_2_0 are the last
    // places that exist, and replay_0_4 and replay_3_0 lie just outside. The eleven-digit round
    // does not fit a 32-bit int and must be refused rather than wrapped into a valid number.
    const SCase cases[] = {
        {"replay_0_3", true, 0, 3}, {"replay_2_0", true, 2, 0},  {"replay_x_1", false, 0, 0},
        {"replay_1", false, 0, 0},  {"replay_0_4", false, 0, 0}, {"replay_3_0", false, 0, 0},
        {"replay_-1_0", false, 0, 0}, {"replay_0_1_2", false, 0, 0}, {"replay__1", false, 0, 0},
        {"replay_0_", false, 0, 0}, {"replay_99999999999_0", false, 0, 0}, {"watch_0_1", false, 0, 0},
        {"replay_0_1 ", false, 0, 0},
    };
    for (const SCase &c : cases)
    {
        // No place in a bracket is numbered -7, so the value shows whether a refused name has
        // written to the caller's round.
        int round = -7;
        int matchup = -7;
        EXPECT_EQ(ParseReplayName(c.name, t.bracket, round, matchup), c.ok) << c.name;
        if (c.ok)
        {
            EXPECT_EQ(round, c.round) << c.name;
            EXPECT_EQ(matchup, c.matchup) << c.name;
        }
        else
        {
            EXPECT_EQ(round, -7) << c.name;
        }
    }
}

// Three decided maps offer the game choice; a map with a match id and no result yet is watched at once.
TEST(TournamentLiveRules, AMatchupIsWatchedAtOnceOrChosenFrom)
{
    SMatchupData three;
    three.players = {"a", "b"};
    three.maps = {Map("m1", kWin, kLoss), Map("m2", kLoss, kWin), Map("m3", kWin, kLoss)};
    EXPECT_EQ(DirectWatchId(three), "");
    SMatchupData running = three;
    // The first map is decided and could be replayed, yet the one still being played is chosen, so
    // no choice is offered.
    running.maps[1] = Map("m2", kTBD, kTBD, EMatchupState::TMS_InGame);
    running.maps[2] = Map("", kTBD, kTBD, EMatchupState::TMS_Pending);
    EXPECT_EQ(DirectWatchId(running), "m2");
    SMatchupData one;
    one.players = {"a", "b"};
    one.maps = {Map("m9", kWin, kLoss)};
    EXPECT_EQ(DirectWatchId(one), "m9");
    // The map that can be watched has a match id, a win and loss result, and its in-game flag set.
    // Of the two refused, one has no match id, and the other was settled by a bye and a forfeit.
    SMatchupMapData played = Map("m1", kWin, kLoss);
    played.wasInGame = true;
    EXPECT_TRUE(CanWatchGame(played));
    EXPECT_FALSE(CanWatchGame(Map("", kWin, kLoss)));
    EXPECT_FALSE(CanWatchGame(Map("m1", kBye, kForfeit, EMatchupState::TMS_Complete)));
}

// The rules panel's lines: boosts only and no fourth tower above "Best of %d Games"; "Default" without a rule
// set; the stage labels of 8 players.
TEST(TournamentLiveRules, TheRulesPanelListsItsRules)
{
    Tournament::STournamentRules rules;
    rules.maxPlayers = 8;
    rules.mapsPerGame = 3;
    rules.roundLimit = 40;
    rules.initialLives = 20;
    rules.boostsOnly = true;
    rules.fourthTower = false;
    // Two lines come from switches and three are there regardless, which makes 5. The tower line
    // appears when its switch is off, the boosts line when its switch is on, so reversing both
    // leaves 3.
    const std::vector<SRuleLine> lines = RuleLines(rules);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "Boosts Only");
    EXPECT_EQ(lines[1].text, "No 4th Tower");
    EXPECT_EQ(lines[2].text, "Best of 3 Games");
    EXPECT_LT(lines[0].offset, lines[2].offset);
    EXPECT_LT(lines[1].offset, lines[2].offset);
    EXPECT_EQ(lines[3].text, "Round limit: 40");
    EXPECT_EQ(lines[4].text, "Lives: 20");
    rules.boostsOnly = false;
    rules.fourthTower = true;
    EXPECT_EQ(RuleLines(rules).size(), 3u);
    EXPECT_EQ(RuleSetName(rules), "Default");
    rules.ruleSet = "Speed";
    EXPECT_EQ(RuleSetName(rules), "Speed");
    // The rule set's icon: its own, else its first rule's, else none.
    struct SIconCase
    {
        std::string displayIcon;
        std::vector<std::string> rules;
        std::string icon;
    };
    // The second case has no icon of its own, so its first rule gives "rulesIcon_" followed by
    // DoubleCash, and the second rule is not looked at. The third has neither, and must give an
    // empty name without reading a first rule.
    for (const SIconCase &c : std::vector<SIconCase> {{"rule_icon_default", {"DoubleCash"}, "rule_icon_default"},
                                                      {"", {"DoubleCash", "Speed"}, "rulesIcon_DoubleCash"},
                                                      {"", {}, ""}})
    {
        SRuleSetInfo info;
        info.displayIcon = c.displayIcon;
        info.rules = c.rules;
        EXPECT_EQ(RuleSetIcon(info), c.icon) << c.displayIcon;
    }
    // A win and a loss of the same tournament must not share a key, nor may two notices whose
    // numbers are merely swapped, or one would pass for the other.
    EXPECT_EQ(WholeWinKey("t1"), "TournamentWholeWin:t1");
    EXPECT_NE(WholeWinKey("t1"), WholeLossKey("t1"));
    EXPECT_NE(NoticeKey("t1", 0, 1), NoticeKey("t1", 1, 0));
}
} // namespace TournamentLiveRulesTestDetail
