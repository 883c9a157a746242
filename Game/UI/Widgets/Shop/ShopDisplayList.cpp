/*
 * Splits the catalogue records it is given into a shown and a hidden list by tag filter, and keeps
 * the deck's cards in step with the shown list, index by index. AddShopItem changes only the
 * lists; ApplyFilter moves records between them, drops bought ones, sorts, and ends in
 * RefreshDisplayItems, which creates and deletes the cards. Until that refresh has run, lookups
 * that return records and lookups that return cards can disagree, because the first read the lists
 * and the second walk the deck.
 */
#include "Game/UI/Widgets/Shop/ShopDisplayList.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Store/PremiumItemsManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/Shop/ShopDisplayItem.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace
{
bool Matches(const SShopItemFilter &filter, const SItemCostData *item) { return filter.Passes(item->Tags); }

// The added record alone decides which id is compared, so the order of the arguments matters: a
// bundle is matched by ProfilePurchaseID, anything else by ProductID.
bool SameItem(const SItemCostData *added, const SItemCostData *kept)
{
    return added->IsBundle ? added->ProfilePurchaseID == kept->ProfilePurchaseID : added->ProductID == kept->ProductID;
}

// Reads the digits up to the first other character: " 250 x" gives 250, while empty text or "-5"
// gives 0.
std::int64_t ReadAmount(const std::string &text)
{
    std::size_t i = 0;
    // The cast keeps isspace and isdigit defined for bytes above 127, which are negative where
    // char is signed.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::uint64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    return static_cast<std::int64_t>(std::min<std::uint64_t>(value, INT64_MAX));
}
} // namespace

CShopDisplayList::CShopDisplayList(CGameSystemPointers *pointers, IButtonDelegate *cardDelegate, float x, float y,
                                   float width, float height, tMediaClock clock)
      : CDeck(pointers, x, y, width, height, clock), m_gamePointers(pointers)
{
    m_cardDelegate = cardDelegate;
}

CShopDisplayList::~CShopDisplayList() = default;

void CShopDisplayList::Render(bool withChildren) { CDeck::Render(withChildren); }

void CShopDisplayList::Process(const float &dt) { CDeck::Process(dt); }

std::int64_t CShopDisplayList::PriceKey(const SItemCostData &item)
{
    // Cost is text and is turned into a number so that 1000 sorts after 250, which a text
    // comparison would reverse. Medallions and cents share one scale: 300 of either compare equal,
    // and the next sort key decides.
    return item.CostType == "Medallions" ? ReadAmount(item.Cost) : item.CostInCents;
}

void CShopDisplayList::SetFilter(const SShopItemFilter &filter, bool rebuildAll)
{
    m_filter = filter;
    ApplyFilter(rebuildAll);
}

void CShopDisplayList::ApplyFilter(bool rebuildAll)
{
    std::vector<const SItemCostData *> shown;
    // Failing records are appended to m_hiddenItems itself, so the second loop walks them together
    // with those hidden before.
    for (const SItemCostData *item : m_shownItems)
        (Matches(m_filter, item) ? shown : m_hiddenItems).push_back(item);
    std::vector<const SItemCostData *> hidden;
    for (const SItemCostData *item : m_hiddenItems)
    {
        // Those just moved out stay hidden: they failed the same filter.
        if (Matches(m_filter, item))
            shown.push_back(item);
        else
            hidden.push_back(item);
    }
    CPlayerProfileV1 *profile = m_gamePointers != nullptr ? m_gamePointers->m_pProfile : nullptr;
    // Bought items that hide themselves leave both lists, until the store adds them again.
    std::erase_if(shown, [profile](const SItemCostData *item)
                  { return item->HideIfPurchased && profile != nullptr && profile->HasPremium(item->ProductID); });
    m_shownItems = std::move(shown);
    m_hiddenItems = std::move(hidden);
    // Sorting has to come before the refresh, which pairs cards and records by index.
    SortItems();
    RefreshDisplayItems(rebuildAll);
}

// Keeps one record per identity across both lists. Without replace an earlier entry wins and the
// call changes nothing; with it the earlier entry is erased and the new pointer goes to the end of
// whichever list the current filter picks, even if the old one was in the other.
void CShopDisplayList::AddShopItem(const SItemCostData *item, bool replace)
{
    if (item == nullptr)
        return;
    for (auto *list : {&m_shownItems, &m_hiddenItems})
    {
        const auto found = std::find_if(list->begin(), list->end(),
                                        [item](const SItemCostData *kept) { return SameItem(item, kept); });
        if (found == list->end())
            continue;
        if (!replace)
            return;
        list->erase(found);
        break;
    }
    std::vector<const SItemCostData *> &target = Matches(m_filter, item) ? m_shownItems : m_hiddenItems;
    if (std::find(target.begin(), target.end(), item) == target.end())
        target.push_back(item);
}

void CShopDisplayList::Clear()
{
    m_shownItems.clear();
    m_hiddenItems.clear();
    // With no shown records left, the refresh goes straight to its trimming loop and deletes every
    // card.
    RefreshDisplayItems(false);
}

