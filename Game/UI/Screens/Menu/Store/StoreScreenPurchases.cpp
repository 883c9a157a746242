// The store screen's buttons, purchases, equipping, store notifications and item list.
#include "Game/UI/Screens/Menu/Store/StoreScreen.h"
#include "Game/UI/Screens/Menu/Store/StoreDecalItems.h"
#include "Game/UI/Screens/Menu/Store/StorePurchaseStart.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/App/UrlParts.h"
#include "Platform/Shared/Core.h"
#include "Game/Definitions/Factories/ProfileSkinDataList.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/ProductCatalogue.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/FlipCard.h"
#include "Game/UI/Widgets/Shop/ShopDisplayItem.h"
#include "Game/UI/Widgets/Shop/ShopDisplayList.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <algorithm>
#include <charconv>

namespace
{
constexpr int kGroupGlobal = 0;
constexpr unsigned kBackEndFlags = 2;
// BuyWithMedallions charges the price once and then calls AddTowerToInventory this many times, so
// changing it alters what one purchase gives but not what it costs.
constexpr int kOneUseTowersPerPurchase = 50;
constexpr int kOneUseTowersShownAhead = 5;

// These are matched against a record's StoreProductID. After such a purchase
// ApplyCompletedPurchase removes the club access category and leaves the current view.
const char *const kClubProducts[] = {"DLC_900001",       "zwqvorn_clubstarterpack",    "zwqvorn_clubroom",
                                     "zwqvorn_clubroom_sale", "zwqvorn_clubroom_plus", "zwqvorn_clubroom_plus_sale"};

// Reads the leading decimal digits and turns failure into zero: "250" gives 250, "12abc" gives 12,
// while "", "-5" and a number too large for 32 bits all give 0.
std::uint32_t ReadWhole(const std::string &text)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}

bool Contains(const std::vector<std::string> &list, const std::string &value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Folds tag names into one mask, so repeated names make no difference and an empty list gives 0.
std::uint64_t TagBits(const std::vector<std::string> &names)
{
    std::uint64_t bits = 0;
    for (const std::string &name : names)
        bits |= StoreItemTags::Bit(name);
    return bits;
}

bool IsClubProduct(const std::string &storeId)
{
    return std::any_of(std::begin(kClubProducts), std::end(kClubProducts),
                       [&storeId](const char *id) { return storeId == id; });
}
} // namespace

// A press and the click that follows arrive as separate calls. The press only stops the strip from
// dragging; the click restores dragging and then either parks the button or handles it at once.
void CStoreScreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr)
        return;
    if (C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr)
        ads->ReportAdEndedWithoutNotification();
    if (info.event == eButtonEvent_Pressed)
    {
        // With dragging off, moving the finger while a button is held does not scroll the strip.
        // The click branch below turns it on again.
        if (m_Strip != nullptr)
            m_Strip->SetDragEnabled(false);
        return;
    }
    if (info.event != eButtonEvent_Clicked)
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    if (m_Strip != nullptr)
        m_Strip->SetDragEnabled(true);
    // Recorded before the flashing check, so the name is kept both for parked buttons and for
    // those handled now.
    m_LastButtonName = button->GetName();
    if (auto *flashing = dynamic_cast<CFlashingButton *>(button))
    {
        // A flashing button is not acted on here. It is left in m_PendingButton, and this call
        // never reaches HandleButton for it.
        m_PendingButton = flashing;
        return;
    }
    HandleButton(button);
}

