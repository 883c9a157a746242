/*
 * Checks buying towers and tower tiers against a loaded game: the result code, the balance, the
 * unlocks, the balance event and the logged records have to tell the same story. Each table row
 * gets its own CShopGame, writes its state straight into the tower definition and the profile,
 * makes one purchase and then compares. That order matters, because the watch and the log are read
 * as the outcome of the purchase and not of the setup. Purchases that fail are checked as closely
 * as those that succeed, since they have to leave the balance as it was.
 */
#include "Game/UI/Screens/Menu/Store/TowerShopPurchases.h"

#include "Game/UI/Screens/Menu/Store/TowersShopScreen.h"
#include "Game/UI/Screens/Menu/Store/TowerShopGame.h"

#include <gtest/gtest.h>

namespace TowerShopPurchasesTests
{
using TowerShopPurchases::eResult;
using TowerShopTestGame::CMedallionsWatch;
using TowerShopTestGame::CShopGame;

constexpr std::uint64_t kIceTower = 0x80;

// One row holds the state before the purchase, then what has to come back and what has to be left.
// Rows are filled by position, so a new field needs a value at the same place in all of them.
struct STierCase
{
    const char *name;
    bool locked;
    // Tiers owned before (with the tower unlocked).
    std::uint32_t owned;
    // One {rank, price} pair per tier, tier 1 first. A pair of {0, 0} is a tier that comes free
    // with the one before it: paying 100 of 500 for tier 1 leaves 400 and tier 2 owned as well.
    std::vector<STowerUpgradeGate> gateway;
    std::uint64_t medallions;
    // Compared with the rank of the tier: a score of 10 meets rank 5 but not rank 50.
    std::uint64_t battleScore;
    eResult result;
    // Compared only in rows that end in Bought.
    std::uint32_t tierBought;
    // The highest tier owned afterwards (0: still locked).
    std::uint32_t ownedAfter;
    std::uint64_t medallionsAfter;
};

TEST(TowerShopPurchases, NextTierTable)
{
    // Two rows mark the price boundary: 300 medallions buy a tier priced 300 and leave 0, while
    // 299 buy nothing and stay 299. With tier 4 free, buying tier 3 turns 350 into 50 and moves
    // the owned tier from 2 to 4.
    const STierCase cases[] = {
        {"locked tower, tier 2 free", true, 0, {{1, 100}, {0, 0}, {5, 300}, {9, 900}}, 500, 10, eResult::Bought, 1, 2, 400},
        {"locked tower, every later tier free", true, 0, {{1, 100}, {0, 0}, {0, 0}, {0, 0}}, 100, 10, eResult::Bought, 1, 4, 0},
        {"locked tower, tier 2 paid", true, 0, {{1, 100}, {2, 50}, {5, 300}, {9, 900}}, 100, 10, eResult::Bought, 1, 1, 0},
        {"tier 3 at the exact balance", false, 2, {{1, 100}, {0, 0}, {5, 300}, {9, 900}}, 300, 10, eResult::Bought, 3, 3, 0},
        {"tier 3 with tier 4 free", false, 2, {{1, 100}, {0, 0}, {5, 300}, {0, 0}}, 350, 10, eResult::Bought, 3, 4, 50},
        {"one medallion short", false, 2, {{1, 100}, {0, 0}, {5, 300}, {9, 900}}, 299, 10, eResult::TooFewMedallions, 3, 2, 299},
        {"rank too low", false, 2, {{1, 100}, {0, 0}, {50, 300}, {90, 900}}, 1000, 10, eResult::RankTooLow, 3, 2, 1000},
        {"fully upgraded", false, 4, {{1, 100}, {0, 0}, {5, 300}, {9, 900}}, 1000, 10, eResult::AtMaxLevel, 5, 4, 1000},
        {"gateway too short", true, 0, {{1, 100}, {0, 0}}, 1000, 10, eResult::Refused, 0, 0, 1000},
    };
    for (const STierCase &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // A new game per row keeps unlocks, balance and logged records of one row out of the next.
        CShopGame run;
        // A failed ASSERT leaves the whole test, later rows included, as the pointers used below
        // need a loaded game.
        ASSERT_TRUE(run.loaded);
        CPlayerProfileV1 &profile = run.Profile();
        STowerInfo *info = run.Info(kIceTower);
        ASSERT_NE(info, nullptr);
        info->upgradeGateway[0] = entry.gateway;
        // UnlockTower takes the wanted unlocked state, hence the negation: a locked row passes
        // false.
        profile.UnlockTower(kIceTower, !entry.locked);
        if (!entry.locked)
            profile.UnlockTowerUpgrade(kIceTower, entry.owned);
        profile.m_levels.Medallions = entry.medallions;
        profile.m_levels.VornCore = entry.battleScore;
        // Built after the balance is set and alive during the purchase, so the single balance it
        // may carry is the one the purchase announces.
        CMedallionsWatch watch(run.bundle->m_pEventManager, &profile);

        const TowerShopPurchases::STierPurchase purchase =
            TowerShopPurchases::BuyNextTier(*run.bundle, info, kIceTower);
        EXPECT_EQ(purchase.result, entry.result);
        EXPECT_EQ(profile.GetMedallions(), entry.medallionsAfter);
        EXPECT_EQ(profile.IsTowerLocked(kIceTower), entry.ownedAfter == 0);
        // All four tiers are asked for, so a gap would show: with ownedAfter 2, tiers 1 and 2 have
        // to be open and 3 and 4 locked.
        for (std::uint32_t tier = 1; tier <= 4; ++tier)
            EXPECT_EQ(profile.IsTowerUpgradeLocked(kIceTower, tier), tier > entry.ownedAfter) << "tier " << tier;
        // A purchase that did not go through has to be silent, with no balance event and no
        // record; the checks further down hold for Bought rows only.
        if (entry.result != eResult::Bought)
        {
            EXPECT_TRUE(watch.carried.empty());
            EXPECT_EQ(run.Count("medallionPurchase"), 0u);
            continue;
        }
        // This is the tier paid for, not the highest one gained: the first row reports 1 although
        // tier 2 came with it.
        EXPECT_EQ(purchase.tier, entry.tierBought);
        // The overlay's handler reads the new balance, from the event and from the profile.
        ASSERT_EQ(watch.carried.size(), 1u);
        EXPECT_EQ(watch.carried[0], entry.medallionsAfter);
        EXPECT_EQ(watch.seen[0], entry.medallionsAfter);
        const TowerShopTestGame::SLogged *event = run.Last("medallionPurchase");
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->Value("item_name"), "IceTowerTier" + std::to_string(entry.tierBought));
        // The difference of the two balances is the price, logged as text: 500 - 400 gives "100".
        EXPECT_EQ(event->Value("medallions"), std::to_string(entry.medallions - entry.medallionsAfter));
        EXPECT_EQ(event->Value("max_energy"), "0");
        EXPECT_FALSE(profile.HasLastWriteFailed());
        if (entry.medallions != entry.medallionsAfter)
        {
            const TowerShopTestGame::SLogged *spend = run.Last("CurrencySpend");
            ASSERT_NE(spend, nullptr);
            bool found = false;
            // The text is looked for under any key, so the check does not depend on how the record
            // names its fields.
            for (const auto &[key, value] : spend->values)
                found = found || value == "Unlock IceTower Tier " + std::to_string(entry.tierBought);
            EXPECT_TRUE(found);
        }
    }
}

