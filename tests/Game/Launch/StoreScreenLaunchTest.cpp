#include "Game/UI/Screens/Menu/Store/StoreScreen.h"

#include "Game/App/AdHandler.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "Game/Launch/TextContrast.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/Shop/ShopCategoryDisplayItem.h"
#include "Game/UI/Widgets/Shop/ShopDisplayItem.h"
#include "Game/UI/Widgets/Shop/ShopDisplayList.h"
#include "Game/UI/Widgets/FlipCard.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Store/TowersShopScreen.h"
#include "Game/UI/Screens/Menu/Store/TowerShopItems.h"
#include "servers/GameDocuments.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/Definitions/Settings/BankSettings.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Platform/Shared/Core.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Definitions/Factories/ProfileSkinDataList.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Graphics/Buttons/CompoundSpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "IAP/StoreInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace StoreScreenLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;

constexpr const char *kMedallionPack = "HandfulMedallions";
constexpr const char *kMedallionPackStoreId = "zwqvorn_handfulmedallions";
constexpr std::uint64_t kMedallionsOfPack = 200;

// The store opened from the idle menu by a tap on its button, once it shows its grid.
CStoreScreen *OpenStoreByTap(SIdleMenu &idle)
{
    // Once the menu has stopped moving: a tap while it still moves is lost.
    if (!MenuTaps::TapMenu(idle, "Store"))
        return nullptr;
    CStoreScreen *store = nullptr;
    const bool open = idle.run.RunUntil([&] {
        store = dynamic_cast<CStoreScreen *>(idle.menu->FindChildScreen(CStoreScreen::kName));
        return store != nullptr && store->GetViewState() == CStoreScreen::eGrid;
    });
    return open ? store : nullptr;
}

std::vector<std::string> TileNames(const CStoreScreen &store)
{
    std::vector<std::string> names;
    for (const CShopCategoryDisplayItem *tile : store.GetTiles())
        names.push_back(tile->GetButton() != nullptr ? tile->GetButton()->GetName() : std::string());
    return names;
}

// Taps the store's button once it rests, then runs until the store is in the view.
bool TapAndWait(SIdleMenu &idle, CStoreScreen &store, const std::string &button, CStoreScreen::eViewState view)
{
    return MenuTaps::TapWhenStill(*idle.run.driver, CStoreScreen::kName, button) &&
           idle.run.RunUntil([&] { return store.GetViewState() == view; });
}

CPlayerProfileV1 &Profile(SIdleMenu &idle) { return *idle.run.driver->GetGame().GetSystemPointers()->m_pProfile; }

TEST(StoreScreenLaunch, TheMenuOpensTheGridAStripAndBackLeadsToTheGridThenTheMenu)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    struct SCase
    {
        bool offerProvider;
        std::vector<std::string> tiles;
    };
    const SCase cases[] = {
        {false,
         {"Category_club_access", "Category_medallions", "Category_packs", "Category_customisation",
          "Category_special_items", "Category_energy"}},
        {true,
         {"Category_club_access", "Buy_FreeMedallionsOffer", "Category_medallions", "Category_packs",
          "Category_customisation", "Category_special_items"}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.offerProvider);
        idle.run.driver->GetGame().GetSystemPointers()->m_pAdHandler->SetOfferProvider(c.offerProvider);
        CStoreScreen *store = OpenStoreByTap(idle);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(TileNames(*store), c.tiles);
        const std::string suffix = c.offerProvider ? "_offer" : "";
        if (idle.run.driver->HasGraphics())
        {
            EXPECT_FALSE(idle.run.driver->SaveScreenshot("store_grid" + suffix + ".png").empty());
        }

        ASSERT_TRUE(TapAndWait(idle, *store, "Category_medallions", CStoreScreen::eStrip));
        const std::vector<const SItemCostData *> &shown = store->GetStrip()->GetShownItems();
        ASSERT_FALSE(shown.empty());
        bool pack = false;
        for (const SItemCostData *item : shown)
        {
            SCOPED_TRACE(item->ProductID);
            EXPECT_NE(item->Tags & StoreItemTags::MEDALLIONS, 0u);
            EXPECT_EQ(item->Tags & StoreItemTags::PACK, 0u);
            pack = pack || item->ProductID == kMedallionPack;
        }
        EXPECT_TRUE(pack);
        EXPECT_NE(idle.run.driver->FindButton(CStoreScreen::kName, std::string("Buy__") + kMedallionPack), nullptr);
        if (idle.run.driver->HasGraphics())
        {
            EXPECT_FALSE(idle.run.driver->SaveScreenshot("store_strip" + suffix + ".png").empty());
        }

        // Back in the strip shows the grid; back in the grid leaves for the menu.
        ASSERT_TRUE(TapAndWait(idle, *store, CStoreScreen::kHomeButton, CStoreScreen::eGrid));
        const std::size_t mark = idle.menu->GetStateHistory().size();
        ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CStoreScreen::kName, CStoreScreen::kHomeButton));
        ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
        EXPECT_EQ(idle.HistorySince(mark),
                  (std::vector<CMainMenuScreen::eState>{CMainMenuScreen::eReturnToMenu, CMainMenuScreen::eIdle}));
        ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen(CStoreScreen::kName) == nullptr; }));
    }
}

