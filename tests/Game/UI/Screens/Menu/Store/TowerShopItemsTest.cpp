/*
 * Tests the tower shop from its rules to its animation: which tower types may be listed, how the
 * configured order is read, what premium offer a tower gets, and how a card plays its tier-up. The
 * order tests need only numbers and JSON. The offer tests start a CShopGame for each case, set
 * prices and owned tiers, and then ask for the offer. The animation test drives a lone item frame
 * by frame, with its refresh callback supplying the rebuilt card.
 */
#include "Game/UI/Screens/Menu/Store/TowerShopItems.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/UI/Screens/Menu/Store/TowerShopGame.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
    // Two ranges are listed, both with excluded ends: above 1 and below 0x800000, and above bit 32
    // and below bit 35. The rows sit on or next to these limits, so an off-by-one comparison
    // fails.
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
    // Six names give three types in the first row, and 0x80 before 0x2 shows that the configured
    // order is kept, not sorted. A number inside the array is skipped without losing the name
    // after it. A missing key, a value that is not an array, or a root that is not an object gives
    // an empty order.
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
        // Makes sure the text itself is valid JSON, so an empty order comes from ReadTowerOrder
        // and not from a failed parse.
        ASSERT_TRUE(json_spirit::read(entry.settings, value));
        EXPECT_EQ(TowerShop::ReadTowerOrder(value), entry.order);
    }
}

struct SPremiumCase
{
    const char *name;
    std::uint64_t type;
    // The tower's tiers owned; -1: locked.
    int owned;
    bool storeReady;
    // When false, the test stops after checking this flag, so the row's product, label and price
    // are not compared.
    bool slideIn;
    const char *product;
    const char *label;
    const char *price;
};

TEST(TowerShopPremium, OfferTable)
{
    constexpr std::uint64_t kIce = 0x80;
    constexpr std::uint64_t kVede = 0x40;
    // A locked tower is offered the full unlock. From tier 2 on the product is the one for tiers 3
    // and 4, and owning tier 3 changes the label but neither product nor price. The last tower has
    // no full-unlock id, yet its button still slides in, with an empty product and price.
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
        // A new game per row, because unlocks, prices and the offline state would otherwise carry
        // over into the next one.
        CShopGame run;
        ASSERT_TRUE(run.loaded);
        run.store->SetProducts({{"zwqvorn_IceTower_full", "", false, "", "", ""},
                                {"zwqvorn_IceTower_3_4", "", false, "", "", ""}});
        run.store->ScriptLocalPrice("zwqvorn_IceTower_full", "USD", "$2.99");
        run.store->ScriptLocalPrice("zwqvorn_IceTower_3_4", "USD", "$1.99");
        if (!entry.storeReady)
            run.store->SetOnline(false);
        CPlayerProfileV1 &profile = run.Profile();
        // A fresh start: no tier record of the tower.
        std::vector<STowerUpgrade> &tiers = profile.m_unlocks.TowerUpgrades;
        tiers.erase(std::remove_if(tiers.begin(), tiers.end(),
                                   [&](const STowerUpgrade &upgrade) { return upgrade.towerType == entry.type; }),
                    tiers.end());
        // The second argument is the unlocked state: -1 gives false and locks the tower, while 0
        // or more unlocks it.
        profile.UnlockTower(entry.type, entry.owned >= 0);
        if (entry.owned > 0)
            profile.UnlockTowerUpgrade(entry.type, static_cast<std::uint32_t>(entry.owned));
        const TowerShop::SPremiumOffer offer =
            TowerShop::GetPremiumOffer(entry.type, profile, run.store, run.bundle->m_pPremiumItemsManager);
        EXPECT_TRUE(offer.hasRow);
        EXPECT_EQ(offer.slideIn, entry.slideIn);
        if (!entry.slideIn)
            continue;
        EXPECT_EQ(offer.productId, entry.product);
        EXPECT_EQ(offer.label, entry.label);
        EXPECT_EQ(offer.price, entry.price);
        EXPECT_FALSE(offer.sale);
        const std::optional<SProductInfo> product = TowerShop::GetTowerPremiumProduct(run.store, profile, entry.type);
        // A product is expected exactly when the row names one; the test looks at the first
        // character of the string.
        EXPECT_EQ(product.has_value(), *entry.product != '\0');
    }
}

