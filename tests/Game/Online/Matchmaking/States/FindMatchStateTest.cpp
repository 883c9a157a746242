/*
 * Drives CFindMatchState against a loopback matchmaker and checks what it sends to
 * /matchmaking/find, when it sends it and which state follows. The fixture builds the state over a
 * fresh two-bucket schedule, frames call its Process, and the delivery helpers let the answers
 * reach it. Requests are then read back from the recorded calls, which add up over a whole test.
 * The schedule member belongs to the latest MakeFind call, so a bucket name has to be read from it
 * after that call.
 */
#include "Game/Online/Matchmaking/States/FindMatchState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/CreateMatchState.h"
#include "Game/Online/Matchmaking/States/PendingMatchStates.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"

namespace find_match_state_test
{
// A parse failure is recorded without stopping the test, so get_obj still runs; the text has to
// hold a JSON object.
json_spirit::mObject FindSettingsFrom(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value));
    return value.get_obj();
}

// The rows follow one calculation: half a second comes off the remaining time, what is left is
// divided by 2000 ms for the retry count, and then spread evenly over those retries. For 10.0 s
// that is 9500 ms, 9500 / 2000 = 4 retries and 9500 / 4 = 2375 ms between them.
TEST(FindMatchRetries, TheRemainingTimeIsSpreadOverTheMatchmakersRetries)
{
    struct Case
    {
        float remaining;
        std::uint32_t ms;
        std::uint32_t retries;
        std::uint32_t delay;
    };
    // 2.4 s and 2.6 s lie on either side of the first retry, with 1900 and 2100 ms left. With no
    // retries the delay is 0, and an infinite wait is clamped to the largest 32-bit value.
    const Case cases[] = {
        {0.4f, 0, 0, 0}, {2.4f, 1900, 0, 0}, {2.6f, 2100, 1, 2100}, {10.0f, 9500, 4, 2375}, {0.0f, 0, 0, 0},
        {std::numeric_limits<float>::infinity(), 4294967295u, 2147483, 2000},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.remaining);
        // Seeded with a value that no row expects, so an output left unwritten shows up in the
        // rows that expect 0.
        std::uint32_t retries = 99;
        std::uint32_t delay = 99;
        EXPECT_EQ(CFindMatchState::ComputeRetries(c.remaining, retries, delay), c.ms);
        EXPECT_EQ(retries, c.retries);
        EXPECT_EQ(delay, c.delay);
    }
}

class FindMatchStateTest : public CMatchmakingLoopbackTest
{
protected:
    void SetUp() override
    {
        CMatchmakingLoopbackTest::SetUp();
        // A find that finds nothing is held for its retries; here they come quickly.
        matchmaker->SetRetryDelayCap(std::chrono::milliseconds(5));
    }

    // Two buckets in one band: the second opens at a quarter of the maximum wait.
    std::unique_ptr<CFindMatchState> MakeFind(float maxWait, const std::string &config = "{}",
                                              tFallbackState fallback = CMatchmakingManager::eCreateMatch)
    {
        // New objects are made instead of changing the old ones, so a state built earlier in the
        // same test is not disturbed.
        settings = std::make_shared<MatchmakingBuckets::CExpansionSettings>();
        settings->ApplyConfiguration(FindSettingsFrom(
            R"({"bucket_expansion":{"max_wait_time":)" + std::to_string(maxWait) +
            R"(,"battlescore_bounds":[0],"win_loss_divisions":2}})"));
        schedule = std::make_shared<MatchmakingBuckets::CExpansionSchedule>();
        schedule->Generate(*settings, 0, 1.0f, -1);
        schedule->SetRegionKeyPrefix(5);
        auto state = std::make_unique<CFindMatchState>(&shared, &events, &blueprint, nullptr, "LEGACY-EU", settings,
                                                       schedule, fallback);
        state->ApplyConfiguration(FindSettingsFrom(config));
        return state;
    }

    // Counts the find requests alone, from 0 and in the order they were recorded. An index past
    // the last one gives an empty object, which callers can test for.
    json_spirit::mObject SentFind(size_t index)
    {
        std::vector<json_spirit::mObject> finds;
        for (const SWebAPICall &call : Api().GetCalls())
        {
            json_spirit::mValue data;
            if (call.path == "/matchmaking/find" && json_spirit::read(call.data, data))
                finds.push_back(data.get_obj());
        }
        return index < finds.size() ? finds[index] : json_spirit::mObject();
    }

