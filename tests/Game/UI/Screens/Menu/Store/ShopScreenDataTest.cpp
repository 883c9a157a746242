/*
 * Checks two helpers of the shop screen's data: the tag filter that decides whether an item
 * passes, and the lookup that turns a focus string into a tower name. The filter is tested on bit
 * masks alone. The lookup runs against a real premium items manager, loaded from a small catalogue
 * written to a temporary folder.
 */
#include "Game/UI/Screens/Menu/Store/ShopScreenData.h"

#include "Game/Store/PremiumItemsManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ShopScreenDataTests
{
using namespace StoreItemTags;

TEST(ShopItemFilter, TagsPassWhenAllThreeMasksAgree)
{
    struct Case
    {
        SShopItemFilter filter;
        std::uint64_t tags;
        bool passes;
    };
    const SShopItemFilter any{};
    const SShopItemFilter medallions{MEDALLIONS, PACK, 0};
    const SShopItemFilter exact{0, 0, IAP | ENERGY};
    // A zero mask asks for nothing, so the empty filter passes any tags here. A non-zero exactly
    // mask demands equality: IAP | ENERGY fails once PACK is added. All masks must agree, so the
    // SKIN row fails although its exact mask matches.
    const Case cases[] = {
        {any, 0, true},
        {any, IAP | PACK | ALL, true},
        {medallions, IAP | MEDALLIONS, true},
        {medallions, IAP | MEDALLIONS | PACK, false},
        {medallions, IAP | ENERGY, false},
        {medallions, 0, false},
        {exact, IAP | ENERGY, true},
        {exact, IAP | ENERGY | PACK, false},
        {exact, ENERGY, false},
        {SShopItemFilter{TOWER, 0, IAP | TOWER}, IAP | TOWER, true},
        {SShopItemFilter{SKIN, 0, IAP | TOWER}, IAP | TOWER, false},
        {SShopItemFilter{0, DECAL, 0}, DECAL | COSMETIC, false},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(testing::Message() << entry.filter.anyOf << "/" << entry.filter.noneOf << "/"
                                        << entry.filter.exactly << " tags " << entry.tags);
        EXPECT_EQ(entry.filter.Passes(entry.tags), entry.passes);
    }
}

TEST(ShopScreenData, AnAutoFocusTowerTakesTheTowerOfTheCataloguesItem)
{
    CTempFolder folder("zg_shopdata");
    std::filesystem::create_directories(folder.Path() / "Assets" / "JSON");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(folder.Path() / "Assets" / "JSON" / "premium_items.json")
        << R"({"Items": [{"ProductID": "IceSale", "TowerType": "IceTower"}, {"ProductID": "Potion"}]})";
    CDesktopFileIO fileIO("zgshopdatatest", (folder.Path() / "Assets").string());
    CPremiumItemsManager items;
    items.Load(&fileIO, nullptr);

    EXPECT_EQ(ResolveFocusTower("RodaReraru", &items), "RodaReraru");
    EXPECT_EQ(ResolveFocusTower("", &items), "");
    EXPECT_EQ(ResolveFocusTower("AUTO:IceSale", &items), "IceTower");
    // An item without a tower type, or none at all, leaves the focus empty.
    EXPECT_EQ(ResolveFocusTower("AUTO:Potion", &items), "");
    EXPECT_EQ(ResolveFocusTower("AUTO:Missing", &items), "");
    EXPECT_EQ(ResolveFocusTower("AUTO:", &items), "");
    EXPECT_EQ(ResolveFocusTower("AUTO:IceSale", nullptr), "");
    // The prefix is case-sensitive; any other spelling is taken as a plain tower name and returned
    // unchanged.
    EXPECT_EQ(ResolveFocusTower("auto:IceSale", &items), "auto:IceSale");
}
} // namespace ShopScreenDataTests
