#pragma once

#include "Game/UI/Widgets/Deck/Deck.h"
#include "Game/UI/Screens/Menu/Store/ShopScreenData.h"
#include "Graphics/Buttons/DelegateHandle.h"

#include <string>
#include <vector>

class CGameSystemPointers;
class CShopDisplayItem;
struct SItemCostData;

// The store's strip of item cards: a deck that keeps every item it was given as shown (passing the tag filter)
// or hidden, orders the shown ones and keeps exactly one card per shown item, rebuilding only cards whose record
// changed. The records belong to the store screen and must outlive their cards. Main thread only.
class CShopDisplayList : public CDeck
{
public:
    CShopDisplayList(CGameSystemPointers *pointers, IButtonDelegate *cardDelegate, float x, float y, float width,
                     float height, tMediaClock clock = nullptr);
    ~CShopDisplayList() override;

    void Render(bool withChildren) override;
    void Process(const float &dt) override;

    void SetFilter(const SShopItemFilter &filter, bool rebuildAll);
    void ApplyFilter(bool rebuildAll);
    // Neither sorts nor refreshes.
    void AddShopItem(const SItemCostData *item, bool replace);
    void Clear();
    void SortItems();
    void RefreshDisplayItems(bool rebuildAll);
    CShopDisplayItem *CreateDisplayItem(const SItemCostData *item);

    std::vector<CShopDisplayItem *> GetDisplayItemsInGroup(const std::string &group) const;
    CShopDisplayItem *GetDisplayItemByProductId(const std::string &productId) const;
    const SItemCostData *FindItemByProductId(const std::string &productId) const;
    const SItemCostData *FindItemByProductId(const std::string &productId, const SShopItemFilter &filter) const;
    std::vector<const SItemCostData *> GetItemsMatching(const SShopItemFilter &filter) const;

    const std::vector<const SItemCostData *> &GetShownItems() const { return m_shownItems; }
    const std::vector<const SItemCostData *> &GetHiddenItems() const { return m_hiddenItems; }
    const SShopItemFilter &GetFilter() const { return m_filter; }
    // Cards made since construction: a refresh that keeps its cards adds none.
    int GetCardsBuilt() const { return m_cardsBuilt; }

    // The price that orders items: the medallion amount of a "Medallions" item, else its cents.
    static std::int64_t PriceKey(const SItemCostData &item);

private:
    CShopDisplayItem *CardAt(int index) const;

    CGameSystemPointers *m_gamePointers;
    std::vector<const SItemCostData *> m_shownItems;
    std::vector<const SItemCostData *> m_hiddenItems;
    CDelegateHandle m_cardDelegate;
    SShopItemFilter m_filter;
    int m_cardsBuilt = 0;
};
