/*
 * Launches the real game through a UI driver and checks shop cards, the scrolling card list and
 * category tiles from inside that running game. The fixture waits for the main menu, adds a blank
 * screen of its own, and the tests hang cards, lists and tiles under that screen's root. Item data
 * is built as plain structs in the test body and handed over by address, so it has to outlive the
 * cards made from it. Checks then read card members directly, search the object tree by layout,
 * frame or text, or sample pixels of saved screenshots. Several tests change the shared profile,
 * skin definitions, catalogue or event list first, because cards take much of their state from
 * these when they are built.
 */
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/FlipCard.h"
#include "Game/UI/Widgets/Shop/ShopCategoryDisplayItem.h"
#include "Game/UI/Widgets/Shop/ShopDisplayItem.h"
#include "Game/UI/Widgets/Shop/ShopDisplayList.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Store/ProductCatalogue.h"
#include "Networking/Services/SpecialEvents.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/UI/Screens/Menu/Store/ShopScreenData.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/CompoundSpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Support/UI/ScreenshotPixel.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ShopCardsTestDetail
{
// Upper limit in frames for the waits in SetUp. Each wait is for a condition, so this bounds a
// launch that does not get there.
constexpr int kShopLoadFrames = 100000;

// Stands in for the shop screen as owner of the cards: it is passed to the card factories,
// receives their button events and tallies clicks by button name. It also passes input on to a
// display list when a test has made one.
class CShopHolderScreen : public CBlankScreen
{
public:
    CShopHolderScreen() : CBlankScreen(nullptr) {}
    // The cards are hosted outside the real shop screen, so this screen asks for the texture
    // sheets itself. Tests look up frames by sheet name, for example "shop_towers" and
    // "shop_currency". A new card kind that draws from another sheet needs that sheet added here.
    void RequestAssets() override
    {
        for (const char *sheet : {"shared_sheet", "lobby_screen", "shop_currency", "shop_towers", "rule_icons",
                                  "basic_avatars", "shop_decals"})
            StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
    }
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override
    {
        // Other button events are ignored, so one tap adds exactly one to the count. The map
        // creates the entry at zero on the first click of a name.
        if (info.event == eButtonEvent_Clicked)
            ++m_clicks[button->GetName()];
    }
    void HandleInput(const GameTime &time) override
    {
        // The screen handles its own input first, then the list gets the same frame's time. The
        // list is called explicitly, and tests that place single cards leave the pointer null.
        CBlankScreen::HandleInput(time);
        if (m_list != nullptr)
            m_list->HandleInput(time);
    }
    std::map<std::string, int> m_clicks;
    // Not owned here: the list is a child of the screen's root and dies with it. The pointer must
    // be cleared before the root's children are deleted, or the next HandleInput would use a dead
    // list.
    CShopDisplayList *m_list = nullptr;
};

// Builds an item whose four identifiers are all the same id; tests overwrite one of them when they
// need to tell apart which identifier a card consults. For "Medallions" the number also becomes
// the Cost text, so Item("DecalScalper", 50, "Medallions") has CostInCents 50 and Cost "50". Tests
// that need the two to differ set Cost afterwards.
SItemCostData Item(const std::string &id, std::int32_t cents, const std::string &costType = "")
{
    SItemCostData item;
    item.Name = id;
    item.ProductID = id;
    item.StoreProductID = id;
    item.ProfilePurchaseID = id;
    item.CostInCents = cents;
    item.CostType = costType;
    item.Cost = costType == "Medallions" ? std::to_string(cents) : "";
    return item;
}

// Every object of the tree (compound parts included) that passes the test; a compound's root may be reached
// twice, so each is counted once.
void Collect(CBasePositionableObject &root, const std::function<bool(CBasePositionableObject &)> &test,
             std::set<CBasePositionableObject *> &found)
{
    // The starting object is tested too, so a search begun at a badge or a text can match that
    // object itself.
    if (test(root))
        found.insert(&root);
    // A compound's parts hang under its own root, which GetChildren of the compound need not
    // include. Without this step the parts of layouts loaded from JSON could be missed.
    if (auto *compound = dynamic_cast<CCompoundSprite *>(&root); compound != nullptr && compound->GetRoot() != nullptr)
        Collect(*compound->GetRoot(), test, found);
    for (CBasePositionableObject &child : root.GetChildren())
        Collect(child, test, found);
}

// Counts distinct objects by address; two separate sprites with the same frame count as two, one
// sprite reached by two paths counts as one.
int Count(CBasePositionableObject &root, const std::function<bool(CBasePositionableObject &)> &test)
{
    std::set<CBasePositionableObject *> found;
    Collect(root, test, found);
    return static_cast<int>(found.size());
}

// Compounds made from the layout.
int CountCompounds(CBasePositionableObject &root, SCompoundSprite *layout)
{
    // Compares layout pointers, not file names. It relies on Layout giving the same definition
    // that the card's own load gave, and on the layout being non-null, as null would match
    // compounds that have no definition.
    return Count(root, [layout](CBasePositionableObject &object)
                 {
                     auto *compound = dynamic_cast<CCompoundSprite *>(&object);
                     return compound != nullptr && compound->GetDefinition() == layout;
                 });
}

// Sprites drawn with the frame.
int CountSprites(CBasePositionableObject &root, SSpriteInfo *frame)
{
    // The same pointer comparison as for layouts, but on the sprite frame. Pass a frame that was
    // found: null would match sprites that have no frame.
    return Count(root, [frame](CBasePositionableObject &object)
                 {
                     auto *sprite = dynamic_cast<CSprite *>(&object);
                     return sprite != nullptr && sprite->GetSpriteInfo() == frame;
                 });
}

// Depth-first search for a text object whose whole text equals the argument; case and line breaks
// count, so "CLUB\nBONUS!" must be given with its break. It returns the first match, looking at
// the object itself, then a compound's parts, then the children, and null when there is none.
// Stopping at the first match is why it needs no set of visited objects.
CTextObject *FindText(CBasePositionableObject &root, const std::string &text)
{
    if (auto *found = dynamic_cast<CTextObject *>(&root); found != nullptr && found->GetText() == text)
        return found;
    if (auto *compound = dynamic_cast<CCompoundSprite *>(&root); compound != nullptr && compound->GetRoot() != nullptr)
    {
        if (CTextObject *inside = FindText(*compound->GetRoot(), text))
            return inside;
    }
    for (CBasePositionableObject &child : root.GetChildren())
    {
        if (CTextObject *inside = FindText(child, text))
            return inside;
    }
    return nullptr;
}

// The value displays drawn on a button, in child order.
std::vector<CValueDisplay *> ValueDisplays(CBasePositionableObject &button)
{
    // Looks at direct children only, so a display nested deeper in the button is not returned.
    std::vector<CValueDisplay *> found;
    for (CBasePositionableObject &child : button.GetChildren())
    {
        if (auto *value = dynamic_cast<CValueDisplay *>(&child))
            found.push_back(value);
    }
    return found;
}

// Shared fixture: each test gets its own launched game, host screen and profile pointer. The
// helpers below create a card, attach it to the host's root and return a plain pointer that stays
// valid until that root's children are deleted.
class CShopCardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body but still run
        // TearDown, which is why TearDown has to cope with a null holder.
        ASSERT_TRUE(m_driver.Launch());
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("MainMenuScreen", kShopLoadFrames) &&
                    m_driver.RunUntilMenuSettled(kShopLoadFrames));
        // A screen of the test's own hosts the shop cards under test.
        m_holder = new CShopHolderScreen();
        m_driver.GetGame().m_pScreenManager->AddScreen(m_holder, nullptr, 0, -10.0f);
        // The host runs under the name "BlankScreen", not its class name; taps have to address it
        // by the same name.
        ASSERT_TRUE(m_driver.RunUntilScreenRunning("BlankScreen", kShopLoadFrames));
        m_pointers = m_driver.GetGame().GetSystemPointers();
        m_profile = m_pointers->m_pProfile;
    }
    void TearDown() override
    {
        if (m_holder != nullptr)
        {
            // Cleared before the deletion below, since the list is one of the children being
            // deleted.
            m_holder->m_list = nullptr;
            // Cards keep the address of their item, and the items were locals of the test body,
            // which has ended by now. The cards are therefore removed here without running another
            // frame.
            m_holder->GetRoot().DeleteChildren();
        }
    }
    // Goes through the general factory, which builds the whole card. The item is passed by
    // address, so callers hand in a named item or a map entry, not a temporary.
    CShopDisplayItem *Card(const SItemCostData &item, float x = 300.0f, float y = 300.0f)
    {
        CShopDisplayItem *card = CShopDisplayItem::Create(&item, m_pointers, m_holder);
        card->SetPosition(x, y);
        m_holder->GetRoot().AddChild(card);
        return card;
    }
    // Builds a card in two steps: an empty display item, then the face set chosen by UnlockType.
    // Anything other than the three named kinds falls through to the skin card, which is how both
    // "ProjectileSkin" and "TowerSkin" arrive there. The card is passed to the face factory so
    // that it can fill in the card's buttons and texts, which the tests read afterwards.
    CShopDisplayItem *Cosmetic(const SItemCostData &item, float x, float y)
    {
        auto *card = new CShopDisplayItem(m_pointers, &item);
        const std::string &kind = item.UnlockType;
        card->m_Card =
            kind == "OneUseTower"   ? CShopDisplayItem::CreateOneUseTowerCard(m_pointers, m_holder, &item, card, false)
            : kind == "ProfileSkin" ? CShopDisplayItem::CreateProfileSkinCard(m_pointers, m_holder, &item, card, false)
            : kind == "Decal"       ? CShopDisplayItem::CreateDecalCard(m_pointers, m_holder, &item, card, false)
                                    : CShopDisplayItem::CreateSkinCard(m_pointers, m_holder, &item, card, false);
        card->SetPosition(x, y);
        m_holder->GetRoot().AddChild(card);
        return card;
    }
    // Makes a list centred on the logical screen and registers it with the host so that it
    // receives input. Step and spacing are fixed at 200 units here, so the layout does not depend
    // on values the shop screen would set.
    CShopDisplayList &List()
    {
        const SScreenMetrics *metrics = GetScreenMetrics();
        auto *list = new CShopDisplayList(m_pointers, m_holder, static_cast<float>(metrics->logicalWidth) * 0.5f,
                                          static_cast<float>(metrics->logicalHeight) * 0.5f,
                                          static_cast<float>(metrics->logicalWidth), 300.0f);
        list->m_step = CVec2(200.0f, 0.0f);
        list->m_spacing = 200.0f;
        m_holder->GetRoot().AddChild(list);
        m_holder->m_list = list;
        return *list;
    }
    // Fetches a layout by folder and file, mainly to get the pointer that CountCompounds compares
    // against.
    SCompoundSprite *Layout(const char *folder, const char *name)
    {
        return m_pointers->m_pTextureManager->LoadCompound(folder, name, true);
    }

    CUIDriver m_driver;
    CShopHolderScreen *m_holder = nullptr;
    CGameSystemPointers *m_pointers = nullptr;
    CPlayerProfileV1 *m_profile = nullptr;
};
} // namespace ShopCardsTestDetail

