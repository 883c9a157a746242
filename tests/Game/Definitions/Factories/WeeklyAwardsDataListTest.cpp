/*
 * Checks how a JSON award text turns into a run of consecutive bands, and what the list keeps when
 * a text is bad. Each test builds a list for a leaderboard kind, feeds it through
 * LoadFromAwardString where bands matter, and reads them back by position or by name. A log
 * capture has to be opened before the load whose message is checked.
 */
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A banding is the inclusive upper end of its band, and the lower end is the previous upper end
// plus one. So 0, 9 and 99 give the ranges 0 to 0, 1 to 9 and 10 to 99.
constexpr const char *kThreeBands =
    R"([{"banding": 0, "medallions": 100}, {"banding": 9, "medallions": 50}, {"banding": 99, "tokens": 5}])";

TEST(WeeklyAwardsDataList, BandsFollowEachOtherInArrayOrder)
{
    CWeeklyAwardsDataList list(2);
    ASSERT_TRUE(list.LoadFromAwardString(kThreeBands));

    struct Case
    {
        std::uint32_t position;
        std::int32_t minimum, maximum, medallions, tokens;
    };
    const Case cases[] = {{0, 0, 0, 100, 0}, {1, 1, 9, 50, 0}, {2, 10, 99, 0, 5}};
    ASSERT_EQ(list.GetCount(), 3u);
    for (const Case &expected : cases)
    {
        SCOPED_TRACE(expected.position);
        const SWeeklyAwardInfo *band = list.GetInfo(expected.position);
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->band, static_cast<std::int32_t>(expected.position));
        EXPECT_EQ(band->minimum, expected.minimum);
        EXPECT_EQ(band->maximum, expected.maximum);
        EXPECT_EQ(band->medallions, expected.medallions);
        EXPECT_EQ(band->tokens, expected.tokens);
    }
    // Only the upper end of a band counts as a boundary: 9 closes the second band, while 10 merely
    // opens the third.
    EXPECT_TRUE(list.IsBandBoundary(9));
    EXPECT_FALSE(list.IsBandBoundary(10));
    EXPECT_EQ(list.GetListName(), "global");
}

TEST(WeeklyAwardsDataList, ABandWithoutBandingStartsTheNextAtZero)
{
    CWeeklyAwardsDataList list(0);
    ASSERT_TRUE(list.LoadFromAwardString(R"([{"medallions": 1}, {"banding": 4}])"));

    // Without a banding the maximum stays at -1, and the next minimum follows from it as -1 + 1 =
    // 0.
    EXPECT_EQ(list.GetInfo(0u)->maximum, -1);
    EXPECT_EQ(list.GetInfo(1u)->minimum, 0);
}

TEST(WeeklyAwardsDataList, TheSameTextRebuildsEveryTime)
{
    CWeeklyAwardsDataList list(3);
    ASSERT_TRUE(list.LoadFromAwardString(kThreeBands));
    // A reload replaces the bands instead of appending, so the count stays at 3 and does not grow
    // to 6.
    EXPECT_TRUE(list.LoadFromAwardString(kThreeBands));
    EXPECT_EQ(list.GetCount(), 3u);

    // An empty array is a valid text: it clears the bands, yet the list still counts as
    // initialised.
    EXPECT_TRUE(list.LoadFromAwardString("[]"));
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_TRUE(list.IsInitialised());
}

TEST(WeeklyAwardsDataList, ATextThatIsNoArrayAssertsAndLeavesTheBands)
{
    CWeeklyAwardsDataList list(5);
    ASSERT_TRUE(list.LoadFromAwardString(kThreeBands));
    for (const char *text : {"{}", "not json", ""})
    {
        SCOPED_TRACE(text);
        CLogCapture log;
        EXPECT_FALSE(list.LoadFromAwardString(text));
        EXPECT_EQ(list.GetCount(), 3u);
        // The empty text fails without a log entry; the other refused texts log the signature of
        // the loading function.
        if (std::string(text).empty())
            EXPECT_TRUE(log.Empty()) << log.Text();
        else
            EXPECT_TRUE(log.Contains("bool CWeeklyAwardsDataList::LoadFromAwardString(std::string)")) << log.Text();
    }
}

TEST(WeeklyAwardsDataList, AMistypedValueKeepsWhatCameBefore)
{
    CWeeklyAwardsDataList list(1);
    CLogCapture log;
    // The text in tokens cannot be read as a number, which ends the reading of this band. The 7
    // stored before it stays, and the banding of 3 is not applied, so the maximum is still -1. The
    // load as a whole succeeds all the same.
    ASSERT_TRUE(list.LoadFromAwardString(R"([{"medallions": 7, "tokens": "many", "banding": 3}])"));

    const SWeeklyAwardInfo *band = list.GetInfo(0u);
    EXPECT_EQ(band->medallions, 7);
    EXPECT_EQ(band->tokens, 0);
    EXPECT_EQ(band->maximum, -1);
    EXPECT_TRUE(log.Contains("tokens")) << log.Text();
}

TEST(WeeklyAwardsDataList, TwoBandsNamedAlikeAssertAndTheLaterTakesTheName)
{
    CWeeklyAwardsDataList list(6);
    CLogCapture log;
    ASSERT_TRUE(list.LoadFromAwardString(
        R"([{"name": "gold", "banding": 0, "medallions": 9}, {"name": "gold", "banding": 9, "medallions": 4}])"));
    EXPECT_TRUE(log.Contains("A entry already exists in list (guild_standard) with that name (gold)!")) << log.Text();
    ASSERT_NE(list.GetInfo("gold", false), nullptr);
    // The clash costs no band: both stay reachable by position, and only the name lookup moves to
    // the second one.
    EXPECT_EQ(list.GetInfo("gold", false)->medallions, 4);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetInfo(0u)->medallions, 9);
    EXPECT_EQ(list.GetInfo(1u)->medallions, 4);
}

TEST(WeeklyAwardsDataList, ListNamesFollowTheLeaderboardKind)
{
    // The index is the leaderboard kind, so the order of this array matters.
    const char *const names[] = {"friends",        "local",      "global",    "ladder_rating", "", "guild_overall",
                                 "guild_standard", "guild_card", "guild_club", ""};
    for (std::int32_t kind = 0; kind < 10; ++kind)
    {
        SCOPED_TRACE(kind);
        EXPECT_EQ(CWeeklyAwardsDataList(kind).GetListName(), names[kind]);
    }
    EXPECT_EQ(CWeeklyAwardsDataList(-1).GetListName(), "");
}
}