void CShopDisplayList::SortItems()
{
    // One total order: order, tags, group (highest first), one numeric price, name, then the product id so that
    // no two different items tie.
    std::stable_sort(m_shownItems.begin(), m_shownItems.end(),
                     [](const SItemCostData *a, const SItemCostData *b)
                     {
                         // Group is swapped between the two tuples, which reverses that key alone:
                         // group "B" comes before "A" while the other keys ascend. The tuples hold
                         // references, and the temporaries from PriceKey live until the whole
                         // comparison is done.
                         return std::forward_as_tuple(a->Order, a->Tags, b->Group, PriceKey(*a), a->Name,
                                                      a->ProductID) <
                                std::forward_as_tuple(b->Order, b->Tags, a->Group, PriceKey(*b), b->Name, b->ProductID);
                     });
}

CShopDisplayItem *CShopDisplayList::CardAt(int index) const
{
    // The cast relies on the deck being filled only with cards from CreateDisplayItem.
    return index >= 0 && index < GetItemCount() ? static_cast<CShopDisplayItem *>(GetItems()[index]) : nullptr;
}

// Gives each index a card for the record at that index. Going from A, B, C to A, C keeps card A,
// replaces card B with a new card for C, and deletes the old third card. Cards are never moved, so
// a change near the front rebuilds those behind it.
void CShopDisplayList::RefreshDisplayItems(bool rebuildAll)
{
    const int n = static_cast<int>(m_shownItems.size());
    for (int i = 0; i < n; ++i)
    {
        if (i >= GetItemCount())
        {
            AddItem(CreateDisplayItem(m_shownItems[i]));
            continue;
        }
        // Only the pointers are compared, so a record edited in place keeps its old card unless
        // rebuildAll is set.
        if (CardAt(i)->m_Item != m_shownItems[i] || rebuildAll)
        {
            DeleteItemAt(i);
            InsertItem(CreateDisplayItem(m_shownItems[i]), static_cast<std::uint32_t>(i));
        }
    }
    while (GetItemCount() > n)
        DeleteItemAt(GetItemCount() - 1);
    Relayout();
}

CShopDisplayItem *CShopDisplayList::CreateDisplayItem(const SItemCostData *item)
{
    ++m_cardsBuilt;
    using tBuilder =
        CFlipCard *(*)(CGameSystemPointers *, IButtonDelegate *, const SItemCostData *, CShopDisplayItem *, bool);
    tBuilder builder = nullptr;
    const std::string &kind = item->UnlockType;
    if (kind == "TowerSkin" || kind == "ProjectileSkin")
        builder = &CShopDisplayItem::CreateSkinCard;
    else if (kind == "Decal" || kind == "DecalBundle")
        builder = &CShopDisplayItem::CreateDecalCard;
    else if (kind == "OneUseTower")
        builder = &CShopDisplayItem::CreateOneUseTowerCard;
    else if (kind == "ProfileSkin")
        builder = &CShopDisplayItem::CreateProfileSkinCard;
    if (builder == nullptr)
        return CShopDisplayItem::Create(item, m_gamePointers, m_cardDelegate.Get());
    // The card must exist before its face, because the builder takes it as an argument; m_Card is
    // therefore still null while the builder runs.
    auto *card = new CShopDisplayItem(m_gamePointers, item);
    card->m_Card = builder(m_gamePointers, m_cardDelegate.Get(), item, card, false);
    return card;
}

// The cards come in deck order. The pointers hold only until a refresh replaces or deletes those
// cards.
std::vector<CShopDisplayItem *> CShopDisplayList::GetDisplayItemsInGroup(const std::string &group) const
{
    std::vector<CShopDisplayItem *> cards;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CShopDisplayItem *card = CardAt(i);
        if (card != nullptr && card->m_Item != nullptr && card->m_Item->Group == group)
            cards.push_back(card);
    }
    return cards;
}

// Finds shown items only, since a hidden record has no card; null when there is no match.
CShopDisplayItem *CShopDisplayList::GetDisplayItemByProductId(const std::string &productId) const
{
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CShopDisplayItem *card = CardAt(i);
        if (card != nullptr && card->m_Item != nullptr && card->m_Item->ProductID == productId)
            return card;
    }
    return nullptr;
}

const SItemCostData *CShopDisplayList::FindItemByProductId(const std::string &productId) const
{
    return FindItemByProductId(productId, SShopItemFilter());
}

const SItemCostData *CShopDisplayList::FindItemByProductId(const std::string &productId,
                                                           const SShopItemFilter &filter) const
{
    // Bundles are told apart by ProfilePurchaseID, so two records may share a ProductID; the shown
    // list is searched first and wins.
    for (const auto *list : {&m_shownItems, &m_hiddenItems})
    {
        for (const SItemCostData *item : *list)
        {
            if (item->ProductID == productId && Matches(filter, item))
                return item;
        }
    }
    return nullptr;
}

// Tests against the given filter and leaves m_filter and the cards alone. Shown records come first
// in their current order, then the hidden ones.
std::vector<const SItemCostData *> CShopDisplayList::GetItemsMatching(const SShopItemFilter &filter) const
{
    std::vector<const SItemCostData *> found;
    for (const auto *list : {&m_shownItems, &m_hiddenItems})
    {
        for (const SItemCostData *item : *list)
        {
            if (Matches(filter, item))
                found.push_back(item);
        }
    }
    return found;
}
