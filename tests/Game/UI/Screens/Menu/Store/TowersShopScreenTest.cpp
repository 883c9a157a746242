/*
 * Checks how CTowersShopScreen works out rank, price and level of a tower's tiers from the first
 * gateway list and the player's profile. The definitions are built by hand, without a loaded game,
 * and passed to static functions. SetGateway fills the second list with 999s, so a function that
 * reads the wrong list returns a number no case expects. The score in m_levels.VornCore decides
 * which ranks are met, while the unlocks in the profile decide the level owned.
 */
#include "Game/UI/Screens/Menu/Store/TowersShopScreen.h"

#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/Profile/PlayerProfileV1.h"

#include <gtest/gtest.h>

namespace TowersShopScreenTests
{
constexpr std::uint64_t kTower = 0x80;

// A definition whose first gateway list holds the given (rank, XP) entries.
void SetGateway(STowerInfo &info, std::vector<STowerUpgradeGate> entries)
{
    info.upgradeGateway[0] = std::move(entries);
    info.upgradeGateway[1] = {{999, 999}, {999, 999}, {999, 999}, {999, 999}};
}

TEST(TowerTiers, TiersOneAndTwoShareTheFirstEntryAndThreeAndFourReadTheirOwn)
{
    STowerInfo info;
    SetGateway(info, {{10, 100}, {20, 200}, {30, 300}, {40, 400}});
    struct Case
    {
        std::uint32_t tier;
        std::int32_t rank;
        std::uint32_t price;
    };
    // Tier 2 expects 10 and 100 from the first entry, so the 20 and 200 of the second must not
    // appear. Tiers 0 and 5 lie outside the range 1 to 4 and give 0 instead of reading past the
    // list.
    const Case cases[] = {{1, 10, 100}, {2, 10, 100}, {3, 30, 300}, {4, 40, 400}, {0, 0, 0}, {5, 0, 0}};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.tier);
        EXPECT_EQ(CTowersShopScreen::GetTierRank(&info, entry.tier), entry.rank);
        EXPECT_EQ(CTowersShopScreen::GetTierPrice(&info, entry.tier), entry.price);
    }
    EXPECT_EQ(CTowersShopScreen::GetTierRank(nullptr, 1), 0);
}

TEST(TowerTiers, ABattleScoreEqualToTheRankReachesTheTier)
{
    STowerInfo info;
    SetGateway(info, {{10, 100}, {20, 200}, {30, 300}, {40, 400}});
    CPlayerProfileV1 profile;
    profile.UnlockTower(kTower, true);
    struct Case
    {
        std::uint64_t score;
        bool tier1, tier3, tier4;
        std::uint32_t reachableLevel;
    };
    // Scores sit on a rank and just below it: 29 misses rank 30 and 30 meets it. The tower is
    // unlocked, which alone gives level 2, so a score of 0 meets no rank and still has reachable
    // level 2.
    const Case cases[] = {
        {0, false, false, false, 2},   {10, true, false, false, 2}, {29, true, false, false, 2},
        {30, true, true, false, 3},    {40, true, true, true, 4},   {1000, true, true, true, 4},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.score);
        profile.m_levels.VornCore = entry.score;
        EXPECT_EQ(CTowersShopScreen::IsTierReachable(&info, 1, profile), entry.tier1);
        // Tier 2 shares the flag of tier 1: a score of 10 reaches it although the second entry
        // says 20.
        EXPECT_EQ(CTowersShopScreen::IsTierReachable(&info, 2, profile), entry.tier1);
        EXPECT_EQ(CTowersShopScreen::IsTierReachable(&info, 3, profile), entry.tier3);
        EXPECT_EQ(CTowersShopScreen::IsTierReachable(&info, 4, profile), entry.tier4);
        EXPECT_EQ(CTowersShopScreen::GetReachableTierLevel(&info, kTower, profile), entry.reachableLevel);
    }
    EXPECT_FALSE(CTowersShopScreen::IsTierReachable(nullptr, 1, profile));
}

TEST(TowerTiers, TheTierLevelFollowsTheUnlockedTiers)
{
    STowerInfo info;
    // Ranks of 0 are met by any score, so only the unlocks can change the levels below.
    SetGateway(info, {{0, 100}, {0, 200}, {0, 300}, {0, 400}});
    CPlayerProfileV1 profile;
    EXPECT_EQ(CTowersShopScreen::GetTowerTierLevel(&info, kTower, profile), 0u);
    // A locked tower has reachable level 0 even though all its ranks are met.
    EXPECT_EQ(CTowersShopScreen::GetReachableTierLevel(&info, kTower, profile), 0u);
    profile.UnlockTower(kTower, true);
    // Unlocking the tower gives level 2 at once, not 1; levels 3 and 4 each need their own unlock.
    EXPECT_EQ(CTowersShopScreen::GetTowerTierLevel(&info, kTower, profile), 2u);
    profile.UnlockTowerUpgrade(kTower, 3);
    EXPECT_EQ(CTowersShopScreen::GetTowerTierLevel(&info, kTower, profile), 3u);
    profile.UnlockTowerUpgrade(kTower, 4);
    EXPECT_EQ(CTowersShopScreen::GetTowerTierLevel(&info, kTower, profile), 4u);
}

TEST(TowerTiers, AShortGatewayLeavesItsMissingTiersUnreachable)
{
    CPlayerProfileV1 profile;
    profile.UnlockTower(kTower, true);
    // Far above the ranks used here, so a tier can be unreachable only because its entry is
    // missing.
    profile.m_levels.VornCore = 1000000;
    for (std::size_t count : {0u, 1u, 2u, 3u})
    {
        SCOPED_TRACE(count);
        STowerInfo info;
        std::vector<STowerUpgradeGate> entries;
        // Entry n gets rank n and price 100 * (n + 1); three entries are {0, 100}, {1, 200}, {2,
        // 300}, which makes tier 3 cost 300.
        for (std::size_t entry = 0; entry < count; ++entry)
            entries.push_back({static_cast<std::int32_t>(entry), static_cast<std::uint32_t>(100 * (entry + 1))});
        SetGateway(info, entries);
        EXPECT_EQ(CTowersShopScreen::IsTierReachable(&info, 1, profile), count >= 1);
        EXPECT_EQ(CTowersShopScreen::IsTierReachable(&info, 3, profile), count >= 3);
        EXPECT_FALSE(CTowersShopScreen::IsTierReachable(&info, 4, profile));
        EXPECT_EQ(CTowersShopScreen::GetTierPrice(&info, 3), count >= 3 ? 300u : 0u);
        EXPECT_EQ(CTowersShopScreen::GetTierPrice(&info, 4), 0u);
        // The level of an unlocked tower stays 2 even with an empty list, where tier 1 itself
        // counts as unreachable.
        EXPECT_EQ(CTowersShopScreen::GetReachableTierLevel(&info, kTower, profile), count >= 3 ? 3u : 2u);
    }
}
} // namespace TowersShopScreenTests
