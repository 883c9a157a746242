/*
 * Checks how a profile turns its counters into achievement progress and how it keeps its list of
 * badges. The fixture wires a profile to a signed-in game center and an analytics batch, so one
 * UpdateAchievements() call can be followed into the stored progress, the reports and the list of
 * completed ids. The badge tests change the profile's social data through AddBadge(),
 * RemoveBadge() and the conversion and repair calls, then compare whole badges. Some fill the
 * lists directly to reach states that AddBadge() would merge away.
 */
#include "Game/Profile/PlayerProfileV1.h"

#include "Analytics/QFAnalytics_Batch.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Profile/Badges/Badges.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "PlayerProfileTestSupport.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace PlayerProfileAchievementsTests
{
using PlayerProfileTests::CAnalyticsRecords;

class CPlayerProfileAchievementsTest : public testing::Test
{
protected:
    // The sign-in answer is scripted before Authenticate() asks for it, so the tests start signed
    // in; progress is not reported to an interface that is signed out.
    CPlayerProfileAchievementsTest()
    {
        SPlayerProfileSystems systems;
        systems.gameCenter = &m_gameCenter;
        systems.analyticsBatch = &m_batch;
        m_profile.SetSystemPointers(nullptr, systems);
        m_gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::Accept);
        m_gameCenter.Authenticate(false);
    }

    // Compares floats exactly, which suits the whole values 0 and 100 it is asked for.
    std::size_t ReportsOf(const std::string &id, float progress) const
    {
        const auto &reports = m_gameCenter.GetReportedProgress();
        return static_cast<std::size_t>(std::count_if(reports.begin(), reports.end(), [&](const SAchievementProgress &r)
                                                      { return r.id == id && r.progress == progress; }));
    }

    // The profile is given pointers to the batch and the game center, so both are declared before
    // it and destroyed after it.
    QFAnalytics_Batch m_batch;
    CGameCenterInterface m_gameCenter;
    CPlayerProfileV1 m_profile;
};

TEST_F(CPlayerProfileAchievementsTest, ProgressIsCappedOnlyWithACompletionList)
{
    // A streak of 7 is 140% of the 5 that PoppingStreak needs and 35% of the 20 for Unspoppable.
    // Without a completion list the 140 is neither capped nor recorded as sent.
    m_profile.m_tracking.QuickplayMaxBattlesWonInRow = 7;
    m_profile.UpdateAchievements(&m_gameCenter, nullptr);
    EXPECT_FLOAT_EQ(m_profile.GetAchievementProgress("ZWQY_PoppingStreak"), 140.0f);
    EXPECT_FLOAT_EQ(m_profile.GetAchievementProgress("ZWQY_Unspoppable"), 35.0f);
    EXPECT_EQ(m_profile.m_tracking.AchievementProgress.size(), 16u);
    EXPECT_TRUE(m_profile.m_unlocks.SentAchievementData.empty());
    const auto &reports = m_gameCenter.GetReportedProgress();
    ASSERT_EQ(reports.size(), 16u);
    EXPECT_EQ(reports[1], (SAchievementProgress{"ZWQY_PoppingStreak", 140.0f, 7}));
    EXPECT_EQ(reports[2], (SAchievementProgress{"ZWQY_Unspoppable", 35.0f, -1}));

    std::vector<std::string> completed;
    // The same counters with a list: 140 becomes 100 and the id is listed as completed.
    m_profile.UpdateAchievements(&m_gameCenter, &completed);
    EXPECT_FLOAT_EQ(m_profile.GetAchievementProgress("ZWQY_PoppingStreak"), 100.0f);
    EXPECT_EQ(completed, (std::vector<std::string>{"ZWQY_PoppingStreak"}));
    // Both updates submitted a list of descriptions. These carry the raw count, 7 of 20, where the
    // progress reports carry a percentage.
    EXPECT_EQ(m_gameCenter.GetReportedLists().size(), 2u);
    EXPECT_EQ(m_gameCenter.GetReportedLists().back()[2],
              (SAchievementDescription{"Unspoppable", "Win 20 sequential quick play battles", 7, 20, "unspoppable.png"}));
}

TEST_F(CPlayerProfileAchievementsTest, AFirstCompletionIsReportedOnce)
{
    // Created before the updates, so the unlock record they cause can be counted below.
    CAnalyticsRecords analytics;
    std::vector<std::string> completed;
    m_profile.UpdateAchievements(&m_gameCenter, &completed);
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(ReportsOf("ZWQY_UberPopper", 0.0f), 1u);

    // One million pops bring the achievement to exactly 100%.
    for (int i = 0; i < 1000000; ++i)
        m_profile.IncrementZorbsPopped();
    for (int update = 0; update < 3; ++update)
    {
        // Cleared so that the list shows what this one update adds. A completed achievement is
        // listed again by each of the three updates, while its report, its analytics record and
        // its sent entry appear once.
        completed.clear();
        m_profile.UpdateAchievements(&m_gameCenter, &completed);
        EXPECT_EQ(completed, (std::vector<std::string>{"ZWQY_UberPopper"}));
    }
    EXPECT_EQ(ReportsOf("ZWQY_UberPopper", 100.0f), 1u);
    EXPECT_EQ(std::count(analytics.records.begin(), analytics.records.end(),
                         "achievementUnlocked@2 achievement_name=ZWQY_UberPopper"),
              1);
    EXPECT_EQ(m_profile.m_unlocks.SentAchievementData, (std::vector<std::string>{"ZWQY_UberPopper"}));
}

