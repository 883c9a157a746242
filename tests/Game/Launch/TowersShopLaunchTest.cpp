#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"

#include "Events/Observer.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/Deck/Deck.h"
#include "Game/UI/Widgets/FlipCard.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/Store/BuyOneUseTowerPopup.h"
#include "Game/UI/Screens/Menu/Store/TowersShopScreen.h"
#include "Graphics/Buttons/BaseButton.h"
#include "IAP/StoreInterface.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "servers/GameDocuments.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Sprites/Sprite.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace TowersShopLaunchTests
{
using StartUpRunDetail::SIdleMenu;

// The towers the local servers list, in their order.
const std::vector<std::string> kOrder = {"RodaReraru",  "ZadiDaviv",   "SniperRaziri",     "DiscThrower", "DuruvRaziri",
                                         "VedeVorir",   "IceTower",    "GooSprayer",       "SuperRaziri", "RaziriApprentice",
                                         "RapidDarter", "ZoziRavud",   "RaziriFarmer",     "DavoZovere"};
constexpr std::uint64_t kIceTower = 0x80;
constexpr std::uint64_t kFarmer = std::uint64_t {1} << 33;

class CShopRun
{
public:
    // The idle menu with the profile prepared, then the shop opened from the news panel's "Towers" entry.
    bool Open(const std::function<void(CPlayerProfileV1 &)> &prepare)
    {
        // The settings the shipped servers serve, which hold the shop's order of towers.
        std::string settings = GameDocuments::kSettings;
        const std::string versions = R"("versions":{})";
        settings.replace(settings.find(versions), versions.size(), R"("versions":{"revision":12132})");
        idle.run.docs->SetSettings(Md5Hex("2_5main"), settings);
        if (idle.Reach() == nullptr)
            return false;
        profile = idle.run.driver->GetGame().GetSystemPointers()->m_pProfile;
        profile->SetTutorialComplete(true);
        prepare(*profile);
        if (!MenuTaps::TapNewsEntry(idle, "newsTowers", -1, "Towers", ""))
            return false;
        if (!idle.run.RunUntil([&] { return idle.Child(CTowersShopScreen::kName) != nullptr; }))
            return false;
        shop = dynamic_cast<CTowersShopScreen *>(idle.Child(CTowersShopScreen::kName));
        return shop != nullptr && Idle();
    }
    bool Idle()
    {
        return idle.run.RunUntil([&] { return shop->GetShopState() == CTowersShopScreen::eIdle; });
    }
    // A touch on the upper half of the centred card (its face, away from its buttons).
    void TapCentredCard()
    {
        CTowerShopItem *item = shop->GetCentredTowerItem();
        ASSERT_NE(item, nullptr);
        const CVec3 world = item->GetWorldPosition();
        idle.run.driver->TapAt(CVec2(world.x, world.y - 70.0f));
    }
    CUIDriver &driver() { return *idle.run.driver; }

    SIdleMenu idle;
    CPlayerProfileV1 *profile = nullptr;
    CTowersShopScreen *shop = nullptr;
};

// Counts the new-items notifications.
class CNewItemsWatch : public CObserver<CNewItemsNotificationUpdated>
{
public:
    void HandleEvent(CNewItemsNotificationUpdated *, bool &) override { ++count; }
    int count = 0;
};

TEST(TowersShopLaunch, TheDeckListsTheServersTowersAndTheCardOpensItsFourTiersAndBackLeavesStepByStep)
{
    CShopRun run;
    CNewItemsWatch watch;
    ASSERT_TRUE(run.Open([&](CPlayerProfileV1 &profile) {
        profile.UnlockTower(kIceTower, true);
        profile.UnlockTowerUpgrade(kIceTower, 2);
        // A new tier marks the tower to centre on.
        profile.AddNewItem("IceTower", 3);
        profile.m_levels.Medallions = 5000;
        profile.m_levels.VornCore = 1000;
        // Seen already: the sign-up offer of that score stays away.
        profile.m_social.HasSeenLinkNag = true;
        // Both skins of the first tower: their icons take turns on its card.
        profile.UnlockTowerSkin("GoldThrower");
        profile.UnlockTowerSkin("NeonThrower");
        watch.Subscribe(run.driver().GetGame().GetSystemPointers()->m_pEventManager);
    }));
    EXPECT_EQ(run.shop->GetSkinCycle("RodaReraru").size(), 2u);
    EXPECT_TRUE(run.shop->GetSkinCycle("IceTower").empty());
    CDeck *deck = run.shop->GetTowerDeck();
    ASSERT_NE(deck, nullptr);
    ASSERT_EQ(deck->GetItemCount(), static_cast<int>(kOrder.size()) + 1);
    const auto *free = dynamic_cast<CTowerShopItem *>(deck->GetItems()[0]);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->m_towerType, 0u);
    for (std::size_t i = 0; i < kOrder.size(); ++i)
    {
        const auto *item = dynamic_cast<CTowerShopItem *>(deck->GetItems()[i + 1]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(TypeNames::Towers().FlagToString(0, item->m_towerType), kOrder[i]);
    }
    EXPECT_FLOAT_EQ(deck->GetScrollPosition(), -7.0f);
    ASSERT_NE(run.shop->GetCentredTowerItem(), nullptr);
    EXPECT_EQ(run.shop->GetCentredTowerItem()->m_towerType, kIceTower);
    // Centring cleared the tower's new mark and said so once.
    EXPECT_FALSE(run.profile->IsItemNew("IceTower", 3));
    EXPECT_EQ(watch.count, 1);
    if (run.driver().HasGraphics())
    {
        EXPECT_FALSE(run.driver().SaveScreenshot("towers_shop_tower_deck.png").empty());
    }

    run.TapCentredCard();
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.shop->GetUpgradeDeck() != nullptr; }, 20));
    // Back during the deck swap is ignored: the deck opens and the shop stays.
    ASSERT_EQ(run.shop->GetShopState(), CTowersShopScreen::eOpeningUpgrades);
    run.driver().PressBack();
    ASSERT_TRUE(run.Idle());
    ASSERT_EQ(run.idle.Child(CTowersShopScreen::kName), run.shop);
    CDeck *upgrades = run.shop->GetUpgradeDeck();
    ASSERT_NE(upgrades, nullptr);
    EXPECT_EQ(upgrades->GetItemCount(), 4);
    EXPECT_EQ(run.shop->GetShownTier(), 3u);
    EXPECT_FLOAT_EQ(upgrades->GetScrollPosition(), -2.0f);
    // The shown tier draws last, over its neighbours; of two at the same distance the lower lies on top.
    EXPECT_EQ(upgrades->GetDrawOrder(), (std::vector<uint32_t>{0, 3, 1, 2}));
    if (run.driver().HasGraphics())
    {
        EXPECT_FALSE(run.driver().SaveScreenshot("towers_shop_upgrade_deck.png").empty());
    }

    // Back closes the upgrade deck, then the shop.
    run.driver().PressBack();
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.shop->GetUpgradeDeck() == nullptr; }));
    ASSERT_TRUE(run.Idle());
    ASSERT_NE(run.idle.Child(CTowersShopScreen::kName), nullptr);
    run.driver().PressBack();
    ASSERT_TRUE(run.idle.RunTo(CMainMenuScreen::eIdle));
    run.driver().RunFrames(2);
    EXPECT_EQ(run.idle.Child(CTowersShopScreen::kName), nullptr);
}

