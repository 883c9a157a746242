/*
 * Drives the state that reports a tournament match as ready and waits for the service's result,
 * and checks which state follows. Each case steps the state in simulated frames, answers through
 * the shared event manager, and then compares the recorded map reports, the logged errors and the
 * successor. The reports live outside the fixture, so they are cleared around each test and again
 * before each case.
 */
#include "Game/Online/Matchmaking/States/UpdateTournamentState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/ConnectToRelayState.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"

namespace update_tournament_state_test
{
class UpdateTournamentStateTest : public CMatchmakingLoopbackTest
{
protected:
    void SetUp() override
    {
        CMatchmakingLoopbackTest::SetUp();
        Tournament::ClearMapReports();
        blueprint.tournament.id = "tour-1";
        match.matchId = "m-tour";
    }

    void TearDown() override
    {
        Tournament::ClearMapReports();
        CMatchmakingLoopbackTest::TearDown();
    }

    // Checks every recorded report while counting it, so a notice with the wrong kind, tournament,
    // match or value fails even if the count is right. EXPECT is needed because gtest's ASSERT
    // macros cannot return from a function with a result.
    size_t Notices() const
    {
        size_t count = 0;
        for (const Tournament::SMapReport &report : Tournament::GetMapReports())
        {
            EXPECT_EQ(report.kind, Tournament::SMapReport::eKind::MatchReady);
            EXPECT_EQ(report.tournamentId, "tour-1");
            EXPECT_EQ(report.matchId, "m-tour");
            EXPECT_EQ(report.value, CUpdateTournamentState::kReachableViaUnknown);
            ++count;
        }
        return count;
    }

    CMatchmakingBlueprint blueprint;
    CMatchData match;
};

TEST_F(UpdateTournamentStateTest, OnlyASuccessForThisMatchConnectsAndFailuresRunOut)
{
    struct SCase
    {
        const char *name;
        // The result sent after the first notice, none when success is absent.
        bool sendResult;
        bool success;
        Tournament::EError error;
        const char *matchID;
        // Running out of attempts ends the match attempt, which makes the state idle.
        CMatchmakingManager::eState successor;
        size_t notices;
        std::vector<std::string> errors;
    };
    // Connecting takes a success flag, no error code and the right match id together. Each of the
    // last three cases breaks one of these, and each ends after three notices with one
    // "invite_player" error.
    const SCase cases[] = {
        {"a success with no error connects", true, true, Tournament::ERR_TOURNAMENT_NO_ERROR, "m-tour",
         CMatchmakingManager::eConnectToRelay, 1, {}},
        {"a success with an error code stays", true, true, static_cast<Tournament::EError>(7), "m-tour",
         CMatchmakingManager::eIdle, 3, {"invite_player"}},
        {"another match's result is ignored", true, true, Tournament::ERR_TOURNAMENT_NO_ERROR, "m-other",
         CMatchmakingManager::eIdle, 3, {"invite_player"}},
        {"failed results run the attempts out", true, false, Tournament::ERR_TOURNAMENT_NO_ERROR, "m-tour",
         CMatchmakingManager::eIdle, 3, {"invite_player"}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this the first case's single notice would be counted again in the second case,
        // giving 4 instead of 3.
        Tournament::ClearMapReports();
        CMatchmakingEventLog log(events);
        CUpdateTournamentState state(&shared, &events, &blueprint, nullptr, match);
        EXPECT_EQ(state.GetName(), "invite_player");
        const auto step = [&](const GameTime &time) { state.Process(time); };
        // This short frame gets the first notice out before any result is sent.
        Frame(0.1f, step);
        // Every attempt's notice is answered before the next one.
        for (int i = 0; i < 30 && !state.HasNextState() && log.errors.empty(); ++i)
        {
            if (c.sendResult)
                {
                Tournament::SBracketChange change;
                change.matchId = c.matchID;
                events.SendEvent(
                    new Tournament::MapStateResultEvent(c.success, c.error, Tournament::STournamentData(), change));
            }
            Frame(1.0f, step);
        }
        EXPECT_EQ(Notices(), c.notices);
        EXPECT_EQ(log.errors, c.errors);
        // Peeking leaves the successor in place, so GetNextState below can still take it.
        EXPECT_EQ(state.PeekNextState(), c.successor);
        if (c.successor == CMatchmakingManager::eConnectToRelay)
        {
            CMatchmakingManager::eState id = CMatchmakingManager::eNone;
            CMatchmakingState *next = nullptr;
            ASSERT_TRUE(state.GetNextState(id, next));
            // Owned before the cast is checked, because a failing ASSERT returns at once and would
            // leak the state.
            std::unique_ptr<CMatchmakingState> owned(next);
            auto *relay = dynamic_cast<CConnectToRelayState *>(next);
            ASSERT_NE(relay, nullptr);
            // The relay state must receive the match given to this state's constructor.
            EXPECT_EQ(relay->GetMatch().matchId, "m-tour");
        }
    }
}
} // namespace update_tournament_state_test