using ShopCardsTestDetail::CShopCardsTest;
using ShopCardsTestDetail::Item;

// Each case isolates one input: price, ownership by product id, ownership by profile purchase id,
// or the limited-edition flag.
TEST_F(CShopCardsTest, GenericCardFacesFollowTheItemAndTheProfile)
{
    std::map<std::string, SItemCostData> items;
    items["Pack299"] = Item("Pack299", 299);
    items["Pack298"] = Item("Pack298", 298);
    items["OwnedOnce"] = Item("OwnedOnce", 99);
    items["OwnedOnce"].PurchaseLimit = 1;
    items["SaleOnce"] = Item("SaleOnce", 99);
    items["SaleOnce"].PurchaseLimit = 1;
    // Splits the two identifiers: the profile owns "FullOnce" but not "SaleOnce". The face is
    // picked by the product id and stays at 0, while the button looks at the purchase id and is
    // disabled.
    items["SaleOnce"].ProfilePurchaseID = "FullOnce";
    items["Limited"] = Item("Limited", 499);
    items["Limited"].IsLimitedEdition = true;
    // Names an original item that does not exist; the card must still be built, with its sale
    // banner.
    items["Limited"].SaleForOriginalItem = "NoSuchItem";
    m_profile->SetPremium("OwnedOnce", true);
    m_profile->SetPremium("FullOnce", true);

    struct Case
    {
        const char *id;
        std::uint32_t side;
        bool buyDisabled;
        bool forcedAdsMark;
    };
    // The first two rows pin the price edge of the ads mark: 299 cents has it, 298 does not. Price
    // alone does not decide it, as "Limited" costs 499 and has none.
    const Case cases[] = {
        {"Pack299", 0, false, true},
        {"Pack298", 0, false, false},
        // The side tests the premium of the product id; the button the premium of the profile purchase id.
        {"OwnedOnce", 1, true, false},
        {"SaleOnce", 0, true, false},
        {"Limited", 0, false, false},
    };
    SCompoundSprite *limited = Layout("Assets/JSON/UILayout/Lobby Screen/", "limited_time_only.json");
    SCompoundSprite *sale = Layout("Assets/JSON/UILayout/", "sale_banner_card.json");
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.id);
        CShopDisplayItem *card = Card(items[c.id]);
        ASSERT_NE(card->m_Card, nullptr);
        EXPECT_EQ(card->m_Card->GetCurrent(), c.side);
        ASSERT_NE(card->m_BuyButton, nullptr);
        EXPECT_EQ(card->m_BuyButton->GetName(), std::string("Buy__") + c.id);
        EXPECT_EQ(card->m_BuyButton->IsDisabled(), c.buyDisabled);
        EXPECT_EQ(card->m_RemovesForcedAdsIcon != nullptr, c.forcedAdsMark);
        // No medallions for these products: no multiplier badge.
        EXPECT_EQ(card->m_MedallionBoostBadge, nullptr);
        const bool isLimited = std::string(c.id) == "Limited";
        // The counts are exact, so a banner added twice to the limited card fails as well as one
        // that leaks onto another card.
        EXPECT_EQ(ShopCardsTestDetail::CountCompounds(*card, limited), isLimited ? 1 : 0);
        EXPECT_EQ(ShopCardsTestDetail::CountCompounds(*card, sale), isLimited ? 1 : 0);
    }
    // A tap on the buy button reaches the owner through the input path.
    m_holder->GetRoot().DeleteChildren();
    Card(items["Pack299"], 300.0f, 250.0f);
    ASSERT_TRUE(m_driver.Tap("BlankScreen", "Buy__Pack299"));
    // The count comes from the host's ButtonPressed, so it proves the whole path from touch to
    // owner and not just that the button exists.
    EXPECT_EQ(m_holder->m_clicks["Buy__Pack299"], 1);
}

