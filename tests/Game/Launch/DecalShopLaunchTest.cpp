#include "Game/UI/Screens/Menu/Store/DecalShopScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "Game/UI/Screens/Menu/MenuSlidingPage.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/Deck/Deck.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Game/UI/Screens/Menu/Store/ClubJoinPopup.h"
#include "Game/UI/Screens/Menu/Store/DecalShopItem.h"
#include "Game/UI/Screens/Menu/Store/StarterPackPopup.h"
#include "Game/UI/Screens/Menu/Store/StoreScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"
#include "IAP/StoreInterface.h"
#include "Networking/QXAPI/QXManager.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace DecalShopLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;

CPlayerProfileV1 &Profile(SIdleMenu &idle) { return *idle.run.driver->GetGame().GetSystemPointers()->m_pProfile; }

// Centres the card in the deck, then taps its button once it rests there.
bool TapCardButton(SIdleMenu &idle, CDecalShopScreen &shop, CDecalShopItem &item)
{
    shop.GetDeck()->SetScrollPosition(-static_cast<float>(item.m_index));
    idle.run.driver->RunFrames(10);
    CVec2 centre;
    if (item.m_BuyButton == nullptr || !item.m_BuyButton->GetWorldCentre(centre))
        return false;
    idle.run.driver->TapAt(centre);
    return true;
}
// Decal shops anywhere under the screen.
std::size_t CountShops(const CBaseScreen *screen)
{
    if (screen == nullptr)
        return 0;
    std::size_t count = dynamic_cast<const CDecalShopScreen *>(screen) != nullptr ? 1 : 0;
    for (const CBaseScreen *child : screen->GetChildren())
        count += CountShops(child);
    return count;
}

// The room select remembers its centred room and match across runs: cleared before and after a case that opens it.
struct SRoomMemoryReset
{
    SRoomMemoryReset() { CRoomSelectScreen::ResetStatics(); }
    ~SRoomMemoryReset() { CRoomSelectScreen::ResetStatics(); }
};

// The idle menu of a player past the tutorial, the room select's remembered room cleared before and after.
struct SPastTheTutorial
{
    bool Reach()
    {
        if (idle.Reach() == nullptr)
            return false;
        Profile(idle).SetTutorialComplete(true);
        return true;
    }

    SRoomMemoryReset roomMemory;
    SIdleMenu idle;
};

constexpr const char *kClubRoom = "ClubArena";
const std::string kClubRoomButton = std::string("Room") + kClubRoom;

// Three assault rooms as the whole room list (the harness serves empty settings), a free club room in the middle,
// where the deck centres; or the club room alone. A mode with one free room goes straight to matchmaking, unless
// it is a club room the player is no member of.
bool ListClubRoom(SIdleMenu &idle, bool alone = false)
{
    json_spirit::mArray list;
    const auto add = [&list](const char *name, std::int32_t cost, std::int32_t order, bool club) {
        json_spirit::mObject room;
        room["name"] = name;
        room["gameMode"] = "Assault";
        room["entryCost"] = cost;
        room["payout"] = cost * 2;
        room["enabled"] = true;
        room["hidden"] = false;
        room["RuleSet"] = "Default";
        room["ImageIndex"] = 0;
        room["Order"] = order;
        if (club)
            room["roomTypes"] = json_spirit::mArray {"Club"};
        list.push_back(room);
    };
    if (!alone)
        add("Bronze", 0, 1, false);
    add(kClubRoom, 0, 2, true);
    if (!alone)
        add("Gold", 500, 3, false);
    return idle.run.driver->GetGame().GetSystemPointers()->m_pRoomList->RebuildCache(list, true);
}

