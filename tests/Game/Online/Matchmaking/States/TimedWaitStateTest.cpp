/*
 * Checks how a matchmaking state that wraps another one works out its wait from JSON timer
 * settings, counts it down and then hands the wrapped state over. The fixture helper builds a new
 * state for each search, so the growing wait passes from one search to the next only through the
 * fixture's profile. The blueprint supplies the medallion count that is compared with the
 * threshold. The last case drives a single state frame by frame instead.
 */
#include "Game/Online/Matchmaking/States/TimedWaitState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/IdleState.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"

namespace timed_wait_state_test
{
// Text that parses to something other than an object gives empty settings, so a bad literal fails
// the expectation here and get_obj is not called on the wrong type.
json_spirit::mObject WaitSettings(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value));
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

// The wait starts at 5 seconds, doubles and is capped at 12, so the third stored value is 12 and
// not 20.
const char *const kGrowingTimer =
    R"({"wait_timer_default_value":5,"wait_timer_multiplier":2.0,"wait_timer_max":12,)"
    R"("wait_timer_medallion_threshold":100})";

class TimedWaitStateTest : public CMatchmakingLoopbackTest
{
protected:
    // A timed wait over an idle state, configured as the manager would; its wait in seconds.
    float Wait(const json_spirit::mObject &settings)
    {
        CTimedWaitState wait(&shared, &events, &blueprint, nullptr, CMatchmakingManager::eLookUpRegion,
                             new CIdleState(&shared, &events, &blueprint, nullptr), &profile);
        wait.ApplyConfiguration(settings);
        // The empty room configuration comes second and must leave the wait from the first call in
        // place.
        wait.ApplyRoomConfiguration(json_spirit::mObject());
        return wait.GetRemainingWait();
    }

    CMatchmakingBlueprint blueprint;
    CPlayerProfileV1 profile;
};

TEST_F(TimedWaitStateTest, SearchesAgainWaitLongerUpToTheMaximum)
{
    // Exactly the threshold: 100 medallions already get a wait, while 99 in the next test do not.
    blueprint.medallions = 100;
    const json_spirit::mObject settings = WaitSettings(kGrowingTimer);
    std::vector<float> waits;
    std::vector<float> stored;
    for (int search = 0; search < 5; ++search)
    {
        waits.push_back(Wait(settings));
        stored.push_back(profile.m_matchmakingWaitTime);
    }
    // Each search uses the value stored before it. The second search waits the stored 5 and stores
    // 5 * 2 = 10; the third waits 10 and stores 20 cut to 12.
    EXPECT_EQ(waits, (std::vector<float> {5, 5, 10, 12, 12}));
    EXPECT_EQ(stored, (std::vector<float> {5, 10, 12, 12, 12}));

    // A match long enough resets the stored wait: the default again.
    profile.m_matchmakingWaitTime = -1.0f;
    EXPECT_EQ(Wait(settings), 5.0f);
    // An opponent gone in the lobby: the stored wait is used without growing, and grows again after.
    profile.m_matchmakingWaitGrows = false;
    EXPECT_EQ(Wait(settings), 5.0f);
    EXPECT_EQ(profile.m_matchmakingWaitTime, 5.0f);
    EXPECT_TRUE(profile.m_matchmakingWaitGrows);
}

TEST_F(TimedWaitStateTest, BelowTheThresholdOrWithoutTimerKeysThereIsNoWait)
{
    blueprint.medallions = 99;
    // A wait left over from earlier searches must be cleared to 0, not just ignored.
    profile.m_matchmakingWaitTime = 8.0f;
    EXPECT_EQ(Wait(WaitSettings(kGrowingTimer)), 0.0f);
    EXPECT_EQ(profile.m_matchmakingWaitTime, 0.0f);

    blueprint.medallions = 20000;
    EXPECT_EQ(Wait(json_spirit::mObject()), 0.0f);
    EXPECT_EQ(profile.m_matchmakingWaitTime, 0.0f);
}

TEST_F(TimedWaitStateTest, TheWrappedStateIsHandedOverOnceTheWaitRunsDownAndASecondApplicationKeepsTheWait)
{
    blueprint.medallions = 100;
    CTimedWaitState wait(&shared, &events, &blueprint, nullptr, CMatchmakingManager::eLookUpRegion,
                         new CIdleState(&shared, &events, &blueprint, nullptr), &profile);
    wait.ApplyConfiguration(WaitSettings(kGrowingTimer));
    // If the second application counted as another search, the stored wait would already be 10.
    wait.ApplyConfiguration(WaitSettings(kGrowingTimer));
    EXPECT_EQ(wait.GetRemainingWait(), 5.0f);
    EXPECT_EQ(profile.m_matchmakingWaitTime, 5.0f);
    // Four frames of one second leave one second of the five, so the fifth frame ends the wait.
    for (int step = 0; step < 4; ++step)
        Frame(1.0f, [&](const GameTime &time) { wait.Process(time); });
    EXPECT_FALSE(wait.HasNextState());
    Frame(1.0f, [&](const GameTime &time) { wait.Process(time); });
    CMatchmakingManager::eState id = CMatchmakingManager::eNone;
    CMatchmakingState *next = nullptr;
    ASSERT_TRUE(wait.GetNextState(id, next));
    EXPECT_EQ(id, CMatchmakingManager::eLookUpRegion);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetName(), "idle");
    // GetNextState passes ownership of the wrapped state to the caller.
    delete next;
}
}
