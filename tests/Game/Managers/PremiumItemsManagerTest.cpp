/*
 * Feeds the premium item manager a catalogue file and server shop settings as JSON text, then
 * checks what it took in and whether it logged a parse failure. Both readers apply entries as they
 * go, so an error keeps what came before it and drops the rest. Shop settings are also compared
 * with the last object applied successfully, which makes the order of the update calls part of
 * what is tested.
 */
#include "Game/Managers/PremiumItemsManager.h"

#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace PremiumItemsManagerTestDetail
{
// Reads the catalogue text from an asset folder of its own.
std::string LoadCatalogue(CPremiumItemsManager &manager, const char *text)
{
    // The folder and the file IO last only for this call, so a test sees just what the manager
    // itself kept. A null text writes no file, which makes the load meet a missing catalogue. The
    // log is captured from just before the load.
    CTempFolder folder("zg_premium");
    const std::filesystem::path json = folder.Path() / "Assets" / "JSON";
    std::filesystem::create_directories(json);
    if (text != nullptr)
        std::ofstream(json / "premium_items.json") << text;
    CDesktopFileIO fileIO("zgpremiumtest", (folder.Path() / "Assets").string());
    CLogCapture log;
    manager.Load(&fileIO);
    return log.Text();
}

TEST(PremiumItemsManager, LoadsTheCatalogueEntriesInOrder)
{
    CPremiumItemsManager manager;
    const std::string log = LoadCatalogue(manager, R"({"Items": [
        {"Name": "Pile", "ProductID": "MedallionPile", "Cost": "0.99", "CostInCents": 99},
        {"ProductID": "ClubStarterPack"},
        {"Name": "Cell", "ProductID": "PowerCell", "CostType": "Medallions", "Alt_Description": "alt"}]})");
    EXPECT_EQ(log.find("Failed to parse store data"), std::string::npos);
    // Three entries give two items: ClubStarterPack is skipped without an error and the entry
    // after it still loads. Its missing name is not the reason, as a bare ProductID is accepted in
    // the next test.
    ASSERT_EQ(manager.GetItems().size(), 2u);
    EXPECT_EQ(manager.GetItems()[0].CostInCents, 99);
    // With no plain description in the entry, Alt_Description fills the field. A purchase limit
    // that is not given reads as -1.
    EXPECT_EQ(manager.GetItems()[1].Description, "alt");
    EXPECT_EQ(manager.GetItems()[1].PurchaseLimit, -1);
    EXPECT_TRUE(manager.HasItem("PowerCell"));
    EXPECT_FALSE(manager.HasItem("ClubStarterPack"));
    EXPECT_FALSE(manager.HasItem(""));
}

TEST(PremiumItemsManager, AReadErrorKeepsTheEntriesBeforeIt)
{
    struct Case
    {
        const char *text;
        size_t items;
    };
    // The last two rows stop at their second entry. In the first of them "A" is kept, the numeric
    // ProductID 7 ends the read and "C" is never reached, so one item remains.
    const Case cases[] = {
        {nullptr, 0},
        {"not json", 0},
        {R"({"Things": []})", 0},
        {R"({"Items": [{"ProductID": "A"}, {"ProductID": 7}, {"ProductID": "C"}]})", 1},
        {R"({"Items": [{"ProductID": "A"}, 3]})", 1},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.text != nullptr ? entry.text : "(no file)");
        // A new manager for each row, so that no count includes items from the row before.
        CPremiumItemsManager manager;
        const std::string log = LoadCatalogue(manager, entry.text);
        EXPECT_NE(log.find("Failed to parse store data"), std::string::npos);
        EXPECT_EQ(manager.GetItems().size(), entry.items);
    }
}
} // namespace PremiumItemsManagerTestDetail

