/*
 * Checks the rules used while a tournament is being set up: round names, map choice, the rule
 * explanation text and the towers left to play with. The functions take their input as arguments,
 * and the random draws come from a callable, so a test can fix the numbers and predict the maps.
 * The list helpers and FillMaps change the caller's vector, so the checks in those tests depend on
 * the order of the calls before them.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen_BaseSetup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tournament_setup_rules_test
{
using namespace TournamentSetupRules;
using tNames = std::vector<std::string>;

// Each round halves the field, so 16 players need four rounds (16, 8, 4, 2). Names are counted
// back from the final, which is why a bigger field gains its extra name at the front.
TEST(TournamentSetupRules, RoundsAndTheirNamesFollowThePlayers)
{
    EXPECT_EQ(RoundNames(4), (tNames {"SEMI\nFINAL", "FINAL"}));
    EXPECT_EQ(RoundNames(8), (tNames {"QUARTER\nFINAL", "SEMI\nFINAL", "FINAL"}));
    EXPECT_EQ(RoundNames(16), (tNames {"ROUND 1", "QUARTER\nFINAL", "SEMI\nFINAL", "FINAL"}));
    EXPECT_EQ(RoundCount(4), 2);
    EXPECT_EQ(RoundCount(16), 4);
    // Zero players must end with no rounds rather than loop or fail.
    EXPECT_EQ(RoundCount(0), 0);
    EXPECT_TRUE(RoundNames(0).empty());
}

TEST(TournamentSetupRules, StringListsRemoveTheFirstOrEveryEntryAndFindTheFirst)
{
    tNames list {"a", "b", "a", "c", "a"};
    // The return value is the number of entries removed. The flag chooses between the first match
    // and every match: one "a" goes here, and the next call takes the two that remain.
    EXPECT_EQ(RemoveFromStringList(list, "a", false), 1);
    EXPECT_EQ(list, (tNames {"b", "a", "c", "a"}));
    EXPECT_EQ(RemoveFromStringList(list, "a", true), 2);
    EXPECT_EQ(list, (tNames {"b", "c"}));
    EXPECT_EQ(RemoveFromStringList(list, "z", true), 0);
    EXPECT_EQ(IndexOfString(list, "c"), 1);
    EXPECT_EQ(IndexOfString(list, "z"), -1);
}

TEST(TournamentSetupRules, CyclingWrapsBothWaysAndAnUnknownMapCountsAsTheFirst)
{
    const tNames pool {"A", "B", "C"};
    struct SCase
    {
        const char *current;
        bool left;
        const char *shown;
    };
    // "X" is not in the pool and is treated as index 0, so a step right gives "B" and a step left
    // wraps to "C".
    const SCase cases[] = {{"C", false, "A"}, {"A", true, "C"}, {"B", false, "C"},
                           {"B", true, "A"},  {"X", false, "B"}, {"X", true, "C"}};
    for (const SCase &entry : cases)
        EXPECT_EQ(CycleMap(pool, entry.current, entry.left), entry.shown) << entry.current << entry.left;
    // An empty pool has nothing to step to and gives an empty name.
    EXPECT_EQ(CycleMap({}, "A", false), "");
}

TEST(TournamentSetupRules, DrawsKeepTheChosenMapsAndNeverRepeatWhileThePoolLasts)
{
    const tNames pool {"A", "B", "C", "D"};
    // A draw fixed at 0 makes the result predictable: the first map of the pool that is not yet
    // used.
    const auto first = [] { return 0u; };
    // 8 -> 4 -> 8: the first two stay, one more distinct is drawn.
    tNames maps {"C", "A", "D"};
    // Fewer rounds cut the list at its end, so "D" is lost while the earlier choices keep their
    // places.
    FillMaps(maps, pool, 2, first);
    EXPECT_EQ(maps, (tNames {"C", "A"}));
    FillMaps(maps, pool, 3, first);
    EXPECT_EQ(maps, (tNames {"C", "A", "B"}));
    // Two rounds on one map: a new draw is distinct.
    std::uint32_t step = 0;
    // The draws are 0, 5, 10 and 15, mostly beyond the pool of four, so they have to be reduced to
    // the maps still left. All four results must differ.
    const tNames drawn = RandomMaps(pool, 4, [&] { return step++ * 5u; });
    EXPECT_EQ(drawn.size(), 4u);
    EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()).size(), 4u);
    // Short pools leave rounds without a map, and never divide by zero.
    tNames few;
    FillMaps(few, {"A"}, 2, first);
    EXPECT_EQ(few, (tNames {"A"}));
    EXPECT_TRUE(RandomMaps({}, 3, first).empty());
}

TEST(TournamentSetupRules, TheClubRulesExplanationReadsItsSegmentsUntilABraceIsMissing)
{
    const auto two = ParseIconSegments("{rule_icons:rulesIcon_Speed}Fast.{rule_icons:rulesIcon_Vovurez}Vovurez.");
    // The size is asserted before indexing, because reading past a shorter result would be
    // undefined.
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].sheet, "rule_icons");
    EXPECT_EQ(two[0].sprite, "rulesIcon_Speed");
    EXPECT_EQ(two[0].description, "Fast.");
    EXPECT_EQ(two[1].description, "Vovurez.");
    // The second segment never closes its brace, so parsing stops there and keeps what it had
    // already read.
    const auto broken = ParseIconSegments("{a:b}First.{c:d Second without a brace");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].description, "First.");
    EXPECT_TRUE(ParseIconSegments("no segments").empty());
    // A closing brace ahead of the opening one must not be taken as its partner.
    EXPECT_TRUE(ParseIconSegments("}{a:b").empty());
}
} // namespace tournament_setup_rules_test

namespace tournament_setup_rules_test
{
// Each tower is one bit, and a restriction is a mask of forbidden bits. A row written as
// kEveryTower & ~x therefore leaves exactly the towers in x allowed.
TEST(TournamentSetupRules, UsableTowersRefuseOnlyWaterTowersOnDryMapsOrOnlySupportTowers)
{
    constexpr std::uint64_t kBuccaneer = 0x200;
    constexpr std::uint64_t kVillage = 0x2000;
    constexpr std::uint64_t kVave = 0x4000;
    constexpr std::uint64_t kSub = 0x200000;
    // Bits 1 to 22 are set and bit 0 is clear, matching the candidates built in the loop below.
    constexpr std::uint64_t kEveryTower = 0x7FFFFE;
    std::vector<std::uint64_t> every;
    for (int bit = 1; bit <= 22; ++bit)
        every.push_back(std::uint64_t {1} << bit);
    struct SCase
    {
        const char *name;
        std::vector<std::uint64_t> candidates;
        std::uint64_t restricted;
        bool allWet;
        std::vector<std::uint64_t> towers;
        std::uint32_t title;
    };
    const std::uint64_t waterAndSupport = kBuccaneer | kSub | kVillage | kVave;
    // Water towers are refused only when nothing else is left and the maps are not all wet: with
    // support towers beside them, all four stay even on dry maps. Support towers alone are refused
    // on wet maps too. The three refusals have separate titles: 267, 269 and 265 when no tower is
    // left at all.
    const std::vector<SCase> cases = {
        {"nothing restricted", {0x2, kSub}, 0, false, {0x2, kSub}, 0},
        {"water and support towers on dry maps", every, kEveryTower & ~waterAndSupport, false,
         {kBuccaneer, kVillage, kVave, kSub}, 0},
        {"only water towers on dry maps", every, kEveryTower & ~(kBuccaneer | kSub), false, {}, 267},
        {"only water towers on wet maps", every, kEveryTower & ~(kBuccaneer | kSub), true, {kBuccaneer, kSub}, 0},
        {"only support towers", every, kEveryTower & ~(kVillage | kVave), true, {}, 269},
        {"every owned tower restricted", {0x2, 0x4}, 0x6, true, {}, 265},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        const SUsableTowers usable = UsableTowers(c.candidates, c.restricted, c.allWet);
        EXPECT_EQ(usable.towers, c.towers);
        EXPECT_EQ(usable.alertTitle, c.title);
        // The message is the title plus one, or 0 when the towers are usable.
        EXPECT_EQ(usable.alertMessage, c.title != 0 ? c.title + 1 : 0);
    }
}
} // namespace tournament_setup_rules_test
