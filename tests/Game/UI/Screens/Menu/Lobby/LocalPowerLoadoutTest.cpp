/*
 * Checks how the local player's powers for a match are put together from the own selection, the
 * bans, the forced powers and a fill-up to three. There are two separate sources of chance. The
 * shared draw is seeded from the match id, so that both devices reach the same powers without
 * exchanging them; the local top-up takes a generator from the caller. The fixture gives both a
 * fixed input, which makes each result repeatable.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"

#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Profile/PowerTreesModule.h"
#include "Platform/Desktop/DesktopFileIO.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace local_power_test
{
// Power ids of the shipped definitions (category): track 10, 11, 15, 19 (2); tower 38 (3); zorb 24 (4);
// sabotage 51 (5); economy 64, 66 (6). Only 11, 15, 19 and 66 cost anything to unlock.
constexpr std::uint64_t kRedHotSpikes = 10, kBetterBundles = 11, kTowerBoost = 38, kZorbBoost = 24, kSlow = 51,
                        kEcoBoost = 64, kCashInjection = 66;

// The program's power definitions and a player who selected track, tower and zorb powers.
class CLocalPowerLoadoutTest : public ::testing::Test
{
protected:
    // Unlocks powers in five categories but gives a slot to three of them. Sabotage and economy
    // are thus never part of the selection and serve as the stock for the top-up.
    void SetUp() override
    {
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", QF_SOURCE_DIR);
        m_powers.Equip(nullptr, nullptr, m_fileIO.get());
        m_powers.LoadCacheList();
        // Two track powers are unlocked and one is selected; the other would double the category
        // if the top-up ever took it.
        m_trees.SetPowersUnlockedForCategory(2, {kRedHotSpikes, kBetterBundles});
        m_trees.SetPowersUnlockedForCategory(3, {kTowerBoost});
        m_trees.SetPowersUnlockedForCategory(4, {kZorbBoost});
        m_trees.SetPowersUnlockedForCategory(5, {kSlow});
        m_trees.SetPowersUnlockedForCategory(6, {kEcoBoost, kCashInjection});
        // The arguments are category and slot. The slots decide the order of the selection: track,
        // tower, zorb.
        m_trees.SetPowerCategoryForSlot(2, 0);
        m_trees.SetPowerCategoryForSlot(3, 1);
        m_trees.SetPowerCategoryForSlot(4, 2);
        m_trees.SetPowerSelectedForCategory(2, kRedHotSpikes);
        m_trees.SetPowerSelectedForCategory(3, kTowerBoost);
        m_trees.SetPowerSelectedForCategory(4, kZorbBoost);
    }

    // Creates a new generator for each call, so the same seed gives the same top-up. A result that
    // stays equal over several seeds did not depend on the random top-up.
    SLocalPowerLoadout Loadout(const SLobbyRulesInfo &info, const std::string &matchId, std::uint32_t topUpSeed = 1)
    {
        const CLobbyRules rules(info);
        std::mt19937 topUp(topUpSeed);
        return LobbyPowers::GetLocalPowerLoadout({&m_powers, &m_trees}, &rules, matchId, topUp);
    }

    // Goes from name to power flag to definition to category. As many categories as names means
    // that no two powers share one. Each name needs a definition, because the result is
    // dereferenced unchecked.
    std::set<std::uint64_t> Categories(const std::vector<std::string> &names)
    {
        std::set<std::uint64_t> categories;
        for (const std::string &name : names)
            categories.insert(m_powers.GetInfoForType(m_powers.StringToFlag(0, name))->category);
        return categories;
    }

    // Declared before m_powers, which was given this raw pointer, and so destroyed after it.
    std::unique_ptr<CDesktopFileIO> m_fileIO;
    CPowerFactory m_powers;
    CPowerTreesModule m_trees;
};
} // namespace local_power_test

using namespace local_power_test;

// Two devices work out the shared powers separately, so hash and generator must agree to the bit.
// The values are written out because a changed hash would otherwise pass on one device and
// disagree with another.
TEST(LobbySharedDraw, TheMatchIdHashAndGeneratorAreTheSameEverywhere)
{
    EXPECT_EQ(LobbyPowers::HashMatchID("SKIPNET"), 2431008414u);
    EXPECT_EQ(LobbyPowers::HashMatchID(""), 0u);
    EXPECT_EQ(LobbyPowers::HashMatchID("m\xc3\xa9"), 119847u) << "bytes above 127 count as negative";
    // The C++ standard fixes the output of mt19937 for a given seed, so these three numbers hold
    // with any standard library.
    std::mt19937 generator(LobbyPowers::HashMatchID("SKIPNET"));
    EXPECT_EQ(generator(), 1790314842u);
    EXPECT_EQ(generator(), 542243527u);
    EXPECT_EQ(generator(), 489328655u);
}

// A draw can come back short, since a skipped category is not replaced: "SKIPNET" without forced
// powers yields one power. Four forced powers already exceed a loadout of three, so the last row
// draws nothing although track is still unused.
TEST_F(CLocalPowerLoadoutTest, TheSharedDrawSkipsCategoriesWithNothingToUnlock)
{
    struct Case
    {
        const char *matchId;
        std::vector<std::string> forced;
        // Holds the drawn powers alone, without the forced ones.
        std::vector<std::string> drawn;
    };
    // Of three candidates only track and economy hold a power that costs something; the others are skipped
    // without a draw, so both devices stay in step.
    const Case cases[] = {
        {"SKIPNET", {}, {"TrackPower_ExplodingMegaMelons"}},
        {"", {}, {"TrackPower_BetterBundles"}},
        {"M-42", {}, {"TrackPower_RaziriGlue"}},
        {"SKIPNET", {"TowerPower_Boost"}, {"TrackPower_ExplodingMegaMelons", "EconomyPower_CashInjection"}},
        {"", {"TowerPower_Boost"}, {"EconomyPower_CashInjection"}},
        {"match-7", {"TowerPower_Boost"}, {"TrackPower_BetterBundles"}},
        {"SKIPNET", {"TowerPower_Boost", "ZorbPower_Boost", "SabotagePower_Slow", "EconomyPower_EcoBoost"}, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.matchId);
        EXPECT_EQ(LobbyPowers::DrawSharedPowers(m_powers, c.forced, c.matchId), c.drawn);
        // Asked again with the same arguments: a generator kept between calls would give another
        // answer the second time.
        EXPECT_EQ(LobbyPowers::DrawSharedPowers(m_powers, c.forced, c.matchId), c.drawn);
    }
}

// Two devices that read different powers before the lobby (a power screen, a replay) draw the same shared
// powers as one that read the whole list: the draw reads the list first and orders by power type.
TEST_F(CLocalPowerLoadoutTest, FactoriesThatReadDifferentPowersFirstDrawTheSame)
{
    CPowerFactory first;
    first.Equip(nullptr, nullptr, m_fileIO.get());
    // The lookup by id reads this one definition into the first factory's cache; the second
    // factory reads two others by file name.
    ASSERT_NE(first.GetInfoForType(kCashInjection), nullptr);
    CPowerFactory second;
    second.Equip(nullptr, nullptr, m_fileIO.get());
    ASSERT_NE(second.GetInfo("TrackPower_RaziriGlue.power"), nullptr);
    ASSERT_NE(second.GetInfo("SabotagePower_Slow.power"), nullptr);
    // If both caches had the same size, the comparison below could pass without showing that the
    // reading history does not matter.
    ASSERT_NE(first.GetCachedPowers().size(), second.GetCachedPowers().size());

    struct Case
    {
        const char *matchId;
        std::vector<std::string> forced;
    };
    const Case cases[] = {
        {"SKIPNET", {}}, {"", {}}, {"M-42", {}}, {"SKIPNET", {"TowerPower_Boost"}}, {"match-7", {"TowerPower_Boost"}},
    };
    // Collects the different results, so that a draw which returned the same list for each case
    // could not pass unnoticed.
    std::set<std::vector<std::string>> draws;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.matchId);
        // The fixture's factory read the whole list in SetUp and serves as the reference for the
        // other two.
        const std::vector<std::string> drawn = LobbyPowers::DrawSharedPowers(m_powers, c.forced, c.matchId);
        EXPECT_EQ(LobbyPowers::DrawSharedPowers(first, c.forced, c.matchId), drawn);
        EXPECT_EQ(LobbyPowers::DrawSharedPowers(second, c.forced, c.matchId), drawn);
        draws.insert(drawn);
    }
    EXPECT_GT(draws.size(), 1u) << "the cases draw different powers";
    const auto names = [](const CPowerFactory &powers) {
        std::vector<std::string> cached;
        for (const auto &[name, info] : powers.GetCachedPowers())
            cached.push_back(name);
        return cached;
    };
    // After the draws both factories hold the complete list, in the same order as the reference.
    EXPECT_EQ(names(first), names(m_powers));
    EXPECT_EQ(names(second), names(m_powers));
}

// With nothing to unlock in the five categories the draw has to come back empty and must not go on
// looking for a power that costs something.
TEST_F(CLocalPowerLoadoutTest, ACategoryOfFreePowersOnlyEndsTheDrawAtOnce)
{
    // A factory of its own without file access, so it knows just the five definitions added below.
    CPowerFactory free;
    for (const char *name : {"TrackPower_RedHotSpikes", "TowerPower_Boost", "ZorbPower_Boost", "SabotagePower_Slow",
                             "EconomyPower_EcoBoost"})
    {
        json_spirit::mObject definition;
        // No cost is set in the definition, which makes the power a free one.
        definition["TypeName"] = std::string(name);
        free.GetInfo(definition, name);
    }
    EXPECT_TRUE(LobbyPowers::DrawSharedPowers(free, {}, "SKIPNET").empty());
}

// Each row is a set of rules with the loadout it leads to, and whether the player is told that the
// powers differ from the selection.
TEST_F(CLocalPowerLoadoutTest, SelectionBansForcedPowersAndTheSharedCompletion)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> banned, forced;
        bool same;
        std::vector<std::string> names;
        bool changed;
    };
    // In the second row the forced power takes one of three places and the sorted own powers fill
    // the rest: "TowerPower_Boost", then "TrackPower_RedHotSpikes", while "ZorbPower_Boost" finds
    // no room. The two shared rows end with the same three names; just the ban in the last one
    // counts as a change.
    const Case cases[] = {
        {"own selection kept in order",
         {},
         {},
         false,
         {"TrackPower_RedHotSpikes", "TowerPower_Boost", "ZorbPower_Boost"},
         false},
        {"forced power, topped up with the player's own powers first in sorted order",
         {},
         {"EconomyPower_CashInjection"},
         false,
         {"EconomyPower_CashInjection", "TowerPower_Boost", "TrackPower_RedHotSpikes"},
         true},
        {"one forced power and the shared completion",
         {},
         {"TowerPower_Boost"},
         true,
         {"TowerPower_Boost", "TrackPower_ExplodingMegaMelons", "EconomyPower_CashInjection"},
         false},
        {"a banned selection under the shared completion keeps step six's change",
         {"ZorbPower_Boost"},
         {"TowerPower_Boost"},
         true,
         {"TowerPower_Boost", "TrackPower_ExplodingMegaMelons", "EconomyPower_CashInjection"},
         true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SLobbyRulesInfo info;
        info.bannedPowers = c.banned;
        info.forcedPowers = c.forced;
        info.forceRandomisePowersSame = c.same;
        // Three seeds with one expected result: these loadouts are full before the random top-up
        // could matter.
        for (const std::uint32_t seed : {1u, 2u, 3u})
        {
            const SLocalPowerLoadout loadout = Loadout(info, "SKIPNET", seed);
            EXPECT_EQ(loadout.names, c.names);
            EXPECT_EQ(loadout.changed, c.changed);
        }
    }
}

// Banning the tower power leaves track and zorb, so one place is filled at random. The three
// candidates are the unlocked sabotage and economy powers; a second track power would double a
// category.
TEST_F(CLocalPowerLoadoutTest, ABannedPowerIsRefilledAndTheTopUpNeverDoublesACategory)
{
    SLobbyRulesInfo info;
    info.bannedPowers = {"TowerPower_Boost"};
    std::set<std::string> refills;
    // One seed shows one refill. Forty are tried so that each of the three candidates turns up,
    // which the set below requires.
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE(seed);
        const SLocalPowerLoadout loadout = Loadout(info, "", seed);
        ASSERT_EQ(loadout.names.size(), 3u);
        EXPECT_TRUE(loadout.changed);
        EXPECT_EQ(Categories(loadout.names).size(), 3u);
        EXPECT_EQ(std::count(loadout.names.begin(), loadout.names.end(), "TowerPower_Boost"), 0);
        // The kept powers come first, so the last name is the one that was topped up.
        refills.insert(loadout.names.back());
    }
    EXPECT_EQ(refills,
              (std::set<std::string>{"SabotagePower_Slow", "EconomyPower_EcoBoost", "EconomyPower_CashInjection"}))
        << "the top-up is random among the other categories";
}

// The selection is cut to two by a ban and the remaining candidates are entries of 0, so the
// loadout must stay at two and not invent a third power.
TEST_F(CLocalPowerLoadoutTest, AnEmptyEntryNeverBecomesPowerZero)
{
    // Power id 0 has a definition here, so an empty entry read as a power would be offered.
    json_spirit::mObject definition;
    definition["TypeName"] = std::string("TestPower");
    definition["Category"] = std::string("Sabotage");
    ASSERT_NE(m_powers.GetInfo(definition, "TestPower.power"), nullptr);
    // These lists replace those of SetUp, so the two categories that could fill the free place
    // hold nothing but 0.
    m_trees.SetPowersUnlockedForCategory(5, {0});
    m_trees.SetPowersUnlockedForCategory(6, {0});
    SLobbyRulesInfo info;
    info.bannedPowers = {"ZorbPower_Boost"};
    // The top-up is random, so several seeds are tried; a single one might miss the empty entry by
    // chance.
    for (std::uint32_t seed = 1; seed <= 10; ++seed)
    {
        const SLocalPowerLoadout loadout = Loadout(info, "", seed);
        EXPECT_EQ(loadout.names, (std::vector<std::string>{"TrackPower_RedHotSpikes", "TowerPower_Boost"}))
            << "nothing is left to top up with";
    }
}

// Null rules mean no bans and no forced powers: the selection comes back in slot order and
// unchanged.
TEST_F(CLocalPowerLoadoutTest, WithoutRulesTheSelectionStands)
{
    std::mt19937 topUp(1);
    const SLocalPowerLoadout loadout = LobbyPowers::GetLocalPowerLoadout({&m_powers, &m_trees}, nullptr, "", topUp);
    EXPECT_EQ(loadout.names,
              (std::vector<std::string>{"TrackPower_RedHotSpikes", "TowerPower_Boost", "ZorbPower_Boost"}));
    EXPECT_FALSE(loadout.changed);
}