TEST(TowerShopPremium, ATowerWithoutAnUnlockRowSlidesTheButtonOut)
{
    CShopGame run;
    ASSERT_TRUE(run.loaded);
    // Bit 33 is a type the shop accepts, as the boundary test shows, so a listed tower can still
    // lack an unlock row.
    const TowerShop::SPremiumOffer offer = TowerShop::GetPremiumOffer(std::uint64_t {1} << 33, run.Profile(), run.store,
                                                                      run.bundle->m_pPremiumItemsManager);
    EXPECT_FALSE(offer.hasRow);
    EXPECT_FALSE(offer.slideIn);
    EXPECT_FALSE(TowerShop::GetTowerPremiumProduct(run.store, run.Profile(), std::uint64_t {1} << 33).has_value());
}
// CobraRaziri during its "CobraSale" store event: every partial state offers the sale product with the full
// product's price struck out; without the event, or without the full product's price, the sale look is off.
TEST(TowerShopPremium, TheCobraSaleOffersItsProductWithBothPrices)
{
    struct SCase
    {
        const char *name;
        int owned;
        std::int64_t now;
        bool fullPriced;
        const char *product;
        const char *price;
        bool sale;
    };
    // The event runs from 100 to 200, so 150 is inside it and 300 is past its end. On sale, the
    // price text is the full price, two spaces, then the sale price. If the full price is missing,
    // the sale product is still offered, but with one price and the sale flag off.
    const SCase cases[] = {
        {"locked, on sale", -1, 150, true, "zwqvorn_cobra_sale", "$4.99  $2.99", true},
        {"tiers 1 and 2, on sale", 2, 150, true, "zwqvorn_cobra_sale", "$4.99  $2.99", true},
        {"tier 3, on sale", 3, 150, true, "zwqvorn_cobra_sale", "$4.99  $2.99", true},
        {"sale over", 2, 300, true, "zwqvorn_COBRA_full", "$4.99", false},
        {"no price for the full product", 2, 150, false, "zwqvorn_cobra_sale", "$2.99", false},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        CShopGame run;
        ASSERT_TRUE(run.loaded);
        run.store->ScriptLocalPrice("zwqvorn_cobra_sale", "USD", "$2.99");
        run.store->ScriptLocalPrice("zwqvorn_COBRA_full", "USD", entry.fullPriced ? "$4.99" : "");
        json_spirit::mObject event;
        event["type"] = CVornSpecialEvents::StoreItemIAPSaleEvent::kType;
        event["id"] = "s1";
        event["start"] = std::int64_t {100};
        event["end"] = std::int64_t {200};
        event["rewards"] = json_spirit::mArray();
        // The store id in the metadata ties the event to the sale product; the event's own id is a
        // different value.
        event["metadata"] = json_spirit::mObject {{"storeID", TowerShop::kCobraSale}};
        CVornSpecialEvents events;
        events.LoadSpecialEventList(json_spirit::mValue(json_spirit::mArray {event}));
        const std::int64_t now = entry.now;
        // The manager is given the address of a local event list, and a clock that returns the
        // row's fixed time.
        run.bundle->m_pPremiumItemsManager->SetEventSource(&events, [now] { return now; });
        CPlayerProfileV1 &profile = run.Profile();
        profile.UnlockTower(TowerShop::kCobraType, entry.owned >= 0);
        if (entry.owned > 0)
            profile.UnlockTowerUpgrade(TowerShop::kCobraType, static_cast<std::uint32_t>(entry.owned));
        const TowerShop::SPremiumOffer offer = TowerShop::GetPremiumOffer(TowerShop::kCobraType, profile, run.store,
                                                                          run.bundle->m_pPremiumItemsManager);
        // The event list is destroyed before the game, so the manager must let go of it here,
        // before the game shuts down.
        run.bundle->m_pPremiumItemsManager->SetEventSource(nullptr, nullptr);
        EXPECT_TRUE(offer.slideIn);
        // The label follows the owned tiers alone and is the same with or without the sale.
        EXPECT_EQ(offer.label, entry.owned == 3 ? "Unlock Tier 4 Now" : entry.owned == 2 ? "Unlock Tiers 3 & 4 Now"
                                                                                           : "Unlock All Tiers Now");
        EXPECT_EQ(offer.productId, entry.product);
        EXPECT_EQ(offer.price, entry.price);
        EXPECT_EQ(offer.sale, entry.sale);
    }
}