// Covers three kinds of card that are switched on and off or counted rather than simply bought.
TEST_F(CShopCardsTest, CosmeticTogglesAndOwnedLinesShowTheirState)
{
    std::map<std::string, SItemCostData> items;
    items["decal"] = Item("DecalScalper", 50, "Medallions");
    items["decal"].UnlockType = "Decal";
    // The profile purchase id differs from the product id here, so the names checked below show
    // that a decal's buttons carry the product id.
    items["decal"].ProfilePurchaseID = "scalper";
    items["tower"] = Item("OneUseRoda", 0, "Medallions");
    items["tower"].UnlockType = "OneUseTower";
    items["tower"].TowerType = "RodaReraru";
    items["tower"].Cost = "40";
    items["profile"] = Item("ProfileGolden", 0, "Medallions");
    items["profile"].UnlockType = "ProfileSkin";
    items["profile"].ProfilePurchaseID = "Golden";

    CShopDisplayItem *decal = Cosmetic(items["decal"], 200.0f, 300.0f);
    ASSERT_NE(decal->m_OnOffText, nullptr);
    EXPECT_EQ(decal->m_BuyButton->GetName(), "Buy_Decal_DecalScalper");
    EXPECT_EQ(decal->m_ToggleButton->GetName(), "Toggle_Decal_DecalScalper");
    // On, off, then on again: the last pass shows that text, colour, hint and tick all return, and
    // are not merely set once.
    for (const bool on : {true, false, true})
    {
        SCOPED_TRACE(on);
        decal->SetToggleState(on);
        EXPECT_EQ(decal->m_OnOffText->GetText(), on ? "ON" : "OFF");
        const CRGBA expected = on ? CRGBA(0, 221, 0, 255) : CRGBA(233, 0, 0, 255);
        // Compares red, green and blue of the top colour; alpha is not checked.
        EXPECT_EQ(decal->m_OnOffText->GetColourTop().r, expected.r);
        EXPECT_EQ(decal->m_OnOffText->GetColourTop().g, expected.g);
        EXPECT_EQ(decal->m_OnOffText->GetColourTop().b, expected.b);
        EXPECT_EQ(decal->m_ToggleHintText->GetText(), on ? "Tap to deactivate" : "Tap to activate");
        EXPECT_EQ(decal->m_ActiveTick->IsShown(), on);
    }
    // Ownership swaps which button works: buying is closed and toggling stays open.
    decal->SetOwned(true);
    EXPECT_TRUE(decal->m_BuyButton->IsDisabled());
    EXPECT_FALSE(decal->m_ToggleButton->IsDisabled());

    CShopDisplayItem *tower = Cosmetic(items["tower"], 400.0f, 300.0f);
    EXPECT_EQ(tower->m_BuyButton->GetName(), "Buy_Medallions_OneUseRoda");
    // A one-use tower card stands on side 1 straight after creation, before any owned count is
    // set.
    EXPECT_EQ(tower->m_Card->GetCurrent(), 1u);
    tower->SetOwnedCount(3);
    EXPECT_EQ(tower->m_OwnedText->GetText(), "owned: 3");
    // The format takes one 64-bit signed count. Negative counts are printed as they are, so -2
    // gives "-2 left". The tests set the count after the format, and the text then follows the new
    // format.
    tower->SetOwnedFormat("%lli left");
    tower->SetOwnedCount(-2);
    EXPECT_EQ(tower->m_OwnedText->GetText(), "-2 left");
    // An empty format does not blank the line: it brings back the default wording, so a count of 3
    // reads "owned: 3" again.
    tower->SetOwnedFormat("");
    tower->SetOwnedCount(3);
    EXPECT_EQ(tower->m_OwnedText->GetText(), "owned: 3");

    CShopDisplayItem *profile = Cosmetic(items["profile"], 600.0f, 300.0f);
    // A profile skin has no buy button, so code that handles cards in general must check for null
    // before using it.
    EXPECT_EQ(profile->m_BuyButton, nullptr);
    ASSERT_NE(profile->m_ToggleButton, nullptr);
    // Unlike the decal, this toggle is named by the profile purchase id, "Golden", and not by the
    // product id "ProfileGolden".
    EXPECT_EQ(profile->m_ToggleButton->GetName(), "Toggle_ProfileSkin_Golden");
    EXPECT_NE(ShopCardsTestDetail::FindText(*profile, "GOLDEN"), nullptr);
}

// Both items reach the skin factory through the fallback in Cosmetic; one resolves to a skin
// definition and the other does not.
TEST_F(CShopCardsTest, TowerSkinPrerequisitesAndMissingDefinitions)
{
    std::map<std::string, SItemCostData> items;
    items["skin"] = Item("SkinGoldDarts", 10, "Medallions");
    items["skin"].UnlockType = "ProjectileSkin";
    items["skin"].ProfilePurchaseID = "GoldDarts";
    items["missing"] = Item("SkinNobody", 10, "Medallions");
    items["missing"].UnlockType = "TowerSkin";
    items["missing"].ProfilePurchaseID = "NoSuchSkin";

    CShopDisplayItem *skin = Cosmetic(items["skin"], 200.0f, 300.0f);
    ASSERT_NE(skin->m_BuyButton, nullptr);
    EXPECT_EQ(skin->m_BuyButton->GetName(), "Buy_ProjectileSkin_SkinGoldDarts");
    EXPECT_FALSE(skin->m_BuyButton->IsDisabled());
    ASSERT_NE(skin->m_NoteText, nullptr);
    EXPECT_EQ(skin->m_NoteText->GetText(), "Get these projectiles?");

    // No definition: a plain face whose button cannot be pressed.
    CShopDisplayItem *missing = Cosmetic(items["missing"], 400.0f, 300.0f);
    // Even without a definition the card gets a face set, so m_Card can be used, while m_BuyButton
    // stays null.
    ASSERT_NE(missing->m_Card, nullptr);
    EXPECT_EQ(missing->m_BuyButton, nullptr);
    EXPECT_NE(ShopCardsTestDetail::FindText(*missing, "NOT FOR SALE"), nullptr);
}