// A medallion pack bought from the main menu through the store screen and the offline store: the player taps
// the store, the medallions, the pack's buy button (twice, quickly); the payment is granted once, the store
// forgets it, and the player goes back to the menu.
TEST(StoreScreenLaunch, AMedallionPackBoughtFromTheMenuIsGrantedOnceAndThePlayerGoesBack)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CStoreInterface *shop = game.m_pStoreInterface;
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->GetStoreState(), CStoreInterface::kStateReady);
    CStoreScreen *store = OpenStoreByTap(idle);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(TapAndWait(idle, *store, "Category_medallions", CStoreScreen::eStrip));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        const CShopDisplayItem *card = store->GetStrip()->GetDisplayItemByProductId(kMedallionPack);
        return card != nullptr && !store->GetStrip()->IsAnimating() && !store->GetStrip()->IsDragging();
    }));
    const std::uint64_t before = Profile(idle).GetMedallions();
    shop->ScriptAnswer(CStoreInterface::eAnswer::Pay);
    const std::string buy = std::string("Buy__") + kMedallionPack;
    ASSERT_TRUE(idle.run.driver->Tap(CStoreScreen::kName, buy));
    ASSERT_TRUE(idle.run.RunUntil([&] { return Profile(idle).GetMedallions() >= before + kMedallionsOfPack; }));
    // A second tap once the store has answered is a new purchase, which asks; cancelled, it is told.
    ASSERT_TRUE(idle.run.driver->Tap(CStoreScreen::kName, buy));
    // The question's BUY and CANCEL read on their buttons.
    ASSERT_TRUE(idle.run.driver->RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    TextContrast::ExpectTextsReadable(*idle.run.driver, "store_purchase_question.png", {CConfirmationScreen::kName});
    ASSERT_TRUE(MenuTaps::AnswerPurchaseQuestion(*idle.run.driver, false));
    EXPECT_EQ(MenuTaps::CloseStoreNotice(*idle.run.driver), "PURCHASE CANCELLED");
    idle.run.driver->RunFrames(60);
    EXPECT_EQ(Profile(idle).GetMedallions(), before + kMedallionsOfPack);
    EXPECT_TRUE(game.GetPurchaseQueue().Empty());
    EXPECT_TRUE(shop->GetUnfinishedTransactions().empty());
    EXPECT_TRUE(Profile(idle).IsPurchaseTransactionGranted("offline-1"));
    EXPECT_FALSE(Profile(idle).IsPurchaseTransactionGranted("offline-2"));
    EXPECT_FALSE(store->IsBusy());
    (void)kMedallionPackStoreId;

    ASSERT_TRUE(TapAndWait(idle, *store, CStoreScreen::kHomeButton, CStoreScreen::eGrid));
    ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CStoreScreen::kName, CStoreScreen::kHomeButton));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen(CStoreScreen::kName) == nullptr; }));
    EXPECT_EQ(Profile(idle).GetMedallions(), before + kMedallionsOfPack);
}
// A record sold for medallions that no platform product answers.
SItemCostData MedallionItem(const std::string &id, const std::string &unlockType, const std::string &grant,
                            std::uint32_t cost)
{
    SItemCostData item;
    item.Name = id;
    item.ProductID = id;
    item.StoreProductID = id;
    item.ProfilePurchaseID = grant;
    item.UnlockType = unlockType;
    item.CostType = "Medallions";
    item.Cost = std::to_string(cost);
    return item;
}

