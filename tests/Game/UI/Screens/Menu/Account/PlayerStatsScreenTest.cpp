/*
 * Checks the functions that turn player statistics into what the stats screen shows: percentages,
 * rank texts, grouped counters, the choice of replays, text scaling and badge descriptions. They
 * are called directly with plain values, so no screen or bundle is built. The rank test also
 * depends on the static ladder settings and resets them before and after.
 */
#include "Game/UI/Screens/Menu/Account/PlayerStatsScreen.h"

#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Online/Spectate/Replay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace PlayerStatsScreenTests
{
namespace View = NPlayerStatsView;

TEST(PlayerStatsView, WinPercentagesAreTruncatedInSixtyFourBits)
{
    // With the largest 64-bit count, both wins times 100 and wins plus losses would overflow if
    // computed directly. The row kMax / 2 against kMax / 2 + 1 is just below one half and has to
    // give 49, as 2 of 3 gives 66: the fraction is cut off, not rounded.
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const struct
    {
        std::uint64_t wins, losses, percent;
    } cases[] = {
        {57, 43, 57},
        {2, 1, 66},
        {0, 0, 0},
        {1, 0, 100},
        {0, 5, 0},
        {1, 2, 33},
        // Counts from a downloaded record: no overflow past 100 or wrap to small numbers.
        {kMax, 0, 100},
        {kMax, kMax, 50},
        {kMax / 2, kMax / 2 + 1, 49},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.wins) + "/" + std::to_string(c.losses));
        EXPECT_EQ(View::WinPercentage(c.wins, c.losses), c.percent);
    }
}

TEST(PlayerStatsView, RanksShowRankPlusOneAndTheLadderNeedsTheQualifyingScore)
{
    NLadder::SSettings::Reset();
    // The qualifying score is the minimum times the multiplier, 10 x 3 = 30. On the ladder a score
    // of 29 shows a dash and 30 shows the rank; the world board shows the rank for 29 too.
    NLadder::SSettings::iScoreMinimum = 10;
    NLadder::SSettings::iScoreMultiplier = 3;
    const auto entry = [](std::int64_t rank, std::int64_t score, bool valid)
    {
        NLeaderboard::SEntry e("p1");
        e.rank = rank;
        e.score = score;
        e.valid = valid;
        return e;
    };
    const struct
    {
        const char *name;
        NLeaderboard::SEntry entry;
        bool ladder;
        std::string text;
    } cases[] = {
        {"rank 0", entry(0, 5, true), false, "1"},
        {"a rank past 32 bits", entry(std::int64_t{5000000000}, 5, true), false, "5000000001"},
        {"not valid", entry(3, 5, false), false, "-"},
        {"no rank", entry(-1, 5, true), false, "-"},
        {"ladder one below minimum x multiplier", entry(4, 29, true), true, "-"},
        {"ladder at minimum x multiplier", entry(4, 30, true), true, "5"},
        {"the world board ignores the ladder's minimum", entry(4, 29, true), false, "5"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(View::RankText(&c.entry, c.ladder), c.text);
    }
    // A player without an entry gets the same dash as one with an invalid entry or a negative
    // rank.
    EXPECT_EQ(View::RankText(nullptr, false), "-");
    NLadder::SSettings::Reset();
}

// The minus sign does not count as a digit, so -4200 becomes -4,200.
TEST(PlayerStatsView, CountersGroupTheirDigits)
{
    const struct
    {
        std::int64_t value;
        const char *text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-4200, "-4,200"}};
    for (const auto &c : cases)
        EXPECT_EQ(View::Grouped(c.value), c.text);
}

