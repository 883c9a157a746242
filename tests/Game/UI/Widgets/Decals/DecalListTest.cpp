/*
 * Checks how decal lists are read from JSON, both the list shipped in Assets and small texts
 * written in the tests. The shipped list is compared with the product table in both directions and
 * with the sheets on disk, so adding a decal in one place alone makes the test fail. The other
 * tests fix the defaults and two different answers to bad input. A malformed entry stops the
 * reading and makes Parse return false, whereas an entry with an unsuitable name is skipped and
 * Parse still succeeds.
 */
#include "Game/UI/Widgets/Decals/DecalList.h"

#include "Game/Store/ProductCatalogue.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace DecalListTests
{
// Text that is not JSON fails the test here, with the text in the message, so a failing Parse
// later is about the contents of the document and not its syntax.
json_spirit::mValue Document(const char *text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(std::string(text), value)) << text;
    return value;
}

TEST(DecalList, TheAuthoredListHoldsEveryDecalOfTheProductTableAndTwoBundles)
{
    CDesktopFileIO fileIO("zgdecallisttest", std::string(QF_SOURCE_DIR) + "/Assets");
    std::vector<DecalList::SDecalEntry> entries;
    CLogCapture log;
    ASSERT_TRUE(DecalList::Load(&fileIO, entries)) << log.Text();
    int bundles = 0;
    for (const DecalList::SDecalEntry &entry : entries)
    {
        SCOPED_TRACE(entry.Name);
        // A bundle must hold at least one decal, and the sheet and product checks below are passed
        // over for it.
        if (entry.IsBundle)
        {
            ++bundles;
            EXPECT_FALSE(entry.Decals.empty());
            continue;
        }
        // Its sheet ships in every size class.
        for (const char *size : {"Low", "High", "Tablet", "Ultra"})
        {
            EXPECT_TRUE(std::filesystem::exists(std::string(QF_SOURCE_DIR) + "/Assets/Textures/" + size + "/Decals/" +
                                                entry.Name + ".xml"));
        }
        // A decal without a purchase ID is allowed; one that names a product must name one that
        // the catalogue knows.
        if (!entry.PurchaseID.empty())
        {
            EXPECT_NE(ProductCatalogue::FindProductByGenericName(entry.PurchaseID), nullptr);
        }
    }
    EXPECT_EQ(bundles, 2);
    // The opposite direction: each decal of the product table needs a list entry that carries the
    // same purchase ID. The assertion stops the test before a missing entry is dereferenced.
    for (const ProductCatalogue::SDecalRow &row : ProductCatalogue::Decals())
    {
        const DecalList::SDecalEntry *entry = DecalList::FindEntry(entries, row.decal);
        ASSERT_NE(entry, nullptr) << row.decal;
        EXPECT_EQ(entry->PurchaseID, row.premium);
    }
    const DecalList::SDecalEntry *bundle = DecalList::FindEntry(entries, "bundle_of_decals");
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(DecalList::GetDecalNames(*bundle), (std::vector<std::string>{"scalper", "king", "queen"}));
    // Only top-level entries are found by name.
    EXPECT_EQ(DecalList::FindEntry(bundle->Decals, "king")->Name, "king");
}