// What Buy does by the item's cost type, whether the product table has it, the platform store's state and the
// player's medallions; one purchase a frame at most.
TEST(StoreScreenLaunch, BuyRoutesByCostTypeProductRowAndStoreState)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CStoreInterface *shop = game.m_pStoreInterface;
    CStoreScreen *store = OpenStoreByTap(idle);
    ASSERT_NE(store, nullptr);
    CPlayerProfileV1 &profile = Profile(idle);
    const std::uint64_t davo = TypeNames::Bit(TypeNames::Towers(), "DavoZovere", "test");
    ASSERT_NE(davo, 0u);
    std::map<std::string, SItemCostData> items;
    items["OneUse"] = MedallionItem("OneUse", "OneUseTower", "DavoZovere", 30);
    items["NoSkin"] = MedallionItem("NoSkin", "ProjectileSkin", "NoSuchSkin", 5);
    items["Odd"] = MedallionItem("Odd", "Somewhere", "Odd", 5);
    items["Gems"] = MedallionItem("Gems", "OneUseTower", "DavoZovere", 5);
    items["Gems"].CostType = "Gems";

    using eRoute = CStoreScreen::eBuyRoute;
    struct SCase
    {
        const char *product; // a catalogue product, or a key of items (bought through a card)
        int storeState;
        std::uint64_t medallions;
        eRoute route;
        std::uint64_t medallionsAfter;
        std::int32_t towersAdded;
    };
    const SCase cases[] = {
        // Real money: only a ready store is asked.
        {kMedallionPack, 0, 10, eRoute::Nothing, 10, 0},
        {kMedallionPack, 1, 10, eRoute::Nothing, 10, 0},
        {kMedallionPack, 2, 10, eRoute::Nothing, 10, 0},
        {kMedallionPack, 3, 10, eRoute::Nothing, 10, 0},
        {kMedallionPack, 4, 10, eRoute::Store, 10, 0},
        // Medallions, whatever the store's state: an exact balance leaves 0, one short spends nothing.
        {"ConvertEnergy", 0, 25, eRoute::Medallions, 0, 0},
        {"ConvertEnergy", 4, 24, eRoute::NotEnough, 24, 0},
        {"OneUse", 2, 30, eRoute::Medallions, 0, 50},
        {"OneUse", 4, 29, eRoute::NotEnough, 29, 0},
        // Nothing is spent on what this store cannot grant.
        {"NoSkin", 4, 100, eRoute::Nothing, 100, 0},
        {"Odd", 4, 100, eRoute::Nothing, 100, 0},
        {"Gems", 4, 100, eRoute::Nothing, 100, 0},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(std::string(c.product) + " in state " + std::to_string(c.storeState));
        shop->ScriptReadiness(c.storeState >= 1, c.storeState >= 2, c.storeState >= 3);
        shop->SetOnline(c.storeState != 3);
        ASSERT_EQ(shop->GetStoreState(), c.storeState);
        profile.m_levels.Medallions = c.medallions;
        const std::uint64_t energy = profile.GetEnergy();
        const std::int32_t towers = profile.GetTowerInventoryCount(davo);
        const auto item = items.find(c.product);
        std::unique_ptr<CShopDisplayItem> card;
        if (item != items.end())
            card = std::make_unique<CShopDisplayItem>(game.GetSystemPointers(), &item->second);
        shop->ScriptAnswer(CStoreInterface::eAnswer::Cancel);
        EXPECT_EQ(store->Buy(c.product, card.get()), c.route);
        // A second request in the same frame does nothing.
        EXPECT_EQ(store->Buy(c.product, card.get()), eRoute::Nothing);
        EXPECT_EQ(profile.GetMedallions(), c.medallionsAfter);
        EXPECT_EQ(profile.GetTowerInventoryCount(davo) - towers, c.towersAdded);
        if (std::string(c.product) == "ConvertEnergy" && c.route == eRoute::Medallions)
        {
            EXPECT_GT(profile.GetEnergy(), energy);
        }
        if (c.route == eRoute::Medallions)
        {
            EXPECT_FALSE(profile.IsDirty()) << "saved at once";
        }
        const bool alert = game.m_pScreenManager->FindChildScreen(CAlertScreen::kName) != nullptr;
        EXPECT_EQ(alert, c.route == eRoute::NotEnough);
        if (CBaseScreen *open = game.m_pScreenManager->FindChildScreen(CAlertScreen::kName))
            CBaseScreen::MarkForClose(open);
        // The store's answers arrive in the next frames; the next case is a later frame. The cancel is told.
        idle.run.driver->RunFrames(3);
        if (c.route == eRoute::Store)
        {
            EXPECT_EQ(MenuTaps::CloseStoreNotice(*idle.run.driver), "PURCHASE CANCELLED");
        }
        ASSERT_TRUE(idle.run.RunUntil([&] {
            return !store->IsBusy() && game.m_pScreenManager->FindChildScreen(CAlertScreen::kName) == nullptr;
        }));
    }
}

// The focused card's countdown: hidden without a time limit or event end and when owned; a per-player limit
// counts from the first showing, stored once and only on a synced clock; an event that ends sooner takes over.
TEST(StoreScreenLaunch, TheCountdownByTimeLimitOwnershipAndTheServerClock)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CStoreScreen *store = OpenStoreByTap(idle);
    ASSERT_NE(store, nullptr);
    CPlayerProfileV1 &profile = Profile(idle);
    constexpr std::int64_t kDay = 86400;
    constexpr std::int64_t kNow = 1000 * kDay;
    bool synced = false;
    SPlayerProfileClocks clocks;
    clocks.serverMS = [] { return kNow * 1000; };
    clocks.serverSynced = [&synced] { return synced; };
    profile.SetClocks(clocks);

    SItemCostData limited = MedallionItem("LimitedThree", "", "", 5);
    limited.TimeLimit = 3;
    SItemCostData ending = limited;
    ending.ProductID = "EndsSooner";
    ending.EndTime = (kNow + kDay) * 1000;
    SItemCostData plain = MedallionItem("Plain", "", "", 5);
    SItemCostData eventOnly = plain;
    eventOnly.ProductID = "EventOnly";
    eventOnly.EndTime = (kNow + 3600) * 1000;
    SItemCostData owned = limited;
    owned.ProductID = "OwnedLimited";
    profile.SetPremium("OwnedLimited", true);

    // Before the clock is synced nothing is stored, but the text shows the full limit.
    CStoreScreen::SCountdown early = store->ComputeCountdown(limited, kNow * 1000, 0.0f);
    EXPECT_TRUE(early.shown);
    EXPECT_EQ(early.text.rfind("Limited Time : ", 0), 0u) << early.text;
    EXPECT_EQ(profile.GetTimeLimitItemFirstSeen("LimitedThree"), 0u);
    synced = true;

    struct SCase
    {
        const SItemCostData *item;
        std::int64_t nowSeconds;
        float distance;
        bool shown;
        const char *prefix;
        float alpha;
    };
    const SCase cases[] = {
        {&plain, kNow, 0.0f, false, "", 0.0f},
        {&owned, kNow, 0.0f, false, "", 0.0f},
        {&eventOnly, kNow, 0.0f, true, "Limited Time Offer : ", 1.0f},
        {&limited, kNow, 0.0f, true, "Limited Time : ", 1.0f},
        {&limited, kNow + 2 * kDay, 12.5f, true, "Limited Time : ", 0.5f},
        {&limited, kNow + 3 * kDay + 1, 25.0f, true, "LAST CHANCE!", 0.0f},
        {&ending, kNow, 30.0f, true, "Limited Time Offer : ", 0.0f},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.item->ProductID + " at +" + std::to_string(c.nowSeconds - kNow));
        const CStoreScreen::SCountdown countdown = store->ComputeCountdown(*c.item, c.nowSeconds * 1000, c.distance);
        EXPECT_EQ(countdown.shown, c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(countdown.text.rfind(c.prefix, 0), 0u) << countdown.text;
        EXPECT_FLOAT_EQ(countdown.alpha, c.alpha);
    }
    // Stored once, at the first synced showing.
    EXPECT_EQ(profile.GetTimeLimitItemFirstSeen("LimitedThree"), static_cast<std::uint64_t>(kNow));
    EXPECT_EQ(profile.GetTimeLimitItemFirstSeen("OwnedLimited"), 0u);
    profile.SetClocks(SPlayerProfileClocks());
}