// The rooms' screen once its cards take taps: running, no menu popup over it, the deck at rest.
CRoomSelectScreen *RoomsAtRest(SIdleMenu &idle)
{
    CRoomSelectScreen *rooms = nullptr;
    if (!idle.run.RunUntil([&] {
            rooms = dynamic_cast<CRoomSelectScreen *>(idle.Child(CRoomSelectScreen::kName));
            const CDynamicScroller *deck = rooms != nullptr ? rooms->GetDeck() : nullptr;
            return rooms != nullptr && rooms->IsIdle() && (deck == nullptr || (!deck->IsDragging() && !deck->IsAnimating()));
        }))
        return nullptr;
    return rooms;
}

// From the idle menu or the play-mode page, as a player past the tutorial without the club: QUICK PLAY, the
// assault rooms, where the club room's card offers "Join Club". False when a step did not come.
bool OpenClubRooms(SIdleMenu &idle)
{
    if (!ListClubRoom(idle) || !MenuTaps::TapPlayMode(idle, "AssaultMode") || RoomsAtRest(idle) == nullptr)
        return false;
    EXPECT_EQ(idle.run.driver->ReadText(CRoomSelectScreen::kName, std::string("label_") + kClubRoom), "Join Club");
    return true;
}

// The club room card's button, tapped once the rooms are at rest: the room select opens the club popup.
bool TapJoinClub(SIdleMenu &idle)
{
    CUIDriver &driver = *idle.run.driver;
    return RoomsAtRest(idle) != nullptr && MenuTaps::TapWhenStill(driver, CRoomSelectScreen::kName, kClubRoomButton) &&
           driver.RunUntilPopupOpen(CClubJoinPopup::kName, 600);
}
} // namespace DecalShopLaunchTestDetail
using namespace DecalShopLaunchTestDetail;

