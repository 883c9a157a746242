/*
 * Checks how decal list entries become store items: which ones are added, under which key, and
 * with what price, order and tags. StoreDecal and StoreBundle build the entries, and
 * SStoreDecalWorld supplies ownership, server-disabled and limited-time answers as callbacks. Add
 * then fills a map of records and a list of ids, which the tests compare. Records already in the
 * map matter, since Add takes one with the same id as its base. The last test feeds Add from the
 * JSON parser, to show what is left of a list that breaks off.
 */
#include "Game/UI/Screens/Menu/Store/StoreDecalItems.h"

#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace StoreDecalItemsTestDetail
{
using DecalList::SDecalEntry;

// An empty purchase id makes a medallion decal, sold at the given cost. The display name differs
// from the name, so a test can tell which of the two a record took.
SDecalEntry StoreDecal(const std::string &name, const std::string &purchase = {}, std::int32_t cost = 150)
{
    SDecalEntry entry;
    entry.Name = name;
    entry.DisplayName = "Shown " + name;
    entry.Cost = cost;
    entry.PurchaseID = purchase;
    return entry;
}

// The cost of 400 differs from the 150 of a single decal, so a bundle priced from one of its
// decals would show up.
SDecalEntry StoreBundle(const std::string &name, const std::string &purchase, std::vector<SDecalEntry> decals)
{
    SDecalEntry entry = StoreDecal(name, purchase, 400);
    entry.IsBundle = true;
    entry.Decals = std::move(decals);
    return entry;
}

struct SStoreDecalWorld
{
    std::set<std::string> decals;
    std::set<std::string> bundles;
    std::set<std::string> premiums;
    std::set<std::string> disabled;
    std::set<std::string> limited;

    // The callbacks point back at this world, so it must stay alive for as long as the queries are
    // used.
    StoreDecalItems::SQueries Queries() const
    {
        StoreDecalItems::SQueries queries;
        queries.ownsDecal = [this](const std::string &id) { return decals.count(id) != 0; };
        queries.ownsBundle = [this](const std::string &id) { return bundles.count(id) != 0; };
        queries.ownsPremium = [this](const std::string &id) { return premiums.count(id) != 0; };
        queries.isDisabled = [this](const std::string &id) { return disabled.count(id) != 0; };
        queries.isLimitedTimeItem = [this](const std::string &id) { return limited.count(id) != 0; };
        return queries;
    }
};

// Five sets of the same type follow one another, so a swapped argument still compiles. The order
// is decals, bundles, premiums, disabled, limited.
SStoreDecalWorld World(std::set<std::string> decals, std::set<std::string> bundles = {},
                       std::set<std::string> premiums = {}, std::set<std::string> disabled = {},
                       std::set<std::string> limited = {})
{
    SStoreDecalWorld world;
    world.decals = std::move(decals);
    world.bundles = std::move(bundles);
    world.premiums = std::move(premiums);
    world.disabled = std::move(disabled);
    world.limited = std::move(limited);
    return world;
}

// The map yields its keys in byte order, not list order, and capitals sort before small letters:
// DecalElf comes before snowman.
std::vector<std::string> StoreKeys(const std::map<std::string, SItemCostData> &items)
{
    std::vector<std::string> keys;
    for (const auto &[key, record] : items)
        keys.push_back(key);
    return keys;
}
} // namespace StoreDecalItemsTestDetail
using namespace StoreDecalItemsTestDetail;

