/*
 * Checks the step that turns a region answer into a bucket schedule and then decides between
 * creating a match and searching for one. The coin toss is a static function and is tested alone
 * with fixed draws. The fixture runs the whole state frame by frame against the loopback
 * matchmaker, whose region answers can be scripted. The later tests cover a region known
 * beforehand, one that is not recognised, and the limit of three attempts.
 */
#include "Game/Online/Matchmaking/States/LookUpRegionState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"

#include <limits>

namespace look_up_region_state_test
{
// The rows fit a one-in-N toss: with a chance of 0.25 draw 8, a multiple of 4, creates and draw 9
// does not. Chances above 1 act as 1, and negative ones and NaN act as 0. The tiny 1e-30 has an
// inverse far beyond 32 bits, yet draw 0 must still create and draw 1 must not.
TEST(LookUpRegionCoin, TheChanceIsClampedToZeroAndOne)
{
    struct Case
    {
        float chance;
        std::uint32_t draw;
        bool creates;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1.0f, 7, true},       {1.0f, 0, true},     {0.0f, 0, false},    {0.0f, 12, false},
        {2.0f, 3, true},       {-1.0f, 0, false},   {nan, 0, false},     {0.25f, 8, true},
        {0.25f, 9, false},     {0.5f, 4, true},     {0.5f, 5, false},    {1e-30f, 0, true},
        {1e-30f, 1, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.chance) + " " + std::to_string(c.draw));
        EXPECT_EQ(CLookUpRegionState::ShouldCreate(c.chance, c.draw), c.creates);
    }
}

class LookUpRegionStateTest : public CMatchmakingLoopbackTest
{
protected:
    // An empty object leaves the state on its default settings. The state keeps the address of the
    // fixture's blueprint, so a test changes that blueprint before it makes the state.
    std::unique_ptr<CLookUpRegionState> MakeLookUp(const std::string &settingsText)
    {
        auto state = std::make_unique<CLookUpRegionState>(&shared, &events, &blueprint, nullptr);
        json_spirit::mValue settings;
        EXPECT_TRUE(json_spirit::read(settingsText, settings));
        state->ApplyConfiguration(settings.get_obj());
        return state;
    }

    CMatchmakingBlueprint blueprint;
};

TEST_F(LookUpRegionStateTest, ARegionAnswerBuildsTheScheduleAndTossesTheCoin)
{
    struct Case
    {
        float chance;
        CMatchmakingManager::eState next;
    };
    // These chances all clamp to 0 or 1, so the outcome does not depend on which draw the state
    // makes.
    const Case cases[] = {{1.0f, CMatchmakingManager::eCreateMatch},
                          {0.0f, CMatchmakingManager::eFindMatch},
                          {2.0f, CMatchmakingManager::eCreateMatch},
                          {-1.0f, CMatchmakingManager::eFindMatch}};
    // The CRC becomes the third part of the bucket name expected below.
    blueprint.roomCRC = 99;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.chance);
        const std::unique_ptr<CLookUpRegionState> state = MakeLookUp(
            R"({"bucket_expansion":{"max_wait_time":60,"battlescore_bounds":[0],"win_loss_divisions":2,)"
            R"("segregate_by_regions":true,"early_create_chance":)" +
            std::to_string(c.chance) + "}}");
        // The getter returns the configured number unclamped, 2 and -1 included; clamping belongs
        // to the toss. Exact comparison works because these whole numbers survive being printed
        // and parsed.
        EXPECT_EQ(state->GetEarlyCreateChance(), c.chance);
        ASSERT_TRUE(AnsweredFramesUntil(
            1.0f, [&](const GameTime &time) { state->Process(time); }, [&] { return state->HasNextState(); }));
        EXPECT_EQ(state->PeekNextState(), c.next);
        EXPECT_EQ(state->GetRegion(), "LEGACY-EU");
        // The single bound 0 gives the open range BS.0-inf, and two win/loss divisions make the
        // first one WL.0-49. The region is in the name because the settings segregate by regions.
        EXPECT_EQ(state->GetSchedule()->GetIdealBucket(), "ZWQ_Vorn:7.38:99:LEGACY-EU:BS.0-inf:WL.0-49:0");
    }
    // One request for each of the four rows, so no lookup was repeated.
    EXPECT_EQ(CallsTo("/matchmaking/region"), 4u);
}