// One launch walks the shop from the hub by taps: its card order, a medallion decal bought at the exact balance
// and switched on, back to the hub; then the club popup from a club room's card, and the starter pack over the rooms.
TEST(DecalShopLaunch, TheHubOpensTheShopADecalIsBoughtAndSwitchedOnAndThePopupsClose)
{
    SPastTheTutorial walk;
    ASSERT_TRUE(walk.Reach());
    SIdleMenu &idle = walk.idle;
    CUIDriver &driver = *idle.run.driver;
    CPlayerProfileV1 &profile = Profile(idle);

    ASSERT_TRUE(MenuTaps::TapMenu(idle, "PowersTowersZorbsMenu"));
    ASSERT_TRUE(driver.RunUntilScreenRunning("PowersTowersZorbsMenuScreen", 600));
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, "PowersTowersZorbsMenuScreen", "Zorbs"));
    CDecalShopScreen *shop = nullptr;
    ASSERT_TRUE(idle.run.RunUntil([&] {
        shop = dynamic_cast<CDecalShopScreen *>(driver.FindScreen(CDecalShopScreen::kName));
        return shop != nullptr && shop->GetState() == CDecalShopScreen::eRunning;
    }));

    // Bundles, then the free-medallions card, then the single decals.
    const std::vector<CDecalShopItem *> items = shop->GetItemsInOrder();
    ASSERT_GE(items.size(), 3u);
    std::size_t index = 0;
    while (index < items.size() && items[index]->IsBundle())
        ++index;
    EXPECT_GE(index, 1u);
    ASSERT_LT(index, items.size());
    EXPECT_TRUE(items[index]->GetName().empty());
    for (std::size_t later = index + 1; later < items.size(); ++later)
        EXPECT_FALSE(items[later]->IsBundle()) << items[later]->GetName();
    EXPECT_EQ(shop->GetFocusIndex(), -1);
    EXPECT_EQ(shop->GetPrices().at("DecalKing").empty(), false);
    EXPECT_FALSE(driver.SaveScreenshot("decal_shop.png").empty());

    // A medallion bundle at exactly its price: spent to 0, owned, and the shop opens again on its first decal.
    CDecalShopItem *bought = nullptr;
    for (CDecalShopItem *item : items)
        if (item->IsBundle() && item->GetProductId().empty() && item->GetCost() > 0 && item->m_BuyButton != nullptr)
            bought = item;
    ASSERT_NE(bought, nullptr);
    const std::string bundle = bought->GetName();
    ASSERT_FALSE(bought->m_BundleDecals.empty());
    const std::vector<std::string> bundleDecals = bought->m_BundleDecals;
    const std::string first = bundleDecals.front();
    // One medallion short of it: the question, whose YES opens the store over the parked shop; the store's back
    // hands over to the same shop, which slides in again without building its list again.
    profile.m_levels.Medallions = static_cast<std::uint64_t>(bought->GetCost() - 1);
    const int builds = shop->GetListBuilds();
    ASSERT_TRUE(TapCardButton(idle, *shop, *bought));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    EXPECT_EQ(profile.GetMedallions(), static_cast<std::uint64_t>(bought->GetCost() - 1)) << "nothing spent";
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CConfirmationScreen::kName, "ConfirmYes"));
    ASSERT_TRUE(driver.RunUntilScreenRunning("StoreScreen", 600));
    EXPECT_EQ(driver.FindScreen(CDecalShopScreen::kName), shop);
    EXPECT_EQ(shop->GetState(), CDecalShopScreen::eParked);
    // The store shows the medallion strip: its back leads to the category grid, whose back closes the store.
    auto *storeScreen = dynamic_cast<CStoreScreen *>(driver.FindScreen("StoreScreen"));
    ASSERT_NE(storeScreen, nullptr);
    ASSERT_TRUE(idle.run.RunUntil([&] { return storeScreen->GetViewState() == CStoreScreen::eStrip; }));
    driver.PressBack();
    ASSERT_TRUE(idle.run.RunUntil([&] { return storeScreen->GetViewState() == CStoreScreen::eGrid; }));
    driver.PressBack();
    ASSERT_TRUE(idle.run.RunUntil([&] {
        return driver.FindScreen("StoreScreen") == nullptr && shop->GetState() == CDecalShopScreen::eRunning;
    }));
    EXPECT_EQ(driver.FindScreen(CDecalShopScreen::kName), shop);
    EXPECT_EQ(shop->GetListBuilds(), builds);
    EXPECT_TRUE(profile.IsDecalBundleLocked(bundle));
    // The same shop only: no second one opened over it.
    EXPECT_EQ(CountShops(driver.GetGame().GetSystemPointers()->m_pScreenManager), 1u);
    EXPECT_FALSE(driver.SaveScreenshot("decal_shop_after_store.png").empty());

    profile.m_levels.Medallions = static_cast<std::uint64_t>(bought->GetCost());
    ASSERT_TRUE(TapCardButton(idle, *shop, *bought));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        auto *again = dynamic_cast<CDecalShopScreen *>(driver.FindScreen(CDecalShopScreen::kName));
        return again != nullptr && again != shop && again->GetState() == CDecalShopScreen::eRunning;
    }));
    shop = dynamic_cast<CDecalShopScreen *>(driver.FindScreen(CDecalShopScreen::kName));
    EXPECT_EQ(profile.GetMedallions(), 0u);
    EXPECT_FALSE(profile.IsDecalBundleLocked(bundle));
    EXPECT_FALSE(profile.IsDecalLocked(first));
    EXPECT_EQ(shop->FindItem(bundle), nullptr);
    CDecalShopItem *decal = shop->FindItem(first);
    ASSERT_NE(decal, nullptr);
    // The list was built around the bundle's first decal.
    ASSERT_GE(shop->GetFocusIndex(), 0);
    EXPECT_EQ(shop->GetItemsInOrder().back()->GetName(), bundleDecals.back());
    // Its button switches the owned decal on, then off.
    ASSERT_TRUE(TapCardButton(idle, *shop, *decal));
    ASSERT_TRUE(idle.run.RunUntil([&] { return profile.GetItems().ZorbDecal == first; }));
    ASSERT_TRUE(idle.run.RunUntil([&] { return decal->GetAnimState() == CDecalShopItem::eIdle; }));
    EXPECT_FALSE(driver.SaveScreenshot("decal_shop_on.png").empty());
    ASSERT_TRUE(TapCardButton(idle, *shop, *decal));
    ASSERT_TRUE(idle.run.RunUntil([&] { return profile.GetItems().ZorbDecal.empty(); }));
    ASSERT_TRUE(idle.run.RunUntil([&] { return decal->GetAnimState() == CDecalShopItem::eIdle; }));


    // A decal for money: its payment waits for approval; another product's payment activates nothing, its own
    // activates it once granted.
    CStoreInterface *store = driver.GetGame().m_pStoreInterface;
    CDecalShopItem *paid = shop->FindItem("king");
    ASSERT_NE(paid, nullptr);
    ASSERT_TRUE(profile.IsDecalLocked("king"));
    store->ScriptReadiness(true, true, true);
    store->SetOnline(true);
    store->ScriptAnswer(CStoreInterface::eAnswer::Defer);
    ASSERT_TRUE(TapCardButton(idle, *shop, *paid));
    ASSERT_TRUE(idle.run.RunUntil([&] { return shop->GetPendingPurchase() == paid && !shop->IsBusyShown(); }));
    EXPECT_EQ(MenuTaps::CloseStoreNotice(driver), "PURCHASE PENDING");
    const std::uint64_t before = profile.GetMedallions();
    store->ScriptPayment("zwqvorn_handfulmedallions", "other-1");
    ASSERT_TRUE(idle.run.RunUntil([&] { return profile.GetMedallions() > before; }));
    driver.RunFrames(10);
    EXPECT_TRUE(profile.GetItems().ZorbDecal.empty());
    EXPECT_TRUE(profile.IsDecalLocked("king"));
    store->ScriptPayment("zwqvorn_decal_king", "king-1");
    ASSERT_TRUE(idle.run.RunUntil([&] { return profile.GetItems().ZorbDecal == "king"; }));
    EXPECT_FALSE(profile.IsDecalLocked("king"));
    EXPECT_EQ(shop->GetPendingPurchase(), nullptr);
    ASSERT_TRUE(idle.run.RunUntil([&] { return paid->GetAnimState() == CDecalShopItem::eIdle; }));

    // Back returns to the hub.
    ASSERT_TRUE(idle.run.RunUntil([&] { return !shop->IsBusyShown() && shop->GetState() == CDecalShopScreen::eRunning; }));
    driver.PressBack();
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CDecalShopScreen::kName) == nullptr; }));
    ASSERT_TRUE(driver.RunUntilScreenRunning("PowersTowersZorbsMenuScreen", 600));

    // The hub's back once it has slid in, to the idle menu; then the assault rooms, whose club room card opens the
    // club popup for a player without the club: default title, the benefit rows, back closes it.
    ASSERT_TRUE(idle.run.RunUntil([&] {
        auto *page = dynamic_cast<CMenuSlidingPage *>(driver.FindScreen("PowersTowersZorbsMenuScreen"));
        return page != nullptr && page->GetPageState() == CMenuSlidingPage::ePageIdle;
    }));
    driver.PressBack();
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    ASSERT_TRUE(OpenClubRooms(idle));
    ASSERT_TRUE(TapJoinClub(idle));
    EXPECT_EQ(driver.ReadText(CClubJoinPopup::kName, "Title"), CClubJoinPopup::kDefaultTitle);
    EXPECT_EQ(driver.ReadText(CClubJoinPopup::kName, "Benefit0"), "New Maps!");
    EXPECT_EQ(driver.ReadText(CClubJoinPopup::kName, "Benefit5"), "500 Medallions");
    EXPECT_FALSE(driver.ReadText(CClubJoinPopup::kName, "Price").empty());
    EXPECT_FALSE(driver.SaveScreenshot("club_join_popup.png").empty());
    driver.PressBack();
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CClubJoinPopup::kName) == nullptr; }));
    // Joining from the same card: the store is paid, the membership granted, and the popup closes by itself; the
    // rooms reload and the card lets the member in.
    ASSERT_TRUE(TapJoinClub(idle));
    store->ScriptAnswer(CStoreInterface::eAnswer::Pay);
    ASSERT_TRUE(driver.Tap(CClubJoinPopup::kName, CClubJoinPopup::kBuyButton));
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CClubJoinPopup::kName) == nullptr; }));
    EXPECT_TRUE(profile.HasPremium("ClubRoomEntry"));
    ASSERT_NE(RoomsAtRest(idle), nullptr);
    EXPECT_EQ(driver.ReadText(CRoomSelectScreen::kName, std::string("label_") + kClubRoom), "Enter Battle!");

    // The starter pack on a fake server clock: first seen now, the countdown from the seven days.
    constexpr std::int64_t kNow = 1800000000;
    std::int64_t clock = kNow * 1000;
    C_AdHandler *ads = driver.GetGame().GetAdHandler();
    ads->ShowStarterPackPopup("ClubStarterPackMobile");
    CStarterPackPopup *pack = nullptr;
    ASSERT_TRUE(idle.run.RunUntil([&] {
        pack = dynamic_cast<CStarterPackPopup *>(driver.FindScreen(CStarterPackPopup::kName));
        if (pack != nullptr)
            pack->SetServerClock([&clock] { return clock; });
        return pack != nullptr && pack->GetPopupState() == CPopupScreenBase::ePopup_Open;
    }));
    driver.RunFrames(2);
    EXPECT_EQ(profile.GetTimeLimitItemFirstSeen("ClubStarterPackMobile"), static_cast<std::uint64_t>(kNow));
    EXPECT_EQ(pack->GetCountdownText(), "Offer Ends: 7d 0h 0m");
    // A club member gets the pack's medallions doubled.
    EXPECT_EQ(pack->GetMedallionBadgeText(), "x2");
    EXPECT_EQ(pack->GetClubBonusText(), "CLUB\nBONUS!");
    clock += (6 * 86400 - 2 * 3600 - 3 * 60 - 59) * 1000;
    driver.RunFrames(1);
    EXPECT_EQ(pack->GetCountdownText(), "Offer Ends: 1d 2h 3m");
    clock += 2 * 86400 * 1000;
    driver.RunFrames(1);
    EXPECT_EQ(pack->GetCountdownText(), "LAST CHANCE!");
    EXPECT_EQ(profile.GetTimeLimitItemFirstSeen("ClubStarterPackMobile"), static_cast<std::uint64_t>(kNow));
    EXPECT_FALSE(driver.SaveScreenshot("starter_pack_popup.png").empty());
    driver.PressBack();
    driver.PressBack();
    EXPECT_EQ(pack->GetClosedCalls(), 1);
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CStarterPackPopup::kName) == nullptr; }));
}

