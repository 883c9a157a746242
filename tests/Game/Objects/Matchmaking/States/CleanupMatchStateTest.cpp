#include "Game/Objects/Matchmaking/States/CleanupMatchState.h"

#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"

#include "Game/Objects/Matchmaking/MatchmakingLoopback.h"
#include "Support/LogCapture.h"

namespace cleanup_state_test
{
class CleanupMatchStateTest : public CMatchmakingLoopbackTest
{
protected:
    // One-second frames of the state.
    void Frames(CMatchmakingState &state, int count)
    {
        for (int step = 0; step < count; ++step)
            Frame(1.0f, [&](const GameTime &time) { state.Process(time); });
    }

    CMatchmakingBlueprint blueprint;
};

// Remove and leave alike: an answer held past 6 s makes the state send again; the answer that arrives ends it,
// and later attempts send nothing.
TEST_F(CleanupMatchStateTest, ARequestHeldPastSixSecondsIsSentAgainAndTheFirstAnswerEndsTheState)
{
    CMatchData match;
    match.matchId = "m-2";
    match.playerGlobalId = "joiner";
    struct Case
    {
        const char *path;
        std::function<CMatchmakingState *()> make;
        std::string data;
        std::set<std::string> playersLeft;
        size_t matchesLeft;
    };
    const Case cases[] = {
        {"/matchmaking/remove",
         [&] { return new CCleanupMatchState(&shared, &events, &blueprint, nullptr, "m-1"); },
         R"({"matchID":"m-1"})", {"joiner", "host"}, 1},
        {"/matchmaking/anon/leave", [&] { return new CLeaveMatchState(&shared, &events, &blueprint, nullptr, match); },
         R"({"matchID":"m-2","playerGlobalID":"joiner"})", {"host"}, 2},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.path);
        matchmaker->AddMatch("m-1", {"host", "joiner"});
        matchmaker->AddMatch("m-2", {"host", "joiner"});
        Api().SetFault(test.path, eWebAPIFault::Held);
        std::unique_ptr<CMatchmakingState> state(test.make());
        const size_t before = Api().GetCalls().size();
        Frames(*state, 1);
        ASSERT_TRUE(WaitForCalls(before + 1));
        Frames(*state, 5);
        EXPECT_EQ(CallsTo(test.path), 1u);
        Frames(*state, 1);
        ASSERT_TRUE(WaitForCalls(before + 2));
        EXPECT_EQ(CallsTo(test.path), 2u);

        Api().SetFault(test.path, eWebAPIFault::None);
        Api().ReleaseHeld();
        ASSERT_TRUE(DeliverUntil([&] { return state->HasNextState(); }));
        EXPECT_EQ(state->PeekNextState(), CMatchmakingManager::eTestInternetAccess);
        EXPECT_EQ(Api().GetCalls().back().data, test.data);
        const auto matches = matchmaker->GetMatches();
        EXPECT_EQ(matches.size(), test.matchesLeft);
        EXPECT_EQ(matches.count("m-2") != 0 ? matches.at("m-2") : std::set<std::string>(), test.playersLeft);
        Frames(*state, 12);
        EXPECT_EQ(CallsTo(test.path), 2u);
        ASSERT_TRUE(DeliverAll());
        // The next case starts from a service without matches.
        state.reset();
        matchmaker = std::make_unique<CLoopbackMatchmaker>(client->api);
    }
}

TEST_F(CleanupMatchStateTest, AnErrorAnswerIsLoggedAndStillLeadsToTheInternetTest)
{
    Api().SetFault("/matchmaking/remove", eWebAPIFault::ServerError);
    CCleanupMatchState state(&shared, &events, &blueprint, nullptr, "m-3");
    CLogCapture log;
    Frames(state, 1);
    ASSERT_TRUE(DeliverUntil([&] { return state.HasNextState(); }));
    EXPECT_EQ(state.PeekNextState(), CMatchmakingManager::eTestInternetAccess);
    EXPECT_TRUE(log.Contains("Matchmaking response error"));
}
}