namespace PremiumItemsManagerSKUTestDetail
{
json_spirit::mObject ShopSettings(const char *text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(std::string(text), value)) << text;
    // Text that is not an object gives an empty one, because get_obj on another type would throw.
    // The failed read is already reported by the expectation above.
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

TEST(PremiumItemsManager, ServerShopSettingsReplaceTheirListsAndKeepWhatTheyDoNotName)
{
    CPremiumItemsManager manager;
    manager.UpdateFromSKUData(ShopSettings(R"({"limitedTimeItems":["A","B"],"disabledItems":["C"],
        "priorityOverride":[{"product":"A","order":4},{"product":"B"},{"order":9}],
        "landingItems":[{"category":"BuyMoreMedallions","products":["M1"]},{"products":["X"]},
                        {"category":"BuyMoreMedallions","products":["M2","M3"]}],
        "xp_mult_additional_purchase_mult":0.25,"review_mode":true})"));
    EXPECT_TRUE(manager.IsLimitedTimeItem("B"));
    EXPECT_TRUE(manager.IsDisabled("C"));
    EXPECT_FALSE(manager.IsDisabled("A"));
    EXPECT_EQ(manager.GetPriorityOverride("A", -1), 4);
    // B came without an order, so it gets no override and the caller's fallback of -1 comes back.
    EXPECT_EQ(manager.GetPriorityOverride("B", -1), -1);
    // The category appears twice in the settings; its product lists are joined in the order they
    // were read.
    EXPECT_EQ(manager.GetProductsForCategory("BuyMoreMedallions"), std::vector<std::string>({"M1", "M2", "M3"}));
    EXPECT_TRUE(manager.GetProductsForCategory("Category_club_access").empty());
    // 0.25 has an exact float value, so an exact comparison works here.
    EXPECT_EQ(manager.GetXpMultAdditionalPurchaseMult(), 0.25f);
    EXPECT_TRUE(manager.IsReviewMode());

    // A changed object without the lists empties the limited-time and disabled lists, keeps the rest.
    manager.UpdateFromSKUData(ShopSettings(R"({"starterPackEventBanner":"b"})"));
    EXPECT_FALSE(manager.IsLimitedTimeItem("A"));
    EXPECT_FALSE(manager.IsDisabled("C"));
    EXPECT_EQ(manager.GetPriorityOverride("A", -1), 4);
    // Still three products: the second update neither cleared the category nor added to it again.
    EXPECT_EQ(manager.GetProductsForCategory("BuyMoreMedallions").size(), 3u);
    EXPECT_TRUE(manager.IsReviewMode());
}

TEST(PremiumItemsManager, BadShopSettingsKeepWhatWasReadAndAreAppliedAgainNextTime)
{
    CPremiumItemsManager manager;
    // The lists are read in turn: "C" is disabled first, then the 3 in priorityOverride fails
    // because it is not an object, and review_mode is never reached.
    const json_spirit::mObject bad = ShopSettings(R"({"disabledItems":["C"],"priorityOverride":[3],"review_mode":true})");
    {
        CLogCapture log;
        manager.UpdateFromSKUData(bad);
        EXPECT_NE(log.Text().find("Failed to parse store SKU data"), std::string::npos);
    }
    EXPECT_TRUE(manager.IsDisabled("C"));
    EXPECT_FALSE(manager.IsReviewMode());
    // Not remembered as applied: the same object is read again (and fails again), where a good one that
    // arrives twice is read once.
    {
        // A new capture, so that the message found must come from this second call.
        CLogCapture log;
        manager.UpdateFromSKUData(bad);
        EXPECT_NE(log.Text().find("Failed to parse store SKU data"), std::string::npos);
    }
    const json_spirit::mObject good = ShopSettings(R"({"disabledItems":["D"]})");
    manager.UpdateFromSKUData(good);
    EXPECT_TRUE(manager.IsDisabled("D"));
    // A bad object between two equal good ones: the second good one is read again.
    manager.UpdateFromSKUData(ShopSettings(R"({"disabledItems":[4]})"));
    // The disabled list is emptied before its first entry is read, so "D" is gone even though the
    // 4 then fails. Were the earlier good object still remembered as applied, the next update
    // would be skipped and "D" would stay enabled.
    EXPECT_FALSE(manager.IsDisabled("D"));
    manager.UpdateFromSKUData(good);
    EXPECT_TRUE(manager.IsDisabled("D"));
}
} // namespace PremiumItemsManagerSKUTestDetail