// Which entries of the decal list the store lists, and under which key, by ownership and the catalogue.
TEST(StoreDecalItems, WhatIsListedAndUnderWhichKey)
{
    SDecalEntry unsold = StoreDecal("unsold");
    unsold.CanBePurchased = false;
    SDecalEntry checked = StoreDecal("checked", "DecalChecked");
    checked.CheckSKUForEnable = true;
    SDecalEntry packed = StoreDecal("packed", "StarterPack");
    // With the purchase id equal to the pack id, the item is keyed by the decal's name instead of
    // its purchase id.
    packed.PackID = "StarterPack";
    SDecalEntry checkedBundle = StoreBundle("spring_bundle", "BundleOfDecals", {StoreDecal("tulip"), StoreDecal("bee")});
    checkedBundle.CheckSKUForEnable = true;
    // The two decals differ on purpose: snowman costs medallions and elf costs real money, so
    // splitting the bundle puts each through its own listing rule.
    const SDecalEntry winter = StoreBundle("winter_bundle", "", {StoreDecal("snowman"), StoreDecal("elf", "DecalElf")});

    struct SCase
    {
        const char *what;
        std::vector<SDecalEntry> entries;
        SStoreDecalWorld world;
        std::vector<std::string> keys;
    };
    // A split bundle's decals are judged one by one. With only snowman owned, elf is an unowned
    // real-money decal and drops out, leaving one key; with both owned, elf returns as DecalElf.
    // Being disabled beats being owned, as the queen row shows. The last two rows show that a
    // checked bundle asks the limited-time query for its own name and not for its purchase id.
    const SCase cases[] = {
        {"a medallion decal is sold under its name", {StoreDecal("king")}, World({}), {"king"}},
        {"a real-money decal not owned is not", {StoreDecal("queen", "DecalQueen")}, World({}), {}},
        {"owned, it is listed under its purchase id", {StoreDecal("queen", "DecalQueen")}, World({"queen"}), {"DecalQueen"}},
        {"owned as a premium too", {StoreDecal("queen", "DecalQueen")}, World({}, {}, {"DecalQueen"}), {"DecalQueen"}},
        {"owned but disabled by the server", {StoreDecal("queen", "DecalQueen")}, World({"queen"}, {}, {}, {"DecalQueen"}), {}},
        {"checked and limited-time", {checked}, World({}, {}, {}, {}, {"DecalChecked"}), {"DecalChecked"}},
        {"checked and not limited-time", {checked}, World({}), {}},
        {"not for sale and not owned", {unsold}, World({}), {}},
        {"not for sale but owned", {unsold}, World({"unsold"}), {"unsold"}},
        {"a purchase id equal to the pack id keys the name", {packed}, World({"packed"}), {"packed"}},
        {"a bundle of which nothing is owned is one item", {winter}, World({}), {"winter_bundle"}},
        {"a bundle of which one decal is owned is its decals", {winter}, World({"snowman"}), {"snowman"}},
        {"an owned bundle is its decals", {winter}, World({"snowman", "elf"}, {"winter_bundle"}), {"DecalElf", "snowman"}},
        {"a checked bundle asks for its name", {checkedBundle}, World({}, {}, {}, {}, {"spring_bundle"}), {"spring_bundle"}},
        {"and is hidden otherwise", {checkedBundle}, World({}, {}, {}, {}, {"BundleOfDecals"}), {}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::map<std::string, SItemCostData> items;
        std::vector<std::string> ids;
        StoreDecalItems::Add(c.entries, c.world.Queries(), items, ids);
        EXPECT_EQ(StoreKeys(items), c.keys);
        // The ids are counted apart from the map, because a repeated key would vanish in the map
        // but still lengthen this list.
        EXPECT_EQ(ids.size(), c.keys.size());
    }
}

// The records: names, kinds, prices (a catalogue product of the same id gives its cents), order and tags.
TEST(StoreDecalItems, TheRecordsTakeTheCataloguesPriceAndTheFileOrder)
{
    const std::vector<SDecalEntry> entries = {
        StoreBundle("winter_bundle", "", {StoreDecal("snowman"), StoreDecal("elf")}),
        StoreDecal("king", "", 120),
        StoreDecal("queen", "DecalQueen"),
    };
    SStoreDecalWorld world;
    // Without this the real-money queen would not be listed, and the record below could not be
    // checked.
    world.decals = {"queen"};
    std::map<std::string, SItemCostData> items;
    SItemCostData catalogued;
    catalogued.ProductID = "DecalQueen";
    catalogued.StoreProductID = "zwqvorn_decalqueen";
    catalogued.Description = "A crown for a Zorb.";
    catalogued.CostInCents = 99;
    // Put in before Add runs, under the decal's purchase id, which is the key Add will use for
    // queen.
    items["DecalQueen"] = catalogued;
    std::vector<std::string> ids;
    StoreDecalItems::Add(entries, world.Queries(), items, ids);
    // The ids keep the order of the entries, whereas the map would put DecalQueen first.
    EXPECT_EQ(ids, (std::vector<std::string>{"winter_bundle", "king", "DecalQueen"}));
    constexpr std::uint64_t kDecalTags =
        StoreItemTags::DECAL | StoreItemTags::COSMETIC | StoreItemTags::ZORB | StoreItemTags::TOGGLE;
    // Fixes the combined value as well as the names, so a change to a tag constant that alters the
    // sum fails here.
    EXPECT_EQ(kDecalTags, 37152u);

    // Reading with at() throws if the record is missing, while operator[] would quietly insert an
    // empty one.
    const SItemCostData &bundle = items.at("winter_bundle");
    EXPECT_EQ(bundle.UnlockType, "DecalBundle");
    EXPECT_EQ(bundle.ProductID, "winter_bundle");
    EXPECT_EQ(bundle.ProfilePurchaseID, "winter_bundle");
    EXPECT_TRUE(bundle.IsBundle);
    EXPECT_EQ(bundle.DecalsOfBundle, (std::vector<std::string>{"snowman", "elf"}));
    EXPECT_EQ(bundle.Cost, "400");
    EXPECT_EQ(bundle.CostType, "Medallions");
    EXPECT_EQ(bundle.Order, 1);
    EXPECT_EQ(bundle.Tags, kDecalTags);

    const SItemCostData &king = items.at("king");
    EXPECT_EQ(king.Name, "Shown king");
    EXPECT_EQ(king.UnlockType, "Decal");
    EXPECT_EQ(king.Cost, "120");
    EXPECT_EQ(king.CostType, "Medallions");
    // King is the second entry and queen the third, giving 102 and 103, while the bundle in first
    // place has 1. The added 100 sorts these single decals behind the bundle.
    EXPECT_EQ(king.Order, 102);
    EXPECT_FALSE(king.IsBundle);

    // The catalogue's record of the same id is the base: its cents and texts, sold for real money.
    const SItemCostData &queen = items.at("DecalQueen");
    // The 99 cents of the catalogue replace the entry's own cost of 150.
    EXPECT_EQ(queen.Cost, "99");
    EXPECT_EQ(queen.CostType, "");
    EXPECT_EQ(queen.StoreProductID, "zwqvorn_decalqueen");
    EXPECT_EQ(queen.Description, "A crown for a Zorb.");
    // The profile knows the decal by its name, although the item is keyed by the purchase id.
    EXPECT_EQ(queen.ProfilePurchaseID, "queen");
    EXPECT_EQ(queen.Order, 103);
    EXPECT_EQ(queen.Tags, kDecalTags);
}

// A list whose second entry cannot be read keeps the first entry's item and nothing after it.
TEST(StoreDecalItems, AMalformedSecondEntryKeepsTheFirstItem)
{
    json_spirit::mValue document;
    ASSERT_TRUE(json_spirit::read(std::string(R"({"Decals": [
        {"Name": "king", "DisplayName": "King", "Cost": 150},
        {"Name": "queen", "DisplayName": "Queen", "Cost": "lots"},
        {"Name": "jack", "DisplayName": "Jack", "Cost": 150}]})"),
                                  document));
    std::vector<SDecalEntry> entries;
    {
        // The inner block keeps the log capture to the parse, which is expected to fail.
        CLogCapture log;
        // Parse reports failure but leaves king, read before the bad cost, in the list. Jack is
        // well formed yet comes after the failure, so it is not read.
        EXPECT_FALSE(DecalList::Parse(document, entries));
    }
    std::map<std::string, SItemCostData> items;
    std::vector<std::string> ids;
    StoreDecalItems::Add(entries, SStoreDecalWorld().Queries(), items, ids);
    EXPECT_EQ(StoreKeys(items), (std::vector<std::string>{"king"}));
}
