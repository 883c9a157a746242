/*
 * Checks the NGuildList rules behind the clan list: the mode button, the fetch each mode asks for,
 * the cache of top clans, the look of a row and its button, the merging of pages and the padding
 * of short lists. The mode and the search text are the main inputs; together they decide the
 * filter, the rank numbers and whether the cache may be used. Apart from the cache test, which
 * first stores a list through StoreClanListCache, the tests work on local values only.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildListScreen.h"

#include "Game/Social/Guilds/ClanListCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using NGuild::EStatus::CLOSED;
using NGuild::EStatus::DISBANDED;
using NGuild::EStatus::FILTERED;
using NGuild::EStatus::OPEN;

// The name is derived from the id, and a clan is not full unless the caller says so.
NGuild::SGuildInfo Clan(const std::string &id, NGuild::EStatus::Enum status, bool full = false)
{
    NGuild::SGuildInfo clan;
    clan.sGuildID = id;
    clan.sGuildName = "Clan " + id;
    clan.eStatus = status;
    clan.bFull = full;
    return clan;
}

std::vector<std::string> IDs(const std::vector<NGuild::SGuildInfo> &clans)
{
    std::vector<std::string> ids;
    for (const NGuild::SGuildInfo &clan : clans)
        ids.push_back(clan.sGuildID);
    return ids;
}

// Three presses go round the modes and back to the top clans; the label follows.
TEST(GuildListRules, ThreeModePressesReturnToTopClans)
{
    // Each press feeds the previous result back in, so the loop walks the cycle itself: Open, then
    // Apply, then Top Clans again.
    std::int32_t mode = NGuildList::eMode_TopClans;
    const char *const expected[] = {"Open", "Apply", "Top Clans"};
    for (const char *name : expected)
    {
        mode = NGuildList::NextMode(mode);
        EXPECT_STREQ(NGuildList::ModeName(mode), name);
    }
    EXPECT_EQ(mode, NGuildList::eMode_TopClans);
    // A value outside the modes leads back to Top Clans on the next press instead of being counted
    // on, so 7 does not become 8.
    EXPECT_EQ(NGuildList::NextMode(7), NGuildList::eMode_TopClans);
    EXPECT_EQ(NGuildList::NextMode(-1), NGuildList::eMode_TopClans);
    EXPECT_STREQ(NGuildList::ModeName(3), "");
}

// The filter, the top-clans flag and the rank numbers by mode and search text.
TEST(GuildListRules, TheFetchFollowsTheModeAndTheText)
{
    struct SCase
    {
        std::int32_t mode;
        const char *text;
        std::int32_t filter;
        bool top;
        bool ranks;
    };
    // A search text turns Top Clans into an ordinary search: the filter changes from 0 to 3, and
    // the top flag and the rank numbers go away. Open and Apply keep their filters 1 and 2 with or
    // without a text. The unknown mode 5 gets filter 0 but not the top flag.
    const SCase cases[] = {
        {NGuildList::eMode_TopClans, "", 0, true, true},
        {NGuildList::eMode_TopClans, "Wolves", 3, false, false},
        {NGuildList::eMode_Open, "", 1, false, false},
        {NGuildList::eMode_Open, "Wolves", 1, false, false},
        {NGuildList::eMode_Apply, "Wolves", 2, false, false},
        {5, "", 0, false, false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + " '" + c.text + "'");
        const NGuildList::SFetchPlan plan = NGuildList::PlanFetch(c.mode, c.text);
        EXPECT_EQ(plan.statusFilter, c.filter);
        EXPECT_EQ(plan.topGuilds, c.top);
        EXPECT_EQ(plan.showRanks, c.ranks);
    }
}

// The stored top clans serve for five minutes of server time, only in Top Clans without a text; only a complete
// top-clans fetch is stored, and only once the stored list has expired.
TEST(GuildListRules, TheTopClansCacheServesFiveMinutesAndTakesOnlyCompleteTopFetches)
{
    // A server time in milliseconds. The cache is shared state reached through a free function,
    // and both tables below measure their times from this moment, so the list has to be stored
    // before either of them runs.
    constexpr std::uint64_t stored = 1767225600000;
    StoreClanListCache({Clan("a", OPEN)}, stored);
    struct SCase
    {
        const char *what;
        std::int32_t mode;
        const char *text;
        std::uint64_t now;
        bool cached;
    };
    // The limit is 5 * 60 * 1000 = 300000 ms and is inclusive: at exactly that age the list is
    // still shown, one millisecond later it is not.
    const SCase shows[] = {
        {"just stored", NGuildList::eMode_TopClans, "", stored, true},
        {"five minutes on the dot", NGuildList::eMode_TopClans, "", stored + 300000, true},
        {"a moment later", NGuildList::eMode_TopClans, "", stored + 300001, false},
        {"a search in Top Clans", NGuildList::eMode_TopClans, "a", stored, false},
        {"Open", NGuildList::eMode_Open, "", stored, false},
        {"Apply", NGuildList::eMode_Apply, "", stored, false},
    };
    for (const SCase &c : shows)
        EXPECT_EQ(NGuildList::ShowsCachedTopClans(c.mode, c.text, c.now), c.cached) << c.what;

    struct SStore
    {
        const char *what;
        std::int32_t mode;
        const char *text;
        bool failed;
        bool morePages;
        std::uint64_t now;
        bool stores;
    };
    // These rows use the first expired moment, stored + 300001, except the fresh one at stored +
    // 1000. The first row stores, and each other row changes one condition, so a wrong result
    // points at the condition that was missed.
    const SStore stores[] = {
        {"expired, complete", NGuildList::eMode_TopClans, "", false, false, stored + 300001, true},
        {"still fresh", NGuildList::eMode_TopClans, "", false, false, stored + 1000, false},
        {"failed", NGuildList::eMode_TopClans, "", true, false, stored + 300001, false},
        {"a page of more", NGuildList::eMode_TopClans, "", false, true, stored + 300001, false},
        {"a search in Top Clans", NGuildList::eMode_TopClans, "a", false, false, stored + 300001, false},
        {"Open", NGuildList::eMode_Open, "", false, false, stored + 300001, false},
    };
    for (const SStore &c : stores)
        EXPECT_EQ(NGuildList::StoresTopClans(c.mode, c.text, c.failed, c.morePages, c.now), c.stores) << c.what;
}

TEST(GuildListRules, RanksOneToThreeHaveGoldSilverAndBronzeRows)
{
    // Rank 0 stands beside 4 and 30 as a rank without a bar of its own, so the lookup has to hold
    // at both ends of the range 1 to 3.
    const std::pair<std::uint32_t, const char *> cases[] = {
        {0, ""}, {1, "gold_bar.json"}, {2, "silver_bar.json"}, {3, "bronze_bar.json"}, {4, ""}, {30, ""}};
    for (const auto &[rank, file] : cases)
        EXPECT_STREQ(NGuildList::RankBarFile(rank), file) << rank;
}

// JOIN, APPLY or VIEW by the clan's status and the player's own clan; a full clan's button is disabled.
TEST(GuildListRules, TheRowButtonFollowsTheStatusAndTheMembership)
{
    struct SCase
    {
        NGuild::EStatus::Enum status;
        bool full;
        bool inClan;
        const char *label;
        const char *sprite;
    };
    // Being in a clan outranks the status: open and by-request clans both turn to VIEW, with the
    // red sprite. Being full changes neither label nor sprite, only whether the button is
    // disabled, so a full open clan still reads JOIN.
    const SCase cases[] = {
        {OPEN, false, false, "JOIN", "clans_rect_button"},
        {FILTERED, false, false, "APPLY", "clans_rect_button_yellow"},
        {CLOSED, false, false, "VIEW", "clans_rect_button_red"},
        {OPEN, false, true, "VIEW", "clans_rect_button_red"},
        {FILTERED, false, true, "VIEW", "clans_rect_button_red"},
        {OPEN, true, false, "JOIN", "clans_rect_button"},
        {CLOSED, true, true, "VIEW", "clans_rect_button_red"},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.status) + (c.full ? " full" : "") + (c.inClan ? " in a clan" : ""));
        const NGuildList::SViewButton button = NGuildList::ViewButtonFor(Clan("x", c.status, c.full), c.inClan);
        EXPECT_EQ(button.label, c.label);
        EXPECT_EQ(button.sprite, c.sprite);
        EXPECT_EQ(button.disabled, c.full);
    }
}

// A second page adds only the clans not listed yet; a disbanded clan is never listed.
TEST(GuildListRules, PagesAppendWithoutRepeatsAndWithoutDisbandedClans)
{
    std::vector<NGuild::SGuildInfo> fetched;
    // Four clans come in and two are added: the disbanded one is dropped, and the second "a"
    // repeats one from the same batch.
    EXPECT_EQ(NGuildList::AppendNewClans(fetched, {Clan("a", OPEN), Clan("gone", DISBANDED), Clan("b", FILTERED),
                                                   Clan("a", OPEN)}),
              2u);
    EXPECT_EQ(IDs(fetched), (std::vector<std::string> {"a", "b"}));
    // The task hands back every page so far: the first page's clans again, then the new ones.
    EXPECT_EQ(NGuildList::AppendNewClans(fetched, {Clan("a", OPEN), Clan("b", FILTERED), Clan("c", CLOSED),
                                                   Clan("gone2", DISBANDED), Clan("d", OPEN)}),
              2u);
    EXPECT_EQ(IDs(fetched), (std::vector<std::string> {"a", "b", "c", "d"}));
    // A batch with nothing to add returns 0 and leaves the list as it was.
    EXPECT_EQ(NGuildList::AppendNewClans(fetched, {Clan("gone3", DISBANDED)}), 0u);
    EXPECT_EQ(fetched.size(), 4u);
}

// Fewer rows than fit are padded up to the visible rows and do not scroll; more rows scroll.
TEST(GuildListRules, ShortListsArePaddedAndDoNotScroll)
{
    struct SCase
    {
        std::int32_t rows;
        float height;
        std::int32_t padding;
        bool scrolls;
    };
    // 194 / 21: 9 whole rows.
    const SCase cases[] = {
        {0, 194.0f, 9, false}, {3, 194.0f, 6, false}, {9, 194.0f, 0, false},
        {10, 194.0f, 0, true}, {40, 194.0f, 0, true}, {2, 0.0f, 0, true},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rows) + " rows in " + std::to_string(c.height));
        EXPECT_EQ(NGuildList::PaddingRows(c.rows, c.height, 21.0f), c.padding);
        EXPECT_EQ(NGuildList::Scrolls(c.rows, c.height, 21.0f), c.scrolls);
    }
    // A row height of 0 must give 0 rows; dividing by it would leave no usable number to convert.
    EXPECT_EQ(NGuildList::VisibleRows(100.0f, 0.0f), 0);
}

// The clan id is everything after the leading "View_", so an id may hold underscores itself:
// "View_a_b" gives "a_b". A button without that prefix names no clan.
TEST(GuildListRules, TheViewButtonNamesItsClan)
{
    EXPECT_EQ(NGuildList::ClanIDOfButton("View_5f0000000000000000000001"), "5f0000000000000000000001");
    EXPECT_EQ(NGuildList::ClanIDOfButton("View_a_b"), "a_b");
    EXPECT_EQ(NGuildList::ClanIDOfButton("View_"), "");
    EXPECT_EQ(NGuildList::ClanIDOfButton("Sort"), "");
}
} // namespace