// Routes a click by the button's name, first match wins. The order matters because some names fit
// more than one test, and several branches also require a particular view state, so the same name
// can do nothing in another view.
void CStoreScreen::HandleButton(CBaseButton *button)
{
    const std::string name = button->GetName();
    if (name == kHomeButton)
    {
        // Dropped before going back, so a parked button does not stay pending once the player has
        // chosen to leave.
        m_PendingButton = nullptr;
        HandleBackButton();
        return;
    }
    if (name == "Restore")
    {
        // Set before the store is called, because OnProductPurchased ignores products while it is
        // true. OnRestoreCompleted and OnRestoreFailed both clear it.
        m_Restoring = true;
        ShowBusy(true);
        if (auto *game = dynamic_cast<CZorbsXR9Game *>(m_pApp))
            game->SetRestoringPurchases(true);
        if (CStoreInterface *store = Store())
            store->RestorePurchases();
        return;
    }
    if (name.find("Category_") != std::string::npos && m_ViewState == eGrid)
    {
        const auto found = std::find_if(m_Categories.begin(), m_Categories.end(),
                                        [&name](const SShopCategory &c) { return c.ButtonName == name; });
        if (found == m_Categories.end())
        {
            QX_PRINT("StoreScreen: Couldn't find category %s", name.c_str());
            return;
        }
        // The category is copied and the lambda captures that copy, so the deferred action does
        // not depend on m_Categories staying unchanged until it runs.
        const SShopCategory category = *found;
        m_DeferredActions.emplace_back([this, category] { ShowCategory(category); });
        return;
    }
    // Must stay ahead of the general "Buy_" test, which these names would also match. That branch
    // needs the strip view and a card; this one works in either view and passes no card.
    if (name.find("Buy_ClubRoomEntry") != std::string::npos || name.find("Buy_FreeMedallionsOffer") != std::string::npos)
    {
        // Cuts off the four characters of "Buy_": "Buy_FreeMedallionsOffer" becomes
        // "FreeMedallionsOffer", the id that Buy tests for.
        Buy(name.substr(4), nullptr);
        return;
    }
    if (name.find("Buy_") != std::string::npos && m_ViewState == eStrip)
    {
        // The product comes from the card that holds the button, not from the button's name. The
        // loop climbs through the parents until it meets a card, and a button outside a card buys
        // nothing.
        CShopDisplayItem *card = nullptr;
        for (CBasePositionableObject *at = dynamic_cast<CBasePositionableObject *>(button); at != nullptr && card == nullptr;
             at = at->GetParent())
            card = dynamic_cast<CShopDisplayItem *>(at);
        if (card != nullptr && card->m_Item != nullptr)
            Buy(card->m_Item->ProductID, card);
        return;
    }
    if (name.rfind("Toggle_", 0) == 0 && m_ViewState == eStrip)
    {
        // Worked example: "Toggle_Decal_Star" leaves "Decal_Star", the "Decal_" row matches, and
        // the id looked up in m_StoreItems is "Star".
        const std::string rest = name.substr(std::char_traits<char>::length("Toggle_"));
        struct SKind
        {
            const char *prefix;
            void (CStoreScreen::*equip)(const SItemCostData &, bool);
        };
        // Each row ties a name prefix to the method that equips that kind. A new kind that can be
        // toggled needs a row here, and a branch in EquipItem if it is also to be equipped after a
        // purchase.
        static const SKind kKinds[] = {{"ProjectileSkin_", &CStoreScreen::EquipProjectileSkin},
                                       {"TowerSkin_", &CStoreScreen::EquipTowerSkin},
                                       {"Decal_", &CStoreScreen::EquipDecal},
                                       {"ProfileSkin_", &CStoreScreen::EquipProfileSkin}};
        // The kind leads the rest of the name, so an id that contains another kind's name is not misrouted.
        for (const SKind &kind : kKinds)
        {
            if (rest.rfind(kind.prefix, 0) != 0)
                continue;
            const std::string id = rest.substr(std::char_traits<char>::length(kind.prefix));
            const auto found = m_StoreItems.find(id);
            // An unknown id yields a default record rather than an error; the equip methods return
            // without a change when ProfilePurchaseID is empty. Passing false for force makes the
            // button a switch: pressing it on the equipped item takes that item off.
            const SItemCostData record = found != m_StoreItems.end() ? found->second : SItemCostData();
            (this->*kind.equip)(record, false);
            break;
        }
        // The equip methods change the profile in memory without saving it, so the save is done
        // here once for whichever kind was toggled.
        if (CPlayerProfileV1 *profile = Profile())
            profile->MarkDirty();
        SaveProfile();
    }
}

// Decides how a product is paid for and returns the route taken. Adverts and the offer wall come
// first, as they need no price; then the record is found and goes either to the platform store or
// to BuyWithMedallions. Nothing means that no purchase was begun.
CStoreScreen::eBuyRoute CStoreScreen::Buy(const std::string &productId, CShopDisplayItem *card)
{
    QFAnalytics::Instance()->SetCustomValue("Buy.productId", productId);
    // A card in mid flip is still showing the result of an earlier action, so a buy on it is
    // dropped, as it is while the screen is busy.
    if (IsBusy() || (card != nullptr && card->m_Card != nullptr && card->m_Card->IsFlipping()))
        return eBuyRoute::Nothing;
    // One purchase a frame: a double tap reaches Buy twice in one frame at most.
    if (m_BoughtThisFrame)
        return eBuyRoute::Nothing;
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    if (productId == "FreeEnergy" || productId == "FreeMedallions")
    {
        if (ads != nullptr)
            ads->ShowRewardedAdPopup(productId == "FreeEnergy" ? "energy" : "medallions", "Shop");
        return eBuyRoute::Special;
    }
    if (productId == "FreeMedallionsOffer")
    {
        // The desktop's offer provider has a wall of its own; another shows through the advert popup.
        if (ads != nullptr && !ads->ShowOfferwall())
            ads->ShowRewardedAdPopup("offers", "medallions", "Shop");
        return eBuyRoute::Special;
    }
    if (productId == "Merchandise")
    {
        // The page is a setting; only an https address on an allowed host is handed to the browser.
        const std::string page = GetMerchandisePageAddress();
        if (IsAllowedHttpsURL(page, GetAllowedPageHosts()))
            CCore::OpenURL(page);
        else
            QX_PRINT("StoreScreen: the merchandise page is not an https address on an allowed host");
    }
    CPremiumItemsManager *catalogue = Catalogue();
    CPlayerProfileV1 *profile = Profile();
    if (profile == nullptr)
        return eBuyRoute::Nothing;
    // The card's own record wins, so the purchase uses the record the player was looking at. The
    // catalogue is asked only when no card was passed, as for a promoted purchase. It is a copy,
    // so later changes to the card's item do not affect it.
    const SItemCostData record = card != nullptr && card->m_Item != nullptr ? *card->m_Item
                                 : catalogue != nullptr ? catalogue->GetItemCostDataByProductId(productId, true)
                                                        : SItemCostData();
    const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProductByGenericName(record.ProductID);
    // An item with a product row goes to the platform store even if its CostType says Medallions.
    // The medallion path below is therefore reached only with a non-empty CostType and no row.
    if (record.CostType.empty() || row != nullptr)
    {
        CStoreInterface *store = Store();
        // Leaves before m_BoughtThisFrame is set, so an attempt made while the store is not ready
        // does not use up the frame's single purchase.
        if (store == nullptr || store->GetStoreState() != CStoreInterface::kStateReady || row == nullptr)
            return eBuyRoute::Nothing;
        if (record.IsBundle)
        {
            // Remembered before the purchase starts, because the CDecalBundleUnlocked handler
            // needs the name to recognise the bundle and the decals to show them.
            m_PendingBundleName = record.ProfilePurchaseID;
            m_PendingBundleDecals = record.DecalsOfBundle;
        }
        m_BoughtThisFrame = true;
        // A bundle's name and decals go along with the request; for other items the name is passed
        // as an empty string.
        if (!StorePurchase::Start(*m_pSystemPointers, row->productId, kName,
                                  record.IsBundle ? record.ProfilePurchaseID : std::string(), record.DecalsOfBundle))
        {
            ShowBusy(false);
            return eBuyRoute::Nothing;
        }
        return eBuyRoute::Store;
    }
    if (record.CostType != "Medallions")
        return eBuyRoute::Nothing;
    return BuyWithMedallions(productId, record, card);
}

