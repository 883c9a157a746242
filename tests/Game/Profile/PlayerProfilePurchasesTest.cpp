/*
 * Checks what a player profile does with purchase logs, weekly leaderboard periods and ladder
 * seasons. A fixture gives each test a new profile with a fixed server clock and one award list
 * per leaderboard kind, so log times and award texts are known in advance. The tests drive the
 * profile through its methods and then read its fields directly, while CAnalyticsRecords captures
 * the analytics sent on the way. The claiming test reuses one profile for several cases and relies
 * on a new period to wipe the claims of the case before.
 */
#include "Game/Profile/PlayerProfileV1.h"

#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"

#include "PlayerProfileTestSupport.h"
#include "Support/TimeZone.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace PlayerProfilePurchasesTests
{
using PlayerProfileTests::CAnalyticsRecords;

// 2026-01-02 03:04:05 UTC.
constexpr std::int64_t kPurchaseServerMS = 1767323045000;

class CPlayerProfilePurchasesTest : public testing::Test
{
protected:
    CPlayerProfilePurchasesTest()
    {
        // The two clocks differ on purpose: local time is 0, so an entry stamped 2026-01-02 can
        // only have come from the server clock.
        m_profile.SetClocks(PlayerProfileTests::FixedProfileClocks(0, kPurchaseServerMS));
        for (std::size_t kind = 0; kind < NLeaderboard::kLeaderboardKindCount; ++kind)
        {
            m_awards.push_back(std::make_unique<CWeeklyAwardsDataList>(static_cast<std::int32_t>(kind)));
            // The text carries the kind number, which lets a test tell one list from another: kind
            // 3 gives "week2_kind3".
            m_awards.back()->m_awardText = "week2_kind" + std::to_string(kind);
            // The profile gets raw pointers. They stay good while m_awards grows, because growth
            // moves the unique_ptr objects and not the lists they own.
            m_systems.weeklyAwardLists[kind] = m_awards.back().get();
        }
        m_profile.SetSystemPointers(nullptr, m_systems);
    }

    static NLeaderboard::CCurrentLeaderboardIDEvent Announce(const std::string &id)
    {
        NLeaderboard::CCurrentLeaderboardIDEvent event;
        event.leaderboardID = id;
        event.success = true;
        return event;
    }

    CTestTimeZone m_zone {"UTC"}; // local time is UTC, so the log's times are fixed
    // Owns the lists that m_systems points to. It is declared before m_profile, so the profile is
    // destroyed first and does not outlive them.
    std::vector<std::unique_ptr<CWeeklyAwardsDataList>> m_awards;
    SPlayerProfileSystems m_systems;
    CPlayerProfileV1 m_profile;
};

// One entry more than the log holds is added. With item0 to item20 the log drops item0 and runs
// from item1 to item20, while analytics still receives all 21 records.
TEST_F(CPlayerProfilePurchasesTest, TheLogsKeepTheNewestTwentyEntries)
{
    CAnalyticsRecords analytics;
    for (int i = 0; i < 21; ++i)
        m_profile.AddAttemptedPurchase("item" + std::to_string(i));
    ASSERT_EQ(m_profile.m_social.AttemptedPurchases.size(), 20u);
    EXPECT_EQ(m_profile.m_social.AttemptedPurchases.front(), "item1 - 2026-01-02 03:04:05");
    EXPECT_EQ(m_profile.m_social.AttemptedPurchases.back(), "item20 - 2026-01-02 03:04:05");
    ASSERT_EQ(analytics.records.size(), 21u);
    // The 2 after the @ is the flags value of the event, as CAnalyticsRecords writes it.
    EXPECT_EQ(analytics.records[0], "attemptedPurchase@2 item_name=item0");
    // Logging an attempt does not by itself mark the profile as changed.
    EXPECT_FALSE(m_profile.IsDirty());
}

TEST_F(CPlayerProfilePurchasesTest, OnlyASuccessIsLoggedAndCounted)
{
    CAnalyticsRecords analytics;
    // A failed purchase reaches analytics with its reason but touches neither the log nor the
    // count.
    m_profile.AddCompletedPurchase("gems", false, "cancelled");
    EXPECT_TRUE(m_profile.m_social.CompletedPurchases.empty());
    EXPECT_EQ(m_profile.m_social.PurchaseCount, 0u);
    ASSERT_EQ(analytics.records.size(), 1u);
    EXPECT_EQ(analytics.records[0], "completedPurchse@2 item_name=gems success=0 reason=cancelled");

    for (int i = 0; i < 21; ++i)
        m_profile.AddCompletedPurchase("gems" + std::to_string(i), true, "");
    // The count has no cap at 20: after 21 successes it is 21, although the log has already
    // dropped gems0.
    EXPECT_EQ(m_profile.m_social.PurchaseCount, 21u);
    ASSERT_EQ(m_profile.m_social.CompletedPurchases.size(), 20u);
    EXPECT_EQ(m_profile.m_social.CompletedPurchases.front(), "gems1 - 2026-01-02 03:04:05");
    EXPECT_EQ(analytics.records.back(), "completedPurchse@2 item_name=gems20 success=1 reason=");
}

TEST_F(CPlayerProfilePurchasesTest, ANewPeriodMovesTheIdsAndClearsTheWeek)
{
    // Each value differs from what a new period should leave, so a field that was not moved or
    // cleared shows up below.
    m_profile.m_levels.CurrentLeaderboard = "week1";
    m_profile.m_levels.LeaderboardCountryCode = "GB";
    m_profile.m_levels.MedallionWinsWeekly = 7;
    m_profile.m_social.CurrentWeeklyRewards.fill("week1_kind");
    m_profile.m_social.PlayedOpponents = {1, 2};
    m_profile.m_social.ProcessedWarChest = true;
    m_profile.m_social.WarChestHeroSpend = 40;

    EXPECT_TRUE(m_profile.OnCurrentLeaderboardID(Announce("week2"), false));
    EXPECT_TRUE(m_profile.IsDirty());
    EXPECT_EQ(m_profile.m_levels.CurrentLeaderboard, "week2");
    EXPECT_EQ(m_profile.m_levels.LeaderboardAwaitingReward, "week1");
    EXPECT_EQ(m_profile.m_levels.LeaderboardAwaitingRewardCountryCode, "GB");
    EXPECT_EQ(m_profile.m_levels.MedallionWinsWeekly, 0u);
    EXPECT_TRUE(m_profile.m_social.PlayedOpponents.empty());
    EXPECT_FALSE(m_profile.m_social.ProcessedWarChest);
    EXPECT_EQ(m_profile.m_social.WarChestHeroSpend, 0);
    // The previous id is the text that was in CurrentWeeklyRewards, filled alike for every kind.
    // The current id now comes from the award list of that kind.
    EXPECT_EQ(m_profile.GetPreviousLeaderboardID(3), "week1_kind");
    EXPECT_EQ(m_profile.GetCurrentLeaderboardID(3), "week2_kind3");
    // A kind past the last one gives an empty id.
    EXPECT_EQ(m_profile.GetCurrentLeaderboardID(10), "");

    // The same id again starts nothing and still copies the event.
    m_profile.m_levels.MedallionWinsWeekly = 3;
    // Only elapsed differs from the first announcement, so reading 9 back proves that the event
    // was stored even though no period began.
    auto again = Announce("week2");
    again.elapsed = 9;
    EXPECT_FALSE(m_profile.OnCurrentLeaderboardID(again, false));
    EXPECT_EQ(m_profile.m_levels.MedallionWinsWeekly, 3u);
    EXPECT_EQ(m_profile.GetCurrentLeaderboardInfo().elapsed, 9);
    // Forced, it starts a period and still answers false.
    EXPECT_FALSE(m_profile.OnCurrentLeaderboardID(again, true));
    EXPECT_EQ(m_profile.m_levels.MedallionWinsWeekly, 0u);
    // A forced start moves the current id to the awaiting field even when the announced id is the
    // same, so "week2" replaces "week1" there.
    EXPECT_EQ(m_profile.m_levels.LeaderboardAwaitingReward, "week2");
}

// The awaiting reward is cleared once kinds 0-3 and 5-9 and the war chest are all claimed. Kind 4
// is not needed, as the first case shows, and claiming it cannot stand in for the war chest, as
// the second shows.
TEST_F(CPlayerProfilePurchasesTest, ClaimingClearsTheAwaitingRewardOnlyWithTheWarChest)
{
    struct Case
    {
        const char *name;
        std::vector<std::uint32_t> kinds;
        bool warChest;
        bool cleared;
    };
    const Case cases[] = {{"kinds 0-3 and 5-9 with the war chest", {0, 1, 2, 3, 5, 6, 7, 8, 9}, true, true},
                          {"all ten kinds without the war chest", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false, false},
                          {"kind 9 missing", {0, 1, 2, 3, 4, 5, 6, 7, 8}, true, false},
                          {"kinds above 9 are ignored", {10, 11}, true, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Going back to "week1" makes the "week2" announcement count as new in every pass. The new
        // period has to drop earlier claims: if those of the first case stayed, the second would
        // find the war chest claimed and clear the reward.
        m_profile.m_levels.CurrentLeaderboard = "week1";
        m_profile.m_levels.LeaderboardCountryCode = "GB";
        m_profile.OnCurrentLeaderboardID(Announce("week2"), false);
        if (c.warChest)
            m_profile.SetWarChestRewardClaimed();
        for (const std::uint32_t kind : c.kinds)
            m_profile.SetLeaderboardRewardClaimed(kind);
        EXPECT_EQ(m_profile.m_levels.LeaderboardAwaitingReward.empty(), c.cleared);
        EXPECT_EQ(m_profile.m_levels.LeaderboardAwaitingRewardCountryCode.empty(), c.cleared);
        EXPECT_FALSE(m_profile.IsLeaderboardRewardClaimed(10));
    }
}

TEST_F(CPlayerProfilePurchasesTest, TheHeroThresholdIsReachedOnceAndTheSumSaturates)
{
    // With 500 set, the sums run 300, 600, 700. Only the second call, which takes the sum past
    // 500, answers true; later calls answer false because it was passed already.
    m_profile.SetUSCentToMultiplier(500);
    EXPECT_FALSE(m_profile.AddWarChestHeroSpend(300));
    EXPECT_TRUE(m_profile.AddWarChestHeroSpend(300));
    EXPECT_FALSE(m_profile.AddWarChestHeroSpend(100));
    EXPECT_EQ(m_profile.m_social.WarChestHeroSpend, 700);

    // Only 5 is left below the largest 32-bit value, so adding 5000 would overflow. The sum stops
    // at the maximum instead, and the answer is false since the threshold lies far behind.
    m_profile.m_social.WarChestHeroSpend = std::numeric_limits<std::int32_t>::max() - 5;
    EXPECT_FALSE(m_profile.AddWarChestHeroSpend(5000));
    EXPECT_EQ(m_profile.m_social.WarChestHeroSpend, std::numeric_limits<std::int32_t>::max());
}

TEST_F(CPlayerProfilePurchasesTest, ANewSeasonMovesTheCurrentOneToPending)
{
    const NLadder::SLadderSeason first{"One", "e1", "s1", 10, 20, "A"};
    const NLadder::SLadderSeason second{"Two", "e2", "s2", 20, 30, "B"};
    m_profile.StartSeason(first, false);
    EXPECT_EQ(m_profile.m_social.CurrentSeason, first);
    // There was no season before the first, so the pending one is still the default value.
    EXPECT_EQ(m_profile.m_social.PendingSeason, NLadder::SLadderSeason());
    m_profile.StartSeason(second, false);
    EXPECT_EQ(m_profile.m_social.CurrentSeason, second);
    EXPECT_EQ(m_profile.m_social.PendingSeason, first);
    // The pending season is still the first, whose id is "s1", so it differs from "s2".
    EXPECT_TRUE(m_profile.IsPendingSeasonDifferent("s2"));

    // Same ids with a new name: StartSeason leaves the running season alone, and
    // UpdateCurrentSeason is the call that takes over the new name.
    NLadder::SLadderSeason renamed = second;
    renamed.Name = "Renamed";
    m_profile.StartSeason(renamed, false);
    EXPECT_EQ(m_profile.m_social.CurrentSeason, second);
    m_profile.UpdateCurrentSeason(renamed, false);
    EXPECT_EQ(m_profile.m_social.CurrentSeason, renamed);
    // An update for a season other than the current one is ignored.
    m_profile.UpdateCurrentSeason(first, false);
    EXPECT_EQ(m_profile.m_social.CurrentSeason, renamed);

    m_profile.ClearPendingSeason();
    EXPECT_EQ(m_profile.m_social.PendingSeason, NLadder::SLadderSeason());
}
} // namespace PlayerProfilePurchasesTests