// Follows one list through adding, sorting, building cards, re-filtering and clearing. The steps
// build on each other, so the counts in later checks depend on the earlier ones.
TEST_F(CShopCardsTest, DisplayListFiltersSortsAndKeepsUnchangedCards)
{
    std::map<std::string, SItemCostData> items;
    // Cents and Cost are set against each other: by cents M100 (1) would come before M50 (900), by
    // Cost it comes after. The expected order therefore shows that medallion items are priced by
    // Cost.
    items["m100"] = Item("M100", 1, "Medallions");
    items["m100"].Cost = "100";
    items["m50"] = Item("M50", 900, "Medallions");
    items["m50"].Cost = "50";
    items["cheap"] = Item("Cheap", 99);
    items["cheap"].Order = 1;
    items["skin"] = Item("Skinny", 500);
    items["skin"].Group = "Darts";
    items["hide"] = Item("Hider", 199);
    items["hide"].HideIfPurchased = true;
    items["hide"].Tags = StoreItemTags::PACK;
    items["bundleA"] = Item("BundleA", 300);
    items["bundleA"].IsBundle = true;
    // The shared purchase id is what makes the two bundles count as the same; their product ids
    // differ.
    items["bundleA"].ProfilePurchaseID = "Bundle";
    items["bundleB"] = Item("BundleB", 300);
    items["bundleB"].IsBundle = true;
    items["bundleB"].ProfilePurchaseID = "Bundle";

    CShopDisplayList &list = List();
    for (const char *key : {"m100", "m50", "cheap", "skin", "hide", "bundleA"})
        list.AddShopItem(&items[key], false);
    // The same bundle under another product id: kept with replace false, replaced with replace true.
    list.AddShopItem(&items["bundleB"], false);
    EXPECT_EQ(list.FindItemByProductId("BundleB"), nullptr);
    list.AddShopItem(&items["bundleB"], true);
    EXPECT_EQ(list.FindItemByProductId("BundleA"), nullptr);
    EXPECT_EQ(list.FindItemByProductId("BundleB"), &items["bundleB"]);
    // Sorted before the refresh so that the cards are built from the ordered list.
    list.SortItems();
    list.RefreshDisplayItems(true);

    std::vector<std::string> order;
    for (const SItemCostData *item : list.GetShownItems())
        order.push_back(item->ProductID);
    // By order (1 last), then tags (the pack after the untagged), group highest first, then one price per item
    // ("50" medallions before "100").
    const std::vector<std::string> golden = {"Skinny", "M50", "M100", "BundleB", "Hider", "Cheap"};
    EXPECT_EQ(order, golden);
    // Seven items were offered; one bundle displaced the other, which leaves six.
    EXPECT_EQ(list.GetItemCount(), 6);
    // The card refers to the caller's own item and not to a copy, which is why the map has to
    // outlive the list.
    EXPECT_EQ(list.GetDisplayItemByProductId("M50")->m_Item, &items["m50"]);
    EXPECT_EQ(list.GetDisplayItemsInGroup("Darts").size(), 1u);

    // Re-filtering with what passes unchanged rebuilds no card; rebuild-all remakes every one.
    const int built = list.GetCardsBuilt();
    list.SetFilter(SShopItemFilter(), false);
    EXPECT_EQ(list.GetCardsBuilt() - built, 0);
    list.ApplyFilter(true);
    EXPECT_EQ(list.GetCardsBuilt() - built, 6);

    // The bought item that hides itself leaves for good; the pack filter then shows nothing.
    m_profile->SetPremium("Hider", true);
    SShopItemFilter packs;
    packs.anyOf = StoreItemTags::PACK;
    list.SetFilter(packs, false);
    // Hider was the only item tagged as a pack, and it is now owned, so nothing is left to pass.
    EXPECT_EQ(list.GetItemCount(), 0);
    list.SetFilter(SShopItemFilter(), false);
    // Lifting the filter brings back five, not six. The owned item was taken out of the list
    // itself, so neither a lookup by id nor a match on its tag finds it any more.
    EXPECT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(list.FindItemByProductId("Hider"), nullptr);
    EXPECT_EQ(list.GetItemsMatching(packs).size(), 0u);

    list.Clear();
    EXPECT_EQ(list.GetItemCount(), 0);
}

// Mixes medallion and money items, because a sort needs one consistent ordering across both. The
// keys are 10 for A, 20 for B and D, and 30 for C.
TEST_F(CShopCardsTest, SortUsesOneNumericPriceAndTheIdAsItsLastKey)
{
    // A mixed list that once compared in a circle: every pair is now ordered by the same key.
    std::map<std::string, SItemCostData> items;
    items["a"] = Item("A", 500, "Medallions");
    items["a"].Cost = "10";
    items["b"] = Item("B", 20);
    items["c"] = Item("C", 5, "Medallions");
    items["c"].Cost = "30";
    items["d"] = Item("D", 20);
    // Gives D the same name and price as B, so only the product id is left to separate them and B
    // comes first.
    items["d"].Name = "B";
    CShopDisplayList &list = List();
    // Added out of order, with D ahead of B, so a sort that merely kept tied items in insertion
    // order would fail.
    for (const char *key : {"c", "d", "b", "a"})
        list.AddShopItem(&items[key], false);
    list.SortItems();
    std::vector<std::string> order;
    for (const SItemCostData *item : list.GetShownItems())
        order.push_back(item->ProductID);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "D", "C"}));
    // The key for a medallion item is the number in Cost (10), not its 500 cents; B, sold for
    // money, uses its 20 cents.
    EXPECT_EQ(CShopDisplayList::PriceKey(items["a"]), 10);
    EXPECT_EQ(CShopDisplayList::PriceKey(items["b"]), 20);
}

