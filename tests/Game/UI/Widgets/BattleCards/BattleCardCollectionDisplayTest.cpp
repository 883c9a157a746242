/*
 * Tests the card list's sorting, filtering, marking and item lifetime, and the income that a
 * single card display shows. The fixture builds a small set of cards and hands the list plain
 * pointers to them, so it stays their owner. MakeList sets the grid, adds the cards and then
 * refilters once, which fills the shown cards that the tests read. Filters move cards between the
 * shown and hidden lists, while the items of hidden cards live on among the leaving items until
 * enough frames have run.
 */
#include "Game/UI/Widgets/BattleCards/BattleCardCollectionDisplay.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/BattleCards/BattleCardListItem.h"

#include "../Match/HudWidgetFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Cards of every section mix, with ties in type and cost that only the card id breaks.
class BattleCardCollectionDisplayTest : public CHudWidgetFixture
{
protected:
    // Nine calls make eight cards, because "6" gets both a Tower and a Zorb section. "0" and "10"
    // agree in type, cost and level, so nothing but the id can order them.
    BattleCardCollectionDisplayTest()
    {
        Tower("0", 4, 200, 0);
        Tower("1", 8, 650, 2);
        Zorb("2", 2, 150, SBattleCardInfo::kFeatureCamo | SBattleCardInfo::kFeatureRegen);
        Power("3", 20, 300);
        Zorb("4", 4096, 1200, 0);
        Tower("6", 4, 250, 1);
        Zorb("6", 32, 80, 0);
        Tower("10", 4, 200, 0);
        Zorb("5", 4, 90, 0);
    }
    // Finds the card by name or creates it, which lets several sections gather on one card. The
    // returned reference stays valid when more cards are added, since the vector moves the owning
    // pointers and not the cards.
    SBattleCardInfo &Card(const std::string &name)
    {
        for (auto &card : m_cards)
            if (card->name == name)
                return *card;
        m_cards.push_back(std::make_unique<SBattleCardInfo>());
        m_cards.back()->name = name;
        m_cards.back()->cardSprite = "test";
        return *m_cards.back();
    }
    void Tower(const std::string &name, std::uint64_t type, std::int32_t cost, std::uint32_t level)
    {
        auto section = std::make_unique<SBattleCardTowerSection>();
        section->sectionType = CBattleCardDataList::kSection_Tower;
        section->type = type;
        section->cost = cost;
        // The level goes to the first path; the second stays at 0.
        section->pathLevels = {level, 0};
        Card(name).sections[CBattleCardDataList::kSection_Tower] = std::move(section);
    }
    void Zorb(const std::string &name, std::uint64_t type, std::int32_t cost, std::uint64_t features)
    {
        // The section is created as the Zorb type although the card stores it among general
        // sections; the income test relies on this when it casts back.
        auto section = std::make_unique<SBattleCardZorbSection>();
        section->sectionType = CBattleCardDataList::kSection_Zorb;
        section->type = type;
        section->cost = cost;
        section->features = features;
        Card(name).sections[CBattleCardDataList::kSection_Zorb] = std::move(section);
    }
    void Power(const std::string &name, std::uint64_t type, std::int32_t cost)
    {
        auto section = std::make_unique<SBattleCardSection>();
        section->sectionType = CBattleCardDataList::kSection_Power;
        section->type = type;
        section->cost = cost;
        Card(name).sections[CBattleCardDataList::kSection_Power] = std::move(section);
    }
    std::unique_ptr<CBattleCardCollectionDisplay> MakeList()
    {
        // The deck holds card "1" alone, which makes it the one marked card.
        auto list = std::make_unique<CBattleCardCollectionDisplay>(Side(), std::vector<std::string> {"1"}, 0.0f, 0.0f,
                                                                   400.0f, 300.0f);
        list->m_cellWidth = 95.0f;
        list->m_cellHeight = 135.0f;
        // Four columns of 95 take 380 of the list's 400.
        list->m_columns = 4;
        for (const auto &card : m_cards)
            list->AddCard(card.get(), false);
        list->Refilter(false);
        return list;
    }
    static std::vector<std::string> Names(const std::vector<const SBattleCardInfo *> &cards)
    {
        std::vector<std::string> names;
        for (const SBattleCardInfo *card : cards)
            names.push_back(card->name);
        return names;
    }
    // Owns the cards. A list is a local of its test and so dies before them.
    std::vector<std::unique_ptr<SBattleCardInfo>> m_cards;
};
} // namespace

// Every sort mode is a total order ending in the card id, so ties come out the same way every time.
TEST_F(BattleCardCollectionDisplayTest, EachSortModeOrdersTheCardsWithTiesBrokenByTheirId)
{
    struct Case
    {
        std::int32_t mode;
        std::vector<std::string> order;
    };
    // In mode 2 the cards "0" and "10", both at 200, come before "6" at 250, "3" at 300 and "1" at
    // 650, and the id puts "0" ahead of "10". Ids compare as text, not as numbers: mode 5 places
    // "10" before "2".
    const Case cases[] = {
        {0, {"0", "10", "6", "1", "2", "4", "5", "3"}}, {1, {"2", "5", "6", "4", "0", "1", "10", "3"}},
        {2, {"2", "4", "5", "0", "10", "6", "3", "1"}}, {3, {"0", "1", "10", "6", "5", "2", "3", "4"}},
        {4, {"0", "10", "6", "1", "2", "3", "4", "5"}}, {5, {"0", "1", "10", "2", "3", "4", "5", "6"}},
        {6, {"3", "2", "4", "5", "0", "10", "6", "1"}},
    };
    std::unique_ptr<CBattleCardCollectionDisplay> list = MakeList();
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.mode);
        list->SetSortMode(c.mode);
        EXPECT_EQ(Names(list->GetShownCards()), c.order);
        // Sorting again, from another order, gives the same result.
        list->SetSortMode((c.mode + 3) % CBattleCardCollectionDisplay::kSortModeCount);
        list->SetSortMode(c.mode);
        EXPECT_EQ(Names(list->GetShownCards()), c.order);
    }
}

