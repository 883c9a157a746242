/*
 * Checks what the store button shows, when it rebuilds and how product prices are written, inside
 * the real game launched headless. The fixture brings the game to its main menu, adds a screen
 * that requests the shared sheet and fonts, and keeps the game's system pointers and profile for
 * the tests. A test then sets the profile and events, builds a button through Make and compares
 * either its reported state or what ReadDecoration finds among its children. The profile has to be
 * set before Make, because Make ends with a forced build. The price test needs no button, only the
 * store interface's product list.
 */
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/StoreButton.h"
#include "Game/UI/Widgets/StoreDisplayBuilders.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "IAP/StoreInterface.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace StoreButtonTestDetail
{
// Upper limit of frames for each wait in SetUp, so a screen that never runs fails the test instead
// of hanging it.
constexpr int kStoreLoadFrames = 100000;
// Server milliseconds inside every test event's window.
constexpr std::int64_t kStoreNow = 100;

// It sets no name of its own, so SetUp waits for it as "BlankScreen". Make and Frame look their
// sprites up in the sheet requested here.
class CStoreHolderScreen : public CBlankScreen
{
public:
    CStoreHolderScreen() : CBlankScreen(nullptr) {}
    void RequestAssets() override
    {
        StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet");
        for (const char *font : {"verodizu_30_grey_stroke", "verodizu_30_black_stroke", "verodizu_24_black_stroke"})
            StartUsingAsset(CAssetBag::eAssetType_Font, font);
    }
};

// One event as JSON, open from 50 to 150 so that kStoreNow (100) falls inside. The metadata is
// pasted in unquoted and must itself be valid JSON.
std::string StoreEvent(const std::string &type, const std::string &metadata)
{
    // Counts on across all tests of the process, so no two events share an id: store1, store2 and
    // so on.
    static int s_storeEventId = 0;
    return R"({"type": ")" + type + R"(", "id": "store)" + std::to_string(++s_storeEventId) +
           R"(", "start": 50, "end": 150, "rewards": [], "metadata": )" + metadata + "}";
}

// The texts and frames a button's decoration shows, and its badge's texts.
struct SDecoration
{
    std::vector<std::string> texts;
    // Compared by address with what Frame returns, so a match means the very same sheet entry, not
    // just an equal looking one.
    std::vector<SSpriteInfo *> sprites;
    std::vector<std::string> badgeTexts;
    int badges = 0;
};

// Sorts the button's direct children by their dynamic type, in child order; children of other
// types are ignored. The compound sprite is asked for first, so a badge is counted as a badge and
// never listed among the plain sprites.
SDecoration ReadDecoration(CStoreButton &button)
{
    SDecoration found;
    for (CBasePositionableObject &child : button.GetChildren())
    {
        if (auto *badge = dynamic_cast<CCompoundSprite *>(&child))
        {
            ++found.badges;
            // A badge's texts may hang on the badge itself or on its root, so both are searched,
            // one level deep. The badge must have a root, as it is dereferenced without a check.
            for (CBasePositionableObject *holder : {static_cast<CBasePositionableObject *>(badge), badge->GetRoot()})
                for (CBasePositionableObject &inner : holder->GetChildren())
                    if (auto *text = dynamic_cast<CTextObject *>(&inner))
                        found.badgeTexts.push_back(text->GetText());
        }
        else if (auto *text = dynamic_cast<CTextObject *>(&child))
        {
            found.texts.push_back(text->GetText());
        }
        else if (auto *sprite = dynamic_cast<CSprite *>(&child))
        {
            found.sprites.push_back(sprite->GetSpriteInfo());
        }
    }
    return found;
}

