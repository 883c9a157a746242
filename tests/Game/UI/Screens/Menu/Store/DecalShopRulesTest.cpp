/*
 * Pins the rules behind the decal shop as plain function calls: which entries are listed, how the
 * cards are ordered, and how prices, bundle pictures, texture streaming and the offer countdown
 * come out. The tests are built around tables of cases, and a trace or message identifies the row
 * that failed. Decal and Bundle build entries by hand, while SOwned answers the ownership
 * questions through callbacks that read its sets. A new rule is usually covered by adding a row to
 * the matching table.
 */
#include "Game/UI/Screens/Menu/Store/DecalShopRules.h"

#include "Graphics/Management/TextureTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace DecalShopRulesTestDetail
{
using DecalList::SDecalEntry;

// CanBePurchased and CheckSKUForEnable stay at their defaults; a test that needs other values sets
// them on the returned entry.
SDecalEntry Decal(const std::string &name, const std::string &purchase = {}, const std::string &pack = {})
{
    SDecalEntry entry;
    entry.Name = name;
    entry.PurchaseID = purchase;
    entry.PackID = pack;
    return entry;
}

// Bundles built here share one purchase id, so a plan can tell them apart by name but not by that
// id.
SDecalEntry Bundle(const std::string &name, std::vector<SDecalEntry> decals)
{
    SDecalEntry entry;
    entry.Name = name;
    entry.IsBundle = true;
    entry.PurchaseID = "BundleOfDecals";
    entry.Decals = std::move(decals);
    return entry;
}

struct SOwned
{
    std::set<std::string> decals;
    std::set<std::string> bundles;
    std::set<std::string> limited;

    // The callbacks capture this, so the SOwned has to outlive the SOwnership it returns. They
    // look into the sets when called, not when created.
    DecalShopRules::SOwnership Ownership() const
    {
        DecalShopRules::SOwnership owned;
        owned.ownsDecal = [this](const std::string &name) { return decals.count(name) != 0; };
        owned.ownsBundle = [this](const std::string &name) { return bundles.count(name) != 0; };
        // Asked with a purchase id, while the two callbacks above are asked with an entry's name.
        owned.isLimitedTimeItem = [this](const std::string &id) { return limited.count(id) != 0; };
        return owned;
    }
};

// A null card stands for the free card. Writing it as <free> lets one list comparison check its
// position together with the names.
std::vector<std::string> Names(const DecalShopRules::SPlan &plan)
{
    std::vector<std::string> names;
    for (const SDecalEntry *entry : plan.cards)
        names.push_back(entry == nullptr ? "<free>" : entry->Name);
    return names;
}
} // namespace DecalShopRulesTestDetail
using namespace DecalShopRulesTestDetail;

// Ownership lists an entry in both the checked and the pack rows. Without it, a checked store
// decal needs its purchase id to be limited-time, and a pack decal stays hidden. An entry with
// neither purchase nor pack id is listed even when checked, as the medallion row shows.
TEST(DecalShopRules, TheListingTruthTable)
{
    struct SCase
    {
        const char *what;
        const char *purchase;
        const char *pack;
        bool checkSku;
        bool owned;
        bool limited;
        bool listed;
    };
    const SCase cases[] = {
        {"a store decal", "DecalKing", "", false, false, false, true},
        {"checked, locked, not limited", "DecalKing", "", true, false, false, false},
        {"checked, locked, limited", "DecalKing", "", true, false, true, true},
        {"checked and owned", "DecalKing", "", true, true, false, true},
        {"a pack decal locked", "", "StarterPack", false, false, false, false},
        {"a pack decal owned", "", "StarterPack", false, true, false, true},
        {"a medallion decal", "", "", true, false, false, true},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        SDecalEntry entry = Decal("king", c.purchase, c.pack);
        entry.CheckSKUForEnable = c.checkSku;
        SOwned owned;
        if (c.owned)
            owned.decals.insert("king");
        if (c.limited)
            owned.limited.insert("DecalKing");
        EXPECT_EQ(DecalShopRules::IsListed(entry, owned.Ownership()), c.listed);
    }
}

TEST(DecalShopRules, BundlesComeFirstTheFreeCardNextThenSingleDecals)
{
    // Not for sale, so it is absent from the plans until the last case puts its name among the
    // owned decals.
    SDecalEntry hidden = Decal("secret");
    hidden.CanBePurchased = false;
    const std::vector<SDecalEntry> entries = {
        Decal("angry"), Bundle("pack1", {Decal("a1"), Decal("a2")}), hidden, Decal("smile"),
        Bundle("pack2", {Decal("b1"), Decal("b2")}), Bundle("pack3", {Decal("c1"), Decal("c2")})};
    struct SCase
    {
        const char *what;
        SOwned owned;
        const char *focus;
        std::vector<std::string> order;
        int focusIndex;
    };
    // For the focus on smile, the cards at its insertion are pack1, <free>, angry, smile, which
    // gives index 3; pack2 and pack3 then go in ahead of the free card. A split bundle's decals
    // take the bundle's place in the list order, so b1 and b2 follow smile, and both appear
    // although only b1 is owned.
    const SCase cases[] = {
        {"nothing owned", {}, "smile", {"pack1", "pack2", "pack3", "<free>", "angry", "smile"}, 3},
        // The focus index is the one at insertion: the bundles inserted later in front do not move it.
        {"focus on the first bundle", {}, "pack1", {"pack1", "pack2", "pack3", "<free>", "angry", "smile"}, 0},
        {"a bundle decal owned splits it", {{"b1"}, {}, {}}, "b2",
         {"pack1", "pack3", "<free>", "angry", "smile", "b1", "b2"}, 5},
        {"an owned bundle splits", {{}, {"pack3"}, {}}, "", {"pack1", "pack2", "<free>", "angry", "smile", "c1", "c2"}, -1},
        {"an unbuyable decal shows once owned", {{"secret"}, {}, {}}, "absent",
         {"pack1", "pack2", "pack3", "<free>", "angry", "secret", "smile"}, -1},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        const DecalShopRules::SPlan plan = DecalShopRules::PlanCards(entries, c.owned.Ownership(), c.focus);
        EXPECT_EQ(Names(plan), c.order);
        EXPECT_EQ(plan.focusIndex, c.focusIndex);
    }
    // With no entries the free card is still there, and a focus name that matches nothing gives
    // -1. The temporary SOwned lives until the end of this statement, long enough for its
    // callbacks.
    const DecalShopRules::SPlan empty = DecalShopRules::PlanCards({}, SOwned().Ownership(), "angry");
    EXPECT_EQ(Names(empty), std::vector<std::string>{"<free>"});
    EXPECT_EQ(empty.focusIndex, -1);
}