// Uses separate tiles for marks inside the boost slot and marks outside it, because the first kind
// replace one another and the second kind add up.
TEST_F(CShopCardsTest, CategoryTilesCarryOneBannerAndTheirMarks)
{
    SShopCategory category;
    category.DisplayName = "MEDALLIONS";
    category.ButtonName = "Category_Medallions";
    category.IconLayout = "store_item_medallions.json";
    category.IconScale = 0.8f;
    category.PauseIconAnimation = 1;
    CShopCategoryDisplayItem *tile = CShopCategoryDisplayItem::CreateCategoryTile(&category, m_holder, m_pointers);
    tile->SetPosition(300.0f, 200.0f);
    m_holder->GetRoot().AddChild(tile);
    CTextureManager *textures = m_pointers->m_pTextureManager;
    CFontManager *fonts = m_pointers->m_pFontManager;

    tile->AddSaleBanner(textures);
    // Called twice on purpose: adding a banner must be repeatable without piling up.
    tile->AddSaleBanner(textures);
    int banners = 0;
    for (CBasePositionableObject &child : tile->GetButton()->GetChildren())
        banners += &child == tile->GetSaleBanner() ? 1 : 0;
    EXPECT_EQ(banners, 1);
    SCompoundSprite *energy = Layout("Assets/JSON/UILayout/Promotional Boosts/", "store_boost_energy.json");
    tile->SetBoostMarks(5, textures, fonts, 2, 0);
    // The repeat with equal arguments must leave a single energy mark, so a screen may refresh its
    // tiles freely.
    tile->SetBoostMarks(5, textures, fonts, 2, 0);
    EXPECT_EQ(ShopCardsTestDetail::CountCompounds(*tile, energy), 1);
    // The medallion mark takes the boost slot from the energy mark.
    SCompoundSprite *club = Layout("Assets/JSON/UILayout/Promotional Boosts/", "store_boost_club_medallions.json");
    tile->SetBoostMarks(6, textures, fonts, 2, 1);
    EXPECT_EQ(ShopCardsTestDetail::CountCompounds(*tile, energy), 0);
    EXPECT_EQ(ShopCardsTestDetail::CountCompounds(*tile, club), 1);
    ASSERT_NE(tile->GetBoostSlot(), nullptr);
    // The multiplier passed was 2, with the club argument set, and the mark reads "x4": the club
    // doubles the number shown. Without the club argument, as on the stacked tile below, 3 is
    // shown as "x3" and there is no club text.
    EXPECT_NE(ShopCardsTestDetail::FindText(*tile->GetBoostSlot(), "x4"), nullptr);
    EXPECT_NE(ShopCardsTestDetail::FindText(*tile->GetBoostSlot(), "CLUB\nBONUS!"), nullptr);

    // Marks outside the boost slot stack: the second one mark height less 5 units below the first.
    CShopCategoryDisplayItem *stacked = CShopCategoryDisplayItem::CreateCategoryTile(&category, m_holder, m_pointers);
    m_holder->GetRoot().AddChild(stacked);
    stacked->SetBoostMarks(CShopCategoryDisplayItem::kMarkEnergy, textures, fonts, 2, 0);
    // A second call with another mark keeps the first one, which is why both marks are expected
    // afterwards.
    stacked->SetBoostMarks(CShopCategoryDisplayItem::kMarkMedallions, textures, fonts, 3, 0);
    SCompoundSprite *medallions = Layout("Assets/JSON/UILayout/Promotional Boosts/", "store_boost_medallions.json");
    // Finds a mark among the direct children of the tile's button, by its layout. Their positions
    // share one parent and can be subtracted directly.
    const auto markOf = [&](SCompoundSprite *layout) -> CCompoundSprite *
    {
        for (CBasePositionableObject &child : stacked->GetButton()->GetChildren())
        {
            if (auto *mark = dynamic_cast<CCompoundSprite *>(&child); mark != nullptr && mark->GetDefinition() == layout)
                return mark;
        }
        return nullptr;
    };
    CCompoundSprite *lower = markOf(energy);
    // Despite the two names, this is the second mark and has the larger y, which is further down
    // the screen.
    CCompoundSprite *upper = markOf(medallions);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_TRUE(stacked->HasEnergyMark());
    EXPECT_TRUE(stacked->HasMedallionMark());
    // The full height on screen: twice the half height, times the vertical scale. For a scaled
    // height of 60 the marks would be 55 apart, overlapping by 5.
    const float height = upper->GetHalfHeight() * 2.0f * upper->GetScale().y;
    EXPECT_FLOAT_EQ(upper->GetPosition().y - lower->GetPosition().y, height - 5.0f);
    EXPECT_NE(ShopCardsTestDetail::FindText(*upper, "x3"), nullptr);
    EXPECT_EQ(ShopCardsTestDetail::FindText(*upper, "CLUB\nBONUS!"), nullptr);

    CShopCategoryDisplayItem *member =
        CShopCategoryDisplayItem::CreateClubTile("zwqvorn_clubroom", m_holder, m_pointers);
    m_holder->GetRoot().AddChild(member);
    // A club tile has a button object, but it does not accept presses.
    EXPECT_TRUE(member->GetButton()->IsDisabled());
    // Club tiles carry no category, so code that walks over tiles must allow for null here.
    EXPECT_EQ(member->GetCategory(), nullptr);
    CTextObject *first = ShopCardsTestDetail::FindText(*member, "New Maps!");
    CTextObject *last = ShopCardsTestDetail::FindText(*member, "x2 medallions from store & spin");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(first->GetPosition().y, -8.0f);
    // The block of lines starts at -8 and its last line sits 44 units lower, at 36, measured
    // within their parent.
    EXPECT_FLOAT_EQ(last->GetPosition().y, -8.0f + 44.0f);
}