    CMatchmakingBlueprint blueprint;
    tExpansionSettings settings;
    tExpansionSchedule schedule;
};

// The retries cover the time until the next bucket opens, not the whole wait: 2.6 s leaves 2100
// ms, hence one retry after 2100 ms.
TEST_F(FindMatchStateTest, TheFirstRequestCarriesTheIdealBucketAndTheClanFilter)
{
    struct Case
    {
        const char *clan;
        const char *config;
        const char *excluded;
    };
    // The last two rows differ in the setting alone: the player's own clan is excluded by default
    // and let in when guild mates may meet.
    const Case cases[] = {
        {"", R"({"find_match":{"can_match_with_guild_mates":false}})", "null"},
        {"clan-1", R"({})", R"(["clan-1"])"},
        {"clan-1", R"({"find_match":{"can_match_with_guild_mates":true}})", "null"},
    };
    for (size_t index = 0; index < std::size(cases); ++index)
    {
        const Case &c = cases[index];
        SCOPED_TRACE(c.config);
        blueprint.guildID = c.clan;
        // 10.4 s: the second bucket opens after 2.6 s.
        const std::unique_ptr<CFindMatchState> state = MakeFind(10.4f, c.config);
        Frame(0.1f, [&](const GameTime &time) { state->Process(time); });
        EXPECT_TRUE(state->IsRequestInFlight());
        // Each case sends one find and the log is not cleared between cases, so the case index is
        // also the request index.
        const json_spirit::mObject sent = SentFind(index);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.at("buckets").get_array().size(), 1u);
        EXPECT_EQ(sent.at("buckets").get_array()[0].get_str(), schedule->GetIdealBucket());
        EXPECT_EQ(sent.at("maxRetries").get_uint64(), 1u);
        EXPECT_EQ(sent.at("retryDelay").get_uint64(), 2100u);
        const json_spirit::mObject &filter = sent.at("metadataFilter").get_array()[0].get_obj();
        EXPECT_EQ(filter.at("parameter").get_str(), "guild_id");
        EXPECT_TRUE(filter.at("allowedValues").is_null());
        EXPECT_EQ(json_spirit::write(filter.at("excludedValues")), c.excluded);
        // Brings the answer in while this case's state still exists and leaves nothing in flight
        // for the next case.
        ASSERT_TRUE(DeliverAll());
    }
}

TEST_F(FindMatchStateTest, TheSearchWidensWhenTheNextBucketOpens)
{
    const std::unique_ptr<CFindMatchState> state = MakeFind(10.4f);
    Frame(0.5f, [&](const GameTime &time) { state->Process(time); });
    ASSERT_TRUE(DeliverAll());
    EXPECT_FALSE(state->IsRequestInFlight());
    // A quarter of 10.4 is 2.6; the comparison is exact, so the expected value is rounded to float
    // before it is widened.
    EXPECT_EQ(state->GetNextRequestTime(), static_cast<double>(2.6f));
    // The late first request is not counted: the second bucket opens 2.6 s of search after it.
    for (int step = 0; step < 5; ++step)
        Frame(0.5f, [&](const GameTime &time) { state->Process(time); });
    EXPECT_EQ(CallsTo("/matchmaking/find"), 1u);
    // Five frames gave 2.5 s of search, just short of 2.6 s; this sixth one reaches 3.0 s and
    // triggers the wider request.
    Frame(0.5f, [&](const GameTime &time) { state->Process(time); });
    ASSERT_EQ(CallsTo("/matchmaking/find"), 2u);
    EXPECT_EQ(SentFind(1).at("buckets").get_array().size(), 2u);
    ASSERT_TRUE(DeliverAll());
}