// The starter pack offers itself: not below a battle score of 40; at 40 the idle menu opens it once, remembered in
// the profile, and Back leaves the menu idle; the next return to the idle menu does not open it again.
TEST(DecalShopLaunch, TheStarterPackOpensOnceOnTheIdleMenuAtABattleScoreOf40)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    CPlayerProfileV1 &profile = Profile(idle);
    profile.SetTutorialComplete(true);
    ASSERT_TRUE(idle.run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }));
    const std::string item = driver.GetGame().GetAdHandler()->GetStarterPackForSale();
    ASSERT_EQ(item, "ClubStarterPackMobile");

    // Out to the hub and back to the idle menu: the menu's own road, by taps and the back key.
    const auto roundTrip = [&] {
        if (!MenuTaps::TapMenu(idle, "PowersTowersZorbsMenu") ||
            !driver.RunUntilScreenRunning("PowersTowersZorbsMenuScreen", 600))
            return false;
        // The page takes the back key once it has slid in.
        if (!idle.run.RunUntil([&] {
                auto *page = dynamic_cast<CMenuSlidingPage *>(driver.FindScreen("PowersTowersZorbsMenuScreen"));
                return page != nullptr && page->GetPageState() == CMenuSlidingPage::ePageIdle;
            }))
            return false;
        driver.PressBack();
        return idle.RunTo(CMainMenuScreen::eIdle);
    };
    ASSERT_LT(profile.GetBattleScore(), C_AdHandler::kStarterPackBattleScore);
    ASSERT_TRUE(roundTrip());
    driver.RunFrames(10);
    EXPECT_EQ(driver.FindScreen(CStarterPackPopup::kName), nullptr);
    EXPECT_FALSE(profile.HasSeenOfferInitial(item));

    profile.AddBattleScore(C_AdHandler::kStarterPackBattleScore - profile.GetBattleScore(), "test");
    ASSERT_TRUE(roundTrip());
    ASSERT_TRUE(driver.RunUntilPopupOpen(CStarterPackPopup::kName, 600));
    EXPECT_TRUE(profile.HasSeenOfferInitial(item));
    EXPECT_FALSE(driver.SaveScreenshot("starter_pack_offered.png").empty());
    driver.PressBack();
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CStarterPackPopup::kName) == nullptr; }));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));

    ASSERT_TRUE(roundTrip());
    driver.RunFrames(10);
    EXPECT_EQ(driver.FindScreen(CStarterPackPopup::kName), nullptr);
}

