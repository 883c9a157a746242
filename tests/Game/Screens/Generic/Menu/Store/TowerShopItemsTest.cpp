/*
 * Tests which towers the shop lists, in what order, and which premium offer a tower gets. The
 * order tests work on plain values and JSON, while the offer tests run a shop game with a scripted
 * store and a player profile. An offer depends on the tiers owned, the store's readiness and
 * whether the tower has an unlock row, so each case sets these up before asking for it.
 */
#include "Game/Screens/Generic/Menu/Store/TowerShopItems.h"

#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Screens/Generic/Menu/Store/TowerShopGame.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace TowerShopItemsTests
{
using TowerShopTestGame::CShopGame;

TEST(TowerShopOrder, TowerTypeBoundaries)
{
    struct SCase
    {
        std::uint64_t type;
        bool listed;
    };
    const std::uint64_t bit32 = std::uint64_t {1} << 32;
    // The values are compared as ranges, not as single bits: 0x7FFFFF has many bits set and is
    // still listed. One range begins at 2 and ends before 0x800000. The other begins just above
    // bit 32, includes bit 34 and ends before bit 35.
    const SCase cases[] = {
        {1, false},          {2, true},          {0x400000, true},        {0x7FFFFF, true},
        {0x800000, false},   {bit32, false},     {bit32 + 1, true},       {bit32 << 2, true},
        {bit32 << 3, false}, {0, false},
    };
    for (const SCase &entry : cases)
        EXPECT_EQ(TowerShop::IsShopTowerType(entry.type), entry.listed) << std::hex << entry.type;
}

TEST(TowerShopOrder, NamesBecomeTypesAndUnknownOrUnlistedNamesAreDropped)
{
    struct SCase
    {
        const char *settings;
        std::vector<std::uint64_t> order;
    };
    // Six names give three types, kept in the order of the text. An entry that is not a string,
    // such as 7, is skipped and the rest still counts. A missing key, a value that is not an array
    // and a root that is not an object all give an empty order.
    const SCase cases[] = {
        {R"({"towerShopOrder":["IceTower","NoSuchTower","RodaReraru","RoadSpikes","RaziriFarmer","TowerPower"]})",
         {0x80, 0x2, std::uint64_t {1} << 33}},
        {R"({"towerShopOrder":[]})", {}},
        {R"({"other":1})", {}},
        {R"({"towerShopOrder":"IceTower"})", {}},
        {R"({"towerShopOrder":[7,"IceTower"]})", {0x80}},
        {R"([1,2])", {}},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.settings);
        json_spirit::mValue value;
        ASSERT_TRUE(json_spirit::read(entry.settings, value));
        EXPECT_EQ(TowerShop::ReadTowerOrder(value), entry.order);
    }
}

// An empty product means that the store is expected to have no product for the tower.
struct SPremiumCase
{
    const char *name;
    std::uint64_t type;
    // The tower's tiers owned; -1: locked.
    int owned;
    bool storeReady;
    bool slideIn;
    const char *product;
    const char *label;
    const char *price;
};