// Works in a fixed order: check the grant, work out the price, compare the balance, spend, grant,
// save, then update the card and send the event and analytics. Every refusal comes before the
// spend, so a refused purchase leaves the balance alone. The profile is not tested here because
// Buy has already returned when it is null.
CStoreScreen::eBuyRoute CStoreScreen::BuyWithMedallions(const std::string &productId, const SItemCostData &record,
                                                        CShopDisplayItem *card)
{
    CPlayerProfileV1 *profile = Profile();
    CPremiumItemsManager *catalogue = Catalogue();
    const std::string &type = record.UnlockType;
    const std::string &grantId = record.ProfilePurchaseID;
    const bool convert = productId == "ConvertEnergy";
    // Only the kinds this store grants, each checked before anything is spent.
    std::uint64_t towerType = 0;
    // Converting to energy unlocks no item, so there is no grant id to check. The empty branch
    // keeps it from falling into the final refusal.
    if (convert)
    {
    }
    else if (type == "OneUseTower")
    {
        // A result of 0 means the tower name is unknown. Without this check the player would pay
        // for a tower that cannot be added.
        towerType = TypeNames::Bit(TypeNames::Towers(), grantId, "ProfilePurchaseID");
        if (towerType == 0)
            return eBuyRoute::Nothing;
    }
    else if (type == "ProjectileSkin")
    {
        CProjectileSkinDataList *skins = m_pSystemPointers->m_pProjectileSkinList;
        if (skins == nullptr || grantId.empty() || !skins->HasInfo(grantId))
        {
            QXAssert(false, ("NO PROJECTILE INFO FOUND FOR SKIN ID " + grantId).c_str());
            return eBuyRoute::Nothing;
        }
        // A skin already in the unlock list is refused, so it cannot be paid for twice. The decal
        // and bundle branches do the same through their locked checks.
        if (Contains(profile->m_unlocks.ProjectileSkinUnlocks, grantId))
            return eBuyRoute::Nothing;
    }
    else if (type == "Decal")
    {
        if (grantId.empty() || !profile->IsDecalLocked(grantId))
            return eBuyRoute::Nothing;
    }
    else if (type == "DecalBundle")
    {
        if (grantId.empty() || !profile->IsDecalBundleLocked(grantId))
            return eBuyRoute::Nothing;
    }
    else
        return eBuyRoute::Nothing;

    // The catalogue may replace the listed cost, which is passed to it as a number. The result is
    // used for the balance check, the spend and the analytics, so the three agree.
    const std::uint32_t cost = catalogue != nullptr ? catalogue->GetCostOverride(record.ProductID, ReadWhole(record.Cost))
                                                    : ReadWhole(record.Cost);
    // Set even when the balance turns out too low, so a second tap in the same frame does not open
    // a second alert.
    m_BoughtThisFrame = true;
    // A balance equal to the cost is enough: 500 medallions buy an item costing 500, while 499
    // open the alert and nothing is spent.
    if (profile->GetMedallions() < cost)
    {
        OpenAlert(kNotEnoughTitle, kNotEnoughMessage);
        return eBuyRoute::NotEnough;
    }
    if (convert)
    {
        // The energy given has its own override, separate from the cost, so either side of the
        // exchange can change alone.
        const std::uint32_t amount = catalogue != nullptr
                                         ? catalogue->GetReceiveOverride(record.ProductID, ReadWhole(record.Receive))
                                         : ReadWhole(record.Receive);
        profile->SpendMedallions(cost, "Convert Medallions to energy");
        profile->AddEnergy(amount, "Convert Medallions to energy", false);
    }
    else if (type == "OneUseTower")
    {
        profile->SpendMedallions(cost, "Purchase " + record.Name);
        for (int i = 0; i < kOneUseTowersPerPurchase; ++i)
            profile->AddTowerToInventory(towerType);
    }
    else if (type == "ProjectileSkin")
    {
        profile->SpendMedallions(cost, "Unlock Projectile Skin " + record.ProductID);
        profile->UnlockProjectileSkin(grantId);
    }
    else if (type == "Decal")
    {
        profile->SpendMedallions(cost, "Unlock Decal " + record.ProductID);
        profile->AddDecal(grantId);
    }
    else
    {
        // The bundle and its decals are recorded separately, because the profile answers for them
        // through different checks: IsDecalBundleLocked for the bundle and IsDecalLocked for each
        // decal.
        profile->SpendMedallions(cost, "Unlock DecalBundle " + record.ProductID);
        profile->AddDecalBundle(grantId);
        for (const std::string &decal : record.DecalsOfBundle)
            profile->AddDecal(decal);
    }
    // The spend and the grant in one save, at once.
    profile->MarkDirty();
    profile->RequestUpload(CPlayerProfileV1::kUploadNow);
    profile->Save(m_pSystemPointers->m_pFileIO, nullptr);

    // What the card shows once the purchase is saved.
    if (card != nullptr)
    {
        // One-use towers can be bought again, so their card shows a count read back from the
        // profile instead of being marked as owned.
        if (type == "OneUseTower" && !convert)
        {
            if (card->m_Card != nullptr)
                card->m_Card->FlipTo(1);
            card->SetOwnedCount(profile->GetTowerInventoryCount(towerType));
        }
        else if ((type == "ProjectileSkin" || type == "Decal") && !convert)
        {
            if (card->m_Card != nullptr)
                card->m_Card->FlipTo(1);
            card->SetOwned(true);
        }
        card->PlayPurchaseFlare();
    }
    // Force is true, so a new skin or decal is put on and can never be switched off by the toggle
    // rule.
    if (!convert && type == "ProjectileSkin")
        EquipProjectileSkin(record, true);
    if (!convert && type == "Decal")
        EquipDecal(record, true);
    // Sent after the spend so that it carries the new balance.
    if (m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new CMedallionsUpdated(profile->GetMedallions()));
    AnalyticsEventBuilder event("medallionPurchase");
    event.AddAnalyticsString("item_name", productId)
        .AddAnalyticsUInt64("medallions", cost)
        .AddAnalyticsUInt64("current_energy", profile->GetEnergy())
        .AddAnalyticsInt("max_energy", 0);
    QFAnalytics::Instance()->LogEvent(event, true, kGroupGlobal, kBackEndFlags);
    // Several decal cards change at once here, so the list is rebuilt instead of updating the one
    // card.
    if (!convert && type == "DecalBundle")
        RefreshForDecalBundle(record.DecalsOfBundle);
    // Catches changes made after the first save, such as those from equipping, if they left the
    // profile dirty.
    if (profile->IsDirty())
        SaveProfile();
    return eBuyRoute::Medallions;
}