// Checks what reaches the screen rather than the object tree, using one card of each kind and two
// tiles drawn in the same frame.
TEST_F(CShopCardsTest, AStripOfEveryCardKindAndTwoTilesAreDrawn)
{
    std::map<std::string, SItemCostData> items;
    items["pack"] = Item("PackShot", 299);
    items["pack"].Name = "Medallion Pack";
    items["pack"].Icon = "store_item_medallions";
    items["pack"].Cost = "2.99";
    items["tower"] = Item("OneUseShot", 0, "Medallions");
    items["tower"].Name = "Roda Reraru";
    items["tower"].UnlockType = "OneUseTower";
    items["tower"].TowerType = "RodaReraru";
    items["tower"].Icon = "store_item_tower";
    items["tower"].Cost = "40";
    items["decal"] = Item("DecalShot", 50, "Medallions");
    items["decal"].UnlockType = "Decal";
    items["decal"].ProfilePurchaseID = "king";
    items["skin"] = Item("SkinShot", 10, "Medallions");
    items["skin"].UnlockType = "ProjectileSkin";
    items["skin"].ProfilePurchaseID = "GoldDarts";
    items["profile"] = Item("ProfileShot", 0, "Medallions");
    items["profile"].UnlockType = "ProfileSkin";
    items["profile"].ProfilePurchaseID = "Golden";

    // Small cards across the logical screen, the tiles below them.
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    const float scale = 0.55f;
    // Five equal columns with a card at the middle of each. On a screen 1000 units wide the step
    // is 200 and the centres are 100, 300, 500, 700 and 900.
    const float step = width / 5.0f;
    const float top = height * 0.33f;
    std::vector<CShopDisplayItem *> cards;
    cards.push_back(Card(items["pack"], step * 0.5f, top));
    float x = step * 1.5f;
    // The order matters: the profile card must be added last and the pack first, because
    // cards.back() and cards.front() are used for them below.
    for (const char *key : {"tower", "decal", "skin", "profile"})
    {
        cards.push_back(Cosmetic(items[key], x, top));
        x += step;
    }
    for (CShopDisplayItem *card : cards)
        card->SetScale(scale, scale);
    SShopCategory category;
    category.DisplayName = "PACKS";
    category.ButtonName = "Category_Packs";
    category.IconLayout = "store_item_energy.json";
    category.IconScale = 0.8f;
    CShopCategoryDisplayItem *tile = CShopCategoryDisplayItem::CreateCategoryTile(&category, m_holder, m_pointers);
    tile->SetPosition(width * 0.3f, height * 0.8f);
    tile->SetScale(0.7f, 0.7f);
    tile->AddSaleBanner(m_pointers->m_pTextureManager);
    tile->SetBoostMarks(6, m_pointers->m_pTextureManager, m_pointers->m_pFontManager, 2, 1);
    m_holder->GetRoot().AddChild(tile);
    CShopCategoryDisplayItem *member =
        CShopCategoryDisplayItem::CreateClubTile("zwqvorn_clubroom", m_holder, m_pointers);
    member->SetPosition(width * 0.7f, height * 0.8f);
    member->SetScale(0.7f, 0.7f);
    m_holder->GetRoot().AddChild(member);
    // The profile skin is sold elsewhere: its card shows the equip face with its (always green) toggle.
    cards.back()->m_Card->SetSide(1);
    m_driver.RunFrames(3);

    const std::string shot = m_driver.SaveScreenshot("shop_cards.png");
    ASSERT_FALSE(shot.empty());
    // Every card's buy or equip button is drawn green at its centre.
    for (CShopDisplayItem *card : cards)
    {
        // Takes the buy button when it exists and is enabled, otherwise the toggle. The profile
        // card has no buy button, so its toggle is sampled.
        CSpriteChangeButton *button =
            card->m_BuyButton != nullptr && !card->m_BuyButton->IsDisabled() ? card->m_BuyButton : card->m_ToggleButton;
        ASSERT_NE(button, nullptr);
        CVec2 centre;
        ASSERT_TRUE(button->GetWorldCentre(centre));
        SCOPED_TRACE(button->GetName());
        // Just below the label, which sits on the centre line.
        const std::array<int, 3> pixel = ScreenshotPixelAt(shot, CVec2(centre.x, centre.y + 6.0f));
        // Green must beat both red and blue by more than 40 of 255; the exact shade is left open.
        // A pixel of 60, 180, 50 passes, while white or grey fails.
        EXPECT_GT(pixel[1], pixel[0] + 40);
        EXPECT_GT(pixel[1], pixel[2] + 40);
    }

    // The purchase flare shows only while it plays: once run, the card looks as before.
    CShopDisplayItem *pack = cards.front();
    ASSERT_NE(pack->m_PurchaseFlare, nullptr);
    EXPECT_FALSE(pack->m_PurchaseFlare->IsShown());
    // Points around the art, inside the glow, that the rays cross whatever their turn.
    const CVec3 flare = pack->m_PurchaseFlare->GetAccumulatedPosition();
    std::vector<CVec2> around;
    // All eight points lie about 40 units from the centre: the diagonal ones at 28 by 28 are some
    // 39.6 away.
    for (const auto &[dx, dy] : {std::pair{28.0f, 28.0f}, std::pair{-28.0f, -28.0f}, std::pair{28.0f, -28.0f},
                                 std::pair{-28.0f, 28.0f}, std::pair{40.0f, 0.0f}, std::pair{-40.0f, 0.0f},
                                 std::pair{0.0f, 40.0f}, std::pair{0.0f, -40.0f}})
        around.emplace_back(flare.x + dx, flare.y + dy);
    pack->PlayPurchaseFlare();
    EXPECT_TRUE(pack->m_PurchaseFlare->IsShown());
    // One longer step moves the flare on before the middle screenshot. That picture is checked
    // only for having been saved; the pixel comparison uses the shots from before and after.
    m_driver.RunFrameWithStep(0.2);
    EXPECT_FALSE(m_driver.SaveScreenshot("shop_cards_flare.png").empty());
    // Waits for the flare to hide itself, within 600 frames. This is a fatal check because a
    // picture taken while it still plays would make the comparison below meaningless.
    ASSERT_TRUE(m_driver.RunUntil([&] { return !pack->m_PurchaseFlare->IsShown(); }, 600));
    const std::string after = m_driver.SaveScreenshot("shop_cards_after_flare.png");
    ASSERT_FALSE(after.empty());
    for (const CVec2 &point : around)
    {
        SCOPED_TRACE(testing::Message() << point.x << ", " << point.y);
        const std::array<int, 3> before = ScreenshotPixelAt(shot, point);
        const std::array<int, 3> restored = ScreenshotPixelAt(after, point);
        // Each channel may differ by up to 8, so slight drawing differences pass while glow left
        // behind does not.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(restored[channel], before[channel], 8) << channel;
    }
}

