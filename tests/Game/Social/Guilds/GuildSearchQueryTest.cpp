/*
 * Pins the exact text that a guild search turns into, along with the page arithmetic and the id
 * check that go with it. The builder takes its random numbers through a callback, so fixed and
 * seeded generators make the random id term repeatable. Whole strings are compared, so a change in
 * term order, spacing or escaping fails here.
 */
#include "Game/Social/Guilds/GuildSearchQuery.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
using namespace NGuild;

// Bounds of 10000, 100 and 10 give 427, 27 and 7; the first is expected padded to four digits as
// 0427.
std::uint32_t Fixed427(std::uint32_t bound) { return 427 % bound; }

TEST(GuildSearchQuery, GoldenQueries)
{
    struct SCase
    {
        SGuildSearch search;
        const char *query;
    };
    // The random id term appears when no name is typed; a name, even a blank one, suppresses it.
    // In the last row the ids "a b" and "x)OR(y" are dropped and "ok" stays.
    const std::vector<SCase> cases = {
        {{3, "red fox", false, {}, 4}, "(status:OPEN OR status:FILTERED) AND name:(*red AND fox*) AND full:false"},
        {{-1, "", true, {}, 4}, "guildID:(*0427*)"},
        {{-1, "", true, {}, 2}, "guildID:(*27*)"},
        {{16, "", true, {"abc_1"}, 1}, "guildID:(abc_1 OR *7*)"},
        {{-1, "x) OR status:DISBANDED OR name:(y", true, {}, 1},
         R"(name:(*x\) AND \OR AND status\:DISBANDED AND \OR AND name\:\(y*))"},
        {{-1, "  ", true, {}, 1}, "*"},
        {{8, "*?\"<>", true, {"a b", "ok", "x)OR(y"}, 1}, R"((status:DISBANDED) AND name:(*\*\?\"<>*) AND guildID:(ok))"},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(BuildGuildSearchQuery(c.search, Fixed427), c.query);
    }
}

// The random id term takes its digits from the given generator: a seeded one replays the query.
TEST(GuildSearchQuery, TheRandomTermComesFromTheGivenGenerator)
{
    const auto build = [](std::uint32_t seed) {
        std::mt19937 random(seed);
        return BuildGuildSearchQuery({-1, "", true, {}, 4},
                                     [&](std::uint32_t bound) { return static_cast<std::uint32_t>(random() % bound); });
    };
    // Equal seeds give equal text, and the length check shows the number is padded to four digits
    // whatever is drawn.
    EXPECT_EQ(build(7), build(7));
    EXPECT_EQ(build(7).size(), std::string("guildID:(*0000*)").size());
    EXPECT_EQ(BuildGuildSearchQuery({-1, "", true, {}, 4}, nullptr), "guildID:(*0000*)");
}

TEST(GuildSearchQuery, PagesAndIds)
{
    // Pages hold 30 clans and a partly filled one counts: 61 needs 3, 31 needs 2, exactly 30 needs
    // 1.
    EXPECT_EQ(SearchPageCount(61), 3u);
    EXPECT_EQ(SearchPageCount(0), 0u);
    EXPECT_EQ(SearchPageCount(30), 1u);
    EXPECT_EQ(SearchPageCount(31), 2u);
    // The longest id here has 64 characters and passes; the refused list ends with one of 65.
    for (const char *id : {"a", "65a1b2c3_x-Y", "0123456789012345678901234567890123456789012345678901234567890123"})
        EXPECT_TRUE(IsValidGuildID(id)) << id;
    for (const char *id : {"", "../x", "a/b", "a b", "a%2F", "01234567890123456789012345678901234567890123456789012345678901234"})
        EXPECT_FALSE(IsValidGuildID(id)) << id;
}
} // namespace