TEST_F(LookUpRegionStateTest, ARememberedRegionDecidesWithoutARequest)
{
    const std::unique_ptr<CLookUpRegionState> state = MakeLookUp(R"({})");
    state->SetRegion("LEGACY-NA-E");
    // A fixed draw keeps the result repeatable, since the settings leave the chance at its
    // default.
    state->SetCoinSource([] { return 1u; });
    // A single frame is enough, as there is no answer to wait for.
    Frame(1.0f, [&](const GameTime &time) { state->Process(time); });
    EXPECT_EQ(state->PeekNextState(), CMatchmakingManager::eFindMatch);
    EXPECT_EQ(CallsTo("/matchmaking/region"), 0u);
}

TEST_F(LookUpRegionStateTest, AnUnknownRegionStillBuildsASchedule)
{
    matchmaker->SetRegionAnswers({"MOON-1"});
    const std::unique_ptr<CLookUpRegionState> state =
        MakeLookUp(R"({"bucket_expansion":{"segregate_by_regions":true,"early_create_chance":0}})");
    // Each answer is handed back before the next frame: a loaded machine cannot let the request time out.
    ASSERT_TRUE(AnsweredFramesUntil(
        1.0f, [&](const GameTime &time) { state->Process(time); }, [&] { return state->HasNextState(); }));
    EXPECT_EQ(state->PeekNextState(), CMatchmakingManager::eFindMatch);
    // Not remembered; index -1 selects the last region.
    EXPECT_EQ(state->GetRegion(), "");
    ASSERT_NE(state->GetSchedule(), nullptr);
    // Calling front on an empty list is undefined, so the test must stop here if there are no
    // buckets.
    ASSERT_FALSE(state->GetSchedule()->GetBuckets().empty());
    EXPECT_EQ(state->GetSchedule()->GetBuckets().front().region, "LEGACY-NA-E");
}

TEST_F(LookUpRegionStateTest, NoneThreeTimesEndsWithThisStatesError)
{
    matchmaker->SetRegionAnswers({"NONE"});
    CMatchmakingEventLog log(events);
    const std::unique_ptr<CLookUpRegionState> state = MakeLookUp(R"({})");
    // Each "NONE" uses up an attempt, so the frames go on until the third one produces the error.
    ASSERT_TRUE(AnsweredFramesUntil(
        1.0f, [&](const GameTime &time) { state->Process(time); }, [&] { return !log.errors.empty(); }));
    EXPECT_EQ(log.errors, std::vector<std::string>({"lookup_region"}));
    EXPECT_EQ(log.finished, 1);
    EXPECT_EQ(CallsTo("/matchmaking/region"), 3u);
    // The last answer may still be on its way; a transfer never handed back keeps its callback.
    ASSERT_TRUE(DeliverAll());
}
TEST_F(LookUpRegionStateTest, TheThirdAttemptsAnswerArrivingSecondsLaterStillDecides)
{
    matchmaker->SetRegionAnswers({"NONE", "NONE", "LEGACY-EU"});
    CMatchmakingEventLog log(events);
    const std::unique_ptr<CLookUpRegionState> state = MakeLookUp(R"({"bucket_expansion":{"early_create_chance":0}})");
    // Both conditions are needed: two calls alone could mean that the second answer is still on
    // its way. With one attempt left it has been counted, and the fault set next can affect just
    // the third request.
    ASSERT_TRUE(AnsweredFramesUntil(
        1.0f, [&](const GameTime &time) { state->Process(time); },
        [&] { return CallsTo("/matchmaking/region") == 2u && state->GetAttemptsLeft() == 1; }));
    // The third request is held for five one-second frames, within its six seconds.
    Api().SetFault("/matchmaking/region", eWebAPIFault::Held);
    // The state pauses between attempts, so several frames may pass before the third request goes
    // out. The bound of 11 keeps a missing request from looping forever; the assertion below then
    // reports it.
    for (int step = 0; step < 11 && CallsTo("/matchmaking/region") < 3u; ++step)
        Frame(1.0f, [&](const GameTime &time) { state->Process(time); });
    ASSERT_EQ(CallsTo("/matchmaking/region"), 3u);
    for (int step = 0; step < 5; ++step)
        Frame(1.0f, [&](const GameTime &time) { state->Process(time); });
    // Having no attempts left is not a failure while the last request is still open.
    EXPECT_TRUE(log.errors.empty());
    EXPECT_FALSE(state->IsStopped());

    Api().SetFault("/matchmaking/region", eWebAPIFault::None);
    Api().ReleaseHeld();
    // No call to Process is made here, so it is the arriving answer itself that decides, not a
    // later frame.
    ASSERT_TRUE(DeliverUntil([&] { return state->HasNextState(); }));
    EXPECT_EQ(state->PeekNextState(), CMatchmakingManager::eFindMatch);
    EXPECT_EQ(state->GetRegion(), "LEGACY-EU");
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(log.finished, 0);
}
} // namespace look_up_region_state_test
