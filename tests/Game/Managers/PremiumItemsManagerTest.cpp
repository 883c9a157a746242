#include "Game/Managers/PremiumItemsManager.h"

#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace PremiumItemsManagerTestDetail
{
// Reads the catalogue text from an asset folder of its own.
std::string LoadCatalogue(CPremiumItemsManager &manager, const char *text)
{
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
    ASSERT_EQ(manager.GetItems().size(), 2u);
    EXPECT_EQ(manager.GetItems()[0].CostInCents, 99);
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
        CPremiumItemsManager manager;
        const std::string log = LoadCatalogue(manager, entry.text);
        EXPECT_NE(log.find("Failed to parse store data"), std::string::npos);
        EXPECT_EQ(manager.GetItems().size(), entry.items);
    }
}
} // namespace PremiumItemsManagerTestDetail