// Filter flags must all be among the card's section features; clearing them brings the hidden cards back; the
// items that leave play their exit and are deleted once, after it.
TEST_F(BattleCardCollectionDisplayTest, FiltersAreAndedAndLeavingItemsGoOnceTheirExitEnds)
{
    std::unique_ptr<CBattleCardCollectionDisplay> list = MakeList();
    ASSERT_EQ(list->GetItemCount(), 8);
    list->AddFilterFlags(SBattleCardInfo::kFeatureCamo);
    EXPECT_EQ(Names(list->GetShownCards()), (std::vector<std::string> {"2"}));
    // Card "2" has both features, so the second flag does not remove it.
    list->AddFilterFlags(SBattleCardInfo::kFeatureRegen);
    EXPECT_EQ(Names(list->GetShownCards()), (std::vector<std::string> {"2"}));
    EXPECT_EQ(list->GetHiddenCards().size(), 7u);
    // The item count drops at once, although the seven items that leave are still playing their
    // exit.
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetLeavingItems().size(), 7u);
    // At most 60 frames of 1/30 second, so an exit that does not end within two seconds fails the
    // check below instead of looping forever.
    for (int frame = 0; frame < 60 && !list->GetLeavingItems().empty(); ++frame)
        Frame(*list, 1.0f / 30.0f);
    EXPECT_TRUE(list->GetLeavingItems().empty());

    list->RemoveFilterFlags(SBattleCardInfo::kFeatureCamo | SBattleCardInfo::kFeatureRegen);
    EXPECT_EQ(list->GetShownCards().size(), 8u);
    EXPECT_TRUE(list->GetHiddenCards().empty());
    // The hidden cards are back with items again, although their earlier items were already gone.
    EXPECT_EQ(list->GetItemCount(), 8);

    // Only marked cards: the one deck card.
    list->m_onlyMarked = true;
    // The flag above is a plain field, so the list has to be refiltered by hand. SetMarkedCards
    // below needs no such call: the shown cards are empty right after it.
    list->Refilter(false);
    EXPECT_EQ(Names(list->GetShownCards()), (std::vector<std::string> {"1"}));
    list->SetMarkedCards({});
    EXPECT_TRUE(list->GetShownCards().empty());
}

// The marked cards show their glow and tick; a card already held is not added twice.
TEST_F(BattleCardCollectionDisplayTest, MarkedCardsAreTickedAndACardIsHeldOnce)
{
    std::unique_ptr<CBattleCardCollectionDisplay> list = MakeList();
    // Card "1" already exists in the fixture, so this passes the same pointer that MakeList added,
    // and the list stays at eight.
    list->AddCard(&Card("1"), true);
    EXPECT_EQ(list->GetShownCards().size(), 8u);
    // The whole id must match: "10" is held, while "7" was never made.
    EXPECT_TRUE(list->ContainsCard("10"));
    EXPECT_FALSE(list->ContainsCard("7"));
    for (int i = 0; i < list->GetItemCount(); ++i)
    {
        CBattleCardDisplayItem *display = list->GetCardItem(i)->GetDisplay();
        ASSERT_NE(display, nullptr);
        SCOPED_TRACE(display->GetCard()->name);
        EXPECT_EQ(display->GetTick()->IsShown(), display->GetCard()->name == "1");
        EXPECT_EQ(display->GetGlow()->IsShown(), display->GetCard()->name == "1");
    }
}

// A Zorb section shows its own income change outside a match and the side's change in one: the rules' factor,
// whole dollars towards zero.
TEST_F(BattleCardCollectionDisplayTest, TheZorbIncomeIsTheSidesInAMatch)
{
    struct Case
    {
        std::int32_t change;
        float factor;
        bool inGame;
        std::int32_t shown;
    };
    // Rounding toward zero shows with the factor 0.5: 3 becomes 1.5 and shows 1, while -3 becomes
    // -1.5 and shows -1, where rounding down would give -2. The first row ignores its factor of 2
    // because it is outside a match.
    const Case cases[] = {{5, 2.0f, false, 5}, {5, 2.0f, true, 10}, {-3, 2.0f, true, -6}, {3, 0.5f, true, 1},
                          {-3, 0.5f, true, -1}, {0, 3.0f, true, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.change) + " x " + std::to_string(c.factor) + (c.inGame ? " in a match" : ""));
        m_rules.m_values.zorbSpawnIncomeMul = c.factor;
        SBattleCardInfo &card = Card("2");
        // The cast holds because the constructor gave card "2" a section of this type at this
        // index. The same card serves every row, so its income is overwritten each time.
        auto *zorbs = static_cast<SBattleCardZorbSection *>(card.sections[CBattleCardDataList::kSection_Zorb].get());
        zorbs->incomeChange = c.change;
        CBattleCardDisplayItem display(Side(), &card, eBattleCardDisplay_Zorb, eBattleCardDisplaySize_Full, c.inGame);
        EXPECT_EQ(display.ShownIncomeChange(*zorbs), c.shown);
    }
}