class CStoreButtonTest : public ::testing::Test
{
protected:
    // A failed ASSERT here ends the set-up, and googletest then skips the test's body but still
    // calls TearDown.
    void SetUp() override
    {
        m_driver = std::make_unique<CUIDriver>(CUIDriver::Headless());
        ASSERT_TRUE(m_driver->Launch());
        ASSERT_TRUE(m_driver->RunUntilScreenRunning("MainMenuScreen", kStoreLoadFrames));
        // A screen of the test's own hosts the store buttons under test.
        m_driver->GetGame().m_pScreenManager->AddScreen(new CStoreHolderScreen(), nullptr, 0, -10.0f);
        // The holder has to be running before a test builds a button, since Make takes a frame
        // from the sheet this screen requests.
        ASSERT_TRUE(m_driver->RunUntilScreenRunning("BlankScreen", kStoreLoadFrames));
        m_pointers = m_driver->GetGame().GetSystemPointers();
        ASSERT_NE(m_pointers, nullptr);
        m_profile = m_pointers->m_pProfile;
        ASSERT_NE(m_profile, nullptr);
    }
    // Runs before the fixture's members are destroyed, so the buttons go while the game whose
    // pointers they were given still exists.
    void TearDown() override { m_root.DeleteChildren(); }

    // Builds a button under m_root, which keeps it until DeleteChildren; the returned pointer must
    // not be used after that. The events are passed on as a raw pointer and stay the caller's.
    CStoreButton *Make(bool compact, bool synced, const CSpecialEvents *events)
    {
        CTextureManager *textures = m_driver->GetGame().m_pTextureManager;
        auto *button = new CStoreButton(m_pointers, m_driver->GetGame().m_pInput, "Store",
                                        textures->GetSpriteInfoPtr("shared_sheet", "tutorial_store_button"), "TAP", true,
                                        100.0f, 100.0f);
        m_root.AddChild(button);
        button->m_compact = compact;
        // The flag is captured by value because the button can ask for the time long after Make
        // has returned. The time is written even when unsynced, so only the returned false tells
        // the two apart.
        button->SetServerClock([synced](std::int64_t &now) {
            now = kStoreNow;
            return synced;
        });
        button->SetSpecialEvents(events);
        // Forced once mode, clock and events are all set, so the first build already sees them.
        // This is the build that GetBuildCount reports as 1.
        button->UpdatePromoBadge(true);
        return button;
    }
    // Joins the entries with commas into one JSON array: two entries give "[a,b]" and none gives
    // "[]", which still parses as a list without events.
    std::unique_ptr<CVornSpecialEvents> Events(const std::vector<std::string> &entries)
    {
        auto events = std::make_unique<CVornSpecialEvents>();
        std::string list;
        for (const std::string &entry : entries)
            list += (list.empty() ? "" : ",") + entry;
        json_spirit::mValue value;
        EXPECT_TRUE(json_spirit::read("[" + list + "]", value));
        events->LoadSpecialEventList(value);
        return events;
    }
    SSpriteInfo *Frame(const char *name)
    {
        return m_driver->GetGame().m_pTextureManager->GetSpriteInfoPtr("shared_sheet", name);
    }

    std::unique_ptr<CUIDriver> m_driver;
    CGameSystemPointers *m_pointers = nullptr;
    CPlayerProfileV1 *m_profile = nullptr;
    // Declared after m_driver and therefore destroyed before it.
    CBasePositionableObject m_root;
};
} // namespace StoreButtonTestDetail

using StoreButtonTestDetail::CStoreButtonTest;

