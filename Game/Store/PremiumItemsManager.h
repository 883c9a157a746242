#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CBaseFileIO;
class CGameSystemPointers;
class CSpecialEvents;
class CStoreInterface;

// One store item. Every query hands out a copy; the store screen fills the fields the file never holds.
struct SItemCostData
{
    std::string Name;
    std::string Tagline;
    // Its price placeholders are filled at load.
    std::string Description;
    std::string Group;
    std::string Icon;
    // Medallions (a whole number) when CostType is set, else the price text.
    std::string Cost;
    std::string Receive;
    // "Medallions", another in-game currency, or empty for real money.
    std::string CostType;
    std::string Price;
    std::string UnlockType;
    std::string TowerType;
    std::string ProductID;
    // The platform store's id of the product, else ProductID.
    std::string StoreProductID;
    // What the profile records for the item (a tower skin's id, for example).
    std::string ProfilePurchaseID;
    std::string PurchaseType;
    std::int32_t PurchaseLimit = -1;
    std::string OverridenByItem;
    std::string SaleForOriginalItem;
    // Days from the first showing; 0: none.
    std::int32_t TimeLimit = 0;
    // Server milliseconds.
    std::int64_t EndTime = 0;
    std::int32_t VornCore = 0;
    bool IsLimitedEdition = false;
    bool CheckSKUForEnable = false;
    bool HideIfPurchased = false;
    bool RequireGuild = false;
    bool ShowInShop = true;
    std::int32_t CostInCents = 0;
    std::int32_t UpgradeableValue = -1;
    std::int32_t Order = 0;
    float DescriptionOffsetY = 0.0f;
    bool IsBundle = false;
    std::vector<std::string> DecalsOfBundle;
    // Bits of the store-item tag table (StoreItemTags).
    std::uint64_t Tags = 0;
};

// The store-item tags: the name at index k (1 to 19) sets bit k - 1; names compare exactly.
namespace StoreItemTags
{
enum : std::uint64_t
{
    AD = 1ull << 0,
    IAP = 1ull << 1,
    CLUB = 1ull << 2,
    MEDALLIONS = 1ull << 3,
    ENERGY = 1ull << 4,
    TOGGLE = 1ull << 5,
    INVENTORY = 1ull << 6,
    TOWER = 1ull << 7,
    ZORB = 1ull << 8,
    SPECIAL = 1ull << 9,
    CLAN = 1ull << 10,
    PACK = 1ull << 11,
    COSMETIC = 1ull << 12,
    SKIN = 1ull << 13,
    CHAT = 1ull << 14,
    DECAL = 1ull << 15,
    PROFILE = 1ull << 16,
    POWERS = 1ull << 17,
    ALL = 1ull << 18,
};
// The tag's bit; 0 for the empty name and any name not in the table.
std::uint64_t Bit(const std::string &name);
} // namespace StoreItemTags

// The catalogue of everything the store sells: "Assets/JSON/premium_items.json" completed with the product
// table and the store's prices, adjusted by the server's "shop_settings". Registers the real-money products
// with the store when it loads. Main thread only; lookups are linear in catalogue order.
class CPremiumItemsManager
{
public:
    static constexpr const char *kCatalogueFile = "Assets/JSON/premium_items.json";

    CPremiumItemsManager();
    virtual ~CPremiumItemsManager();

    // Once, at the end of content load. A read error ends the reading with a log line; the entries read before
    // it stay, and the tower unlocks and the store's product list are built in every case.
    void Load(CBaseFileIO *fileIO, CStoreInterface *store);
    // The same over a document already read.
    void LoadDocument(const json_spirit::mValue &document, CStoreInterface *store);

    // Whether an item's StoreProductID or ProductID is the id (an empty id: false).
    bool HasProduct(const std::string &productId) const;
    // A copy of the first such item, with the server's overrides when the store knows it and applyOverrides is
    // set; an unknown id is reported and gives the empty record.
    SItemCostData GetItemCostDataByProductId(const std::string &productId, bool applyOverrides) const;
    // False for the manager's empty record.
    bool IsValidItem(const SItemCostData *item) const;
    std::uint32_t GetCostOverride(const std::string &productId, std::uint32_t fallback) const;
    std::uint32_t GetReceiveOverride(const std::string &productId, std::uint32_t fallback) const;
    // The symbol of the currency the store prices that product in; empty when the store does not know it.
    std::string GetProductCurrencySymbol(const std::string &productId) const;

    // Switched off by the server, or refused at load because its price or amount is not a number.
    bool IsDisabled(const std::string &productId) const;
    // In the server's limited-time list, or named by an active limited store item event.
    bool IsLimitedTimeItem(const std::string &productId) const;
    // Server milliseconds; 0 when no active event names the product.
    std::uint64_t GetLimitedTimeItemEnd(const std::string &productId) const;
    bool IsOnIAPSale(const std::string &productId) const;
    std::uint64_t GetIAPSaleEnd(const std::string &productId) const;
    // Named by an active store-wide sale event ("zwqy_IAPSale"), which marks the product's card.
    bool IsInIAPSaleEvent(const std::string &productId) const;
    // A copy of the category's landing list; empty for a category without one.
    std::vector<std::string> GetProductsForCategory(const std::string &category) const;

    // The server's "shop_settings": the same object twice changes nothing. Read whole before anything is
    // replaced: a value of the wrong type is logged, every list stays as it was, and the same object is read
    // again when it next arrives.
    void UpdateFromSKUData(json_spirit::mObject shopSettings);

    const std::vector<SItemCostData> &GetItems() const { return m_Items; }
    float GetXpMultAdditionalPurchaseMult() const { return m_XpMultAdditionalPurchaseMult; }
    bool IsReviewMode() const { return m_ReviewMode; }

    // Where the event queries look: the registry and the server clock (milliseconds). Until set, the
    // registry's instance at time 0.
    void SetEventSource(const CSpecialEvents *events, std::function<std::int64_t()> serverTimeMS);

    CGameSystemPointers *m_Pointers = nullptr;

private:
    struct SCostOverride
    {
        std::uint32_t cost = 0;
        std::uint32_t receive = 0;
    };
    struct SServerLists;

    void ClearCatalogue();
    void ReadItems(const json_spirit::mValue &document);
    void RegisterProducts();
    const SItemCostData *FindItem(const std::string &productId) const;
    // The first active event of the type naming the product; its end, 0 when none.
    std::uint64_t EventEnd(const char *type, const std::string &productId, bool &found) const;

    CStoreInterface *m_Store = nullptr;
    std::vector<SItemCostData> m_Items;
    std::map<std::string, SCostOverride> m_CostOverrides;
    std::string m_SKUDataHash;
    std::vector<std::string> m_LimitedTimeItems;
    std::vector<std::string> m_DisabledItems;
    std::map<std::string, std::int32_t> m_PriorityOverrides;
    std::map<std::string, std::vector<std::string>> m_LandingItems;
    float m_XpMultAdditionalPurchaseMult = 1.0f;
    bool m_ReviewMode = false;
    // Product ids whose medallion price or amount did not read as a number.
    std::vector<std::string> m_RefusedItems;
    std::int32_t m_FullUnlockDefaultCents = 0;
    std::int32_t m_PartUnlockDefaultCents = 0;
    // Handed out for ids that no item carries; never changed.
    SItemCostData m_EmptyItem;
    const CSpecialEvents *m_Events = nullptr;
    std::function<std::int64_t()> m_ServerTimeMS;
};
