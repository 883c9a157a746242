#include "Networking/QXAPI/Modules/QXModuleTournament.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"
#include "servers/WebAPI/LoopbackTournament.h"

namespace tournament_module_test
{
constexpr const char *kSeasonUser = "user-4";
constexpr const char *kViewPath = "/tournament/season/open/view";

class QXModuleTournamentTest : public CModuleLoopbackTest
{
protected:
    void SetUp() override
    {
        CModuleLoopbackTest::SetUp();
        seasons = std::make_unique<CLoopbackTournament>(Api());
        // The manager has no login here: its calls carry the null session.
        seasons->AddSession("", kSeasonUser);
        seasons->AddSeason("s-1", "o-1", 8);
    }

    void TearDown() override
    {
        seasons.reset();
        CModuleLoopbackTest::TearDown();
    }

    QXResponseTournamentSeasonOpenView View()
    {
        SModuleOutcome viewed;
        QXResponseTournamentSeasonOpenView view;
        module.SeasonOpenView({"s-1", "o-1"}, Record(viewed, view));
        EXPECT_TRUE(RunModulesUntil([&] { return viewed.calls == 1; }));
        EXPECT_FALSE(viewed.error.has_value());
        return view;
    }

    std::unique_ptr<CLoopbackTournament> seasons;
    QXModuleTournament module {&scheduler};
    SModuleOutcome outcome;
};

TEST_F(QXModuleTournamentTest, JoinViewAndLeaveWriteSortedMembersEndingInALineFeed)
{
    seasons->SetPlayerMetadata(kSeasonUser, "{\"status\":\"ready\",\"displayName\":\"Zo\",\"extra\":[1]}");
    QXResponseTournamentSeasonOpenJoin joined;
    module.SeasonOpenJoin({"s-1", "o-1", 3, 40}, Record(outcome, joined));
    ASSERT_TRUE(RunModulesUntil([&] { return outcome.calls == 1; }));
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_TRUE(joined.success);

    const QXResponseTournamentSeasonOpenView view = View();
    EXPECT_TRUE(view.open.loaded);
    EXPECT_EQ(view.open.maximumPlayers, 8u);
    ASSERT_EQ(view.open.stages.size(), 1u);
    ASSERT_EQ(view.open.stages[0].tournaments.size(), 1u);
    EXPECT_EQ(view.open.stages[0].tournaments[0].playerCount, 1u);
    ASSERT_EQ(view.open.players.size(), 1u);
    EXPECT_EQ(view.open.players[0].userID, kSeasonUser);
    EXPECT_TRUE(view.open.players[0].isNew);
    EXPECT_EQ(view.open.players[0].status, "ready");
    EXPECT_EQ(view.open.players[0].displayName, "Zo");

    SModuleOutcome leftOutcome;
    QXResponseTournamentSeasonOpenLeave left;
    module.SeasonOpenLeave({"s-1", "o-1"}, Record(leftOutcome, left));
    ASSERT_TRUE(RunModulesUntil([&] { return leftOutcome.calls == 1; }));
    EXPECT_TRUE(left.success);
    EXPECT_EQ(left.currentState, "left");
    EXPECT_TRUE(seasons->GetPlayers("s-1", "o-1").empty());

    const std::vector<SWebAPICall> calls = Api().GetCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].path, "/tournament/season/open/join");
    EXPECT_EQ(calls[0].data, "{\"maxPercentPlayers\":40,\"openID\":\"o-1\",\"rank\":3,\"seasonID\":\"s-1\"}\n");
    EXPECT_EQ(calls[1].path, kViewPath);
    EXPECT_EQ(calls[1].data, "{\"openID\":\"o-1\",\"seasonID\":\"s-1\"}\n");
    EXPECT_EQ(calls[2].path, "/tournament/season/open/leave");
    EXPECT_EQ(calls[2].data, "{\"openID\":\"o-1\",\"seasonID\":\"s-1\"}\n");
    EXPECT_TRUE(Api().GetRejections().empty());
}

TEST_F(QXModuleTournamentTest, ASeasonNotLoadedGivesEmptyListsAndANullError)
{
    seasons->SetCannedData(kViewPath, "{\"open\":{\"loaded\":false}}");
    const QXResponseTournamentSeasonOpenView view = View();
    EXPECT_FALSE(view.open.loaded);
    EXPECT_TRUE(view.open.stages.empty());
    EXPECT_TRUE(view.open.players.empty());
    EXPECT_EQ(view.open.maximumPlayers, 0u);
}