TEST_F(CStoreButtonTest, BadgeFollowsTheEventsByTable)
{
    using namespace StoreButtonTestDetail;
    const std::string cobra = StoreEvent("zwqy_storeItemIAPSale", R"({"storeID": "CobraSale"})");
    const std::string clubSale = StoreEvent("zwqy_storeItemIAPSale", R"({"storeID": "ClubRoomEntrySpring"})");
    const std::string medallions = StoreEvent("zwqy_multiplierMedallions", R"({"multiplier": 3})");
    const std::string energy = StoreEvent("zwqy_multiplierEnergy", R"({"multiplier": 2})");
    const std::string iapSale = StoreEvent("zwqy_IAPSale", R"({"focusID": "x"})");
    struct Case
    {
        const char *name;
        std::vector<std::string> events;
        bool club;
        bool synced;
        // Also the switch for the checks below: when it is empty, badgeText is null and must not
        // be turned into a string.
        const char *badge; // empty: the store icon
        const char *badgeText;
    };
    // The rows also fix precedence. With a medallion and an energy event together the medallions
    // win, and club access multiplies with the event: 2 x 3 gives "x6". Without synced time
    // neither events nor membership count.
    const Case cases[] = {
        {"a CobraSale never badges", {cobra}, false, true, "", nullptr},
        {"a club sale badges a non-member", {clubSale}, false, true, "frontend_boost_sale.json", "SALE!"},
        {"a club sale does not badge a member", {clubSale}, true, true, "frontend_boost_club_medallions.json", "x2"},
        {"any sale badges", {iapSale}, false, true, "frontend_boost_sale.json", "SALE!"},
        {"a member without events doubles", {}, true, true, "frontend_boost_club_medallions.json", "x2"},
        {"a member with a x3 medallion event", {medallions}, true, true, "frontend_boost_club_medallions.json", "x6"},
        {"a x3 medallion event", {medallions, energy}, false, true, "frontend_boost_medallions.json", "x3"},
        {"an energy event", {energy}, false, true, "frontend_boost_energy.json", "x2"},
        {"no events", {}, false, true, "", nullptr},
        {"unsynced time shows the icon", {medallions, iapSale}, true, false, "", nullptr},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        m_profile->SetClubRoomEntryPremium(test.club);
        std::unique_ptr<CVornSpecialEvents> events = Events(test.events);
        CStoreButton *button = Make(false, test.synced, events.get());
        EXPECT_EQ(button->GetBadge(), test.badge);
        const SDecoration decoration = ReadDecoration(*button);
        EXPECT_EQ(decoration.texts, std::vector<std::string>{"STORE"});
        if (std::string(test.badge).empty())
        {
            EXPECT_EQ(decoration.badges, 0);
            EXPECT_EQ(decoration.sprites, std::vector<SSpriteInfo *>{Frame("store_icon")});
        }
        else
        {
            EXPECT_EQ(decoration.badges, 1);
            EXPECT_TRUE(decoration.sprites.empty());
            EXPECT_EQ(decoration.badgeTexts, std::vector<std::string>{test.badgeText});
        }
        // Deletes the button before this round's events go out of scope, as it was given only a
        // raw pointer to them.
        m_root.DeleteChildren();
    }
    m_profile->SetClubRoomEntryPremium(false);
}

