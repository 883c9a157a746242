/*
 * Checks the decisions behind the tournament screen, and the tower list of its sub screen. The
 * first group calls plain functions that turn a record or a few values into a page name, a back
 * route, a key or a pair of badge bands; unusable input gets an empty name or -1. The second
 * converts between a 64-bit mask and a set of single-bit flags, then applies masks to a real list.
 * Applying a mask changes the items in place, so a test that needs untouched towers builds its own
 * list.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSubScreen.h"

#include "Graphics/Objects/UIList/UIList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tournament_screen_rules_test
{
using namespace TournamentScreenRules;
using Tournament::STournamentData;

// A valid 8-player record with rounds bracket rounds of one matchup each.
STournamentData Record(std::uint64_t startAt, std::size_t rounds)
{
    STournamentData tournament("t1");
    tournament.creator = "host";
    tournament.rules.maxPlayers = 8;
    tournament.rules.minPlayers = 2;
    tournament.rules.maps = {"Canyon"};
    tournament.state.startAt = startAt;
    tournament.bracket.rounds.resize(rounds);
    return tournament;
}

TEST(TournamentScreenRules, ThePageFollowsTheStartTimeAndTheBracketAndRefusesWhatCannotBeShown)
{
    struct SCase
    {
        const char *label;
        STournamentData tournament;
        std::string page;
    };
    // Each of these two records breaks one condition and would otherwise get a page: the first
    // would be staging, the second, with its start time and one round, live.
    STournamentData noCreator = Record(0, 0);
    noCreator.creator.clear();
    STournamentData badRules = Record(5, 1);
    badRules.rules.maxPlayers = 6;
    // The live page needs both a start time and at least one bracket round; either alone stays on
    // staging. Four rounds are the most it accepts, and an empty name stands for a refusal.
    const SCase cases[] = {
        {"gathering", Record(0, 0), kStagingPage},
        {"start set, bracket empty", Record(1000, 0), kStagingPage},
        {"bracket without a start", Record(0, 2), kStagingPage},
        {"running", Record(1000, 1), kLivePage},
        {"four rounds (16 players)", Record(1000, 4), kLivePage},
        {"five rounds: the live page cannot lay it out", Record(1000, 5), ""},
        {"no creator", noCreator, ""},
        {"rules not valid", badRules, ""},
        {"no id", STournamentData(), ""},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        EXPECT_EQ(ChoosePage(entry.tournament), entry.page);
    }
}

TEST(TournamentScreenRules, TheIntegerLogarithmOfTheBadgeBands)
{
    // The result is rounded down, so 5 and 7 both give 2, as 4 does. Zero and negative counts have
    // no logarithm and give -1.
    const std::pair<int, int> cases[] = {{-4, -1}, {0, -1}, {1, 0}, {2, 1}, {3, 1}, {4, 2},
                                         {5, 2},   {7, 2},  {8, 3}, {16, 4}, {32, 5}};
    for (const auto &[count, log] : cases)
        EXPECT_EQ(IntegerLog2(count), log) << count;
}

TEST(TournamentScreenRules, GameModeNamesAreClamped)
{
    // The modes run from 0 to 5; -3 is raised to 0 and 9 lowered to 5, so no number reads outside
    // the table of names.
    EXPECT_STREQ(GameModeName(-3), "Assault");
    EXPECT_STREQ(GameModeName(0), "Assault");
    EXPECT_STREQ(GameModeName(3), "CardBattle");
    EXPECT_STREQ(GameModeName(5), "Sandbox");
    EXPECT_STREQ(GameModeName(9), "Sandbox");
}

TEST(TournamentScreenRules, StatsAreAskedForEachRealPlayerOnce)
{
    STournamentData tournament = Record(1000, 2);
    // "a" is listed twice, "b" is in both the list and the bracket, and "c" plays in two rounds,
    // yet each is expected once. Empty slots and "DUMMY" are left out, while "d", found only in
    // the bracket, is still included.
    tournament.players = {"a", "", "b", "DUMMY", "a"};
    tournament.bracket.rounds[0].matchups.resize(2);
    tournament.bracket.rounds[0].matchups[0].players = {"b", "c"};
    tournament.bracket.rounds[0].matchups[1].players = {"DUMMY", "d"};
    tournament.bracket.rounds[1].matchups.resize(1);
    tournament.bracket.rounds[1].matchups[0].players = {"", "c"};
    EXPECT_EQ(StatsCandidates(tournament), (std::vector<std::string> {"a", "b", "c", "d"}));
    EXPECT_TRUE(StatsCandidates(STournamentData()).empty());
}

TEST(TournamentScreenRules, BackLeadsWhereTheScreenCameFrom)
{
    struct SCase
    {
        std::string next;
        bool spectating;
        SBackRoute::eKind kind;
        std::string screen;
        std::string browserReturn;
    };
    // A return to the replay screen goes through the tournament browser, which is told to go back
    // there afterwards. Watching from the browser itself gives the same route; only the route
    // without spectating leaves the browser's return empty.
    const SCase cases[] = {
        {"MainMenuScreen", false, SBackRoute::eMainMenu, "MainMenuScreen", ""},
        {"TournamentSelectScreen", false, SBackRoute::eBrowser, "TournamentSelectScreen", ""},
        {"TournamentSelectScreen", true, SBackRoute::eBrowser, "TournamentSelectScreen", "ReplaySelectScreen"},
        {"ReplaySelectScreen", true, SBackRoute::eBrowser, "TournamentSelectScreen", "ReplaySelectScreen"},
        {"TournamentOpenScreen", false, SBackRoute::eOpenScreen, "TournamentOpenScreen", ""},
        {"TournamentsMenuScreen", false, SBackRoute::eOther, "TournamentsMenuScreen", ""},
        {"", false, SBackRoute::eOther, "", ""},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.next + (entry.spectating ? " watching" : ""));
        const SBackRoute route = GetBackRoute(entry.next, entry.spectating);
        EXPECT_EQ(route.kind, entry.kind);
        EXPECT_EQ(route.screen, entry.screen);
        EXPECT_EQ(route.browserReturn, entry.browserReturn);
        // The flag is carried along only when the route leads to the browser.
        EXPECT_EQ(route.spectating, entry.kind == SBackRoute::eBrowser && entry.spectating);
    }
}

TEST(TournamentScreenRules, ABadgeKeyNamesTheOpenAndBothBands)
{
    EXPECT_EQ(BadgeAwardKey("open7", 2, 1), "TournamentOpenBadge:open7:2:1");
    EXPECT_NE(BadgeAwardKey("open7", 2, 1), BadgeAwardKey("open7", 1, 2));
    // The prize's own key names the open alone: one prize per open, whatever its bands.
    EXPECT_EQ(OpenPrizeKey("open7"), "TournamentOpenPrize:open7");
    EXPECT_NE(OpenPrizeKey("open7"), OpenPrizeKey("open8"));
}

// A player who quits a stage before its bracket exists ranks as one who lost that stage's first game, never
// better: with the served opens' three stages (64, 8 and 2 players) and their tiers (the final's winner, band 0,
// the gold badge; its loser, band 10, the silver one), quitting the final pays the silver badge, never the gold,
// and an earlier stage pays nothing. A stage outside the open gives no bands (a negative band would reach the
// best tier).
TEST(TournamentScreenRules, QuittingAnOpenBeforeItsBracketRanksAsLosingTheStagesFirstGame)
{
    struct SServedTier
    {
        int band;
        const char *prize;
    };
    const SServedTier served[] = {{0, "alpha_badge_gold"}, {10, "alpha_badge_silver"}};
    // The first tier whose band is at least the player's, as the open manager finds it.
    const auto prizeOf = [&](const SOpenBands &bands) -> std::string {
        // Without this check the bands (-1, -1) would give -1 * 10 - 1 = -11, and the first tier,
        // 0, is at least that, so an unknown stage would win gold.
        if (bands.tournament < 0 || bands.round < 0)
            return "none";
        // The tiers must be in ascending order, because the first match ends the search. Bands (1,
        // 0) make 10, which passes over tier 0 and takes tier 10, silver; (2, 0) make 20, which is
        // beyond both and pays nothing.
        for (const SServedTier &tier : served)
            if (tier.band >= bands.tournament * 10 + bands.round)
                return tier.prize;
        return "none";
    };
    struct Case
    {
        int stages;
        int stage;
        int tournament;
        int round;
        const char *prize;
    };
    // For a stage inside the open the tournament band is stages - stage and the round band is 0:
    // quitting stage 1 of 3 gives (3 - 1, 0) = (2, 0), the same bands the live rules give for
    // losing that stage's first round.
    const Case cases[] = {
        {3, 2, 1, 0, "alpha_badge_silver"}, // the final stage: its loser's band
        {3, 1, 2, 0, "none"},
        {3, 0, 3, 0, "none"},
        {1, 0, 1, 0, "alpha_badge_silver"}, // an open of one stage: that stage is the final
        {3, 3, -1, -1, "none"},             // past the last stage
        {3, -1, -1, -1, "none"},            // the record names no stage
        {0, 0, -1, -1, "none"},             // the manager holds no open: no stages
        {0, 2, -1, -1, "none"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.stages) + " stages, stage " + std::to_string(c.stage));
        const SOpenBands bands = QuitOpenBands(c.stages, c.stage);
        EXPECT_EQ(bands.tournament, c.tournament);
        EXPECT_EQ(bands.round, c.round);
        EXPECT_EQ(prizeOf(bands), c.prize);
        EXPECT_NE(prizeOf(bands), "alpha_badge_gold") << "a quitter never takes the winner's prize";
    }
}

TEST(TournamentSubScreen, TheTowerMaskRoundTripsForEveryBit)
{
    for (int bit = 0; bit < 64; ++bit)
    {
        // The 1 has to be 64 bits wide before the shift; a plain int could not reach the upper 32
        // bits.
        const std::uint64_t flag = std::uint64_t {1} << bit;
        EXPECT_EQ(CTournamentSubScreen::MaskToTowerSet(flag), (std::set<std::uint64_t> {flag})) << bit;
        EXPECT_EQ(CTournamentSubScreen::TowerSetToMask({flag}), flag) << bit;
    }
    const std::uint64_t all = ~std::uint64_t {0};
    EXPECT_EQ(CTournamentSubScreen::MaskToTowerSet(all).size(), 64u);
    EXPECT_EQ(CTournamentSubScreen::TowerSetToMask(CTournamentSubScreen::MaskToTowerSet(all)), all);
    EXPECT_TRUE(CTournamentSubScreen::MaskToTowerSet(0).empty());
    EXPECT_EQ(CTournamentSubScreen::TowerSetToMask({}), 0u);
}

// A list of 30 towers (bits 0..29) without pictures.
struct STowerList
{
    STowerList() : list(nullptr, 0.0f, 0.0f, 300.0f, 300.0f)
    {
        // Items are added in bit order, so items[n] is the tower whose flag is 1 << n and the
        // tests can index by bit.
        for (int bit = 0; bit < 30; ++bit)
            items.push_back(static_cast<CRestrictTowerListItem *>(list.AddItem(new CRestrictTowerListItem(
                std::uint64_t {1} << bit, "T" + std::to_string(bit), nullptr, nullptr, nullptr, nullptr, nullptr, 10.0f,
                10.0f))));
    }
    // Subtracting 1 from a single bit sets all the bits below it: a count of 3 gives 8 - 1 =
    // 0b111. A count of 64 is answered separately, since shifting a 64-bit value by 64 is
    // undefined.
    static std::uint64_t FirstBits(int count) { return count >= 64 ? ~0ull : (std::uint64_t {1} << count) - 1; }
    CUIList list;
    std::vector<CRestrictTowerListItem *> items;
};

TEST(TournamentSubScreen, TwentyOneRestrictedTowersLockTheRestAndTwentyLockNone)
{
    struct SCase
    {
        int restricted;
        bool restLocked;
    };
    // A new list is built for each case, because restrictions left by the first mask would carry
    // over into the second.
    for (const SCase entry : {SCase {20, false}, SCase {21, true}})
    {
        SCOPED_TRACE(entry.restricted);
        STowerList towers;
        CTournamentSubScreen::ApplyRestrictedTowers(&towers.list, STowerList::FirstBits(entry.restricted), true);
        for (int index = 0; index < 30; ++index)
        {
            const CRestrictTowerListItem *item = towers.items[static_cast<std::size_t>(index)];
            const bool restricted = index < entry.restricted;
            EXPECT_EQ(item->IsRestricted(), restricted) << index;
            EXPECT_EQ(item->IsLocked(), !restricted && entry.restLocked) << index;
            // Restricted and locked towers both lose their colour. With 20 restricted the other 10
            // keep a saturation of 1; with 21 the remaining 9 are locked and all 30 show 0.
            EXPECT_EQ(item->GetSaturation(), restricted || entry.restLocked ? 0.0f : 1.0f) << index;
        }
    }
}

TEST(TournamentSubScreen, ARestrictedItemStaysRestrictedWhenTheMaskDropsIt)
{
    STowerList towers;
    CTournamentSubScreen::ApplyRestrictedTowers(&towers.list, 0b101, true);
    // Applying a mask only adds restrictions: bit 0 is missing from the second mask, but the tower
    // restricted by the first one stays so.
    CTournamentSubScreen::ApplyRestrictedTowers(&towers.list, 0b100, true);
    EXPECT_TRUE(towers.items[0]->IsRestricted());
    EXPECT_FALSE(towers.items[1]->IsRestricted());
    EXPECT_TRUE(towers.items[2]->IsRestricted());
    // Without updateLocks the locks are left as they are.
    towers.items[3]->SetLocked(true);
    CTournamentSubScreen::ApplyRestrictedTowers(&towers.list, 0, false);
    EXPECT_TRUE(towers.items[3]->IsLocked());
    // A null list must be ignored; the check here is simply that the call returns.
    CTournamentSubScreen::ApplyRestrictedTowers(nullptr, 1, true);
}
} // namespace tournament_screen_rules_test