// A malformed id raises the error count but leaves the state searching, while a usable id ends the
// search with a join state.
TEST_F(FindMatchStateTest, AFoundMatchGoesToTheJoinAndAMalformedIdCountsAsAnError)
{
    const std::unique_ptr<CFindMatchState> state = MakeFind(60.0f);
    matchmaker->AddMatch("bad id!", {"someone"}, schedule->GetIdealBucket());
    ASSERT_TRUE(AnsweredFramesUntil(
        0.1f, [&](const GameTime &time) { state->Process(time); }, [&] { return state->GetErrorCount() == 1u; }));
    EXPECT_FALSE(state->HasNextState());

    const std::unique_ptr<CFindMatchState> finder = MakeFind(60.0f);
    matchmaker->AddMatch("m-open", {"someone"}, schedule->GetIdealBucket());
    // Placed under a bucket other than the ideal one, so that m-open is the match the new search
    // is expected to find.
    matchmaker->AddMatch("bad id!", {"someone"}, "elsewhere");
    ASSERT_TRUE(AnsweredFramesUntil(
        0.1f, [&](const GameTime &time) { finder->Process(time); }, [&] { return finder->HasNextState(); }));
    CMatchmakingManager::eState id = CMatchmakingManager::eNone;
    CMatchmakingState *next = nullptr;
    ASSERT_TRUE(finder->GetNextState(id, next));
    // GetNextState hands over a raw pointer; it is wrapped before the assertions below, which may
    // leave the test early.
    std::unique_ptr<CMatchmakingState> owned(next);
    EXPECT_EQ(id, CMatchmakingManager::eJoinMatch);
    const auto *join = dynamic_cast<CJoinMatchState *>(next);
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->GetMatchID(), "m-open");
    EXPECT_EQ(join->GetRegion(), "LEGACY-EU");
    // Compares pointers: the join state carries on with the same schedule object as the search.
    EXPECT_EQ(join->GetSchedule(), schedule);
}

TEST_F(FindMatchStateTest, AMaxWaitOfZeroFallsBackInTheFirstFrame)
{
    const std::unique_ptr<CFindMatchState> state = MakeFind(0.0f);
    Frame(0.0f, [&](const GameTime &time) { state->Process(time); });
    EXPECT_EQ(state->PeekNextState(), CMatchmakingManager::eCreateMatch);
    EXPECT_EQ(CallsTo("/matchmaking/find"), 0u);

    // Without a fallback state the expired search ends in an error instead. Two frames are run to
    // show that it is reported once.
    CMatchmakingEventLog log(events);
    const std::unique_ptr<CFindMatchState> alone = MakeFind(0.0f, "{}", CMatchmakingManager::eNone);
    Frame(0.0f, [&](const GameTime &time) { alone->Process(time); });
    Frame(0.0f, [&](const GameTime &time) { alone->Process(time); });
    EXPECT_EQ(log.errors, std::vector<std::string>({"find_match"}));
}

// The timeout does not cut short the wait for the current bucket: after six frames the request has
// gone unanswered for 2.5 s and there is still no error. It counts once the next bucket is due,
// and no second request goes out while the first is unanswered.
TEST_F(FindMatchStateTest, AServerTimeoutOfZeroEndsTheSearchWhenTheNextBucketOpens)
{
    Api().SetFault("/matchmaking/find", eWebAPIFault::Held);
    CMatchmakingEventLog log(events);
    const std::unique_ptr<CFindMatchState> state =
        MakeFind(10.4f, R"({"find_match":{"server_response_timeout":0}})");
    // The request goes out at 0.5 s; the second bucket opens at a search time of 2.6 s, the seventh frame.
    for (int step = 0; step < 6; ++step)
        Frame(0.5f, [&](const GameTime &time) { state->Process(time); });
    EXPECT_TRUE(log.errors.empty());
    Frame(0.5f, [&](const GameTime &time) { state->Process(time); });
    Frame(0.5f, [&](const GameTime &time) { state->Process(time); });
    EXPECT_EQ(log.errors, std::vector<std::string>({"find_match"}));
    EXPECT_EQ(CallsTo("/matchmaking/find"), 1u);
    Api().SetFault("/matchmaking/find", eWebAPIFault::None);
    // The held answer is let through while the state is alive, so no request outlasts the test.
    Api().ReleaseHeld();
    ASSERT_TRUE(DeliverAll());
}

// A find_match section without server_response_timeout keeps the default of 5 seconds.
TEST_F(FindMatchStateTest, OnlyTheGuildSettingLeavesTheTimeoutAlone)
{
    const std::unique_ptr<CFindMatchState> state =
        MakeFind(10.0f, R"({"find_match":{"can_match_with_guild_mates":true}})");
    EXPECT_EQ(state->GetServerResponseTimeout(), 5.0f);
}
} // namespace find_match_state_test
