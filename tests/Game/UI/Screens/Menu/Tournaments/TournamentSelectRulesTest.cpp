/*
 * Checks the rules behind the tournament select screen by calling plain functions on hand-built
 * values, so no screen is opened. A selection is a filter, a category and a text, and a search
 * context says whether the player is watching or joining. Both go into BuildSearchFilter, whose
 * result is compared field by field with a row of a table. The other tests cover button names,
 * filter cycling, code validation, version alerts and which records may still be joined.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"

#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Platform/Shared/SharedConstants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using TournamentBrowse::SSearchContext;

TEST(TournamentSelectRules, NamesFiltersCodesAndVersionAlertsAsATable)
{
    // Name and button lookup must be inverses for categories 1 to 5, since a pressed button is
    // turned back into its category by name.
    for (std::int32_t c = 1; c <= 5; ++c)
        EXPECT_EQ(TournamentBrowse::CategoryOfButton(TournamentBrowse::CategoryName(c)), c);
    EXPECT_EQ(TournamentBrowse::CategoryName(5), "category_myreplays");
    EXPECT_EQ(TournamentBrowse::CategoryName(7), "category_usersearch");
    // A number outside the named categories yields the text "NULL", not an empty string.
    EXPECT_EQ(TournamentBrowse::CategoryName(8), "NULL");
    // Category 7 has a name but no button of its own, so the reverse lookup gives 0, the same
    // answer as for a button that is no category.
    EXPECT_EQ(TournamentBrowse::CategoryOfButton("category_usersearch"), 0);
    EXPECT_EQ(TournamentBrowse::CategoryOfButton("filter"), 0);

    std::vector<std::int32_t> cycle;
    // The value is stored before it advances, so six passes record the start, the four steps after
    // it and the wrap from 5 back to 1.
    for (std::int32_t f = 1, k = 0; k < 6; ++k, f = TournamentBrowse::NextFilter(f))
        cycle.push_back(f);
    EXPECT_EQ(cycle, (std::vector<std::int32_t> {1, 2, 3, 4, 5, 1}));
    // A filter outside 1 to 5 restarts the cycle at 1 instead of counting on.
    EXPECT_EQ(TournamentBrowse::NextFilter(9), 1);

    struct SCode
    {
        std::string code;
        bool searched;
    };
    // Letters, digits, dash and underscore pass, from 1 to 64 characters. Quotes, spaces, colons
    // and bytes above ASCII are refused, so text that would read as query syntax does not count as
    // a code.
    const SCode codes[] = {{"abc-DEF_123", true},  {"a\" OR isPublic:true", false}, {"", false},
                           {std::string(64, 'x'), true}, {std::string(65, 'x'), false}, {"a b", false},
                           {"id:x", false}, {"\xC3\xA9", false}};
    for (const SCode &c : codes)
        EXPECT_EQ(TournamentBrowse::IsTournamentCode(c.code), c.searched) << c.code;

    struct SVersions
    {
        const char *name;
        Tournament::SVersionComparison versions;
        std::uint32_t title;
    };
    // The first two numbers are the format order and the game order, the flags say whether their
    // lengths differ. A length difference wins over any order, and the format order wins over the
    // game order: -1 and 1 give 225 (older), not 223.
    const SVersions alerts[] = {
        {"equal", {0, 0, false, false}, 0},
        {"format length", {1, 0, true, false}, 221},
        {"game length before order", {-1, 0, false, true}, 221},
        {"game older", {0, -1, false, false}, 225},
        {"format older, game newer", {-1, 1, false, false}, 225},
        {"game newer", {0, 1, false, false}, 223},
    };
    for (const SVersions &c : alerts)
    {
        const auto texts = TournamentBrowse::VersionAlert(c.versions);
        EXPECT_EQ(texts.first, c.title) << c.name;
        // The message number follows its title by one, as in 221 and 222; without an alert both
        // are 0.
        EXPECT_EQ(texts.second, c.title == 0 ? 0u : c.title + 1) << c.name;
    }
}

TEST(TournamentSelectRules, TheSelectionBecomesTheSearchRequestByModeCategoryAndFilterAsATable)
{
    SSearchContext watching;
    watching.spectating = true;
    // The empty id is there to be dropped: the expected exclusion list holds "mine-1" alone.
    watching.activeIds = {"mine-1", ""};
    watching.followed = {"friend-1", "friend-2"};
    watching.myId = "me";
    watching.showOpenTournaments = false;
    SSearchContext joining;

    struct SCase
    {
        const char *name;
        // The first number is the filter (2 Assault, 3 Defense, 4 CardBattle, 5 club only), the
        // second the category (1 live to 5 mine).
        STournamentSelectFilter selection;
        const SSearchContext *context;
        std::string gameMode;
        bool clubOnly;
        std::int32_t start, completion;
        bool includeOpen, includeFull, includeEmpty, includePrivate;
        std::vector<std::string> sorts;
        std::uint64_t maxAge;
        std::vector<std::string> players;
        std::string name2;
    };
    // When joining, category and text have no effect: category 3 with "ignored" still gives the
    // plain open search. When watching, the category decides sorting, age limit and player ids,
    // while the filter sets the game mode.
    const SCase cases[] = {
        {"joining, any mode", {1, 3, "ignored"}, &joining, "", false, 2, 2, false, false, true, false, {"createdAt"}, 0, {}, ""},
        {"joining, club only", {5, 1, ""}, &joining, "", true, 2, 2, false, false, true, false, {"createdAt"}, 0, {}, ""},
        {"live, assault", {2, 1, "Zed"}, &watching, "Assault", false, 1, 2, false, true, false, true, {"createdAt"},
         Tournament::Settings::max_age_live_ms, {}, "Zed"},
        {"trending, defense", {3, 2, ""}, &watching, "Defense", false, 1, 0, true, true, false, true,
         {"likes", "createdAt"}, Tournament::Settings::max_age_trending_ms, {}, ""},
        {"popular, cards", {4, 3, ""}, &watching, "CardBattle", false, 1, 0, true, true, false, true,
         {"likes", "createdAt"}, Tournament::Settings::max_age_popular_ms, {}, ""},
        {"followed", {1, 4, ""}, &watching, "", false, 1, 0, true, true, false, true, {"createdAt"},
         Tournament::Settings::expiry, {"friend-1", "friend-2"}, ""},
        {"mine", {1, 5, ""}, &watching, "", false, 1, 0, true, true, false, true, {"createdAt"},
         Tournament::Settings::expiry, {"me"}, ""},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        const Tournament::STournamentSearchFilter out = TournamentBrowse::BuildSearchFilter(c.selection, *c.context);
        EXPECT_EQ(out.tournamentVersion, "1.4");
        EXPECT_EQ(out.matchmakingVersion, GetGameVersionString());
        EXPECT_EQ(out.gameMode, c.gameMode);
        EXPECT_EQ(out.clubOnly, c.clubOnly);
        EXPECT_EQ(out.startFilter, c.start);
        EXPECT_EQ(out.completionFilter, c.completion);
        EXPECT_EQ(out.includeOpen, c.includeOpen);
        EXPECT_EQ(out.includeFull, c.includeFull);
        EXPECT_EQ(out.includeEmpty, c.includeEmpty);
        EXPECT_EQ(out.includePrivate, c.includePrivate);
        // Field names are collected in order, because "likes" must come before "createdAt" for
        // likes to be the main sort key.
        std::vector<std::string> sorts;
        for (const Tournament::STournamentSearchSort &sort : out.sortFields)
        {
            sorts.push_back(sort.field);
            EXPECT_TRUE(sort.descending) << sort.field;
        }
        EXPECT_EQ(sorts, c.sorts);
        EXPECT_EQ(out.maxAgeMs, c.maxAge);
        EXPECT_EQ(out.playerIds, c.players);
        EXPECT_EQ(out.playerName, c.name2);
        EXPECT_EQ(out.excludedIds, c.context->spectating ? std::vector<std::string> {"mine-1"} : std::vector<std::string> {});
    }
    // The live category takes open tournaments as the replay setting says.
    watching.showOpenTournaments = true;
    // The setting matters for the live category; trending and popular expect open tournaments in
    // the table above although it was false there.
    EXPECT_TRUE(TournamentBrowse::BuildSearchFilter({1, 1, ""}, watching).includeOpen);
}

TEST(TournamentSelectRules, OnlyTournamentsStillToStartWithAFreePlaceAreJoinable)
{
    struct SCase
    {
        std::uint64_t startAt;
        std::int32_t players, places;
        bool joinable;
    };
    // The current time is 1000. A start must lie strictly after it, so 1000 itself is too late and
    // 0 (no start) is refused too. Players must be fewer than places: 4 of 4 is full, and 5 of 4
    // is refused as well.
    const SCase cases[] = {{2000, 1, 4, true}, {1000, 1, 4, false}, {0, 1, 4, false}, {2000, 4, 4, false}, {2000, 5, 4, false}};
    for (const SCase &c : cases)
    {
        Tournament::STournamentPublicData record("T");
        record.startAt = c.startAt;
        record.playerCount = c.players;
        record.maxPlayerCount = c.places;
        EXPECT_EQ(TournamentBrowse::IsJoinable(record, 1000), c.joinable) << c.startAt << " " << c.players;
    }
}
} // namespace