// Runs one skin through combinations of tower lock, prerequisite and ownership by editing the
// shared definition and the profile before each card is built.
TEST_F(CShopCardsTest, TowerSkinBuyButtonFollowsItsTowerAndItsPrerequisite)
{
    CProjectileSkinDataList *skins = m_pointers->m_pTowerSkinList;
    ASSERT_NE(skins, nullptr);
    SProjectileSkinInfo *neon = skins->GetInfo("NeonThrower", false);
    ASSERT_NE(neon, nullptr);
    // The definition is shared by the running game, so its original requirement is kept here and
    // written back after the table has run.
    const std::string keptRequirement = neon->requiresSkin;
    CTowerFactory *towers = m_pointers->m_pTowerFactory;
    // Zero means that the tower name was not recognised; the lock tests would then be meaningless.
    const std::uint64_t tower = towers->StringToFlag(0, neon->requiresTower);
    ASSERT_NE(tower, 0u);
    const bool towerWasLocked = m_profile->IsTowerLocked(tower);
    SItemCostData item = Item("SkinNeon", 40, "Medallions");
    item.UnlockType = "TowerSkin";
    item.ProfilePurchaseID = "NeonThrower";

    struct Case
    {
        const char *label;
        const char *prerequisite;
        bool towerLocked;
        // Where the prerequisite is owned: "tower", "projectile" or "".
        const char *ownedIn;
        bool buyable;
        // A string and not a character pointer, because the last row joins the tower's name at run
        // time.
        std::string prompt;
    };
    const std::string towerName = towers->FlagToString(1, tower);
    // The note and the button are decided separately: the note still reads "Requires Golden
    // Thrower" when the prerequisite is owned, and only the button opens. An id that matches no
    // skin is treated as no requirement. A locked tower outranks the prerequisite, both in the
    // note and in closing the button, even when the skin is owned.
    const Case cases[] = {
        {"no prerequisite", "", false, "", true, "Get this tower skin?"},
        {"prerequisite not owned", "GoldThrower", false, "", false, "Requires Golden Thrower"},
        // The prerequisite is a tower skin: owning it as one meets it.
        {"prerequisite owned as a tower skin", "GoldThrower", false, "tower", true, "Requires Golden Thrower"},
        {"prerequisite named among projectile skins", "GoldThrower", false, "projectile", true,
         "Requires Golden Thrower"},
        {"unknown prerequisite", "NoSuchSkin", false, "", true, "Get this tower skin?"},
        {"tower locked", "GoldThrower", true, "tower", false, "Requires " + towerName},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        neon->requiresSkin = c.prerequisite;
        // The second argument says whether the tower is unlocked, hence the negation.
        m_profile->UnlockTower(tower, !c.towerLocked);
        // Both lists are emptied for each case, so ownership granted by one row does not carry
        // into the next.
        m_profile->m_unlocks.TowerSkinUnlocks.clear();
        m_profile->m_unlocks.ProjectileSkinUnlocks.clear();
        if (std::string(c.ownedIn) == "tower")
            m_profile->m_unlocks.TowerSkinUnlocks.push_back("GoldThrower");
        else if (std::string(c.ownedIn) == "projectile")
            m_profile->m_unlocks.ProjectileSkinUnlocks.push_back("GoldThrower");
        CShopDisplayItem *card = Cosmetic(item, 300.0f, 300.0f);
        ASSERT_NE(card->m_BuyButton, nullptr);
        EXPECT_EQ(card->m_BuyButton->GetName(), "Buy_TowerSkin_SkinNeon");
        EXPECT_EQ(card->m_BuyButton->IsDisabled(), !c.buyable);
        ASSERT_NE(card->m_NoteText, nullptr);
        EXPECT_EQ(card->m_NoteText->GetText(), c.prompt);
        EXPECT_EQ(card->m_Card->GetCurrent(), 0u);
        // Removes the card so that the next case starts on an empty screen with a card built from
        // the new state.
        m_holder->GetRoot().DeleteChildren();
    }
    // An owned skin starts on its equip face.
    neon->requiresSkin = keptRequirement;
    m_profile->UnlockTower(tower, !towerWasLocked);
    // Replaces the whole list, so the gold skin from the table is gone and the neon skin is the
    // only one owned.
    m_profile->m_unlocks.TowerSkinUnlocks = {"NeonThrower"};
    CShopDisplayItem *owned = Cosmetic(item, 300.0f, 300.0f);
    EXPECT_EQ(owned->m_Card->GetCurrent(), 1u);
    EXPECT_TRUE(owned->m_BuyButton->IsDisabled());
    EXPECT_FALSE(owned->m_ToggleButton->IsDisabled());
    EXPECT_EQ(owned->m_ToggleButton->GetName(), "Toggle_TowerSkin_SkinNeon");
    // Both faces show the shop icon of the tower the skin dresses.
    const STowerInfo *thrower = towers->GetInfoForType(tower);
    ASSERT_NE(thrower, nullptr);
    SSpriteInfo *icon = m_pointers->m_pTextureManager->GetSpriteInfoPtr("shop_towers", thrower->icon);
    // One icon on each of the two faces. The count covers the whole tree, so the face turned away
    // is included.
    EXPECT_EQ(ShopCardsTestDetail::CountSprites(*owned, icon), 2);
}

// The same medallion price of 40 is set on each case, so whatever is shown instead of 40 comes
// from the store route.
TEST_F(CShopCardsTest, OneUseTowerPriceNamesTheRouteItsPurchaseTakes)
{
    // A product with a store row is bought for money; any other "Medallions" item for medallions.
    ASSERT_NE(ProductCatalogue::FindProductByGenericName("CobraTower"), nullptr);
    ASSERT_EQ(ProductCatalogue::FindProductByGenericName("OneUseRoda"), nullptr);
    struct Case
    {
        const char *id;
        std::int32_t cents;
        std::int32_t type;
        std::int64_t value;
    };
    // Money is shown only when both conditions hold: a store row and a price above zero.
    // CobraTower at 199 shows 199 hundredths, that is 1.99; at 0 cents it falls back to 40
    // medallions, and OneUseRoda does so even at 199.
    const Case cases[] = {
        {"CobraTower", 199, eValueDisplayType_Hundredths, 199},
        {"CobraTower", 0, eValueDisplayType_Medallions, 40},
        {"OneUseRoda", 199, eValueDisplayType_Medallions, 40},
        {"OneUseRoda", 0, eValueDisplayType_Medallions, 40},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.cents << " cents");
        SItemCostData item = Item(c.id, c.cents, "Medallions");
        item.UnlockType = "OneUseTower";
        item.TowerType = "RodaReraru";
        item.Cost = "40";
        CShopDisplayItem *card = Cosmetic(item, 300.0f, 300.0f);
        ASSERT_NE(card->m_BuyButton, nullptr);
        EXPECT_FALSE(card->m_BuyButton->IsDisabled());
        const std::vector<CValueDisplay *> values = ShopCardsTestDetail::ValueDisplays(*card->m_BuyButton);
        // Exactly one display: a button that showed both prices would fail here.
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values[0]->GetType(), c.type);
        EXPECT_EQ(values[0]->GetValue(), c.value);
        if (c.type == eValueDisplayType_Hundredths)
        {
            // The currency symbol is checked for the money route only, and it comes from the
            // product's own store data.
            EXPECT_EQ(values[0]->GetPrefix(), m_pointers->m_pPremiumItemsManager->GetProductCurrencySymbol(c.id));
        }
        m_holder->GetRoot().DeleteChildren();
    }
    // A tower type no table knows: no stock.
    SItemCostData unknown = Item("OneUseNobody", 0, "Medallions");
    unknown.UnlockType = "OneUseTower";
    unknown.TowerType = "NoSuchTower";
    EXPECT_EQ(Cosmetic(unknown, 300.0f, 300.0f)->m_OwnedText->GetText(), "owned: 0");
}

