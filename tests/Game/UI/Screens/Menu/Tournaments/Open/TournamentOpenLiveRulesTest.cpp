#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenLiveRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace Live = TournamentOpenLiveRules;
using Tournament::ETournamentState;
using Tournament::SOpenStageTournament;

std::vector<TournamentSeason::SStageInfo> Stages(std::vector<std::int32_t> counts, std::vector<std::uint64_t> starts = {})
{
    std::vector<TournamentSeason::SStageInfo> stages;
    for (std::size_t i = 0; i < counts.size(); ++i)
        stages.push_back({i < starts.size() ? starts[i] : 0, counts[i]});
    return stages;
}

SOpenStageTournament Tour(std::uint64_t players, ETournamentState::Enum state = ETournamentState::Pending,
                          bool completed = false, std::uint64_t start = 0)
{
    SOpenStageTournament tournament;
    tournament.id = "t";
    tournament.playerCount = players;
    tournament.tournamentState = state;
    tournament.completed = completed;
    tournament.startAt = start;
    return tournament;
}

std::string Start(std::uint64_t start) { return "<" + std::to_string(start) + ">"; }
} // namespace

// Sizes 8, 4 and 4: 16 qualifiers, 4 semi-finals in two columns of 2, 4 qualifiers a group; the divisions with a
// divisor of 0 give 0 rather than dividing by zero.
TEST(TournamentOpenLiveRules, BracketSizesFollowTheStagesAndGuardEveryDivision)
{
    struct SCase
    {
        std::vector<std::int32_t> counts;
        Live::SBracketSizes expected;
    };
    const SCase cases[] = {
        {{8, 4, 4}, {128, 16, 4, 4, 2, false, true}},
        {{8, 2, 2}, {32, 4, 2, 2, 1, false, true}},
        {{0, 4, 4}, {16, 0, 0, 0, 0, false, false}},
        {{8, 0, 4}, {4, 0, 0, 0, 0, false, true}},
        {{128, 4, 4}, {2048, 16, 4, 4, 2, false, true}},
        {{8, 64, 64}, {32768, 256, 16, 16, 8, true, true}},
        {{}, {0, 0, 0, 0, 0, false, true}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.counts));
        const Live::SBracketSizes sizes = Live::BracketSizes(Stages(c.counts));
        EXPECT_EQ(sizes.product, c.expected.product);
        EXPECT_EQ(sizes.qualifiers, c.expected.qualifiers);
        EXPECT_EQ(sizes.semiFinals, c.expected.semiFinals);
        EXPECT_EQ(sizes.perGroup, c.expected.perGroup);
        EXPECT_EQ(sizes.half, c.expected.half);
        EXPECT_EQ(sizes.cut, c.expected.cut);
        EXPECT_EQ(sizes.buildQualifiers, c.expected.buildQualifiers);
    }
}