// The customisation strip opened from the grid, scrolled to the product's card; null when it has none.
CShopDisplayItem *CustomisationCard(SIdleMenu &idle, CStoreScreen &store, const std::string &productId)
{
    if (!TapAndWait(idle, store, "Category_customisation", CStoreScreen::eStrip))
        return nullptr;
    CShopDisplayList *strip = store.GetStrip();
    CShopDisplayItem *card = nullptr;
    if (!idle.run.RunUntil([&] {
            card = strip->GetDisplayItemByProductId(productId);
            return card != nullptr;
        }))
        return nullptr;
    const std::vector<CBaseScrollerItem *> &cards = strip->GetItems();
    const auto at = std::find(cards.begin(), cards.end(), card);
    strip->SetScrollPosition(-static_cast<float>(at - cards.begin()));
    return card;
}

// The shipped projectile skin in the customisation strip: its own skin card, whose buy button spends its
// medallions and whose equip button then puts it on, both tapped through the input path.
TEST(StoreScreenLaunch, TheShippedProjectileSkinIsBoughtAndEquippedFromItsCard)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CStoreScreen *store = OpenStoreByTap(idle);
    ASSERT_NE(store, nullptr);
    CPlayerProfileV1 &profile = Profile(idle);
    profile.m_levels.Medallions = 100;
    CShopDisplayItem *card = CustomisationCard(idle, *store, "GoldDarts");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->m_BuyButton, nullptr);
    ASSERT_NE(card->m_ToggleButton, nullptr);
    const std::string buy = card->m_BuyButton->GetName();
    const std::string toggle = card->m_ToggleButton->GetName();
    EXPECT_EQ(buy, "Buy_ProjectileSkin_GoldDarts");
    EXPECT_EQ(toggle, "Toggle_ProjectileSkin_GoldDarts");
    EXPECT_FALSE(card->m_BuyButton->IsDisabled());
    EXPECT_TRUE(card->m_ToggleButton->IsDisabled());

    ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CStoreScreen::kName, buy));
    const auto owns = [&] {
        const std::vector<std::string> &owned = profile.GetUnlocks().ProjectileSkinUnlocks;
        return std::find(owned.begin(), owned.end(), "GoldDarts") != owned.end();
    };
    ASSERT_TRUE(idle.run.RunUntil(owns));
    EXPECT_EQ(profile.GetMedallions(), 90u);
    ASSERT_TRUE(idle.run.RunUntil([&] { return !card->m_Card->IsFlipping() && !card->m_ToggleButton->IsDisabled(); }));
    // A bought skin is put on at once; its equip button then takes it off and on again.
    EXPECT_EQ(profile.GetUnlocks().ProjectileSkin, "GoldDarts");
    ASSERT_NE(card->m_OnOffText, nullptr);
    EXPECT_EQ(card->m_OnOffText->GetText(), "ON");
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on);
        ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CStoreScreen::kName, toggle));
        ASSERT_TRUE(idle.run.RunUntil([&] { return (profile.GetUnlocks().ProjectileSkin == "GoldDarts") == on; }));
        EXPECT_EQ(card->m_OnOffText->GetText(), on ? "ON" : "OFF");
    }
    // The purchase flare has played on the equip face and left it.
    ASSERT_NE(card->m_PurchaseFlare, nullptr);
    EXPECT_TRUE(idle.run.RunUntil([&] { return !card->m_PurchaseFlare->IsShown(); }));
    if (idle.run.driver->HasGraphics())
    {
        EXPECT_FALSE(idle.run.driver->SaveScreenshot("store_skin_equipped.png").empty());
    }
}