// The club popup asks the store only when it is ready, stays open when a payment is refused, and holds back and its
// buttons while a payment is unanswered; the membership's arrival closes it. The starter pack's "Later", and the pack becoming owned, each end
// the popup with its closing step run once.
TEST(DecalShopLaunch, TheClubPopupWaitsForTheStoreAndTheStarterPackClosesOnceEachWay)
{
    SPastTheTutorial walk;
    ASSERT_TRUE(walk.Reach());
    SIdleMenu &idle = walk.idle;
    CUIDriver &driver = *idle.run.driver;
    CPlayerProfileV1 &profile = Profile(idle);
    CStoreInterface *store = driver.GetGame().m_pStoreInterface;

    // The popup from a club room's card, the store not ready yet.
    store->ScriptReadiness(true, true, false);
    ASSERT_TRUE(OpenClubRooms(idle));
    ASSERT_TRUE(TapJoinClub(idle));
    auto *club = dynamic_cast<CClubJoinPopup *>(driver.FindScreen(CClubJoinPopup::kName));
    ASSERT_NE(club, nullptr);
    ASSERT_NE(store->GetStoreState(), CStoreInterface::kStateReady);
    ASSERT_TRUE(driver.Tap(CClubJoinPopup::kName, CClubJoinPopup::kBuyButton));
    driver.RunFrames(10);
    EXPECT_FALSE(club->IsBusyShown()) << "nothing asked of a store that is not ready";
    EXPECT_TRUE(store->GetUnfinishedTransactions().empty());

    // Ready, a payment refused: the popup stays; its cancel button closes it.
    store->ScriptReadiness(true, true, true);
    store->SetOnline(true);
    ASSERT_EQ(store->GetStoreState(), CStoreInterface::kStateReady);
    store->ScriptAnswer(CStoreInterface::eAnswer::Fail);
    ASSERT_TRUE(driver.Tap(CClubJoinPopup::kName, CClubJoinPopup::kBuyButton));
    ASSERT_TRUE(idle.run.RunUntil([&] { return !club->IsBusyShown(); }));
    EXPECT_EQ(MenuTaps::CloseStoreNotice(driver), "PURCHASE FAILED");
    driver.RunFrames(10);
    EXPECT_EQ(driver.FindScreen(CClubJoinPopup::kName), club);
    EXPECT_FALSE(profile.HasPremium("ClubRoomEntry"));
    // A payment the store never answers: the busy overlay holds the back key and the buttons.
    store->ScriptAnswer(CStoreInterface::eAnswer::Silent);
    ASSERT_TRUE(driver.Tap(CClubJoinPopup::kName, CClubJoinPopup::kBuyButton));
    ASSERT_TRUE(idle.run.RunUntil([&] { return club->IsBusyShown(); }));
    driver.PressBack();
    CVec2 cancel;
    ASSERT_TRUE(driver.FindPlace(CClubJoinPopup::kName, CClubJoinPopup::kLaterButton, cancel));
    driver.TapAt(cancel);
    driver.RunFrames(30);
    EXPECT_EQ(driver.FindScreen(CClubJoinPopup::kName), club) << "neither back nor a button closes a busy popup";
    EXPECT_TRUE(club->IsBusyShown());
    // The approval arrives at last: the membership is granted and the popup closes by itself.
    store->ScriptPayment("zwqvorn_clubroom", "club-late-1");
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CClubJoinPopup::kName) == nullptr; }));
    EXPECT_TRUE(profile.HasPremium("ClubRoomEntry"));

    C_AdHandler *ads = driver.GetGame().GetAdHandler();
    const std::string item = ads->GetStarterPackForSale();
    const auto openPack = [&] {
        driver.RunFrames(2);
        ads->ShowStarterPackPopup(item);
        CStarterPackPopup *pack = nullptr;
        const bool open = driver.RunUntilPopupOpen(CStarterPackPopup::kName, 600);
        if (open)
            pack = dynamic_cast<CStarterPackPopup *>(driver.FindScreen(CStarterPackPopup::kName));
        return pack;
    };
    CStarterPackPopup *pack = openPack();
    ASSERT_NE(pack, nullptr);
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CStarterPackPopup::kName, CStarterPackPopup::kLaterButton));
    ASSERT_TRUE(idle.run.RunUntil([&] { return pack->GetPopupState() != CPopupScreenBase::ePopup_Open; }));
    EXPECT_EQ(pack->GetClosedCalls(), 1);
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CStarterPackPopup::kName) == nullptr; }));

    pack = openPack();
    ASSERT_NE(pack, nullptr);
    profile.SetPremium(item, true);
    ASSERT_TRUE(idle.run.RunUntil([&] { return pack->GetPopupState() != CPopupScreenBase::ePopup_Open; }));
    EXPECT_EQ(pack->GetClosedCalls(), 1);
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CStarterPackPopup::kName) == nullptr; }));
}

