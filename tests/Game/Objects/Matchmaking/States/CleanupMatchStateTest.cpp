/*
 * Runs the states that take a match or a player off the matchmaker against a loopback service,
 * with time advanced by hand in one-second frames. A table drives three of them through the same
 * course: a held answer, a second request, release of the answers, then the hand-over to the next
 * state. Another test gives a server error and expects the state to move on all the same.
 */
#include "Game/Objects/Matchmaking/States/CleanupMatchState.h"

#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/States/PendingMatchStates.h"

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
        // Each frame adds exactly one second, so the count passed in is also the number of seconds
        // the state sees.
        for (int step = 0; step < count; ++step)
            Frame(1.0f, [&](const GameTime &time) { state.Process(time); });
    }

    CMatchmakingBlueprint blueprint;
};

// Remove, leave and remove-player alike: an answer held past 6 s makes the state send again; the answer that
// arrives ends it, and later attempts send nothing.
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
        // Two matches are added per case. Removing "m-1" leaves one, while taking a player out of
        // "m-2" leaves both.
        size_t matchesLeft;
        CMatchmakingManager::eState next;
    };
    const Case cases[] = {
        {"/matchmaking/remove",
         [&] { return new CCleanupMatchState(&shared, &events, &blueprint, nullptr, "m-1"); },
         R"({"matchID":"m-1"})", {"joiner", "host"}, 1, CMatchmakingManager::eTestInternetAccess},
        {"/matchmaking/anon/leave", [&] { return new CLeaveMatchState(&shared, &events, &blueprint, nullptr, match); },
         R"({"matchID":"m-2","playerGlobalID":"joiner"})", {"host"}, 2, CMatchmakingManager::eTestInternetAccess},
        {"/matchmaking/anon/leave",
         [&] {
             // The match names "joiner" as its own player, but the last argument names "host", and
             // it is "host" that the request must carry and the service must drop.
             return new CRemovePlayerFromMatchState(&shared, &events, &blueprint, nullptr, match, nullptr, "host");
         },
         R"({"matchID":"m-2","playerGlobalID":"host"})", {"joiner"}, 2, CMatchmakingManager::eInitialHandshake},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.path);
        matchmaker->AddMatch("m-1", {"host", "joiner"});
        matchmaker->AddMatch("m-2", {"host", "joiner"});
        Api().SetFault(test.path, eWebAPIFault::Held);
        std::unique_ptr<CMatchmakingState> state(test.make());
        // Two cases share the leave path and the call list is not cleared between them, so calls
        // are counted from here.
        const size_t before = CallsTo(test.path);
        // Six frames reach 6 s without passing it, so there is still one request. The seventh
        // frame passes the limit and brings the second.
        Frames(*state, 6);
        EXPECT_EQ(CallsTo(test.path) - before, 1u);
        Frames(*state, 1);
        EXPECT_EQ(CallsTo(test.path) - before, 2u);

        // The fault is lifted before the release, so that requests from here on are answered
        // normally.
        Api().SetFault(test.path, eWebAPIFault::None);
        Api().ReleaseHeld();
        ASSERT_TRUE(DeliverUntil([&] { return state->HasNextState(); }));
        CMatchmakingManager::eState next = CMatchmakingManager::eNone;
        CMatchmakingState *nextState = nullptr;
        ASSERT_TRUE(state->GetNextState(next, nextState));
        // The state handed out is owned by the caller, and this pointer frees it even when a later
        // assertion leaves the test early.
        const std::unique_ptr<CMatchmakingState> owned(nextState);
        EXPECT_EQ(next, test.next);
        if (next == CMatchmakingManager::eInitialHandshake)
        {
            const auto *handshake = dynamic_cast<const CInitialHandshakeState *>(nextState);
            ASSERT_NE(handshake, nullptr);
            EXPECT_EQ(handshake->GetMatch().matchId, "m-2");
        }
        EXPECT_EQ(Api().GetCalls().back().data, test.data);
        const auto matches = matchmaker->GetMatches();
        EXPECT_EQ(matches.size(), test.matchesLeft);
        // The count check keeps at() from throwing if "m-2" is gone. An empty set then fails the
        // comparison instead.
        EXPECT_EQ(matches.count("m-2") != 0 ? matches.at("m-2") : std::set<std::string>(), test.playersLeft);
        // Twelve more seconds are twice the resend limit, so a timer still running would show up
        // as a third call.
        Frames(*state, 12);
        EXPECT_EQ(CallsTo(test.path) - before, 2u);
        // Outstanding answers are delivered while the state and its matchmaker still exist, before
        // both are replaced.
        ASSERT_TRUE(DeliverAll());
        // The next case starts from a service without matches.
        state.reset();
        matchmaker = std::make_unique<CLoopbackMatchmaker>(client->api);
    }
}

TEST_F(CleanupMatchStateTest, AnErrorAnswerIsLoggedAndStillLeadsToTheInternetTest)
{
    Api().SetFault("/matchmaking/remove", eWebAPIFault::ServerError);
    // No match "m-3" was added, which does not matter here because the fault decides the answer.
    CCleanupMatchState state(&shared, &events, &blueprint, nullptr, "m-3");
    CLogCapture log;
    Frames(state, 1);
    ASSERT_TRUE(DeliverUntil([&] { return state.HasNextState(); }));
    EXPECT_EQ(state.PeekNextState(), CMatchmakingManager::eTestInternetAccess);
    EXPECT_TRUE(log.Contains("Matchmaking response error"));
}
}