// Picks the equip method from the record's UnlockType, where the toggle buttons pick it from their
// name. Other types, such as one-use towers, are ignored.
void CStoreScreen::EquipItem(const SItemCostData &item, bool force)
{
    if (item.UnlockType == "Decal")
        EquipDecal(item, force);
    else if (item.UnlockType == "ProjectileSkin")
        EquipProjectileSkin(item, force);
    else if (item.UnlockType == "TowerSkin")
        EquipTowerSkin(item, force);
    else if (item.UnlockType == "ProfileSkin")
        EquipProfileSkin(item, force);
}

// The equipped projectile skin is a single id in the profile, and an empty string means none. The
// caller has to save the change.
void CStoreScreen::EquipProjectileSkin(const SItemCostData &item, bool force)
{
    CPlayerProfileV1 *profile = Profile();
    CProjectileSkinDataList *skins = m_pSystemPointers->m_pProjectileSkinList;
    const std::string &id = item.ProfilePurchaseID;
    if (profile == nullptr || skins == nullptr || id.empty() || !skins->HasInfo(id))
        return;
    // With force false and the same id already equipped, this is a request to take it off. With
    // force true it stays false, so the skin ends up equipped whatever came before.
    const bool wasOn = !force && profile->m_unlocks.ProjectileSkin == id;
    profile->m_unlocks.ProjectileSkin = wasOn ? std::string() : id;
    // The whole group is visited, not just the chosen card, because the card that was on before
    // must be switched off. Ownership is refreshed too, so a skin bought a moment ago shows as
    // owned.
    for (CShopDisplayItem *card : m_Strip->GetDisplayItemsInGroup(item.Group))
    {
        const std::string &cardId = card->m_Item->ProfilePurchaseID;
        card->SetToggleState(!wasOn && cardId == id);
        card->SetOwned(Contains(profile->m_unlocks.ProjectileSkinUnlocks, cardId));
    }
}

// The profile's field is passed by reference, so EquipInSlot writes straight into the profile.
void CStoreScreen::EquipDecal(const SItemCostData &item, bool force)
{
    if (CPlayerProfileV1 *profile = Profile())
        EquipInSlot(item, force, profile->m_items.ZorbDecal);
}

void CStoreScreen::EquipProfileSkin(const SItemCostData &item, bool force)
{
    if (CPlayerProfileV1 *profile = Profile())
        EquipInSlot(item, force, profile->m_unlocks.ProfileSkin);
}

// Shared toggle rule for kinds that hold one id. With "A" in the slot, choosing "A" without force
// empties it, choosing "A" with force keeps it, and choosing "B" replaces it. The cards of the
// item's group are then matched to the result.
void CStoreScreen::EquipInSlot(const SItemCostData &item, bool force, std::string &slot)
{
    const std::string &id = item.ProfilePurchaseID;
    if (id.empty())
        return;
    const bool wasOn = !force && slot == id;
    slot = wasOn ? std::string() : id;
    for (CShopDisplayItem *card : m_Strip->GetDisplayItemsInGroup(item.Group))
        card->SetToggleState(!wasOn && card->m_Item->ProfilePurchaseID == id);
}

