/*
 * Checks the tournament records as plain values, with no server: the defaults of a new record, the
 * validity of rules, the tally and result of a matchup, the tournament's winner and the
 * independence of copies. The results build on each other: a matchup's maps are tallied, the tally
 * gives each side a result, and the final decides the winner. Settings are shared by the process,
 * so the test that changes them puts them back before it checks anything.
 */
#include "Game/Social/Tournaments/Tournament.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/Definitions/Settings/TournamentSettings.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tournament_records_test
{
using Tournament::EResult;

Tournament::SMatchupData Matchup(const std::vector<std::array<EResult::Enum, 2>> &results)
{
    Tournament::SMatchupData matchup;
    // ann is side 0 and bob side 1, and each pair of results is in that order. An empty list makes
    // a matchup with no maps.
    matchup.players = {"ann", "bob"};
    for (const std::array<EResult::Enum, 2> &result : results)
    {
        Tournament::SMatchupMapData map;
        map.result = result;
        matchup.maps.push_back(map);
    }
    return matchup;
}

TEST(TournamentRecords, ARecordMadeWithAnIdStartsAtItsDefaults)
{
    const Tournament::STournamentData record("t-1");
    EXPECT_EQ(record.id, "t-1");
    EXPECT_EQ(record.version, 2);
    EXPECT_EQ(record.rules.version, 9);
    EXPECT_EQ(record.rules.mapsPerGame, 1);
    EXPECT_EQ(record.rules.initialLives, 150u);
    EXPECT_EQ(record.rules.roundLimit, 25u);
    EXPECT_TRUE(record.rules.arePowersEnabled);
    EXPECT_TRUE(record.rules.powerGlobalCooldown);
    EXPECT_TRUE(record.rules.fourthTower);
    EXPECT_EQ(record.state.state, Tournament::ETournamentState::WaitingForStartTime);
    EXPECT_TRUE(record.players.empty());
    EXPECT_TRUE(record.bracket.rounds.empty());
    EXPECT_EQ(record.creatorGuildSymbol.layers, (std::array<std::string, 4> {}));
    EXPECT_FALSE(record.open.IsValid());
    EXPECT_EQ(record.open.hudImageIndex, 17);
    EXPECT_FALSE(record.IsValid()) << "no creator and no valid rules yet";

    // A creator and a bracket size are all that the defaults lack; the one map and the other rules
    // already pass.
    Tournament::STournamentData complete = record;
    complete.creator = "ann";
    complete.rules.maxPlayers = 8;
    EXPECT_TRUE(complete.IsValid());
}

TEST(TournamentRecords, NewRulesTakeTheTournamentSettingsOfTheirMoment)
{
    const std::int32_t lives = Tournament::Settings::initial_lives_max;
    const std::int32_t rounds = Tournament::Settings::map_round_limit_min;
    Tournament::Settings::initial_lives_max = 40;
    Tournament::Settings::map_round_limit_min = 30;
    // Must be made between the change and the restore: rules take the settings once, when made,
    // and keep them.
    const Tournament::STournamentRules rules;
    // Put back before the checks, which then also show that rules already made do not follow later
    // changes.
    Tournament::Settings::initial_lives_max = lives;
    Tournament::Settings::map_round_limit_min = rounds;
    EXPECT_EQ(rules.initialLives, 40u);
    EXPECT_EQ(rules.roundLimit, 30u);
    EXPECT_EQ(Tournament::STournamentRules().roundLimit, 25u);
}

TEST(TournamentRecords, RulesAreValidOnlyForABracketSizeAGameModeAndMaps)
{
    struct Case
    {
        std::int32_t maxPlayers;
        std::int32_t minPlayers;
        std::int32_t gameMode;
        std::int32_t mapsPerGame;
        bool valid;
    };
    // The accepted rows have 4, 8, 16 or 32 players, a minimum from 0 up to the size itself, a
    // game mode from 0 to 5 and at least one map. 64 doubles 32 but is refused, so being a power
    // of two is not enough.
    const Case cases[] = {
        {4, 0, 0, 1, true},   {8, 4, 1, 1, true},   {16, 16, 5, 3, true}, {32, 2, 2, 1, true},
        {6, 0, 0, 1, false},  {0, 0, 0, 1, false},  {-4, -8, 0, 1, false},
        {12, 0, 0, 1, false}, // a multiple of four the bracket cannot hold whole
        {20, 0, 0, 1, false}, {24, 0, 0, 1, false}, {28, 0, 0, 1, false}, {64, 0, 0, 1, false},
        {8, 9, 0, 1, false},  // more needed than it holds
        {8, 0, 6, 1, false},  {8, 0, -1, 1, false}, // no such game mode
        {8, 0, 0, 0, false},  // no map
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.maxPlayers << " " << c.minPlayers << " " << c.gameMode << " "
                                        << c.mapsPerGame);
        Tournament::STournamentRules rules;
        rules.maxPlayers = c.maxPlayers;
        rules.minPlayers = c.minPlayers;
        rules.gameMode = c.gameMode;
        rules.mapsPerGame = c.mapsPerGame;
        EXPECT_EQ(rules.IsValid(), c.valid);
    }
}