TEST(TowersShopLaunch, ATierBoughtInTheUpgradeDeckIsOwnedAndPaidOnce)
{
    CShopRun run;
    ASSERT_TRUE(run.Open([](CPlayerProfileV1 &profile) {
        profile.UnlockTower(kIceTower, true);
        profile.UnlockTowerUpgrade(kIceTower, 2);
        profile.AddNewItem("IceTower", 3);
        profile.m_levels.Medallions = 5000;
        profile.m_levels.VornCore = 1000;
        // Seen already: the sign-up offer of that score stays away.
        profile.m_social.HasSeenLinkNag = true;
    }));
    const std::uint32_t price = CTowersShopScreen::GetTierPrice(
        run.driver().GetGame().GetSystemPointers()->m_pTowerFactory->GetInfoForType(kIceTower), 3);
    run.TapCentredCard();
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.shop->GetUpgradeDeck() != nullptr; }, 20));
    ASSERT_TRUE(run.Idle());
    ASSERT_TRUE(run.driver().Tap(CTowersShopScreen::kName, "BuySmall"));
    // The deck closes and the tower card shows its new tier.
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.shop->GetUpgradeDeck() == nullptr; }));
    ASSERT_TRUE(run.Idle());
    EXPECT_EQ(run.profile->GetMedallions(), 5000u - price);
    EXPECT_FALSE(run.profile->IsTowerUpgradeLocked(kIceTower, 3));
    EXPECT_TRUE(run.profile->IsTowerUpgradeLocked(kIceTower, 4));
    run.driver().RunFrames(30);
    EXPECT_EQ(run.profile->GetMedallions(), 5000u - price);
}