// Unlike the single-slot kinds, active tower skins form a list, so skins from different groups can
// be active together. Within the chosen item's group at most one card's skin is left on.
void CStoreScreen::EquipTowerSkin(const SItemCostData &item, bool force)
{
    CPlayerProfileV1 *profile = Profile();
    CProjectileSkinDataList *skins = m_pSystemPointers->m_pTowerSkinList;
    const std::string &id = item.ProfilePurchaseID;
    if (profile == nullptr || skins == nullptr || id.empty() || !skins->HasInfo(id))
        return;
    const bool wasOn = !force && Contains(profile->m_unlocks.ActiveTowerSkins, id);
    for (CShopDisplayItem *card : m_Strip->GetDisplayItemsInGroup(item.Group))
    {
        const std::string &cardId = card->m_Item->ProfilePurchaseID;
        // Cards in the group whose id is not in the tower skin list keep their state, and the
        // profile is not changed for them.
        if (!skins->HasInfo(cardId))
            continue;
        const bool on = !wasOn && cardId == id;
        // Called for the skins being switched off as well, which removes the group's former choice
        // from the active ones.
        profile->SetTowerSkinActive(cardId, on);
        card->SetToggleState(on);
    }
}

void CStoreScreen::RefreshForDecalBundle(const std::vector<std::string> &names)
{
    // Deferred because PopulateItems clears the strip, and the caller may still be working with a
    // card from it. The names are captured by copy, since the CDecalBundleUnlocked handler empties
    // its own list right after this call.
    m_DeferredActions.emplace_back([this, names] {
        PopulateItems();
        RefreshCategoryTiles();
        for (const std::string &name : names)
        {
            // Cards are looked up after the rebuild, as pointers from before it no longer count. A
            // decal without a card in the strip is passed over.
            if (CShopDisplayItem *card = m_Strip->GetDisplayItemByProductId(name))
                card->PlayPurchaseFlare();
        }
    });
}

void CStoreScreen::OnRequestStarted() { ShowBusy(true); }

void CStoreScreen::OnTransactionCancelled(const std::string &)
{
    ShowBusy(false);
    ClearPendingBundle();
}

void CStoreScreen::OnTransactionFailed(const SStoreError &error)
{
    ShowBusy(false);
    // A deferred payment may still arrive: its bundle stays pending.
    if (!error.deferred)
        ClearPendingBundle();
}

void CStoreScreen::OnRequestEnded() { ShowBusy(false); }

// Does nothing unless a bundle is pending, so it may be called after any cancelled or failed
// purchase.
void CStoreScreen::ClearPendingBundle()
{
    if (m_PendingBundleName.empty())
        return;
    // The name is the key for this erase, so it has to be cleared afterwards.
    if (CPlayerProfileV1 *profile = Profile())
        profile->m_unlocks.pendingDecalBundles.erase(m_PendingBundleName);
    m_PendingBundleName.clear();
    m_PendingBundleDecals.clear();
}

void CStoreScreen::OnProductPurchased(const std::string &productId, const std::string &)
{
    // Products reported during a restore get no card effects of their own; OnRestoreCompleted
    // refreshes the screen for them together.
    if (m_Restoring)
        return;
    ShowBusy(false);
    // The cards change once the game has granted the purchase (the queue's completion), never before.
    m_AwaitingGrant.push_back(productId);
}

// Brings the card into line with a purchase already granted. It grants nothing itself: counts are
// read from the profile, and without a card in the strip there is nothing to do.
void CStoreScreen::ApplyCompletedPurchase(const std::string &productId)
{
    CPremiumItemsManager *catalogue = Catalogue();
    CPlayerProfileV1 *profile = Profile();
    if (catalogue == nullptr || profile == nullptr || !catalogue->HasProduct(productId))
        return;
    const SItemCostData bought = catalogue->GetItemCostDataByProductId(productId, true);
    // The strip is searched by the record's ProductID, which need not equal the id passed in.
    CShopDisplayItem *card = m_Strip->GetDisplayItemByProductId(bought.ProductID);
    if (card != nullptr && card->m_Item != nullptr)
    {
        const SItemCostData &record = *card->m_Item;
        // Bundles are skipped because the CDecalBundleUnlocked handler rebuilds the list and plays
        // the flare on each decal.
        if (!record.IsBundle)
        {
            // A limit of one means the item cannot be bought again, so its card turns over and is
            // marked as owned. Items with another limit keep their buying side and just flare.
            if (card->m_Card != nullptr && record.PurchaseLimit == 1)
            {
                card->m_Card->FlipTo(1);
                card->SetOwned(true);
            }
            card->PlayPurchaseFlare();
            if ((record.Tags & StoreItemTags::TOGGLE) != 0)
                EquipItem(record, true);
        }
        if (record.UnlockType == "OneUseTower")
        {
            // TowerType names the tower when it is filled in; otherwise ProfilePurchaseID serves
            // as the tower name.
            const std::string &tower = record.TowerType.empty() ? record.ProfilePurchaseID : record.TowerType;
            const std::uint64_t type = TypeNames::Bit(TypeNames::Towers(), tower, "TowerType");
            if (type != 0)
                card->SetOwnedCount(profile->GetTowerInventoryCount(type));
        }
        if (IsClubProduct(record.StoreProductID))
        {
            RemoveClubAccessCategory();
            HandleBackButton();
        }
    }
}

void CStoreScreen::OnRestoreFailed(const std::string &)
{
    ShowBusy(false);
    // Must be cleared on failure too, or OnProductPurchased would go on ignoring ordinary
    // purchases.
    m_Restoring = false;
    OpenAlert(m_pLoc != nullptr ? m_pLoc->GetText(134) : std::string(),
              m_pLoc != nullptr ? m_pLoc->GetText(135) : std::string());
}

