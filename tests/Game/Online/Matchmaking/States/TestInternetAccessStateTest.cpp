/*
 * Checks when CTestInternetAccessState sends its time request and what ends the test of the
 * connection. Frames of 1 s are fed to Process() while the loopback fixture notes the frame of
 * each request. Error answers leave the state asking, and an answer without error makes it record
 * eIdle as its successor.
 */
#include "Game/Online/Matchmaking/States/TestInternetAccessState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"

namespace internet_test_state_test
{
class TestInternetAccessStateTest : public CMatchmakingLoopbackTest
{
protected:
    CMatchmakingBlueprint blueprint;
};

// Frames are numbered from 1 and last 1 s each: frame n ends at n seconds.
TEST_F(TestInternetAccessStateTest, AsksAfterFourSecondsThenEveryTenOrAtOnceWithAShortInterval)
{
    // Each answer is made an error, so the state keeps asking and its whole schedule can be seen.
    Api().SetFault(CLoopbackMatchmaker::kFastTimePath, eWebAPIFault::ServerError);
    struct Case
    {
        const char *settings;
        int frames;
        std::vector<int64_t> requestFrames;
    };
    // By default the first request goes out at 4 s and the next ones 10 s apart, so 25 frames show
    // three. With an interval of 3 the first goes out in frame 1.
    const Case cases[] = {
        {"{}", 25, {4, 14, 24}},
        {R"({"test_internet_access":{"test_interval":3}})", 7, {1, 4, 7}},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.settings);
        json_spirit::mValue value;
        ASSERT_TRUE(json_spirit::read(test.settings, value));
        CTestInternetAccessState state(&shared, &events, &blueprint, nullptr);
        state.ApplyConfiguration(value.get_obj());
        // The request list and the frame counter run on from one case to the next, so both
        // starting points are kept and subtracted.
        const size_t firstRequest = framed->sentAtMS.size();
        const int64_t firstFrame = frame;
        for (int step = 0; step < test.frames; ++step)
            Frame(1.0f, [&](const GameTime &time) { state.Process(time); });
        std::vector<int64_t> requestFrames;
        for (size_t index = firstRequest; index < framed->sentAtMS.size(); ++index)
            requestFrames.push_back(framed->sentAtMS[index] - firstFrame);
        EXPECT_EQ(requestFrames, test.requestFrames);
        // Error answers never end the test.
        ASSERT_TRUE(DeliverAll());
        Frame(1.0f, [&](const GameTime &time) { state.Process(time); });
        EXPECT_FALSE(state.IsAnswered());
        EXPECT_FALSE(state.HasNextState());
    }
}

TEST_F(TestInternetAccessStateTest, AnAnswerWithoutErrorRecordsIdle)
{
    CTestInternetAccessState state(&shared, &events, &blueprint, nullptr);
    state.ApplyConfiguration(json_spirit::mObject());
    // Brings the first request forward to the next frame, where the default settings would wait
    // until the fourth.
    state.TriggerAttempt();
    Frame(1.0f, [&](const GameTime &time) { state.Process(time); });
    // Process() is not called during the wait, so the arriving answer itself must record the
    // successor.
    ASSERT_TRUE(DeliverUntil([&] { return state.HasNextState(); }));
    EXPECT_TRUE(state.IsAnswered());
    EXPECT_EQ(state.PeekNextState(), CMatchmakingManager::eIdle);
    EXPECT_EQ(matchmaker->GetTimeAnswers(), 1);
}
}