// The buy button on the front of the centred card buys the next tier: the touch is the button's, not the face's
// behind it, so no upgrade deck opens.
TEST(TowersShopLaunch, TheBuyButtonOnTheCardsFrontBuysTheNextTierOnce)
{
    CShopRun run;
    ASSERT_TRUE(run.Open([](CPlayerProfileV1 &profile) {
        profile.UnlockTower(kIceTower, true);
        profile.UnlockTowerUpgrade(kIceTower, 2);
        profile.AddNewItem("IceTower", 3);
        profile.m_levels.Medallions = 5000;
        profile.m_levels.VornCore = 1000;
        // Seen already: the sign-up offer of that score stays away.
        profile.m_social.HasSeenLinkNag = true;
    }));
    const std::uint32_t price = CTowersShopScreen::GetTierPrice(
        run.driver().GetGame().GetSystemPointers()->m_pTowerFactory->GetInfoForType(kIceTower), 3);
    CTowerShopItem *item = run.shop->GetCentredTowerItem();
    ASSERT_NE(item, nullptr);
    CBaseButton *buy = nullptr;
    for (CBaseButton *button : run.shop->GetButtons())
    {
        const auto *object = dynamic_cast<const CBasePositionableObject *>(button);
        if (button == nullptr || button->GetName() != "BuyLarge" || object == nullptr || !object->IsShownInHierarchy())
            continue;
        for (const CBasePositionableObject *node = object->GetParent(); node != nullptr; node = node->GetParent())
            if (node == item)
                buy = button;
    }
    ASSERT_NE(buy, nullptr);
    const CVec3 place = dynamic_cast<CBasePositionableObject *>(buy)->GetWorldPosition();
    run.driver().TapAt(CVec2(place.x, place.y));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.profile->GetMedallions() != 5000u; }, 120));
    ASSERT_TRUE(run.Idle());
    EXPECT_EQ(run.shop->GetUpgradeDeck(), nullptr);
    EXPECT_EQ(run.profile->GetMedallions(), 5000u - price);
    EXPECT_FALSE(run.profile->IsTowerUpgradeLocked(kIceTower, 3));
    EXPECT_TRUE(run.profile->IsTowerUpgradeLocked(kIceTower, 4));
    run.driver().RunFrames(30);
    EXPECT_EQ(run.profile->GetMedallions(), 5000u - price);
}

// A one-use tower's card cannot flip and its tap does nothing: no upgrade deck, no popup, nothing spent (the
// lobby's farmer button sells one-use towers).
TEST(TowersShopLaunch, AOneUseTowersCardTapDoesNothing)
{
    CShopRun run;
    ASSERT_TRUE(run.Open([](CPlayerProfileV1 &profile) { profile.AddNewItem("RaziriFarmer", 0); }));
    run.profile->m_levels.Medallions = 5000u;
    ASSERT_EQ(run.shop->GetCentredTowerItem()->m_towerType, kFarmer);
    run.TapCentredCard();
    run.driver().RunFrames(60);
    EXPECT_EQ(run.driver().FindScreen(CBuyOneUseTowerPopup::kName), nullptr);
    EXPECT_EQ(run.shop->GetUpgradeDeck(), nullptr);
    EXPECT_EQ(run.shop->GetShopState(), CTowersShopScreen::eIdle);
    EXPECT_EQ(run.profile->GetMedallions(), 5000u);
}
} // namespace TowersShopLaunchTests