void CStoreScreen::OnRestoreCompleted()
{
    ShowBusy(false);
    m_Restoring = false;
    // The item list is not rebuilt here; this flag asks for it later, while the category tiles are
    // refreshed at once.
    m_RefreshAfterQueue = true;
    RefreshCategoryTiles();
    OpenAlert(m_pLoc != nullptr ? m_pLoc->GetText(132) : std::string(),
              m_pLoc != nullptr ? m_pLoc->GetText(133) : std::string());
}

void CStoreScreen::HandleEvent(CDecalBundleUnlocked *, bool &)
{
    // Bundle unlocks that this screen is not waiting for are ignored.
    if (m_PendingBundleName.empty())
        return;
    // Has to come before the clearing below, which empties the list of decals it needs. The first
    // decal then becomes the product to scroll to.
    RefreshForDecalBundle(m_PendingBundleDecals);
    if (!m_PendingBundleDecals.empty())
        m_FocusProducts = {m_PendingBundleDecals.front()};
    m_AutoScroll = true;
    m_PendingBundleName.clear();
    m_PendingBundleDecals.clear();
}

// Handles a purchase begun outside the screen, on the store's side. It resolves the request to a
// record, brings that item into view and buys it only if it is listed, allowed in the shop and not
// yet owned. In other cases the player is just taken to the item.
void CStoreScreen::ProcessPurchaseRequests()
{
    CStoreInterface *store = Store();
    CPremiumItemsManager *catalogue = Catalogue();
    CPlayerProfileV1 *profile = Profile();
    // The request is taken only once store, catalogue and profile are all present; until then it
    // stays with the store and is not lost.
    if (store == nullptr || catalogue == nullptr || profile == nullptr || !store->HasPromotedPurchase())
        return;
    // One request a frame; the others stay with the store for the next frames.
    const std::optional<SProductInfo> request = store->TakePromotedPurchase();
    if (!request)
        return;
    // The generic id is preferred, and the platform's own id is used when there is none.
    const std::string &requested = request->genericId.empty() ? request->platformId : request->genericId;
    SItemCostData record = catalogue->GetItemCostDataByProductId(requested, true);
    bool mayBuy = m_Strip->FindItemByProductId(record.ProductID) != nullptr;
    // A sale item that is not in the strip is swapped for its original. As that is a different
    // product from the one requested, it is shown but not bought automatically.
    if (!mayBuy && !record.SaleForOriginalItem.empty())
    {
        record = catalogue->GetItemCostDataByProductId(record.SaleForOriginalItem, true);
        mayBuy = false;
    }
    else if (!record.OverridenByItem.empty())
    {
        // The requested item has a replacement, so the replacement is used, and it must itself be
        // in the strip to be bought.
        record = catalogue->GetItemCostDataByProductId(record.OverridenByItem, true);
        mayBuy = m_Strip->FindItemByProductId(record.ProductID) != nullptr;
    }
    bool owned = profile->HasPremium(record.ProfilePurchaseID);
    if (record.UnlockType == "TowerSkin")
    {
        // Tower skins are also recorded in their own unlock list, so the premium check alone could
        // miss one the player owns.
        owned = owned || Contains(profile->m_unlocks.TowerSkinUnlocks, record.ProfilePurchaseID);
        CProjectileSkinDataList *skins = m_pSystemPointers->m_pTowerSkinList;
        const SProjectileSkinInfo *skin = skins != nullptr && skins->HasInfo(record.ProfilePurchaseID)
                                              ? skins->GetInfo(record.ProfilePurchaseID, false)
                                              : nullptr;
        // A skin for a locked tower is not bought for the player.
        if (skin != nullptr && !skin->requiresTower.empty())
        {
            const std::uint64_t tower = TypeNames::Bit(TypeNames::Towers(), skin->requiresTower, "RequiresTower");
            mayBuy = mayBuy && tower != 0 && !profile->IsTowerLocked(tower);
        }
    }
    const bool autoBuy = mayBuy && record.ShowInShop && !owned;
    if (catalogue->IsValidItem(&record) && !record.ProductID.empty())
    {
        // The IAP tag says how an item is paid for, so it is left out when looking for a matching
        // category. An item tagged only IAP ends up with no tags and falls back to MEDALLIONS.
        std::uint64_t tags = record.Tags & ~StoreItemTags::IAP;
        if (tags == 0)
            tags = StoreItemTags::MEDALLIONS;
        if (m_ViewState == eStrip)
        {
            const std::vector<const SItemCostData *> &shown = m_Strip->GetShownItems();
            // The filter changes only if the current one hides the item, so a player who can
            // already see it keeps the present view.
            if (std::none_of(shown.begin(), shown.end(),
                             [&record](const SItemCostData *item) { return item->ProductID == record.ProductID; }))
                m_Strip->SetFilter({tags, 0, 0}, true);
        }
        else if (m_ViewState == eGrid)
        {
            // A category fits if it asks for at least one of the item's tags and excludes none of
            // them. The first fit is opened.
            const auto found = std::find_if(m_Categories.begin(), m_Categories.end(), [tags](const SShopCategory &c) {
                return (c.Filter.anyOf & tags) != 0 && (c.Filter.noneOf & tags) == 0;
            });
            if (found != m_Categories.end())
                ShowCategory(*found);
        }
    }
    m_FocusProducts = {record.ProductID};
    m_AutoScroll = true;
    // Goes through Buy without a card, so the record is read again from the catalogue and the
    // limits on busy state and one purchase a frame still apply.
    if (autoBuy)
        Buy(record.StoreProductID, nullptr);
}

