/*
 * Checks that map state and map result notifications end up in one shared report list, in call
 * order and tagged by kind.
 */
#include "Game/Objects/Profile/Tournaments/TournamentService.h"

#include <gtest/gtest.h>

TEST(TournamentMapReports, StateAndResultCallsAreKeptInOrder)
{
    // The list belongs to no object made here, so leftover reports would break the count of 2
    // below.
    Tournament::ClearMapReports();
    Tournament::STournamentData tournament;
    tournament.id = "t1";
    Tournament::NotifyMapState("u1", tournament, "m1", 2);
    Tournament::NotifyMapResult("u1", tournament, "m1", 1);
    const std::vector<Tournament::SMapReport> &reports = Tournament::GetMapReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, Tournament::SMapReport::eKind::State);
    EXPECT_EQ(reports[0].value, 2);
    EXPECT_EQ(reports[1].kind, Tournament::SMapReport::eKind::Result);
    EXPECT_EQ(reports[1].tournamentId, "t1");
    EXPECT_EQ(reports[1].matchId, "m1");
    EXPECT_EQ(reports[1].userId, "u1");
    Tournament::ClearMapReports();
    EXPECT_TRUE(Tournament::GetMapReports().empty());
}