namespace TowersShopLaunchTests
{
// The CobraSale store event of the premium table's sale row, active from server time 100 to 200.
json_spirit::mObject CobraSaleEvent()
{
    json_spirit::mObject entry;
    entry["type"] = CVornSpecialEvents::StoreItemIAPSaleEvent::kType;
    entry["id"] = "cobra-sale";
    entry["start"] = std::int64_t {100};
    entry["end"] = std::int64_t {200};
    entry["rewards"] = json_spirit::mArray();
    entry["metadata"] = json_spirit::mObject {{"storeID", "CobraSale"}};
    return entry;
}

TEST(TowersShopLaunch, ThePremiumButtonBuysTheRemainingTiersOnceThroughTheOfflineStore)
{
    CShopRun run;
    ASSERT_TRUE(run.Open([](CPlayerProfileV1 &profile) {
        profile.UnlockTower(kIceTower, true);
        profile.UnlockTowerUpgrade(kIceTower, 2);
        profile.AddNewItem("IceTower", 3);
    }));
    CPremiumButton *premium = run.shop->GetPremiumButton();
    ASSERT_NE(premium, nullptr);
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return premium->m_productId == "zwqvorn_IceTower_3_4" && premium->IsAtRest(); }, 20));
    EXPECT_EQ(run.driver().ReadText(CTowersShopScreen::kName, "premiumTitle"), "Unlock Tiers 3 & 4 Now");
    CStoreInterface *store = run.driver().GetGame().m_pStoreInterface;
    ASSERT_NE(store, nullptr);
    CGameSystemPointers *bundle = run.driver().GetGame().GetSystemPointers();

    // The same sale product offered twice keeps its sale sprites; the shop's own refresh then returns to the
    // centred tower.
    {
        CVornSpecialEvents events;
        events.LoadSpecialEventList(json_spirit::mValue(json_spirit::mArray {CobraSaleEvent()}));
        bundle->m_pPremiumItemsManager->SetEventSource(&events, [] { return std::int64_t {150}; });
        store->ScriptLocalPrice("zwqvorn_COBRA_full", "USD", "$4.99");
        store->ScriptLocalPrice("zwqvorn_cobra_sale", "USD", "$2.99");
        run.shop->UpdatePremiumButton(TowerShop::kCobraType);
        EXPECT_EQ(premium->m_productId, "zwqvorn_cobra_sale");
        EXPECT_EQ(run.driver().ReadText(CTowersShopScreen::kName, "premiumPrice"), "$4.99  $2.99");
        const CSprite *banner = premium->m_saleBanner;
        const CSprite *crossed = premium->m_crossedOut;
        ASSERT_NE(banner, nullptr);
        ASSERT_NE(crossed, nullptr);
        run.shop->UpdatePremiumButton(TowerShop::kCobraType);
        EXPECT_EQ(premium->m_saleBanner, banner);
        EXPECT_EQ(premium->m_crossedOut, crossed);
        EXPECT_EQ(run.driver().ReadText(CTowersShopScreen::kName, "premiumPrice"), "$4.99  $2.99");
        bundle->m_pPremiumItemsManager->SetEventSource(nullptr, nullptr);
        ASSERT_TRUE(run.idle.run.RunUntil([&] { return premium->m_productId == "zwqvorn_IceTower_3_4"; }, 120));
        EXPECT_EQ(premium->m_saleBanner, nullptr);
        EXPECT_EQ(premium->m_crossedOut, nullptr);
    }

    // A purchase whose answer never comes: the overlay holds input and the back key for the 60 s time-out of
    // frame time, then the shop is usable again with nothing granted.
    CLogCapture log;
    store->ScriptAnswer(CStoreInterface::eAnswer::Silent);
    ASSERT_TRUE(run.driver().Tap(CTowersShopScreen::kName, "PremiumUnlock"));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return run.shop->IsOverlayShown(); }, 20));
    run.driver().PressBack();
    for (int half = 0; half < 2 * static_cast<int>(CTowersShopScreen::kPurchaseTimeoutSeconds) - 4; ++half)
        run.driver().RunFrameWithStep(0.5);
    EXPECT_TRUE(run.shop->IsOverlayShown()) << "58 s in";
    EXPECT_EQ(run.idle.Child(CTowersShopScreen::kName), run.shop) << "the back key waited";
    EXPECT_EQ(run.shop->GetShopState(), CTowersShopScreen::eIdle);
    for (int half = 0; half < 6; ++half)
        run.driver().RunFrameWithStep(0.5);
    EXPECT_FALSE(run.shop->IsOverlayShown());
    EXPECT_EQ(log.Count("Tower shop: no answer from the store for the premium purchase"), 1u);
    EXPECT_TRUE(run.profile->IsTowerUpgradeLocked(kIceTower, 3));

    // The store pays; the game grants the tower through its queue, the shop hears of it and plays the tier-up.
    CTowerShopItem *item = run.shop->GetCentredTowerItem();
    ASSERT_NE(item, nullptr);
    store->ScriptAnswer(CStoreInterface::eAnswer::Pay);
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return premium->IsAtRest(); }, 120));
    ASSERT_TRUE(run.driver().Tap(CTowersShopScreen::kName, "PremiumUnlock"));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return !run.profile->IsTowerUpgradeLocked(kIceTower, 4); }, 60));
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return item->m_animationState == 2; }, 120)) << "the card was rebuilt";
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return !item->IsAnimating(); }, 600));
    EXPECT_FALSE(run.shop->IsOverlayShown());
    EXPECT_EQ(run.driver().ReadText(CTowersShopScreen::kName, "tier_IceTower"), "TIER 4");
    EXPECT_TRUE(run.driver().GetGame().GetPurchaseQueue().Empty());
    EXPECT_TRUE(store->GetUnfinishedTransactions().empty());
    if (run.driver().HasGraphics())
    {
        EXPECT_FALSE(run.driver().SaveScreenshot("towers_shop_after_premium.png").empty());
    }
    // The flare hides once its own animation has ended.
    ASSERT_NE(item->GetPieces().flare, nullptr);
    EXPECT_TRUE(run.idle.run.RunUntil([&] { return !item->GetPieces().flare->IsShown(); }, 120));
    // Back works again, and the button slides out for the fully upgraded tower.
    ASSERT_TRUE(run.idle.run.RunUntil([&] { return premium->IsAtRest() && premium->m_time > 0.0f; }, 20));
    run.driver().PressBack();
    ASSERT_TRUE(run.idle.RunTo(CMainMenuScreen::eIdle));
}
} // namespace TowersShopLaunchTests