// Rebuilds the list in two stages. The catalogue, skins and decals first fill m_StoreItems, where
// later sources may replace or erase earlier entries; then the visible records are handed to the
// strip.
void CStoreScreen::PopulateItems()
{
    ++m_PopulateCount;
    // The strip holds pointers into m_StoreItems, given to AddShopItem below, so it is emptied
    // before the records they point to are destroyed.
    m_Strip->Clear();
    m_StoreItems.clear();
    CPremiumItemsManager *catalogue = Catalogue();
    CPlayerProfileV1 *profile = Profile();
    if (catalogue != nullptr)
    {
        for (const SItemCostData &item : catalogue->GetItems())
        {
            SItemCostData record = catalogue->GetItemCostDataByProductId(item.ProductID, true);
            if (!record.ProductID.empty() && !catalogue->IsDisabled(record.ProductID))
                m_StoreItems[record.ProductID] = std::move(record);
        }
    }
    ParseSkinData(m_pSystemPointers->m_pProjectileSkinList);
    ParseSkinData(m_pSystemPointers->m_pTowerSkinList);
    ParseSkinData(m_pSystemPointers->m_pProfileSkinList);
    ParseDecalData();

    const bool review = catalogue != nullptr && catalogue->IsReviewMode();
    const bool inClan = profile != nullptr && !profile->GetGuildID().empty();
    const std::uint64_t score = profile != nullptr ? profile->GetBattleScore() : 0;
    // Runs after all the parsing, because the strip receives the address of each record and the
    // parsers can still erase entries.
    for (const auto &[key, record] : m_StoreItems)
    {
        const bool owned = profile != nullptr && profile->HasPremium(record.ProductID);
        // Limited-time status is checked under a bundle's ProfilePurchaseID, but under the
        // ProductID for other items.
        const std::string &id = record.UnlockType == "DecalBundle" ? record.ProfilePurchaseID : record.ProductID;
        const bool active = catalogue != nullptr &&
                            (catalogue->IsLimitedTimeItem(id) || catalogue->IsOnIAPSale(record.ProductID));
        // While the replacing item is on sale, the original is hidden so that both are not offered
        // side by side. Review mode shows both.
        const bool overridden = !record.OverridenByItem.empty() && catalogue != nullptr &&
                                catalogue->IsOnIAPSale(record.OverridenByItem);
        // Any one reason hides the item. Owning it overrides a false ShowInShop and the
        // limited-time check, but not the guild or score rules. A VornCore of 1000 hides it at a
        // score of 999 and shows it at 1000; negative values are raised to 0 first, since the
        // unsigned cast would make them huge.
        const bool hidden = (!review && overridden) || (!record.ShowInShop && !owned) ||
                            (record.CheckSKUForEnable && !active && !owned) || (record.RequireGuild && !inClan) ||
                            (!review && record.HideIfPurchased && owned) ||
                            score < static_cast<std::uint64_t>(std::max(0, record.VornCore)) ||
                            (record.ProductID == "FreeMedallionsOffer" && !HasOfferProvider());
        if (!hidden)
            m_Strip->AddShopItem(&record, false);
    }
    m_Strip->SortItems();
    m_Strip->RefreshDisplayItems(true);
    UpdateScrollDots();
}