// Rows are 26 apart and centred on 0 (a real division); the left side holds the indices below h.
TEST(TournamentOpenLiveRules, RowsAreCentredAndSidesSplitAtHalf)
{
    EXPECT_FLOAT_EQ(Live::RowY(0, 2), -13.0f);
    EXPECT_FLOAT_EQ(Live::RowY(1, 2), 13.0f);
    EXPECT_FLOAT_EQ(Live::RowY(2, 2), -13.0f);
    EXPECT_FLOAT_EQ(Live::RowY(3, 2), 13.0f);
    EXPECT_FLOAT_EQ(Live::RowY(1, 3), 0.0f);
    EXPECT_FLOAT_EQ(Live::RowY(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(Live::RowY(0, 0), 13.0f);
    EXPECT_FLOAT_EQ(Live::TopRowY(2), -39.0f);
    EXPECT_EQ(Live::SideOf(1, 2), 0u);
    EXPECT_EQ(Live::SideOf(2, 2), 1u);
    EXPECT_EQ(Live::SideOf(0, 0), 1u);
}

TEST(TournamentOpenLiveRules, ButtonNamesAreReadAsDecimalNumbersAtTheirStart)
{
    EXPECT_EQ(Live::ParseGroupName("group_2"), 2u);
    EXPECT_EQ(Live::ParseGroupName("group_12x"), 12u);
    EXPECT_EQ(Live::ParseGroupName("group_"), std::nullopt);
    EXPECT_EQ(Live::ParseGroupName("xgroup_1"), std::nullopt);
    EXPECT_EQ(Live::QualifierName(1, 3, 5), "qualifier_01_03_05");
    EXPECT_EQ(Live::ParseQualifierName("qualifier_01_03_05"), (Live::SQualifierName {1, 3, 5}));
    EXPECT_EQ(Live::ParseQualifierName("qualifier_00_10_15"), (Live::SQualifierName {0, 10, 15}));
    EXPECT_EQ(Live::ParseQualifierName("qualifier_01_03"), std::nullopt);
    EXPECT_EQ(Live::ParseQualifierName("qualifier_01-03_05"), std::nullopt);
    EXPECT_EQ(Live::ParseQualifierName("qualifier_99999999999_03_05"), std::nullopt);
}

// k + group x q with q = qualifiers / semi-finals of the lists; an empty semi-final list or a missing tournament
// navigates nowhere.
TEST(TournamentOpenLiveRules, AQualifierButtonOpensItsStageTournamentOnlyWhenThereIsOne)
{
    const std::vector<std::vector<SOpenStageTournament>> lists = {
        std::vector<SOpenStageTournament>(16), std::vector<SOpenStageTournament>(4), {SOpenStageTournament()}};
    EXPECT_EQ(Live::QualifierTournament(lists, 3, 1), 13u);
    EXPECT_EQ(Live::QualifierTournament(lists, 2, 1), 9u);
    EXPECT_EQ(Live::QualifierTournament(lists, 3, 5), std::nullopt);
    // "qualifier_01_03_05" with 8 qualifiers a semi-final: 5 + 3 x 8.
    const std::vector<std::vector<SOpenStageTournament>> wide = {
        std::vector<SOpenStageTournament>(32), std::vector<SOpenStageTournament>(4), {SOpenStageTournament()}};
    const std::optional<Live::SQualifierName> name = Live::ParseQualifierName("qualifier_01_03_05");
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(Live::QualifierTournament(wide, name->group, name->index), 29u);
    const std::vector<std::vector<SOpenStageTournament>> noSemis = {std::vector<SOpenStageTournament>(16), {}, {}};
    EXPECT_EQ(Live::QualifierTournament(noSemis, 0, 0), std::nullopt);
    EXPECT_EQ(Live::QualifierTournament({}, 0, 0), std::nullopt);
}

// The players flag accumulates in order over a group: a qualifier without players after one with them stays in
// colour; a group whose qualifiers all lack players is grey; an active one lights itself and its group.
TEST(TournamentOpenLiveRules, GroupLooksAccumulatePlayersAndActivityInOrder)
{
    std::vector<SOpenStageTournament> qualifiers(8, Tour(0));
    qualifiers[4] = Tour(3);
    qualifiers[6] = Tour(2, ETournamentState::Active);
    const Live::SGroupLook empty = Live::GroupLook(qualifiers, 0, 4);
    EXPECT_FALSE(empty.players);
    EXPECT_FALSE(empty.light);
    for (const Live::SQualifierLook &look : empty.qualifiers)
        EXPECT_FALSE(look.players);
    const Live::SGroupLook used = Live::GroupLook(qualifiers, 1, 4);
    EXPECT_TRUE(used.players);
    EXPECT_TRUE(used.light);
    EXPECT_EQ(used.qualifiers, (std::vector<Live::SQualifierLook> {{false, true}, {false, true}, {true, true},
                                                                   {false, true}}));
    // A short list: the missing tournaments light nothing and change nothing.
    const Live::SGroupLook past = Live::GroupLook(qualifiers, 2, 4);
    EXPECT_EQ(past.qualifiers.size(), 4u);
    EXPECT_FALSE(past.players);
}

// Qualifier 9 with 4 a group: group 2, its qualifier 1; the final and a semi-final from their stages.
TEST(TournamentOpenLiveRules, ThePathMarksItsGroupQualifierSemiFinalAndFinal)
{
    EXPECT_EQ(Live::PathMarks({{0, 9}}, 4), (Live::SPathMarks {2, 1, -1, false}));
    EXPECT_EQ(Live::PathMarks({{0, 9}, {1, 2}, {2, 0}}, 4), (Live::SPathMarks {2, 1, 2, true}));
    EXPECT_EQ(Live::PathMarks({{0, 9}}, 0), (Live::SPathMarks {}));
    EXPECT_EQ(Live::PathMarks({{-1, -1}}, 4), (Live::SPathMarks {}));
}

// A stage without tournaments shows no mark (it does not exist yet); not started its start; started its
// state.
TEST(TournamentOpenLiveRules, StageMarksShowNothingForAStageThatHasNoTournamentYet)
{
    EXPECT_EQ(Live::StageMark({}, 1000, Start), "");
    EXPECT_EQ(Live::StageMark({Tour(1, ETournamentState::Pending, false, 2000)}, 1000, Start), "<2000>");
    EXPECT_EQ(Live::StageMark({Tour(1, ETournamentState::Active, false, 500),
                               Tour(1, ETournamentState::Complete, true, 500)},
                              1000, Start),
              "[LIVE]");
    EXPECT_EQ(Live::StageMark({Tour(1, ETournamentState::Done, true, 500),
                               Tour(1, ETournamentState::Complete, true, 500)},
                              1000, Start),
              "[COMPLETE]");
}

namespace
{
Tournament::STournamentData Record(std::int32_t mapState, std::uint64_t startAt)
{
    Tournament::STournamentData record("open-t");
    record.creator = "open-service";
    record.rules.maxPlayers = 8;
    record.rules.minPlayers = 8;
    record.rules.maps = {"Canyon", "Canyon", "Canyon"};
    record.rules.matchWindow = 60000;
    record.players = {"me", "rival"};
    record.bracket.rounds.resize(1);
    record.bracket.rounds[0].matchups.resize(1);
    record.bracket.rounds[0].matchups[0].players = {"me", "rival"};
    record.bracket.rounds[0].matchups[0].maps.resize(1);
    record.bracket.rounds[0].matchups[0].maps[0].state = static_cast<Tournament::EMatchupState::Enum>(mapState);
    record.bracket.rounds[0].matchups[0].maps[0].startAt = startAt;
    return record;
}
} // namespace

// The current match: starts in, join now within the window, 306 after it or once complete, 307 for state 4.
TEST(TournamentOpenLiveRules, TheCurrentMatchDecidesByMapStateAndTime)
{
    struct SCase
    {
        std::int32_t state;
        std::uint64_t start;
        bool active;
        Live::SMatchDetail expected;
    };
    const std::uint64_t now = 1000000;
    const SCase cases[] = {
        {0, now + 90500, true, {Live::EMatchDetail::eStartsIn, 90}},
        {1, now, true, {Live::EMatchDetail::eJoinNow, 0}},
        {0, now - 59999, true, {Live::EMatchDetail::eJoinNow, 0}},
        {0, now - 60000, true, {Live::EMatchDetail::eJoinClosed, 0}},
        {0, now + 5000, false, {Live::EMatchDetail::eNone, 0}},
        {2, now - 1000, true, {Live::EMatchDetail::eNone, 0}},
        {3, now - 1000, true, {Live::EMatchDetail::eJoinClosed, 0}},
        {4, now - 1000, true, {Live::EMatchDetail::eUnavailable, 0}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.state << " " << c.start << " " << c.active);
        Tournament::STournamentData record = Record(c.state, c.start);
        if (!c.active)
            record.players = {"rival", "other"};
        EXPECT_EQ(Live::MatchDetail(record, "me", now), c.expected);
    }
    // No valid record, or no matchup of the player: nothing.
    EXPECT_EQ(Live::MatchDetail(Tournament::STournamentData(), "me", now), Live::SMatchDetail {});
    EXPECT_EQ(Live::MatchDetail(Record(0, now), "someone", now), Live::SMatchDetail {});
}

// The stage walk as one table of where the player is and what time it is.
TEST(TournamentOpenLiveRules, TheStageWalkNamesTheNextGameFromTheLatestStartedStage)
{
    const std::vector<TournamentSeason::SStageInfo> stages = Stages({8, 4, 4}, {1000, 2000, 3000});
    const auto lists = [](bool qualifierDone, bool semiDone, bool finalDone) {
        std::vector<std::vector<SOpenStageTournament>> made(3);
        made[0].assign(16, Tour(1));
        made[0][9].completed = qualifierDone;
        made[1].assign(4, Tour(1));
        made[1][2].completed = semiDone;
        made[2].assign(1, Tour(1));
        made[2][0].completed = finalDone;
        return made;
    };
    const std::map<std::int32_t, std::int32_t> path = {{0, 9}, {1, 2}, {2, 0}};
    struct SCase
    {
        const char *what;
        std::uint64_t now;
        bool qualifierDone;
        bool semiDone;
        bool finalDone;
        std::optional<std::string> detail;
        bool empty;
    };
    const SCase cases[] = {
        {"before the qualifiers", 500, false, false, false, "QUALIFIERS: <1000>", false},
        {"qualifier playing", 1500, false, false, false, "QUALIFIERS", false},
        {"qualifier done", 1500, true, false, false, "SEMI-FINALS: <2000>", false},
        {"semi-final playing", 2500, true, false, false, "SEMI-FINALS", false},
        {"semi-final done", 2500, true, true, false, "FINALS: <3000>", false},
        {"final playing", 3500, true, true, false, "FINALS", false},
        {"final done", 3500, true, true, true, std::nullopt, true},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        const Live::SWalk walk = Live::StageWalk(stages, lists(c.qualifierDone, c.semiDone, c.finalDone), path,
                                                 c.now, Start);
        EXPECT_EQ(walk.detail, c.detail);
        EXPECT_EQ(walk.empty, c.empty);
        EXPECT_TRUE(walk.logs.empty());
    }
}

// Fewer than three definitions only log (the typo kept); lists of another count name the started stage; a
// started stage whose list lacks the tournament read tells nothing and the earlier stages decide.
TEST(TournamentOpenLiveRules, TheStageWalkSurvivesShortDefinitionsAndShortLists)
{
    const Live::SWalk two = Live::StageWalk(Stages({8, 4}, {1000, 2000}), {}, {}, 1500, Start);
    EXPECT_EQ(two.detail, std::nullopt);
    EXPECT_EQ(two.logs, (std::vector<std::string> {"invaid stage index!: 2", "invaid stage index!: 2"}));

    const std::vector<TournamentSeason::SStageInfo> stages = Stages({8, 4, 4}, {1000, 2000, 3000});
    std::vector<std::vector<SOpenStageTournament>> lists(2, std::vector<SOpenStageTournament>(4, Tour(1)));
    EXPECT_EQ(Live::StageWalk(stages, lists, {}, 1500, Start).detail, "QUALIFIERS");

    // The final started before its list has a tournament; the player's semi-final is done.
    lists = {std::vector<SOpenStageTournament>(16, Tour(1, ETournamentState::Done, true)),
             std::vector<SOpenStageTournament>(4, Tour(1, ETournamentState::Done, true)),
             {}};
    EXPECT_EQ(Live::StageWalk(stages, lists, {{0, 9}, {1, 2}}, 3500, Start).detail, "FINALS: <3000>");
    // A recorded index past its list's end: the qualifiers decide.
    lists[1].clear();
    lists[2].clear();
    EXPECT_EQ(Live::StageWalk(stages, lists, {{0, 9}, {1, 7}}, 3500, Start).detail, "SEMI-FINALS: <2000>");
    lists[0].clear();
    const Live::SWalk none = Live::StageWalk(stages, lists, {}, 3500, Start);
    EXPECT_EQ(none.detail, std::nullopt);
    EXPECT_FALSE(none.empty);
}