// A mode whose only room is a free club room: a player without the club meets the rooms, whose card offers the club,
// not matchmaking in the club's room; a member goes straight to matchmaking.
TEST(DecalShopLaunch, ALoneFreeClubRoomOffersTheClubToAPlayerWithoutIt)
{
    SPastTheTutorial walk;
    ASSERT_TRUE(walk.Reach());
    SIdleMenu &idle = walk.idle;
    CUIDriver &driver = *idle.run.driver;
    CPlayerProfileV1 &profile = Profile(idle);
    ASSERT_TRUE(ListClubRoom(idle, true));
    ASSERT_TRUE(MenuTaps::TapPlayMode(idle, "AssaultMode"));
    ASSERT_NE(RoomsAtRest(idle), nullptr);
    EXPECT_EQ(idle.Child("VeLOMatchmakingScreen"), nullptr);
    EXPECT_EQ(driver.ReadText(CRoomSelectScreen::kName, std::string("label_") + kClubRoom), "Join Club");
    ASSERT_TRUE(TapJoinClub(idle));
    driver.PressBack();
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CClubJoinPopup::kName) == nullptr; }));
    ASSERT_TRUE(MenuTaps::LeaveRooms(idle));

    profile.SetClubRoomEntryPremium(true);
    ASSERT_TRUE(MenuTaps::TapPlayMode(idle, "AssaultMode"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child("VeLOMatchmakingScreen") != nullptr; }));
    EXPECT_EQ(idle.Child(CRoomSelectScreen::kName), nullptr);
}