TEST(TowerShopPremium, OfferTable)
{
    constexpr std::uint64_t kIce = 0x80;
    constexpr std::uint64_t kVede = 0x40;
    // The label follows the tiers owned: none offers all tiers, 2 offers tiers 3 and 4, and 3
    // offers tier 4 alone under the same product and price. Where slideIn is false the last three
    // columns are not compared.
    const SPremiumCase cases[] = {
        {"locked", kIce, -1, true, true, "zwqvorn_IceTower_full", "Unlock All Tiers Now", "$2.99"},
        {"tiers 1 and 2", kIce, 2, true, true, "zwqvorn_IceTower_3_4", "Unlock Tiers 3 & 4 Now", "$1.99"},
        {"tier 3", kIce, 3, true, true, "zwqvorn_IceTower_3_4", "Unlock Tier 4 Now", "$1.99"},
        {"fully upgraded", kIce, 4, true, false, "zwqvorn_IceTower_3_4", "Unlock Tier 4 Now", "$1.99"},
        {"store not ready", kIce, 2, false, false, "zwqvorn_IceTower_3_4", "Unlock Tier 4 Now", "$1.99"},
        {"no full-unlock id", kVede, -1, true, true, "", "Unlock All Tiers Now", ""},
    };
    for (const SPremiumCase &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        CShopGame run;
        ASSERT_TRUE(run.loaded);
        // Both products are present in every case, so the choice between them has to come from the
        // profile. Their own price fields are empty; the expected prices come from the local
        // prices scripted below.
        run.store->SetProducts({{"zwqvorn_IceTower_full", "", false, "", "", ""},
                                {"zwqvorn_IceTower_3_4", "", false, "", "", ""}});
        run.store->ScriptLocalPrice("zwqvorn_IceTower_full", "USD", "$2.99");
        run.store->ScriptLocalPrice("zwqvorn_IceTower_3_4", "USD", "$1.99");
        // The store goes offline after it has its products and prices, so readiness is the one
        // thing that differs in that case.
        if (!entry.storeReady)
            run.store->SetOnline(false);
        CPlayerProfileV1 &profile = run.Profile();
        // A fresh start: no tier record of the tower.
        std::vector<STowerUpgrade> &tiers = profile.m_unlocks.TowerUpgrades;
        // Leftover records would add to the tiers unlocked below and could change the offer.
        tiers.erase(std::remove_if(tiers.begin(), tiers.end(),
                                   [&](const STowerUpgrade &upgrade) { return upgrade.towerType == entry.type; }),
                    tiers.end());
        // An owned value of -1 locks the tower and adds no tier. The check for more than 0 also
        // keeps -1 from being cast to a huge unsigned tier.
        profile.UnlockTower(entry.type, entry.owned >= 0);
        if (entry.owned > 0)
            profile.UnlockTowerUpgrade(entry.type, static_cast<std::uint32_t>(entry.owned));
        const TowerShop::SPremiumOffer offer =
            TowerShop::GetPremiumOffer(entry.type, profile, run.store, run.bundle->m_pPremiumItemsManager);
        // A fully upgraded tower or an offline store hides the button, but the row is still
        // reported.
        EXPECT_TRUE(offer.hasRow);
        EXPECT_EQ(offer.slideIn, entry.slideIn);
        if (!entry.slideIn)
            continue;
        EXPECT_EQ(offer.productId, entry.product);
        EXPECT_EQ(offer.label, entry.label);
        EXPECT_EQ(offer.price, entry.price);
        EXPECT_FALSE(offer.sale);
        const std::optional<SProductInfo> product = TowerShop::GetTowerPremiumProduct(run.store, profile, entry.type);
        // The product lookup must agree with the offer: it finds something exactly when the
        // expected id is not empty.
        EXPECT_EQ(product.has_value(), *entry.product != '\0');
    }
}

// Bit 33 lies in the listed range of shop types, so being listed does not imply an unlock row.
// Here hasRow is false, unlike for a fully upgraded tower, whose button is hidden too.
TEST(TowerShopPremium, ATowerWithoutAnUnlockRowSlidesTheButtonOut)
{
    CShopGame run;
    ASSERT_TRUE(run.loaded);
    const TowerShop::SPremiumOffer offer = TowerShop::GetPremiumOffer(std::uint64_t {1} << 33, run.Profile(), run.store,
                                                                      run.bundle->m_pPremiumItemsManager);
    EXPECT_FALSE(offer.hasRow);
    EXPECT_FALSE(offer.slideIn);
    EXPECT_FALSE(TowerShop::GetTowerPremiumProduct(run.store, run.Profile(), std::uint64_t {1} << 33).has_value());
}
} // namespace TowerShopItemsTests