// An equip button is routed by the kind that leads its name: a profile skin whose id holds "Decal_" is put
// on as a profile skin and leaves the decal in use alone.
TEST(StoreScreenLaunch, AnEquipButtonIsRoutedByTheKindThatLeadsItsName)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *pointers = idle.run.driver->GetGame().GetSystemPointers();
    CPlayerProfileV1 &profile = Profile(idle);
    json_spirit::mArray skins;
    for (const char *id : {"Default", "Decal_Crown"})
    {
        json_spirit::mObject skin;
        skin["ID"] = id;
        skin["DisplayName"] = id;
        skin["DisplayDescription"] = "A profile card.";
        skin["DisplayIcon"] = "profile_skin_default_icon";
        skin["SkinSpriteName"] = "profile_skin_default";
        skins.push_back(skin);
    }
    ASSERT_TRUE(pointers->m_pProfileSkinList->RebuildCache(skins, true));
    profile.m_unlocks.ProfileSkinUnlocks.push_back("Decal_Crown");
    const std::string decalInUse = profile.GetItems().ZorbDecal;
    CStoreScreen *store = OpenStoreByTap(idle);
    ASSERT_NE(store, nullptr);
    CShopDisplayItem *card = CustomisationCard(idle, *store, "Decal_Crown");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->m_ToggleButton, nullptr);
    const std::string toggle = card->m_ToggleButton->GetName();
    EXPECT_EQ(toggle, "Toggle_ProfileSkin_Decal_Crown");
    ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CStoreScreen::kName, toggle));
    ASSERT_TRUE(idle.run.RunUntil([&] { return profile.GetUnlocks().ProfileSkin == "Decal_Crown"; }));
    EXPECT_EQ(profile.GetItems().ZorbDecal, decalInUse);
}
// A buy the platform store never answers: the busy overlay holds every tap for 60 s of the game's time, then
// frees the screen with one log line; nothing is granted.
TEST(StoreScreenLaunch, AStoreThatNeverAnswersHoldsTheScreenForSixtySecondsThenFreesIt)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CStoreInterface *shop = driver.GetGame().m_pStoreInterface;
    CStoreScreen *store = OpenStoreByTap(idle);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(TapAndWait(idle, *store, "Category_medallions", CStoreScreen::eStrip));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        return store->GetStrip()->GetDisplayItemByProductId(kMedallionPack) != nullptr &&
               !store->GetStrip()->IsAnimating() && !store->GetStrip()->IsDragging();
    }));
    const std::uint64_t before = Profile(idle).GetMedallions();
    CLogCapture log;
    const char *kTimedOut = "StoreScreen: no answer from the store in 60 s; the screen is free again";
    shop->ScriptAnswer(CStoreInterface::eAnswer::Silent);
    ASSERT_TRUE(driver.Tap(CStoreScreen::kName, std::string("Buy__") + kMedallionPack));
    ASSERT_TRUE(idle.run.RunUntil([&] { return store->IsBusy(); }));
    driver.Tap(CStoreScreen::kName, CStoreScreen::kHomeButton);
    for (int half = 0; half < 116; ++half)
        driver.RunFrameWithStep(0.5);
    EXPECT_TRUE(store->IsBusy()) << "58 s in";
    EXPECT_EQ(store->GetViewState(), CStoreScreen::eStrip) << "the Home tap was not taken";
    EXPECT_EQ(log.Count(kTimedOut), 0u);
    for (int half = 0; half < 5; ++half)
        driver.RunFrameWithStep(0.5);
    EXPECT_FALSE(store->IsBusy());
    EXPECT_EQ(log.Count(kTimedOut), 1u);
    EXPECT_EQ(Profile(idle).GetMedallions(), before);
    // Free again: Home is taken.
    EXPECT_TRUE(TapAndWait(idle, *store, CStoreScreen::kHomeButton, CStoreScreen::eGrid));
}

// Counts the answers of bank reads for one account holder.
class CBankAnswers : public CObserver<CBankDataReceived>
{
public:
    CBankAnswers(CEventManager *events, std::string holder) : m_holder(std::move(holder)) { Subscribe(events); }
    ~CBankAnswers() override { Subscribe(nullptr); }
    void HandleEvent(CBankDataReceived *event, bool &) override
    {
        if (event != nullptr && event->m_accountHolder == m_holder)
            ++count;
    }
    int count = 0;

private:
    std::string m_holder;
};

// Counts the events that take the currency overlay's earn buttons out.
class CEarnHides : public CObserver<CHideEarnMedallionsEvent>, public CObserver<CHideEarnEnergyEvent>
{
public:
    explicit CEarnHides(CEventManager *events)
    {
        CObserver<CHideEarnMedallionsEvent>::Subscribe(events);
        CObserver<CHideEarnEnergyEvent>::Subscribe(events);
    }
    ~CEarnHides() override
    {
        CObserver<CHideEarnMedallionsEvent>::Subscribe(nullptr);
        CObserver<CHideEarnEnergyEvent>::Subscribe(nullptr);
    }
    void HandleEvent(CHideEarnMedallionsEvent *, bool &) override { ++medallions; }
    void HandleEvent(CHideEarnEnergyEvent *, bool &) override { ++energy; }
    int medallions = 0;
    int energy = 0;
};

// While the store is open the currency overlay's buy shortcuts are hidden (a tap on them opens nothing) and
// they come back when it closes; the advertising bank is read on opening and on closing, by their settings.
// Puts the advertising identifier and the bank's store settings back.
struct SAdBankGuard
{
    ~SAdBankGuard()
    {
        Bank::Settings::check_for_ad_rewards_on_entering_store = true;
        Bank::Settings::check_for_ad_rewards_on_leaving_store = true;
        CCore::SetAdvertisingIdentifier("");
    }
};

