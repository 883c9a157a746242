#include "Game/Online/Matchmaking/States/CleanupMatchState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/PendingMatchStates.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"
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

// Remove, leave and remove-player alike: an answer held past 6 s makes the state send again; the answer that
// arrives ends it, and later attempts send nothing. One case per test: the loopback holds answers only until
// its first release.
struct SCleanupCase
{
    const char *path;
    int kind; // 0 clean-up, 1 leave, 2 remove-player
    std::string data;
    std::set<std::string> playersLeft;
    size_t matchesLeft;
    CMatchmakingManager::eState next;
};

const SCleanupCase kCleanupCases[] = {
    {"/matchmaking/remove", 0, R"({"matchID":"m-1"})", {"joiner", "host"}, 1, CMatchmakingManager::eTestInternetAccess},
    {"/matchmaking/anon/leave", 1, R"({"matchID":"m-2","playerGlobalID":"joiner"})", {"host"}, 2,
     CMatchmakingManager::eTestInternetAccess},
    {"/matchmaking/anon/leave", 2, R"({"matchID":"m-2","playerGlobalID":"host"})", {"joiner"}, 2,
     CMatchmakingManager::eInitialHandshake},
};

class CleanupMatchStateHeldTest : public CleanupMatchStateTest, public ::testing::WithParamInterface<SCleanupCase>
{
protected:
    std::unique_ptr<CMatchmakingState> Make(int kind)
    {
        CMatchData match;
        match.matchId = "m-2";
        match.playerGlobalId = "joiner";
        if (kind == 0)
            return std::make_unique<CCleanupMatchState>(&shared, &events, &blueprint, nullptr, "m-1");
        if (kind == 1)
            return std::make_unique<CLeaveMatchState>(&shared, &events, &blueprint, nullptr, match);
        return std::make_unique<CRemovePlayerFromMatchState>(&shared, &events, &blueprint, nullptr, match, nullptr,
                                                             "host");
    }
};

TEST_P(CleanupMatchStateHeldTest, ARequestHeldPastSixSecondsIsSentAgainAndTheFirstAnswerEndsTheState)
{
    const SCleanupCase &test = GetParam();
    matchmaker->AddMatch("m-1", {"host", "joiner"});
    // The caller leaves its own player, or takes the other out as the match's creator.
    matchmaker->AddMatch("m-2", {"host", "joiner"}, "", "session-player");
    Api().SetFault(test.path, eWebAPIFault::Held);
    std::unique_ptr<CMatchmakingState> state = Make(test.kind);
    Frames(*state, 6);
    EXPECT_EQ(CallsTo(test.path), 1u);
    Frames(*state, 1);
    EXPECT_EQ(CallsTo(test.path), 2u);

    Api().SetFault(test.path, eWebAPIFault::None);
    Api().ReleaseHeld();
    ASSERT_TRUE(DeliverUntil([&] { return state->HasNextState(); }));
    CMatchmakingManager::eState next = CMatchmakingManager::eNone;
    CMatchmakingState *nextState = nullptr;
    ASSERT_TRUE(state->GetNextState(next, nextState));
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
    EXPECT_EQ(matches.count("m-2") != 0 ? matches.at("m-2") : std::set<std::string>(), test.playersLeft);
    Frames(*state, 12);
    EXPECT_EQ(CallsTo(test.path), 2u);
    EXPECT_TRUE(DeliverAll());
}

INSTANTIATE_TEST_SUITE_P(CleanupLeaveRemovePlayer, CleanupMatchStateHeldTest, ::testing::ValuesIn(kCleanupCases));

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