// Letters, digits, underscore and hyphen pass, up to 64 characters. The id ends up inside a query
// text, so quotes, spaces, slashes and bytes outside ASCII are refused, and so is an empty id.
TEST(PlayerStatsView, OnlyWellFormedIdsGoIntoASearch)
{
    const struct
    {
        std::string id;
        bool ok;
    } cases[] = {
        {"abc_DEF-019", true}, {std::string(64, 'a'), true}, {std::string(65, 'a'), false},
        {"", false},           {"a\" OR 1=1", false},        {"name with space", false},
        {"x/../y", false},     {"\xc3\xa9t\xc3\xa9", false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(View::IsSearchableID(c.id), c.ok);
    }
}

// Sets only the id and the two values the choice depends on: likes for the popular replay and
// creation time for the recent one.
Replays::tSharedReplay Replay(const char *id, std::uint64_t likes, std::uint64_t created)
{
    auto replay = std::make_shared<Replays::CReplay>();
    replay->matchID = id;
    replay->metadata.likes = likes;
    replay->createdAt = created;
    return replay;
}

TEST(PlayerStatsView, BothAnswersFeedBothChoicesAndTiesKeepTheFirst)
{
    Replays::tSharedReplay popular;
    Replays::tSharedReplay recent;
    // Both replays have 5 likes, so the first one stays popular, and a is also the newer with 100
    // against 50. The two pointers carry over from call to call, so a later answer is compared
    // with the earlier choice.
    View::PickReplays({Replay("a", 5, 100), Replay("b", 5, 50)}, popular, recent);
    EXPECT_EQ(popular->matchID, "a");
    EXPECT_EQ(recent->matchID, "a");
    // The second answer: a newer replay with fewer likes, a tie in likes that stays behind the first.
    View::PickReplays({Replay("c", 1, 200), Replay("d", 5, 10), nullptr}, popular, recent);
    EXPECT_EQ(popular->matchID, "a");
    EXPECT_EQ(recent->matchID, "c");
    // An empty answer keeps the earlier choices, just as the null entry in the call before was
    // skipped.
    View::PickReplays({}, popular, recent);
    EXPECT_EQ(popular->matchID, "a");
    // With 6 likes e passes the 5 of a, but its creation time of 0 does not displace c. The two
    // choices are made independently.
    View::PickReplays({Replay("e", 6, 0)}, popular, recent);
    EXPECT_EQ(popular->matchID, "e");
    EXPECT_EQ(recent->matchID, "c");
}

TEST(PlayerStatsView, AWideViewsTextScalesToTheTotalsBox)
{
    // A text 60 wide is scaled down until it is 43 wide. At exactly 43 the scale is already 1, and
    // a narrower text is not enlarged to fill the box.
    EXPECT_FLOAT_EQ(View::FitScale(60.0f, 90.0f, 40.0f) * 60.0f, 43.0f);
    EXPECT_FLOAT_EQ(View::FitScale(43.0f, 90.0f, 40.0f), 1.0f);
    EXPECT_FLOAT_EQ(View::FitScale(20.0f, 90.0f, 40.0f), 1.0f);
}

TEST(PlayerStatsView, BadgeDescriptionsFromTheirBandOrTheirOwnKey)
{
    CWeeklyAwardsDataList world(2);
    // A banding is the last rank of its band, counted from 0. Gold therefore covers rank 0 alone,
    // and silver covers ranks 1 to 9, shown to the player as 2 to 10.
    ASSERT_TRUE(world.LoadFromAwardString(R"([{"badge":"gold","banding":0},{"badge":"silver","banding":9}])"));
    CWeeklyAwardsDataList ladder(3);
    ASSERT_TRUE(ladder.LoadFromAwardString(R"([{"badge":"ladder_gold","banding":0}])"));
    const auto badge = [](const char *id, const char *type, long long rank)
    {
        SBadgeWinData b;
        b.id = id;
        b.type = type;
        b.rank = rank;
        return b;
    };
    // A band of several ranks uses a common key with its first and last rank as numbers. A band of
    // one rank uses the badge's id in the key, as does a badge without bands. The prestige badge
    // puts its own rank plus one in the key, so rank 4 gives 5, and an unknown type gives an empty
    // key.
    const struct
    {
        const char *name;
        SBadgeWinData badge;
        const CWeeklyAwardsDataList *bands;
        std::string key;
        std::vector<std::int32_t> numbers;
    } cases[] = {
        {"a world band of ranks 2 to 10", badge("silver", "WORLD", 5), &world, "LOC_BADGE_DESC_n", {2, 10}},
        {"a single-rank world band", badge("gold", "WORLD", 0), &world, "LOC_BADGE_DESC_gold", {}},
        {"a prestige badge of a single band",
         badge("ladder_gold", "LADDER_RATING", 4),
         &ladder,
         "LOC_BADGE_DESC_PRESTIGE_5",
         {}},
        {"no bands", badge("gold", "WORLD", 0), nullptr, "LOC_BADGE_DESC_gold", {}},
        {"a type that is none of the five", badge("gold", "MOON", 0), &world, "", {}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        const View::SBadgeText text = View::DescribeBadge(c.badge, c.bands);
        EXPECT_EQ(text.key, c.key);
        EXPECT_EQ(text.numbers, c.numbers);
    }
}

TEST(PlayerStatsView, BadgesAreTheSameByIdTypeAndCountry)
{
    SBadgeWinData a;
    a.id = "gold";
    a.type = "WORLD";
    a.rank = 1;
    SBadgeWinData b = a;
    // Rank and count may differ between two wins of one badge, so they must not take part in the
    // comparison. A different country makes it another badge.
    b.rank = 7;
    b.count = 3;
    EXPECT_TRUE(View::SameBadge(a, b));
    b.cc = "GB";
    EXPECT_FALSE(View::SameBadge(a, b));
}
} // namespace PlayerStatsScreenTests