struct SOneUseCase
{
    const char *name;
    std::uint32_t price;
    std::uint64_t medallions;
    eResult result;
    std::uint64_t medallionsAfter;
    // Pieces gained by the purchase, added to the count taken before it; not a total.
    std::int32_t ownedAfter;
};

TEST(TowerShopPurchases, OneUseTowerTable)
{
    // The shift starts from a 64-bit one, because bit 33 does not fit in a 32-bit integer.
    constexpr std::uint64_t kFarmer = std::uint64_t {1} << 33;
    const SOneUseCase cases[] = {
        {"exact balance", 40, 40, eResult::Bought, 0, 1},
        {"one short", 40, 39, eResult::TooFewMedallions, 39, 0},
        {"free", 0, 0, eResult::Bought, 0, 1},
    };
    for (const SOneUseCase &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        CShopGame run;
        ASSERT_TRUE(run.loaded);
        CPlayerProfileV1 &profile = run.Profile();
        STowerInfo *info = run.Info(kFarmer);
        ASSERT_NE(info, nullptr);
        // The price is written into the first entry, and indexing an empty list would be
        // undefined.
        ASSERT_FALSE(info->upgradeGateway[0].empty());
        // The member called xp is the price in medallions here.
        info->upgradeGateway[0][0].xp = entry.price;
        profile.m_levels.Medallions = entry.medallions;
        // The count and the number of spend records are taken first, so the checks measure only
        // what the purchase adds to the loaded game.
        const std::int32_t before = profile.GetTowerInventoryCount(kFarmer);
        const std::size_t spends = run.Count("CurrencySpend");
        EXPECT_EQ(TowerShopPurchases::BuyOneUseTower(*run.bundle, info, kFarmer), entry.result);
        EXPECT_EQ(profile.GetMedallions(), entry.medallionsAfter);
        EXPECT_EQ(profile.GetTowerInventoryCount(kFarmer), before + entry.ownedAfter);
        const bool bought = entry.result == eResult::Bought;
        EXPECT_EQ(run.Count("medallionPurchase"), bought ? 1u : 0u);
        // A free tower still logs a medallionPurchase, with "0" medallions, but no CurrencySpend,
        // as nothing was spent.
        EXPECT_EQ(run.Count("CurrencySpend") - spends, bought && entry.price > 0 ? 1u : 0u);
        if (bought)
        {
            EXPECT_EQ(run.Last("medallionPurchase")->Value("medallions"), std::to_string(entry.price));
            EXPECT_EQ(run.Last("medallionPurchase")->Value("item_name"), "RaziriFarmer");
        }
    }
}

// Four requests that cannot be priced or name no tower: no definition (for both kinds of
// purchase), a definition with nothing filled in, and tower id 0. The balance of 500 is there so
// that a refusal cannot be mistaken for a lack of medallions, and it has to be untouched after all
// four.
TEST(TowerShopPurchases, ATowerWithoutADefinitionOrAPriceSpendsNothing)
{
    CShopGame run;
    ASSERT_TRUE(run.loaded);
    CPlayerProfileV1 &profile = run.Profile();
    profile.m_levels.Medallions = 500;
    STowerInfo bare;
    EXPECT_EQ(TowerShopPurchases::BuyOneUseTower(*run.bundle, nullptr, kIceTower), eResult::Refused);
    EXPECT_EQ(TowerShopPurchases::BuyOneUseTower(*run.bundle, &bare, kIceTower), eResult::Refused);
    EXPECT_EQ(TowerShopPurchases::BuyOneUseTower(*run.bundle, run.Info(kIceTower), 0), eResult::Refused);
    EXPECT_EQ(TowerShopPurchases::BuyNextTier(*run.bundle, nullptr, kIceTower).result, eResult::Refused);
    EXPECT_EQ(profile.GetMedallions(), 500u);
    EXPECT_EQ(run.Count("medallionPurchase"), 0u);
}
} // namespace TowerShopPurchasesTests