// The tier-up animation: the old pieces shrink one after another, the refresh rebuilds the card once, the new
// pieces grow back to their size at the stated waits and the item is idle again.
TEST(TowerShopTierUp, OldPiecesShrinkTheCardIsRebuiltOnceAndTheNewPiecesGrowInTurn)
{
    CBasePositionableObject root;
    // Pieces are allocated here and attached to root; the item and the test hold plain pointers to
    // them.
    const auto make = [&root](std::size_t count) {
        std::vector<CBasePositionableObject *> made;
        for (std::size_t i = 0; i < count; ++i)
        {
            made.push_back(new CBasePositionableObject());
            root.AddChild(made.back());
        }
        return made;
    };
    CTowerShopItem item(0x80, nullptr);
    STowerCardPieces old;
    old.groups = make(2);
    old.letters = make(6);
    item.SetPieces(old);
    STowerCardPieces rebuilt;
    rebuilt.groups = make(1);
    rebuilt.letters = make(6);
    rebuilt.cells = make(2);
    rebuilt.recess = make(1).front();
    constexpr float kStep = 0.05f;
    float elapsed = 0.0f;
    int refreshes = 0;
    // Phase 2 begins with the frame of the rebuild.
    float phase = -1.0f;
    // Called from inside Process, before run adds the frame to elapsed. Adding kStep therefore
    // sets phase to the end of the current frame.
    item.m_refresh = [&](CTowerShopItem &refreshed) {
        ++refreshes;
        phase = elapsed + kStep;
        refreshed.SetPieces(rebuilt);
    };

    item.PlayTierUpAnimation();
    ASSERT_EQ(item.m_animationState, 1);
    // Two groups and six letters give one shrink step each, eight in all.
    ASSERT_EQ(item.GetRunningSteps().size(), 8u);
    const auto run = [&](float until) {
        // The limit is an absolute time, not a duration. Half a step of slack absorbs rounding in
        // the running sum: run(0.1f) takes exactly two frames of 0.05 s, since 0.1 + 0.025 is no
        // longer below 0.1.
        while (elapsed + kStep / 2.0f < until)
        {
            item.Process(kStep);
            elapsed += kStep;
        }
    };
    // Group 1 waits 0.15 s: at 0.2 s group 0 is gone halfway and group 1 not yet started.
    run(0.1f);
    EXPECT_NEAR(old.groups[0]->GetScale().x, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(old.groups[1]->GetScale().x, 1.0f);
    // The letters wait 0.1 + 0.15 x 2 + 0.05 x (j mod 5) s and shrink in 0.1 s: all gone at 0.7 s.
    run(0.6f);
    // The fifth letter has the longest wait, 0.1 + 0.3 + 0.2 = 0.6 s, so it is only about to
    // shrink and the card may not be rebuilt yet.
    EXPECT_EQ(refreshes, 0);
    run(0.8f);
    // Stops the test if the rebuild did not happen, because the times below are counted from the
    // phase that the callback sets.
    ASSERT_EQ(refreshes, 1);
    EXPECT_EQ(item.m_animationState, 2);
    for (CBasePositionableObject *piece : old.groups)
        EXPECT_FALSE(piece->IsShown());

    // Phase 2: the recess waits 0.65 s, cell i 1 + 0.4 i s, the group 1.5 + 0.25 x 2 + 0.1 x 1 s.
    run(phase + 0.6f);
    // At 0.6 s the recess is still inside its wait of 0.65 s. A scale of zero shows that new
    // pieces are shrunk at the start of phase 2 and do not flash at full size while waiting.
    EXPECT_FLOAT_EQ(rebuilt.recess->GetScale().x, 0.0f);
    EXPECT_FLOAT_EQ(rebuilt.cells[0]->GetScale().x, 0.0f);
    run(phase + 0.85f);
    EXPECT_FLOAT_EQ(rebuilt.recess->GetScale().x, 1.0f);
    for (CBasePositionableObject *letter : rebuilt.letters)
        EXPECT_FLOAT_EQ(letter->GetScale().x, 1.0f);
    run(phase + 1.2f);
    EXPECT_FLOAT_EQ(rebuilt.cells[0]->GetScale().x, 1.0f);
    // Cell 1 waits 1 + 0.4 = 1.4 s, so it is still at zero when cell 0, which started at 1 s, is
    // full.
    EXPECT_FLOAT_EQ(rebuilt.cells[1]->GetScale().x, 0.0f);
    run(phase + 2.05f);
    // The group's wait adds up to 1.5 + 0.5 + 0.1 = 2.1 s, just after this check. It is the last
    // piece to grow, so the item goes idle with it.
    EXPECT_FLOAT_EQ(rebuilt.groups[0]->GetScale().x, 0.0f);
    EXPECT_TRUE(item.IsAnimating());
    run(phase + 2.35f);
    EXPECT_FLOAT_EQ(rebuilt.groups[0]->GetScale().x, 1.0f);
    EXPECT_FALSE(item.IsAnimating());
    EXPECT_EQ(refreshes, 1);
    // Ignored unless idle; an item without pieces rebuilds at once and grows nothing.
    item.ForgetPieces();
    // This callback supplies no new pieces, so neither phase has anything to move. The first
    // Process rebuilds at once, taking the count from 1 to 2, and the second ends the animation.
    item.m_refresh = [&](CTowerShopItem &) { ++refreshes; };
    item.PlayTierUpAnimation();
    item.Process(kStep);
    EXPECT_EQ(refreshes, 2);
    item.Process(kStep);
    EXPECT_FALSE(item.IsAnimating());
    // Frees the pieces that make allocated, once the item has forgotten them and no check reads
    // them any more.
    root.DeleteChildren();
}
} // namespace TowerShopItemsTests
