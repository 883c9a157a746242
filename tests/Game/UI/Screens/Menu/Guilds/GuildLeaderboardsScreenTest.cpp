/*
 * Checks the NGuildTopClans rules for the ranking boards: which board a tab opens, when a ranking
 * is read from or written to the cache, how fetched batches join the shown list and which row
 * closes it. The functions take plain values and clan lists, so no fetch takes place. The shown
 * list in the batch test is the only data carried from one call to the next.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildLeaderboardsScreen.h"

#include <gtest/gtest.h>

namespace GuildLeaderboardsScreenTestDetail
{
// The status defaults to OPEN, so the batches below spell out a status only for the disbanded
// clan.
NGuild::SGuildInfo Clan(const std::string &id, NGuild::EStatus::Enum status = NGuild::EStatus::OPEN)
{
    NGuild::SGuildInfo clan;
    clan.sGuildID = id;
    clan.eStatus = status;
    return clan;
}

std::vector<std::string> IDs(const std::vector<NGuild::SGuildInfo> &clans)
{
    std::vector<std::string> ids;
    for (const NGuild::SGuildInfo &clan : clans)
        ids.push_back(clan.sGuildID);
    return ids;
}

TEST(GuildTopClansRules, TheTabsMapToTheirBoards)
{
    struct SCase
    {
        const char *name;
        std::int32_t index, board;
    };
    // The index follows the order of the tabs, but the board number cannot be computed from it:
    // the third tab, Top_Club, is board 8 and the fourth, Top_Card, is board 7.
    const SCase cases[] = {{"Top_Overall", 0, 5}, {"Top_Classic", 1, 6}, {"Top_Club", 2, 8}, {"Top_Card", 3, 7}};
    for (const SCase &c : cases)
    {
        const NGuildTopClans::STab *tab = NGuildTopClans::FindTab(c.name);
        // Stops the test on an unknown name, because the pointer is dereferenced right after.
        ASSERT_NE(tab, nullptr) << c.name;
        EXPECT_EQ(tab->index, c.index) << c.name;
        EXPECT_EQ(tab->board, c.board) << c.name;
    }
    // The whole name must match; a name that merely ends in a tab's name finds nothing.
    EXPECT_EQ(NGuildTopClans::FindTab("View_Top_Club"), nullptr);
    ASSERT_EQ(NGuildTopClans::Tabs().size(), 4u);
    EXPECT_STREQ(NGuildTopClans::Tabs().front().label, "OVERALL");
}

// Only the overall board is read from and kept in the program-wide list, and only a complete success is kept.
TEST(GuildTopClansRules, OnlyACompleteOverallRankingIsKept)
{
    struct SCase
    {
        const char *what;
        std::int32_t board;
        bool failed, more;
        std::size_t clans;
        bool expired, stores;
    };
    // The first row is the one that stores, and the others each spoil it in some way. A ranking
    // that has not expired is not overwritten, and one with a page still to come is not complete
    // enough to keep.
    const SCase cases[] = {
        {"complete", 5, false, false, 3, true, true},
        {"fresh already", 5, false, false, 3, false, false},
        {"failed", 5, true, false, 0, true, false},
        {"empty", 5, false, false, 0, true, false},
        {"a page follows", 5, false, true, 3, true, false},
        {"club board", 8, false, false, 3, true, false},
        {"card board", 7, false, false, 3, true, false},
        {"classic board", 6, false, false, 3, true, false},
    };
    for (const SCase &c : cases)
        EXPECT_EQ(NGuildTopClans::StoresCache(c.board, c.failed, c.more, c.clans, c.expired), c.stores) << c.what;
    EXPECT_TRUE(NGuildTopClans::ShowsCache(5, false));
    EXPECT_FALSE(NGuildTopClans::ShowsCache(5, true));
    // The cache is fresh here, so these boards are turned away for their number alone.
    for (const std::int32_t board : {6, 7, 8})
        EXPECT_FALSE(NGuildTopClans::ShowsCache(board, false)) << board;
}

// A batch adds only its own new clans, disbanded ones left out (the positions close up); a second page appends.
TEST(GuildTopClansRules, BatchesAppendOnlyTheirNewClans)
{
    std::vector<NGuild::SGuildInfo> shown;
    EXPECT_EQ(NGuildTopClans::TakeBatch(shown, {Clan("a"), Clan("gone", NGuild::EStatus::DISBANDED), Clan("b")}), 2u);
    EXPECT_EQ(IDs(shown), (std::vector<std::string> {"a", "b"}));
    // Only "c" counts: "b" is already shown, and the second "c" repeats one from the same batch.
    // The result is the number of clans added, not the length of the list.
    EXPECT_EQ(NGuildTopClans::TakeBatch(shown, {Clan("b"), Clan("c"), Clan("c")}), 1u);
    EXPECT_EQ(IDs(shown), (std::vector<std::string> {"a", "b", "c"}));
}

TEST(GuildTopClansRules, TheRowUnderTheRanking)
{
    using NGuildTopClans::ETail;
    struct SCase
    {
        bool failed, more;
        std::size_t shown;
        ETail tail;
        const char *text;
    };
    // A failure outranks everything else: with 2 clans shown and more to come, the row is still
    // the error and not the loading text. The empty text needs all three at once: no failure, no
    // further page and no clan shown.
    const SCase cases[] = {
        {false, false, 3, ETail::None, ""},
        {false, true, 3, ETail::Loading, "LOADING TOP CLANS..."},
        {true, false, 0, ETail::Error, "There was a problem fetching top clans.\nPlease try again later."},
        {true, true, 2, ETail::Error, "There was a problem fetching top clans.\nPlease try again later."},
        {false, false, 0, ETail::Empty, "THERE ARE NO TOP CLANS..."},
    };
    for (const SCase &c : cases)
    {
        EXPECT_EQ(NGuildTopClans::TailOf(c.failed, c.more, c.shown), c.tail) << c.text;
        EXPECT_STREQ(NGuildTopClans::TailText(c.tail), c.text);
    }
}
} // namespace GuildLeaderboardsScreenTestDetail