TEST_F(CPlayerProfileAchievementsTest, NothingIsReportedWhileSignedOut)
{
    // This interface never signs in, unlike the fixture's. Progress is still computed in the
    // profile, and an unknown id reads as 0.
    CGameCenterInterface signedOut;
    m_profile.m_tracking.BattlesWon = 1;
    m_profile.UpdateAchievements(&signedOut, nullptr);
    EXPECT_TRUE(signedOut.GetReportedProgress().empty());
    EXPECT_FLOAT_EQ(m_profile.GetAchievementProgress("ZWQY_Winner"), 100.0f);
    EXPECT_FLOAT_EQ(m_profile.GetAchievementProgress("ZWQY_Nothing"), 0.0f);
}

TEST_F(CPlayerProfileAchievementsTest, SentZorbsAddTheSetQuantityToTheSpawnerProgress)
{
    SZorbSetInfo set;
    set.quantity = 40000;
    m_profile.AddZorbsSent(set);
    m_profile.AddZorbsSent(set);
    // A negative quantity must leave the unsigned total alone: 40000 + 40000 stays 80000, which is
    // 80% of the spawner goal.
    set.quantity = -5;
    m_profile.AddZorbsSent(set);
    EXPECT_EQ(m_profile.m_tracking.TotalZorbsSent, 80000u);
    m_profile.UpdateAchievements(&m_gameCenter, nullptr);
    EXPECT_FLOAT_EQ(m_profile.GetAchievementProgress("ZWQY_Spawner"), 80.0f);
    EXPECT_EQ(m_gameCenter.GetReportedLists().back()[4].progress, 80000u);
}

// Rank, score and count are three neighbouring arguments of the same type, so a swapped pair
// compiles without complaint.
SBadgeWinData MakeBadge(const std::string &id, const std::string &type, const std::string &cc, long long rank,
                        long long score, long long count)
{
    SBadgeWinData badge;
    badge.id = id;
    badge.type = type;
    badge.cc = cc;
    badge.rank = rank;
    badge.score = score;
    badge.count = count;
    return badge;
}

TEST_F(CPlayerProfileAchievementsTest, BadgesMergeByIdAndCountryCode)
{
    struct Case
    {
        const char *name;
        long long storedRank, newRank, rank;
    };
    // A rank of -1 stands for no rank, so it must not win as the smaller number.
    const Case cases[] = {{"the smaller rank wins", 3, 5, 3},
                          {"a stored rank of -1 takes the new rank", -1, 5, 5},
                          {"a new rank of -1 keeps the stored rank", 3, -1, 3}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this the next case would merge into the badge left by the previous one.
        m_profile.m_social.BadgesList.clear();
        m_profile.AddBadge(MakeBadge("A", "WORLD", "C", c.storedRank, 20, 2));
        m_profile.AddBadge(MakeBadge("A", "REGION", "C", c.newRank, 10, 1));
        ASSERT_EQ(m_profile.m_social.BadgesList.size(), 1u);
        // The counts add up, 2 + 1 = 3, while the stored type and the score of 20 stay, although
        // the second badge says REGION and 10.
        EXPECT_EQ(m_profile.m_social.BadgesList[0], MakeBadge("A", "WORLD", "C", c.rank, 20, 3));
    }
    EXPECT_TRUE(m_profile.IsDirty());
    // The same id with another country code is a separate badge.
    m_profile.AddBadge(MakeBadge("A", "WORLD", "D", 1, 0, 1));
    EXPECT_EQ(m_profile.m_social.BadgesList.size(), 2u);

    CLogCapture log;
    m_profile.AddBadge(MakeBadge("", "WORLD", "C", 1, 0, 1));
    m_profile.RemoveBadge(MakeBadge("", "WORLD", "C", 1, 0, 1));
    EXPECT_EQ(log.Count("Tried to add badge with no id"), 1u);
    EXPECT_EQ(log.Count("Tried to remove badge with no id"), 1u);
    EXPECT_EQ(m_profile.m_social.BadgesList.size(), 2u);
}