TEST_F(QXModuleTournamentTest, PlayersWithBrokenMetadataAreDeliveredWithoutStatusAndName)
{
    struct Case
    {
        const char *name;
        const char *metadata;
    };
    const Case cases[] = {
        {"an array", "\"[1,2]\""},
        {"broken text", "\"{\\\"status\\\":\""},
        {"plain text", "\"ready\""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        seasons->SetCannedData(kViewPath, std::string("{\"open\":{\"loaded\":true,\"stages\":[],\"players\":[") +
                                              "{\"userID\":\"p-1\",\"score\":12,\"isNew\":true,\"metadata\":" +
                                              c.metadata + "}],\"maximumPlayers\":4}}");
        const QXResponseTournamentSeasonOpenView view = View();
        ASSERT_EQ(view.open.players.size(), 1u);
        EXPECT_EQ(view.open.players[0].userID, "p-1");
        EXPECT_EQ(view.open.players[0].score, 12u);
        EXPECT_TRUE(view.open.players[0].isNew);
        EXPECT_TRUE(view.open.players[0].status.empty());
        EXPECT_TRUE(view.open.players[0].displayName.empty());
        EXPECT_EQ(view.open.maximumPlayers, 4u);
    }
}

TEST_F(QXModuleTournamentTest, ATournamentWithoutPlayerCountKeepsWhatWasReadBeforeIt)
{
    seasons->SetCannedData(kViewPath, "{\"open\":{\"loaded\":true,\"stages\":[[{\"id\":\"t-1\",\"completed\":true,"
                                      "\"startAt\":77,\"nextTournament\":\"t-2\",\"tournamentState\":\"done\"}]],"
                                      "\"players\":[],\"maximumPlayers\":2}}");
    const QXResponseTournamentSeasonOpenView view = View();
    ASSERT_EQ(view.open.stages.size(), 1u);
    ASSERT_EQ(view.open.stages[0].tournaments.size(), 1u);
    const QXResponseTournamentSeasonOpenStageTournament &tournament = view.open.stages[0].tournaments[0];
    EXPECT_EQ(tournament.id, "t-1");
    EXPECT_TRUE(tournament.completed);
    EXPECT_EQ(tournament.startAt, 77u);
    EXPECT_EQ(tournament.nextTournament, "t-2");
    EXPECT_EQ(tournament.tournamentState, "done");
    EXPECT_EQ(tournament.playerCount, 0u);
    EXPECT_EQ(view.open.maximumPlayers, 2u);
}

TEST_F(QXModuleTournamentTest, AFullSeasonAnswersItsErrorWithADefaultRecord)
{
    seasons->AddSeason("s-2", "o-2", 0);
    QXResponseTournamentSeasonOpenJoin joined;
    module.SeasonOpenJoin({"s-2", "o-2", 1, 100}, Record(outcome, joined));
    ASSERT_TRUE(RunModulesUntil([&] { return outcome.calls == 1; }));
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->type, "ERR_TOURNAMENT_SEASON_FULL");
    EXPECT_FALSE(joined.success);
}

// Stage lists set on the servers replace the default stage, in order, with every field; an unknown season takes
// none; empty lists give the default stage back.
TEST_F(QXModuleTournamentTest, StagesSetOnTheServersAreAnsweredInOrder)
{
    ASSERT_TRUE(seasons->AddPlayer("s-1", "o-1", "user-9"));
    EXPECT_FALSE(seasons->AddPlayer("s-x", "o-1", "user-9"));
    seasons->SetStages("s-x", "o-1", {{{"x-0", "Active", false, 1, 2, ""}}});
    seasons->SetStages("s-1", "o-1",
                       {{{"q-0", "Active", false, 500, 8, "s-0"}, {"q-1", "Done", true, 500, 0, ""}},
                        {{"s-0", "WaitingForStartTime", false, 900, 4, "f-0"}},
                        {}});
    QXResponseTournamentSeasonOpenView view = View();
    ASSERT_EQ(view.open.stages.size(), 3u);
    ASSERT_EQ(view.open.stages[0].tournaments.size(), 2u);
    const QXResponseTournamentSeasonOpenStageTournament &first = view.open.stages[0].tournaments[0];
    EXPECT_EQ(first.id, "q-0");
    EXPECT_EQ(first.tournamentState, "Active");
    EXPECT_FALSE(first.completed);
    EXPECT_EQ(first.startAt, 500u);
    EXPECT_EQ(first.playerCount, 8u);
    EXPECT_EQ(first.nextTournament, "s-0");
    EXPECT_TRUE(view.open.stages[0].tournaments[1].completed);
    EXPECT_EQ(view.open.stages[1].tournaments[0].id, "s-0");
    EXPECT_TRUE(view.open.stages[2].tournaments.empty());
    ASSERT_EQ(view.open.players.size(), 1u);
    EXPECT_EQ(view.open.players[0].userID, "user-9");

    seasons->SetStages("s-1", "o-1", {});
    view = View();
    ASSERT_EQ(view.open.stages.size(), 1u);
    ASSERT_EQ(view.open.stages[0].tournaments.size(), 1u);
    EXPECT_EQ(view.open.stages[0].tournaments[0].id, "o-1-1");
    EXPECT_EQ(view.open.stages[0].tournaments[0].playerCount, 1u);
}

}