TEST(DecalShopRules, StorePricesGetTheirSymbolOnce)
{
    struct SCase
    {
        const char *price;
        const char *code;
        const char *shown;
    };
    // The currency code picks the symbol put in front: USD and CAD give a dollar sign, GBP a pound
    // sign. A euro price that already carries its sign is unchanged, as are a JPY price and one
    // with an empty code.
    const SCase cases[] = {{"0.99", "USD", "$0.99"}, {"4,99 \u20ac", "EUR", "4,99 \u20ac"}, {"0.99", "GBP", "\u00a30.99"},
                           {"1.29", "CAD", "$1.29"}, {"120", "JPY", "120"}, {"0.99", "", "0.99"}};
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(DecalShopRules::DecoratePrice(c.price, c.code), c.shown);
    }
}

TEST(DecalShopRules, BundlePicturesSitInTwoRows)
{
    struct SCase
    {
        int count;
        std::vector<std::pair<float, float>> places;
    };
    // The first row, at y -15, takes the extra picture when the count is odd. Each row is centred
    // on x 0 with 35 between neighbours: of five decals, index 3 opens a second row of two, so its
    // x is (0 - 0.5) * 35 = -17.5.
    const SCase cases[] = {
        {1, {{0.0f, -15.0f}}},
        {2, {{0.0f, -15.0f}, {0.0f, 15.0f}}},
        {3, {{-17.5f, -15.0f}, {17.5f, -15.0f}, {0.0f, 15.0f}}},
        {4, {{-17.5f, -15.0f}, {17.5f, -15.0f}, {-17.5f, 15.0f}, {17.5f, 15.0f}}},
        {5, {{-35.0f, -15.0f}, {0.0f, -15.0f}, {35.0f, -15.0f}, {-17.5f, 15.0f}, {17.5f, 15.0f}}},
    };
    for (const SCase &c : cases)
        for (int i = 0; i < c.count; ++i)
        {
            SCOPED_TRACE(testing::Message() << c.count << " decals, decal " << i);
            const DecalShopRules::SPoint at = DecalShopRules::BundleDecalPosition(i, c.count);
            EXPECT_FLOAT_EQ(at.x, c.places[static_cast<std::size_t>(i)].first);
            EXPECT_FLOAT_EQ(at.y, c.places[static_cast<std::size_t>(i)].second);
        }
}

TEST(DecalShopRules, TexturesStreamInWhileShownOrAnimatingAndOutOtherwise)
{
    using DecalShopRules::eStream;
    struct SCase
    {
        bool active;
        int state;
        eStream step;
    };
    // Loading starts from New or Unloaded while active, and release needs a Finished texture while
    // inactive. A Queued texture that becomes inactive is kept, so it can be released only by a
    // later step that finds it Finished.
    const SCase cases[] = {
        {true, eTextureState_New, eStream::Load},        {true, eTextureState_Unloaded, eStream::Load},
        {true, eTextureState_Queued, eStream::Keep},     {true, eTextureState_Decoded, eStream::Keep},
        {true, eTextureState_Finished, eStream::Keep},   {false, eTextureState_Finished, eStream::Release},
        {false, eTextureState_New, eStream::Keep},       {false, eTextureState_Queued, eStream::Keep},
        {false, eTextureState_Unloaded, eStream::Keep},  {false, eTextureState_Failed, eStream::Keep},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.active << " " << c.state);
        EXPECT_EQ(DecalShopRules::StreamStep(c.active, c.state), c.step);
    }
}

TEST(DecalShopRules, TheOfferCountdownCutsTheSeconds)
{
    struct SCase
    {
        std::int64_t remaining;
        const char *text;
    };
    // The first row is one day, two hours, three minutes and 59 seconds, and the 59 are dropped
    // rather than rounded up. Zero still counts as running. The sign has to be tested before
    // dividing, because -1 / 60 truncates to 0 and would read as 0d 0h 0m.
    const SCase cases[] = {{86400 + 2 * 3600 + 3 * 60 + 59, "Offer Ends: 1d 2h 3m"},
                           {7 * 86400, "Offer Ends: 7d 0h 0m"},
                           {0, "Offer Ends: 0d 0h 0m"},
                           {59, "Offer Ends: 0d 0h 0m"},
                           {-1, "LAST CHANCE!"},
                           {-2 * 3600, "LAST CHANCE!"}};
    for (const SCase &c : cases)
        EXPECT_EQ(DecalShopRules::OfferCountdown(c.remaining), c.text) << c.remaining;
}