// Three separate checks, each changing a different source: the profile's ads flag, the catalogue's
// settings and the list of special events.
TEST_F(CShopCardsTest, OfferFaceMarksFollowTheProfileTheCatalogueAndTheSaleEvents)
{
    CPremiumItemsManager *catalogue = m_pointers->m_pPremiumItemsManager;
    m_profile->m_items.ShowAds = true;
    SItemCostData pack = Item("Pack499", 499);
    CShopDisplayItem *card = Card(pack);
    ASSERT_NE(card->m_RemovesForcedAdsIcon, nullptr);
    // A frame has to run before visibility is read, since the card updates the mark per frame and
    // not when the flag changes.
    m_driver.RunFrames(1);
    EXPECT_TRUE(card->m_RemovesForcedAdsIcon->IsShown());
    // The mark leaves on the first frame after the flag is cleared.
    m_profile->m_items.ShowAds = false;
    m_driver.RunFrames(1);
    EXPECT_FALSE(card->m_RemovesForcedAdsIcon->IsShown());
    // A card built while the flag is off has no mark at all, whereas one built earlier keeps its
    // mark and hides it. Code using the pointer must handle both.
    EXPECT_EQ(Card(pack)->m_RemovesForcedAdsIcon, nullptr);
    m_holder->GetRoot().DeleteChildren();

    // An XP multiplier bought before: its number in the description is struck through and replaced, but only
    // above a multiplier of 1.0001.
    m_profile->m_unlocks.HasBoughtXPMultiplier = true;
    SItemCostData xp = Item("PowerXPX3", 299);
    xp.UnlockType = "PowerXP_Multiplier";
    xp.Description = "Triple power XP for 10 wins";
    // Matches the number written in the description, which is the one to be crossed out.
    xp.UpgradeableValue = 10;
    SSpriteInfo *cross = m_pointers->m_pTextureManager->GetSpriteInfoPtr("shop_currency", "crossed_out");
    struct Case
    {
        float multiplier;
        const char *shown;
    };
    // With 1.5 the 10 becomes 15. The second value sits on the limit itself and must leave the
    // text alone, which shows that the comparison is strict.
    for (const Case &c : {Case{1.5f, "15"}, Case{1.0001f, nullptr}})
    {
        SCOPED_TRACE(c.multiplier);
        json_spirit::mObject settings;
        settings["xp_mult_additional_purchase_mult"] = static_cast<double>(c.multiplier);
        // Must come before the card is made, as the description is laid out with the multiplier in
        // force at that moment.
        catalogue->UpdateFromSKUData(settings);
        CShopDisplayItem *xpCard = Card(xp);
        CTextObject *description = ShopCardsTestDetail::FindText(*xpCard, xp.Description);
        ASSERT_NE(description, nullptr);
        // The cross and the new number are attached to the description text, so the search starts
        // there and numbers elsewhere on the card cannot match.
        EXPECT_EQ(ShopCardsTestDetail::CountSprites(*description, cross), c.shown != nullptr ? 1 : 0);
        // The null case is sorted out first because FindText takes a std::string, which must not
        // be made from a null pointer.
        EXPECT_EQ(c.shown != nullptr ? ShopCardsTestDetail::FindText(*description, c.shown) != nullptr : false,
                  c.shown != nullptr);
        m_holder->GetRoot().DeleteChildren();
    }

    // A store-wide sale event naming the product puts its banner and badge on the offer face only.
    json_spirit::mObject names;
    // Products are listed as keys of an object, so the sale covers "SaleMe" and not "NotMe".
    names["SaleMe"] = true;
    json_spirit::mObject metadata;
    metadata["productIDs"] = names;
    json_spirit::mObject entry;
    entry["type"] = CVornSpecialEvents::IAPSaleEvent::kType;
    entry["id"] = "shop_cards_sale";
    entry["metadata"] = metadata;
    entry["rewards"] = json_spirit::mArray();
    // From zero to the largest 64-bit time, so the event is running whatever the clock says.
    entry["start"] = std::int64_t{0};
    entry["end"] = INT64_MAX;
    CSpecialEvents::Instance()->AddEvent(std::make_unique<CVornSpecialEvents::IAPSaleEvent>(entry));
    // Confirms that the catalogue sees the event before cards are judged by it; a failure here
    // points to the event and not to the card.
    ASSERT_TRUE(catalogue->IsInIAPSaleEvent("SaleMe"));
    SSpriteInfo *banner = m_pointers->m_pTextureManager->GetSpriteInfoPtr("shop_currency", "iap_sale_banner");
    SSpriteInfo *badge = m_pointers->m_pTextureManager->GetSpriteInfoPtr("shop_currency", "iap_sale_badge");
    SItemCostData onSale = Item("SaleMe", 199);
    SItemCostData notOnSale = Item("NotMe", 199);
    CShopDisplayItem *saleCard = Card(onSale);
    CShopDisplayItem *plainCard = Card(notOnSale);
    // The tree holds both faces, so a count of one means that the other face has none.
    EXPECT_EQ(ShopCardsTestDetail::CountSprites(*saleCard, banner), 1);
    EXPECT_EQ(ShopCardsTestDetail::CountSprites(*saleCard, badge), 1);
    EXPECT_EQ(ShopCardsTestDetail::CountSprites(*plainCard, banner), 0);
    EXPECT_EQ(ShopCardsTestDetail::CountSprites(*plainCard, badge), 0);
}

TEST_F(CShopCardsTest, AClubMemberSeesTheMedallionBonusOnAPackCard)
{
    SItemCostData pack = Item("HandfulMedallions", 99);
    pack.StoreProductID = "zwqvorn_handfulmedallions";
    SCompoundSprite *club = Layout("Assets/JSON/UILayout/Promotional Boosts/", "store_boost_club_medallions.json");
    for (const bool member : {false, true})
    {
        SCOPED_TRACE(member);
        // Set before the card is built, because the badges are created along with the card.
        m_profile->SetClubRoomEntryPremium(member);
        CShopDisplayItem *card = Card(pack);
        // The club doubles the pack: a x2 badge with its club text on each face, and "Now!".
        EXPECT_EQ(card->m_MedallionBoostBadge != nullptr, member);
        // Two compounds, one per face, although the card keeps a single badge pointer. The texts
        // checked below are searched from that one badge.
        EXPECT_EQ(ShopCardsTestDetail::CountCompounds(*card, club), member ? 2 : 0);
        EXPECT_EQ(card->m_EnergyBoostBadge, nullptr);
        if (member)
        {
            ASSERT_NE(card->m_MedallionBoostBadge, nullptr);
            EXPECT_NE(ShopCardsTestDetail::FindText(*card->m_MedallionBoostBadge, "x2"), nullptr);
            EXPECT_NE(ShopCardsTestDetail::FindText(*card->m_MedallionBoostBadge, "CLUB\nBONUS!"), nullptr);
        }
        EXPECT_EQ(ShopCardsTestDetail::FindText(*card, "Now!") != nullptr, member);
        m_holder->GetRoot().DeleteChildren();
    }
    // Leaves the profile without club membership, as the first pass had it.
    m_profile->SetClubRoomEntryPremium(false);
}