// Serves both the projectile and the tower skin lists. Each skin becomes a record built from its
// own data, completed from the catalogue where it is listed, and then replaces or removes the
// entry the catalogue pass stored under the same id.
void CStoreScreen::ParseSkinData(CProjectileSkinDataList *list)
{
    if (list == nullptr || list->GetCount() == 0)
    {
        QX_PRINT("StoreScreen: Missing skin data");
        return;
    }
    CPremiumItemsManager *catalogue = Catalogue();
    CPlayerProfileV1 *profile = Profile();
    const bool review = catalogue != nullptr && catalogue->IsReviewMode();
    for (std::uint32_t i = 0; i < list->GetCount(); ++i)
    {
        const SProjectileSkinInfo *skin = list->RecordAt(i);
        if (skin == nullptr || skin->id.empty())
            continue;
        const std::string &id = skin->id;
        SItemCostData record;
        record.Name = skin->displayName;
        record.Description = skin->displayDescription;
        record.Icon = skin->displayIcon;
        record.Group = skin->group;
        record.UnlockType = skin->type;
        record.ProductID = id;
        record.StoreProductID = id;
        record.ProfilePurchaseID = id;
        record.PurchaseLimit = 1;
        const bool catalogued = catalogue != nullptr && catalogue->HasProduct(id);
        if (catalogued)
        {
            const SItemCostData c = catalogue->GetItemCostDataByProductId(id, true);
            record.Cost = c.Cost;
            record.CostInCents = c.CostInCents;
            record.StoreProductID = c.StoreProductID;
            record.PurchaseLimit = c.PurchaseLimit;
            record.Order = c.Order;
            record.IsLimitedEdition = c.IsLimitedEdition;
            record.CheckSKUForEnable = c.CheckSKUForEnable;
            record.OverridenByItem = c.OverridenByItem;
            record.SaleForOriginalItem = c.SaleForOriginalItem;
            record.Tags |= c.Tags;
        }
        else
        {
            // A skin missing from the catalogue is priced by its own data. A medallionCost of 300
            // is stored as "300", which ReadWhole turns back into a number at purchase.
            record.Cost = std::to_string(skin->medallionCost);
            record.CostType = "Medallions";
        }
        // Added to the catalogue's tags, not put in their place, so filters can match on either
        // source.
        record.Tags |= TagBits(skin->tags);
        const bool ownsProjectile = profile != nullptr && Contains(profile->m_unlocks.ProjectileSkinUnlocks, id);
        const bool ownsTower = profile != nullptr && Contains(profile->m_unlocks.TowerSkinUnlocks, id);
        bool visible = true;
        // A skin that is disabled, or needs a limited-time offer that is not running, stays
        // visible to players who own it so they can still equip it.
        if ((catalogue != nullptr && catalogue->IsDisabled(id)) ||
            (record.CheckSKUForEnable && (catalogue == nullptr || !catalogue->IsLimitedTimeItem(id))))
            visible = record.UnlockType == "ProjectileSkin" ? ownsProjectile
                      : record.UnlockType == "TowerSkin"    ? ownsTower
                                                            : true;
        else if (id == "ChristmasRodaReraru")
        {
            record.Order = -1;
            visible = ownsTower;
        }
        const std::string overrider = record.OverridenByItem;
        if (!overrider.empty() && catalogue != nullptr)
        {
            // With the replacement not on sale and review mode off, its entry is erased and the
            // original stays. Otherwise the replacement gets an entry with its own price and ids.
            if (!catalogue->IsOnIAPSale(overrider) && !review)
                m_StoreItems.erase(overrider);
            else if (catalogue->HasProduct(overrider))
            {
                const SItemCostData o = catalogue->GetItemCostDataByProductId(overrider, true);
                // Starting from the skin's record keeps its name, icon, group and
                // ProfilePurchaseID, so buying the sale item still refers to the same skin.
                SItemCostData sale = record;
                sale.Cost = o.Cost;
                sale.CostInCents = o.CostInCents;
                sale.ProductID = o.ProductID;
                sale.StoreProductID = o.StoreProductID;
                sale.IsLimitedEdition = o.IsLimitedEdition;
                sale.OverridenByItem = o.OverridenByItem;
                sale.SaleForOriginalItem = o.SaleForOriginalItem;
                sale.Order = o.Order;
                m_StoreItems[o.ProductID] = sale;
                // The sale entry takes the original's place, except in review mode, where both are
                // kept. This overrides the visibility worked out above.
                visible = review;
            }
        }
        // Tower skins that the catalogue does not list are dropped, apart from the one named here,
        // while projectile skins need no listing.
        const bool keep = visible && (catalogued || record.UnlockType == "ProjectileSkin" || id == "ChristmasRodaReraru");
        // The erase matters as much as the store: the catalogue pass may already have added this
        // id, and it would otherwise remain in the list.
        if (keep)
            m_StoreItems[id] = record;
        else
            m_StoreItems.erase(id);
    }
}

// Lists just the profile skins the player has unlocked. They get no price, and the TOGGLE tag
// marks them as items to put on and take off.
void CStoreScreen::ParseSkinData(CProfileSkinDataList *list)
{
    CPlayerProfileV1 *profile = Profile();
    if (list == nullptr || list->GetCount() == 0)
    {
        QX_PRINT("StoreScreen: Missing skin data");
        return;
    }
    for (std::uint32_t i = 0; i < list->GetCount(); ++i)
    {
        const SProfileSkinInfo *skin = list->RecordAt(i);
        if (skin == nullptr || skin->id.empty() || profile == nullptr ||
            !Contains(profile->m_unlocks.ProfileSkinUnlocks, skin->id))
            continue;
        SItemCostData record;
        record.Name = skin->displayName;
        record.Description = skin->displayDescription;
        record.Icon = skin->displayIcon;
        record.Group = "ProfileSkin";
        record.UnlockType = "ProfileSkin";
        record.ProductID = skin->id;
        record.StoreProductID = skin->id;
        record.ProfilePurchaseID = skin->id;
        record.Tags = StoreItemTags::PROFILE | StoreItemTags::COSMETIC | StoreItemTags::TOGGLE;
        m_StoreItems[skin->id] = record;
    }
}

void CStoreScreen::ParseDecalData()
{
    // Emptied together with the rebuild, so ids from an earlier pass do not linger.
    m_DecalPurchaseIds.clear();
    std::vector<DecalList::SDecalEntry> entries;
    // A read error is logged by the list; the entries read before it are still listed.
    DecalList::Load(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pFileIO : nullptr, entries);
    const CPlayerProfileV1 *profile = Profile();
    const CPremiumItemsManager *catalogue = Catalogue();
    // The decal code asks its questions through these functions, so it needs neither the profile
    // nor the catalogue. Each one copes with a null pointer: without a profile nothing counts as
    // owned, and without a catalogue nothing is disabled or limited in time.
    StoreDecalItems::SQueries queries;
    // The profile stores whether a decal is locked, so owning it is the negation, valid only when
    // a profile exists.
    queries.ownsDecal = [profile](const std::string &name) { return profile != nullptr && !profile->IsDecalLocked(name); };
    queries.ownsBundle = [profile](const std::string &name) {
        return profile != nullptr && !profile->IsDecalBundleLocked(name);
    };
    queries.ownsPremium = [profile](const std::string &id) { return profile != nullptr && profile->HasPremium(id); };
    queries.isDisabled = [catalogue](const std::string &id) { return catalogue != nullptr && catalogue->IsDisabled(id); };
    queries.isLimitedTimeItem = [catalogue](const std::string &id) {
        return catalogue != nullptr && catalogue->IsLimitedTimeItem(id);
    };
    // Runs last of the parsers and works on the same m_StoreItems map, so it sees the entries the
    // catalogue and skin passes left there.
    StoreDecalItems::Add(entries, queries, m_StoreItems, m_DecalPurchaseIds);
}