TEST(StoreScreenLaunch, TheOverlaysShortcutsHideWhileItIsOpenAndTheAdBankIsReadOnEachWay)
{
    SAdBankGuard guard;
    CCore::SetAdvertisingIdentifier("store-test-device");
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CGameSystemPointers *pointers = driver.GetGame().GetSystemPointers();
    CBankData *adBank = pointers->m_pBankData[1];
    ASSERT_NE(adBank, nullptr);
    ASSERT_EQ(adBank->GetAccountHolder(), "STORE-TEST-DEVICE");
    ASSERT_TRUE(idle.run.RunUntil([&] { return !adBank->IsRefreshInFlight(); }));
    auto *overlay = dynamic_cast<CPlayerStatsOverlayScreen *>(driver.FindScreen(CPlayerStatsOverlayScreen::kName));
    ASSERT_NE(overlay, nullptr);

    struct SCase
    {
        bool onEntering;
        bool onLeaving;
    };
    for (const SCase c : {SCase{true, true}, SCase{false, false}, SCase{false, true}})
    {
        SCOPED_TRACE(std::to_string(c.onEntering) + std::to_string(c.onLeaving));
        Bank::Settings::check_for_ad_rewards_on_entering_store = c.onEntering;
        Bank::Settings::check_for_ad_rewards_on_leaving_store = c.onLeaving;
        CBankAnswers answers(pointers->m_pEventManager, "STORE-TEST-DEVICE");
        CEarnHides hides(pointers->m_pEventManager);
        CStoreScreen *store = OpenStoreByTap(idle);
        ASSERT_NE(store, nullptr);
        EXPECT_GE(hides.medallions, 1) << "the earn buttons are taken out";
        EXPECT_GE(hides.energy, 1);
        const int opened = c.onEntering ? 1 : 0;
        ASSERT_TRUE(idle.run.RunUntil([&] { return answers.count == opened && !adBank->IsRefreshInFlight(); }));

        // The overlay's plus opens nothing while the store is open.
        const std::size_t mark = idle.menu->GetStateHistory().size();
        EXPECT_TRUE(driver.Tap(CPlayerStatsOverlayScreen::kName, "Medallions"));
        EXPECT_FALSE(overlay->IsStorePending());
        driver.RunFrames(5);
        EXPECT_TRUE(idle.HistorySince(mark).empty());

        ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CStoreScreen::kName, CStoreScreen::kHomeButton));
        ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
        ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen(CStoreScreen::kName) == nullptr; }));
        const int closed = opened + (c.onLeaving ? 1 : 0);
        ASSERT_TRUE(idle.run.RunUntil([&] { return answers.count == closed && !adBank->IsRefreshInFlight(); }));
        driver.RunFrames(5);
        EXPECT_EQ(answers.count, closed);
    }
    // Shown again after the store: the plus opens the store.
    EXPECT_TRUE(driver.Tap(CPlayerStatsOverlayScreen::kName, "Medallions"));
    EXPECT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen(CStoreScreen::kName) != nullptr; }));
}

// One event of the registry, active over every server time of the walk.
void AddStoreEvent(const std::string &type, const std::string &metadata)
{
    static int s_badgeEventId = 0;
    json_spirit::mValue entry;
    ASSERT_TRUE(json_spirit::read(R"({"type": ")" + type + R"(", "id": "badge)" + std::to_string(++s_badgeEventId) +
                                      R"(", "start": 0, "end": 9000000000000, "rewards": [], "metadata": )" +
                                      metadata + "}",
                                  entry));
    auto *registry = dynamic_cast<CVornSpecialEvents *>(CSpecialEvents::Instance());
    ASSERT_NE(registry, nullptr);
    registry->AddEvent(registry->CreateEvent(type, entry.get_obj()));
}

const CShopCategoryDisplayItem *Tile(const CStoreScreen &store, const std::string &button)
{
    for (const CShopCategoryDisplayItem *tile : store.GetTiles())
        if (tile->GetButton() != nullptr && tile->GetButton()->GetName() == button)
            return tile;
    return nullptr;
}

// The grid's tiles carry the sale banner and the multiplier marks of the events that reach their categories; the
// power-XP multiplier cards count the wins left whenever the queued purchases change.
TEST(StoreScreenLaunch, TilesShowTheEventsBadgesAndPowerXPCardsCountTheirWins)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    AddStoreEvent("zwqy_IAPSale", R"({"focusID": "HandfulMedallions", "productIDs": {"HandfulMedallions": true}})");
    AddStoreEvent("zwqy_multiplierMedallions", R"({"multiplier": 2, "specificProductIDs": ["none"]})");
    AddStoreEvent("zwqy_multiplierEnergy", R"({"multiplier": 3, "specificProductIDs": ["none"]})");
    CStoreScreen *store = OpenStoreByTap(idle);
    ASSERT_NE(store, nullptr);

    struct SCase
    {
        const char *tile;
        bool sale;
        bool medallions;
        bool energy;
    };
    const SCase cases[] = {
        {"Category_medallions", true, true, false},
        {"Category_energy", false, false, true},
        // The club's offers come with medallions and energy.
        {"Category_club_access", false, true, true},
        {"Category_customisation", false, false, false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.tile);
        const CShopCategoryDisplayItem *tile = Tile(*store, c.tile);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->GetSaleBanner() != nullptr, c.sale);
        EXPECT_EQ(tile->HasMedallionMark(), c.medallions);
        EXPECT_EQ(tile->HasEnergyMark(), c.energy);
    }
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("store_grid_badges.png").empty());
    }

    ASSERT_TRUE(TapAndWait(idle, *store, "Category_special_items", CStoreScreen::eStrip));
    const char *kX3 = "Powers_Xp_Multiplier_X3_15Win";
    CShopDisplayItem *card = nullptr;
    ASSERT_TRUE(idle.run.RunUntil([&] {
        card = store->GetStrip()->GetDisplayItemByProductId(kX3);
        return card != nullptr;
    }));
    ASSERT_NE(card->m_OwnedText, nullptr);
    CPlayerProfileV1 &profile = Profile(idle);
    profile.m_powerTrees.AddXPBonus({3.0f, 4});
    profile.m_powerTrees.AddXPBonus({3.0f, 3});
    profile.m_powerTrees.AddXPBonus({10.0f, 20});
    driver.GetGame().GetSystemPointers()->m_pEventManager->SendEvent(new CQueuedPurchasesUpdated());
    EXPECT_EQ(store->GetStrip()->GetDisplayItemByProductId(kX3), card) << "counted on the same card";
    EXPECT_EQ(card->m_OwnedText->GetText(), "7 wins remaining");
    // The badges are built again with the tiles.
    const CShopCategoryDisplayItem *medallions = Tile(*store, "Category_medallions");
    ASSERT_NE(medallions, nullptr);
    EXPECT_NE(medallions->GetSaleBanner(), nullptr);
}