TEST_F(CPlayerProfileAchievementsTest, RemovingTheLastCountErasesAndUnfeatures)
{
    m_profile.AddBadge(MakeBadge("A", "WORLD", "C", 3, 20, 3));
    m_profile.m_social.BadgeFeatured = m_profile.m_social.BadgesList[0];
    // Removal subtracts the count: 3 - 1 = 2, so the badge stays listed and featured.
    m_profile.RemoveBadge(MakeBadge("A", "WORLD", "C", 3, 0, 1));
    ASSERT_EQ(m_profile.m_social.BadgesList.size(), 1u);
    EXPECT_EQ(m_profile.m_social.BadgesList[0].count, 2);
    EXPECT_EQ(m_profile.m_social.BadgeFeatured.id, "A");

    // A negative count does not add: 2 - (-3) would be 5, yet the badge is erased and the featured
    // badge goes back to its default.
    m_profile.RemoveBadge(MakeBadge("A", "WORLD", "C", 3, 0, -3));
    EXPECT_TRUE(m_profile.m_social.BadgesList.empty());
    EXPECT_EQ(m_profile.m_social.BadgeFeatured, SBadgeWinData());
}

TEST_F(CPlayerProfileAchievementsTest, BadgesSortByCategoryRankAndCount)
{
    // The list is in order after the adds, with no separate sort call. Q leads despite its rank of
    // 10 because its category comes first; W2 precedes W on count, 5 against 1, at equal rank; X
    // has an unlisted type and comes last even with rank 0.
    m_profile.AddBadge(MakeBadge("W", "WORLD", "", 1, 0, 1));
    m_profile.AddBadge(MakeBadge("X", "something", "", 0, 0, 1));
    m_profile.AddBadge(MakeBadge("Q", "qx_open", "", 10, 0, 1));
    m_profile.AddBadge(MakeBadge("W2", "WORLD", "", 1, 0, 5));
    std::vector<std::string> ids;
    for (const SBadgeWinData &badge : m_profile.m_social.BadgesList)
        ids.push_back(badge.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"Q", "W2", "W", "X"}));
}

TEST_F(CPlayerProfileAchievementsTest, DuplicatesKeepTheFirstOfARun)
{
    // Assigned directly, since AddBadge() would merge the two A badges. The one with count 4
    // survives, and the counts are not summed to 5.
    m_profile.m_social.BadgesList = {MakeBadge("A", "WORLD", "C", 2, 0, 1), MakeBadge("B", "WORLD", "C", 2, 0, 1),
                                     MakeBadge("A", "WORLD", "C", 2, 0, 4)};
    EXPECT_TRUE(m_profile.RemoveDuplicateBadges());
    ASSERT_EQ(m_profile.m_social.BadgesList.size(), 2u);
    EXPECT_EQ(m_profile.m_social.BadgesList[0], MakeBadge("A", "WORLD", "C", 2, 0, 4));
    EXPECT_FALSE(m_profile.RemoveDuplicateBadges());
}
TEST_F(CPlayerProfileAchievementsTest, LegacyBadgesBecomeBadgesTypedByTheWeeklyAwards)
{
    CWeeklyAwardsDataList world(2);
    CWeeklyAwardsDataList region(1);
    ASSERT_TRUE(world.LoadFromAwardString(R"([{"banding":0,"badge":"gold"}])"));
    // Starts from the current systems so that the game center and batch pointers are kept.
    SPlayerProfileSystems systems = m_profile.GetSystems();
    systems.weeklyAwardLists[2] = &world;
    systems.weeklyAwardLists[1] = &region;
    m_profile.SetSystemPointers(nullptr, systems);

    // With no legacy badges there is nothing to convert, and the result says so.
    EXPECT_FALSE(m_profile.ConvertLegacyBadges());
    // 3: gold; 28: local gold of France (country 15); 8 names no badge.
    m_profile.m_social.Badges = {{3, 2}, {28, 1}, {8, 5}};
    EXPECT_TRUE(m_profile.ConvertLegacyBadges());
    EXPECT_TRUE(m_profile.m_social.Badges.empty());
    ASSERT_EQ(m_profile.m_social.BadgesList.size(), 2u);
    EXPECT_EQ(m_profile.m_social.BadgesList[0], MakeBadge("gold", "WORLD", "", -1, 0, 2));
    // The region list has no awards loaded yet, so no list names this badge and its type stays
    // empty.
    EXPECT_EQ(m_profile.m_social.BadgesList[1], MakeBadge("local_gold_FR", "", "FR", -1, 0, 1));

    // Once the region's awards name it, its type is repaired; known types stay.
    ASSERT_TRUE(region.LoadFromAwardString(R"([{"banding":0,"badge":"local_gold_FR"}])"));
    EXPECT_TRUE(m_profile.RepairBadgeTypes());
    EXPECT_EQ(m_profile.m_social.BadgesList[1].type, "REGION");
    EXPECT_EQ(m_profile.m_social.BadgesList[0].type, "WORLD");
    // A second pass finds nothing to change, so the result tells whether a repair took place.
    EXPECT_FALSE(m_profile.RepairBadgeTypes());
}
} // namespace PlayerProfileAchievementsTests