namespace TowersShopLaunchTests
{
TEST(TowersShopLaunch, TheOneUsePopupClosesWithoutSpendingForATowerItCannotSell)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
    bundle->m_pProfile->m_levels.Medallions = 100;
    struct SCase
    {
        const char *name;
        std::uint64_t type;
        bool withData;
    };
    // No definition, a definition without a price, a type 0, no data.
    const SCase cases[] = {{"unknown type", std::uint64_t {1} << 40, true},
                           {"no price", std::uint64_t {1} << 30, true},
                           {"type 0", 0, true},
                           {"no data", 0, false}};
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // The shop always passes the tower shown: other data is reached by opening the popup directly.
        CZorbsBaseScreen *popup =
            GetScreenForParadigm(CBuyOneUseTowerPopup::kName, GetDeviceUserInterfaceParadigm(), bundle);
        ASSERT_NE(popup, nullptr);
        SBuyOneUseTowerPopupData data;
        data.towerType = entry.type;
        bundle->m_pScreenManager->AddScreen(popup, entry.withData ? &data : nullptr, 0, -10.0f);
        ASSERT_TRUE(idle.run.RunUntil(
            [&] { return idle.run.driver->FindScreen(CBuyOneUseTowerPopup::kName) == nullptr; }, 20));
        EXPECT_EQ(bundle->m_pProfile->GetMedallions(), 100u);
    }
}
} // namespace TowersShopLaunchTests