// The customisation strip lists the decal list's medallion bundle as one card; bought by taps, its decals are
// granted and listed one by one in the next frame, each equippable.
TEST(StoreScreenLaunch, TheDecalListsBundleIsSoldAsOneCardThenListedAsItsDecals)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CStoreScreen *store = OpenStoreByTap(idle);
    ASSERT_NE(store, nullptr);
    CPlayerProfileV1 &profile = Profile(idle);
    const std::map<std::string, SItemCostData> &items = store->GetStoreItems();
    ASSERT_EQ(items.count("winter_bundle"), 1u);
    const SItemCostData &bundle = items.at("winter_bundle");
    EXPECT_EQ(bundle.UnlockType, "DecalBundle");
    EXPECT_EQ(bundle.CostType, "Medallions");
    EXPECT_EQ(bundle.DecalsOfBundle, (std::vector<std::string>{"snowman", "elf", "reindeer"}));
    EXPECT_EQ(items.count("snowman"), 0u) << "listed as the bundle while none of it is owned";
    const std::uint32_t cost = static_cast<std::uint32_t>(std::stoul(bundle.Cost));
    profile.m_levels.Medallions = cost;

    CShopDisplayItem *card = CustomisationCard(idle, *store, "winter_bundle");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->m_BuyButton, nullptr);
    const std::string buy = card->m_BuyButton->GetName();
    EXPECT_EQ(buy, "Buy_DecalBundle_winter_bundle");
    ASSERT_TRUE(idle.run.RunUntil([&] { return !store->GetStrip()->IsAnimating(); }));
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("store_decal_bundle.png").empty());
    }
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CStoreScreen::kName, buy));
    ASSERT_TRUE(idle.run.RunUntil([&] { return !profile.IsDecalBundleLocked("winter_bundle"); }));
    EXPECT_EQ(profile.GetMedallions(), 0u);
    for (const char *decal : {"snowman", "elf", "reindeer"})
    {
        SCOPED_TRACE(decal);
        EXPECT_FALSE(profile.IsDecalLocked(decal));
    }
    // The next frame lists the bundle's decals, each with its equip button.
    ASSERT_TRUE(idle.run.RunUntil([&] { return store->GetStrip()->GetDisplayItemByProductId("snowman") != nullptr; }));
    EXPECT_EQ(store->GetStoreItems().count("winter_bundle"), 0u);
    CShopDisplayItem *snowman = store->GetStrip()->GetDisplayItemByProductId("snowman");
    ASSERT_NE(snowman->m_ToggleButton, nullptr);
    EXPECT_EQ(snowman->m_ToggleButton->GetName(), "Toggle_Decal_snowman");
    ASSERT_TRUE(idle.run.RunUntil([&] { return !store->GetStrip()->IsAnimating() && !snowman->m_Card->IsFlipping(); }));
    const std::vector<CBaseScrollerItem *> &cards = store->GetStrip()->GetItems();
    const auto at = std::find(cards.begin(), cards.end(), snowman);
    store->GetStrip()->SetScrollPosition(-static_cast<float>(at - cards.begin()));
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CStoreScreen::kName, "Toggle_Decal_snowman"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return profile.GetItems().ZorbDecal == "snowman"; }));
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("store_decal_equipped.png").empty());
    }
}
// The tower shop's way to the store: one medallion short, its question's YES opens the store over the parked
// shop; the store's back leads to its grid, whose back brings the same shop back.
TEST(StoreScreenLaunch, TheTowerShopStaysParkedUnderTheStoreAndComesBackWhenItCloses)
{
    SIdleMenu idle;
    // The settings the shipped servers serve, which hold the shop's order of towers.
    std::string settings = GameDocuments::kSettings;
    const std::string versions = R"("versions":{})";
    settings.replace(settings.find(versions), versions.size(), R"("versions":{"revision":12132})");
    idle.run.docs->SetSettings(Md5Hex("2_5main"), settings);
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CPlayerProfileV1 &profile = Profile(idle);
    constexpr std::uint64_t kIceTower = 0x80;
    profile.SetTutorialComplete(true);
    profile.UnlockTower(kIceTower, true);
    profile.UnlockTowerUpgrade(kIceTower, 2);
    profile.AddNewItem("IceTower", 3);
    profile.m_levels.Medallions = 0;
    profile.m_levels.VornCore = 1000;
    // Seen already: the sign-up offer of that score stays away.
    profile.m_social.HasSeenLinkNag = true;
    ASSERT_TRUE(MenuTaps::TapNewsEntry(idle, "newsTowers", -1, "Towers", ""));
    CTowersShopScreen *shop = nullptr;
    ASSERT_TRUE(idle.run.RunUntil([&] {
        shop = dynamic_cast<CTowersShopScreen *>(idle.Child(CTowersShopScreen::kName));
        return shop != nullptr && shop->GetShopState() == CTowersShopScreen::eIdle;
    }));
    CTowerShopItem *item = shop->GetCentredTowerItem();
    ASSERT_NE(item, nullptr);
    CBaseButton *buy = nullptr;
    for (CBaseButton *button : shop->GetButtons())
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
    driver.TapAt(CVec2(place.x, place.y));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CConfirmationScreen::kName, "ConfirmYes"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CStoreScreen::kName, 600));
    auto *store = dynamic_cast<CStoreScreen *>(driver.FindScreen(CStoreScreen::kName));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetReturnScreen(), CTowersShopScreen::kName);
    EXPECT_EQ(driver.FindScreen(CTowersShopScreen::kName), shop) << "parked, not closed";
    ASSERT_TRUE(idle.run.RunUntil([&] { return store->GetViewState() == CStoreScreen::eStrip; }));
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("store_over_tower_shop.png").empty());
    }
    driver.PressBack();
    ASSERT_TRUE(idle.run.RunUntil([&] { return store->GetViewState() == CStoreScreen::eGrid; }));
    driver.PressBack();
    ASSERT_TRUE(idle.run.RunUntil([&] {
        return driver.FindScreen(CStoreScreen::kName) == nullptr && shop->GetShopState() == CTowersShopScreen::eIdle;
    }));
    EXPECT_EQ(driver.FindScreen(CTowersShopScreen::kName), shop);
    EXPECT_EQ(profile.GetMedallions(), 0u);
}
// A restore the platform finishes while the store is open: the store says so, and once the game has granted the
// restored purchase from its queue the items are read again, once; a later queue completion reads nothing.
TEST(StoreScreenLaunch, AFinishedRestoreRepopulatesOnceAtTheNextQueueCompletion)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CZorbsXR9Game &game = driver.GetGame();
    CStoreInterface *shop = game.m_pStoreInterface;
    CStoreScreen *store = OpenStoreByTap(idle);
    ASSERT_NE(store, nullptr);
    const int populated = store->GetPopulateCount();
    game.SetRestoringPurchases(true);
    shop->ScriptRestorable("zwqvorn_powercell", "R-1");
    shop->RestorePurchases();
    ASSERT_TRUE(idle.run.RunUntil([&] {
        return Profile(idle).IsPurchaseTransactionGranted("R-1") && game.GetPurchaseQueue().Empty() &&
               store->GetPopulateCount() != populated;
    }));
    driver.RunFrames(10);
    EXPECT_EQ(store->GetPopulateCount(), populated + 1);
    auto *alert = dynamic_cast<CAlertScreen *>(game.m_pScreenManager->FindChildScreen(CAlertScreen::kName));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetData().sTitle, "Purchases Restored");
    EXPECT_FALSE(store->IsBusy());
    game.GetSystemPointers()->m_pEventManager->SendEvent(new CQueuedPurchasesCompleted());
    driver.RunFrames(3);
    EXPECT_EQ(store->GetPopulateCount(), populated + 1);
}
// The club bought while the packs strip is open (the club starter pack brings the club room entry): within a
// frame the Club Access tile is gone and the store is back at its grid; the starter pack's card turns to its
// owned side.
TEST(StoreScreenLaunch, TheClubBoughtWhileOpenRemovesItsTileAndTurnsTheStarterPackCard)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    const std::string pack = idle.run.driver->GetGame().GetSystemPointers()->m_pAdHandler->GetStarterPackForSale();
    ASSERT_EQ(pack, "ClubStarterPackMobile");
    CStoreScreen *store = OpenStoreByTap(idle);
    ASSERT_NE(store, nullptr);
    ASSERT_NE(Tile(*store, "Category_club_access"), nullptr);
    ASSERT_TRUE(TapAndWait(idle, *store, "Category_packs", CStoreScreen::eStrip));
    CShopDisplayItem *before = nullptr;
    ASSERT_TRUE(idle.run.RunUntil([&] {
        before = store->GetStrip()->GetDisplayItemByProductId(pack);
        return before != nullptr && before->m_Card != nullptr;
    }));
    EXPECT_EQ(before->m_Card->GetCurrent(), 0u);

    CPlayerProfileV1 &profile = Profile(idle);
    profile.SetPremium(pack, true);
    profile.SetPremium("ClubRoomEntry", true);
    idle.run.driver->RunFrames(1);
    EXPECT_EQ(Tile(*store, "Category_club_access"), nullptr);
    EXPECT_EQ(store->GetViewState(), CStoreScreen::eToGrid);
    ASSERT_TRUE(idle.run.RunUntil([&] { return store->GetViewState() == CStoreScreen::eGrid; }));
    CShopDisplayItem *card = store->GetStrip()->GetDisplayItemByProductId(pack);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->m_Card, nullptr);
    EXPECT_TRUE(idle.run.RunUntil([&] { return !card->m_Card->IsFlipping() && card->m_Card->GetCurrent() == 1u; }));
}
} // namespace StoreScreenLaunchTestDetail