TEST(TournamentRecords, NoRoundLimitIsNoSuddenDeathRound)
{
    Tournament::STournamentRules rules;
    EXPECT_EQ(rules.SuddenDeathRound(), 25);
    // 0 means no limit, answered with -1 rather than a round.
    rules.roundLimit = 0;
    EXPECT_EQ(rules.SuddenDeathRound(), -1);
    // 4000000000 fits the unsigned limit but not a signed 32-bit round number, so it is held at
    // 2147483647 instead of turning negative.
    rules.roundLimit = 4000000000u;
    EXPECT_EQ(rules.SuddenDeathRound(), 2147483647);
}

TEST(TournamentRecords, TheMatchupTallyAndResultFollowTheQuorumOfMaps)
{
    struct Case
    {
        const char *name;
        std::vector<std::array<EResult::Enum, 2>> maps;
        // Per side: wins, byes, losses and forfeits; then the number of maps and how many of them
        // have some result. A bye counts as a win too, and a forfeit as a loss too. In the
        // forfeits case ann wins maps 1 and 3 and forfeits map 2: wins 2 and 1, losses 1 and 2,
        // forfeits 1 and 2. A skipped map counts among those with a result but helps neither side.
        Tournament::SMatchupTally tally;
        // A side needs more than half of the maps: 2 of 3 decides, while 1 win of 3 leaves both
        // sides open. Each side is judged by its own numbers, so bob's lone loss does not make ann
        // a winner.
        std::pair<EResult::Enum, EResult::Enum> result;
    };
    const Case cases[] = {
        {"one bye", {{EResult::TR_BYE, EResult::TR_TBD}}, {{1, 0}, {1, 0}, {0, 0}, {0, 0}, 1, 1},
         {EResult::TR_BYE, EResult::TR_TBD}},
        {"one win", {{EResult::TR_WIN, EResult::TR_LOSS}}, {{1, 0}, {0, 0}, {0, 1}, {0, 0}, 1, 1},
         {EResult::TR_WIN, EResult::TR_LOSS}},
        {"forfeits",
         {{EResult::TR_WIN, EResult::TR_FORFEIT}, {EResult::TR_FORFEIT, EResult::TR_WIN},
          {EResult::TR_WIN, EResult::TR_FORFEIT}},
         {{2, 1}, {0, 0}, {1, 2}, {1, 2}, 3, 3},
         {EResult::TR_WIN, EResult::TR_FORFEIT}},
        {"two of three open",
         {{EResult::TR_WIN, EResult::TR_LOSS}, {EResult::TR_TBD, EResult::TR_TBD}, {EResult::TR_TBD, EResult::TR_TBD}},
         {{1, 0}, {0, 0}, {0, 1}, {0, 0}, 3, 1},
         {EResult::TR_TBD, EResult::TR_TBD}},
        {"skips count nowhere", {{EResult::TR_SKIP, EResult::TR_SKIP}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, 1, 1},
         {EResult::TR_TBD, EResult::TR_TBD}},
        {"one side reported", {{EResult::TR_TBD, EResult::TR_LOSS}}, {{0, 0}, {0, 0}, {0, 1}, {0, 0}, 1, 1},
         {EResult::TR_TBD, EResult::TR_LOSS}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const Tournament::SMatchupTally tally = Tournament::MatchupTally(Matchup(c.maps));
        EXPECT_EQ(tally, c.tally);
        EXPECT_EQ(Tournament::MatchupResult(tally), c.result);
    }
}

TEST(TournamentRecords, TheWinnerIsTheFinalsWinnerOnceDecided)
{
    CLogCapture log;
    Tournament::STournamentData record("t-1");
    // A bracket with no rounds is the case that gets logged; the count is taken again at the end
    // to show that nothing later added to it.
    EXPECT_EQ(record.GetTournamentWinner(), "");
    EXPECT_EQ(log.Count("Trying to get winner from invalid tournament bracket."), 1u);

    struct Case
    {
        const char *name;
        std::vector<std::array<EResult::Enum, 2>> maps;
        const char *winner;
    };
    const Case cases[] = {
        {"two of three", {{EResult::TR_WIN, EResult::TR_LOSS}, {EResult::TR_LOSS, EResult::TR_WIN},
                          {EResult::TR_WIN, EResult::TR_LOSS}}, "ann"},
        {"one each of three", {{EResult::TR_WIN, EResult::TR_LOSS}, {EResult::TR_LOSS, EResult::TR_WIN},
                               {EResult::TR_TBD, EResult::TR_TBD}}, ""},
        {"the second by bye", {{EResult::TR_TBD, EResult::TR_BYE}}, "bob"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        record.bracket.rounds = {Tournament::SBracketRound {}, Tournament::SBracketRound {}};
        // The first matchup of the last round decides: the round before it is empty, and the
        // second matchup has no maps and so no winner.
        record.bracket.rounds.back().matchups = {Matchup(c.maps), Matchup({})};
        EXPECT_EQ(record.GetTournamentWinner(), c.winner);
    }
    record.bracket.rounds.back().matchups.clear();
    EXPECT_EQ(record.GetTournamentWinner(), "") << "a last round without a matchup";
    EXPECT_EQ(log.Count("Trying to get winner from invalid tournament bracket."), 1u);
}

TEST(TournamentRecords, ACopyIsIndependentOfItsOriginal)
{
    Tournament::STournamentData original("t-1");
    original.players = {"ann"};
    original.joinedPlayers["ann"] = true;
    original.bracket.rounds.resize(1);
    original.bracket.rounds[0].matchups = {Matchup({{EResult::TR_TBD, EResult::TR_TBD}})};
    original.queuedMessages.resize(1);
    original.roundMessages[0][0][0].messages.resize(1);
    original.rules.maps = {"Meadow"};

    Tournament::STournamentData copy = original;
    // Each line changes the copy in another nested member; if storage were shared, the matching
    // check on the original would fail.
    copy.players.push_back("bob");
    copy.joinedPlayers["ann"] = false;
    copy.bracket.rounds[0].matchups[0].maps[0].result[0] = EResult::TR_WIN;
    copy.queuedMessages[0].id = "changed";
    copy.roundMessages[0][0][0].messages.clear();
    copy.rules.maps[0] = "Harbour";

    EXPECT_EQ(original.players, std::vector<std::string> {"ann"});
    EXPECT_TRUE(original.HasJoined("ann"));
    EXPECT_FALSE(copy.HasJoined("ann"));
    EXPECT_FALSE(original.HasJoined("bob")) << "not among the players";
    EXPECT_EQ(original.bracket.rounds[0].matchups[0].maps[0].result[0], EResult::TR_TBD);
    EXPECT_EQ(original.queuedMessages[0].id, "");
    EXPECT_EQ(original.roundMessages[0][0][0].messages.size(), 1u);
    EXPECT_EQ(original.rules.maps, std::vector<std::string> {"Meadow"});
}
} // namespace tournament_records_test