TEST(DecalList, ReadsTheKeysAndTheirDefaults)
{
    std::vector<DecalList::SDecalEntry> entries;
    // Entry a gives just the three keys Name, DisplayName and Cost, so the rest of its fields show
    // the defaults. Entry b sets the optional keys to values that differ from them, which proves
    // that they are read.
    ASSERT_TRUE(DecalList::Parse(Document(R"({"Decals": [
        {"Name": "a", "DisplayName": "A", "Cost": 5},
        {"Name": "b_2", "DisplayName": "B", "Cost": 6, "VornCore": 7, "PurchaseID": "DecalKing", "PackID": "P",
         "IsLimitedEdition": true, "CanBePurchased": false, "CheckSKUForEnable": true, "IsBundle": true,
         "Decals": [{"Name": "c", "DisplayName": "C", "Cost": 1}, {"Name": "d", "DisplayName": "D", "Cost": 2}]}]})"),
                                 entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].VornCore, 0);
    EXPECT_TRUE(entries[0].CanBePurchased);
    EXPECT_FALSE(entries[0].IsBundle || entries[0].IsLimitedEdition || entries[0].CheckSKUForEnable);
    EXPECT_EQ(entries[1].Cost, 6);
    EXPECT_EQ(entries[1].VornCore, 7);
    // Joining the two strings checks both at once, and would also show them swapped.
    EXPECT_EQ(entries[1].PurchaseID + entries[1].PackID, "DecalKingP");
    EXPECT_TRUE(entries[1].IsLimitedEdition && entries[1].CheckSKUForEnable && entries[1].IsBundle);
    EXPECT_FALSE(entries[1].CanBePurchased);
    EXPECT_EQ(DecalList::GetDecalNames(entries[1]), (std::vector<std::string>{"c", "d"}));
}

TEST(DecalList, AReadErrorKeepsTheEntriesBeforeIt)
{
    struct Case
    {
        const char *text;
        std::size_t kept;
    };
    // The first two documents have no decal list at all. The next three fail on their second
    // entry, through a missing DisplayName, a cost given as a string and an entry that is no
    // object, so entry a remains. In the last one the fault is inside a's own list, and a is lost
    // with it, leaving 0.
    const Case cases[] = {
        {R"([])", 0},
        {R"({"Items": []})", 0},
        {R"({"Decals": [{"Name": "a", "DisplayName": "A", "Cost": 1}, {"Name": "b", "Cost": 1}]})", 1},
        {R"({"Decals": [{"Name": "a", "DisplayName": "A", "Cost": 1}, {"Name": "b", "DisplayName": "B", "Cost": "1"}]})", 1},
        {R"({"Decals": [{"Name": "a", "DisplayName": "A", "Cost": 1}, 7]})", 1},
        {R"({"Decals": [{"Name": "a", "DisplayName": "A", "Cost": 1, "Decals": [{"Name": "b"}]}]})", 0},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.text);
        std::vector<DecalList::SDecalEntry> entries;
        CLogCapture log;
        // Parse fills the output even when it returns false, so callers must look at the result
        // and not at whether the list is empty.
        EXPECT_FALSE(DecalList::Parse(Document(entry.text), entries));
        EXPECT_EQ(entries.size(), entry.kept);
        EXPECT_NE(log.Text().find("Failed to read the decal list"), std::string::npos);
    }
}

TEST(DecalList, NamesThatAreNotPlainWordsAreSkipped)
{
    struct Case
    {
        const char *name;
        bool safe;
    };
    // Letters, digits and underscores pass. The empty name and names with a dot, slash, space or
    // non-ASCII letter fail, which matters because the name becomes part of a file path such as
    // Decals/king.xml.
    const Case cases[] = {{"king", true},        {"Jack_Frost_2", true}, {"", false},         {"../king", false},
                          {"king.png", false},   {"a b", false},         {"k\u00f6nig", false}, {"a/b", false}};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(DecalList::IsSafeName(entry.name), entry.safe);
    }
    std::vector<DecalList::SDecalEntry> entries;
    CLogCapture log;
    // The rule holds at both levels: the outer entry with the bad name disappears, while the
    // bundle stays and loses just the one decal inside it. Each skipped name is logged.
    EXPECT_TRUE(DecalList::Parse(Document(R"({"Decals": [{"Name": "../../x", "DisplayName": "X", "Cost": 1},
        {"Name": "ok", "DisplayName": "O", "Cost": 1, "IsBundle": true,
         "Decals": [{"Name": "in side", "DisplayName": "I", "Cost": 1}, {"Name": "fine", "DisplayName": "F", "Cost": 1}]}]})"),
                                 entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(DecalList::GetDecalNames(entries[0]), std::vector<std::string>{"fine"});
    EXPECT_NE(log.Text().find("skipped the entry named \"../../x\""), std::string::npos);
    EXPECT_NE(log.Text().find("skipped the entry named \"in side\""), std::string::npos);
}
} // namespace DecalListTests