TEST_F(CStoreButtonTest, CompactButtonOffersAdRemovalUpToTwoNinetyInWholeHundredths)
{
    using namespace StoreButtonTestDetail;
    // An open sale that would badge a full-size button, so the empty badge below comes from the
    // compact mode and not from a lack of events.
    std::unique_ptr<CVornSpecialEvents> sale = Events({StoreEvent("zwqy_IAPSale", R"({"focusID": "x"})")});
    struct Case
    {
        const char *name;
        // Refers to an array that lives as long as the table, so a Case must not be copied out to
        // outlive it.
        std::initializer_list<std::uint64_t> purchases;
        bool banner;
    };
    // 0.36 + 2.13 + 0.41 summed in float is 2.90000033, above 2.9f.
    const Case cases[] = {
        {"nothing spent", {}, true},
        {"exactly 2.90", {290}, true},
        {"2.90 in three purchases", {36, 213, 41}, true},
        {"2.91", {291}, false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        // The spend adds up in the profile, so each case starts again from zero. The third case
        // then reaches 36 + 213 + 41 = 290, exactly the limit, and keeps the banner; 291 loses it.
        m_profile->m_social.SpendConsumableInCents = 0;
        for (std::uint64_t cents : test.purchases)
            m_profile->m_social.SpendConsumableInCents += cents;
        CStoreButton *button = Make(true, true, sale.get());
        EXPECT_EQ(button->IsShowingRemoveAds(), test.banner);
        // No event badge on a compact button.
        EXPECT_EQ(button->GetBadge(), "");
        const SDecoration decoration = ReadDecoration(*button);
        if (test.banner)
        {
            EXPECT_EQ(decoration.sprites, std::vector<SSpriteInfo *>{Frame("remove_ads_button_banner")});
            EXPECT_EQ(decoration.texts, (std::vector<std::string>{"REMOVE\nFORCED\nADS", "STORE"}));
        }
        else
        {
            EXPECT_TRUE(decoration.sprites.empty());
            EXPECT_EQ(decoration.texts, std::vector<std::string>{"STORE"});
        }
        m_root.DeleteChildren();
    }
    m_profile->m_social.SpendConsumableInCents = 0;
}

TEST_F(CStoreButtonTest, UnforcedUpdatesRebuildOnlyWhenWhatItShowsChanges)
{
    using namespace StoreButtonTestDetail;
    m_profile->SetClubRoomEntryPremium(false);
    std::unique_ptr<CVornSpecialEvents> none = Events({});
    CStoreButton *button = Make(false, true, none.get());
    EXPECT_EQ(button->GetBuildCount(), 1);
    // Nothing changes during these frames, so the count must stay at 1; the forced update after
    // them rebuilds regardless.
    for (int frame = 0; frame < 10; ++frame)
        button->ProcessAll(1.0f / 60.0f);
    EXPECT_EQ(button->GetBuildCount(), 1);
    button->UpdatePromoBadge(true);
    EXPECT_EQ(button->GetBuildCount(), 2);

    // An event that starts, and club access bought, each rebuild once.
    std::unique_ptr<CVornSpecialEvents> energy = Events({StoreEvent("zwqy_multiplierEnergy", R"({"multiplier": 4})")});
    button->SetSpecialEvents(energy.get());
    button->ProcessAll(1.0f / 60.0f);
    // The second frame shows that the change was taken in once: the count goes from 2 to 3 and not
    // to 4.
    button->ProcessAll(1.0f / 60.0f);
    EXPECT_EQ(button->GetBuildCount(), 3);
    EXPECT_EQ(button->GetBadge(), "frontend_boost_energy.json");
    EXPECT_EQ(button->GetMultiplier(), 4u);
    m_profile->SetClubRoomEntryPremium(true);
    button->ProcessAll(1.0f / 60.0f);
    button->ProcessAll(1.0f / 60.0f);
    EXPECT_EQ(button->GetBuildCount(), 4);
    // The energy event is still open, yet club access takes the badge over from it.
    EXPECT_EQ(button->GetBadge(), "frontend_boost_club_medallions.json");
    m_profile->SetClubRoomEntryPremium(false);
}

TEST_F(CStoreButtonTest, PriceTextPutsTheCurrencySymbolInFrontOnlyWhenMissing)
{
    // Only the id, price text and currency code differ between the products. They cover a price
    // without a symbol, one with it behind, one with it in front, a currency shown without any
    // symbol, and an empty price.
    m_pointers->m_pStoreInterface->SetProducts({{"usd_pack", "", true, "", "4.99", "USD"},
                                                {"eur_pack", "", true, "", "4,99 \u20ac", "EUR"},
                                                {"odd_pack", "", true, "", "4.99", "XTS"},
                                                {"blank_pack", "", true, "", "", "USD"},
                                                {"dollar_pack", "", true, "", "$4.99", "USD"}});
    struct Case
    {
        const char *product;
        const char *expected;
    };
    const Case cases[] = {
        {"usd_pack", "$4.99"},     {"eur_pack", "4,99 \u20ac"}, {"odd_pack", "4.99"},
        {"blank_pack", "own 4.99"}, {"dollar_pack", "$4.99"},     {"unknown_pack", "own 4.99"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.product);
        SItemCostData item;
        // Worded unlike any store price, so a result of "own 4.99" proves the fallback to the
        // item's own cost, used for an empty store price and for an unknown product.
        item.Cost = "own 4.99";
        item.ProductID = test.product;
        EXPECT_EQ(GetProductPriceText(&item, m_pointers), test.expected);
    }
    // No item at all gives an empty text, not a fallback price.
    EXPECT_EQ(GetProductPriceText(nullptr, m_pointers), "");
}
