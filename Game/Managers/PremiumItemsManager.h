#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CBaseFileIO;
class CGameSystemPointers;

// One catalogue entry (the fields read so far).
struct SItemCostData
{
    std::string Name;
    std::string Description;
    std::string Icon;
    std::string Cost;
    std::int32_t CostInCents = 0;
    std::string CostType;
    std::string UnlockType;
    std::string TowerType;
    std::string ProductID;
    std::string PurchaseType;
    std::int32_t PurchaseLimit = -1;
    // What the profile records for the item (a tower skin's id, for example).
    std::string ProfilePurchaseID;
};

// Least form of the store catalogue: reads the entries of "Assets/JSON/premium_items.json", answers whether it
// holds a product and keeps the server's store settings; no store products are registered yet.
class CPremiumItemsManager
{
public:
    static constexpr const char *kCatalogueFile = "Assets/JSON/premium_items.json";

    virtual ~CPremiumItemsManager();

    // A read error ends the reading with a log line; the entries read before it stay.
    void Load(CBaseFileIO *fileIO);
    // Whether an entry has that product id (an empty id: false).
    bool HasItem(const std::string &productId) const;
    const std::vector<SItemCostData> &GetItems() const { return m_Items; }
    // The entry with that product id; an empty record (logged when report is set) when there is none.
    SItemCostData GetItemCostDataByProductId(const std::string &productId, bool report) const;

    // The server's "shop_settings": the same object twice changes nothing; the limited-time and disabled lists
    // are replaced on every change, the priority overrides, landing lists, multiplier and review switch only
    // when their key is there. A value of the wrong type is logged; what was read before it stays and the
    // same object is applied again when it next arrives.
    void UpdateFromSKUData(json_spirit::mObject shopSettings);
    bool IsDisabled(const std::string &productId) const;
    // In the server's limited-time list (special events are not consulted yet).
    bool IsLimitedTimeItem(const std::string &productId) const;
    // A copy of the category's landing list; empty for a category without one.
    std::vector<std::string> GetProductsForCategory(const std::string &category) const;
    // The server's order for the product, or the fallback.
    std::int32_t GetPriorityOverride(const std::string &productId, std::int32_t fallback) const;
    float GetXpMultAdditionalPurchaseMult() const { return m_fXPMultAdditionalPurchaseMult; }
    bool IsReviewMode() const { return m_ReviewMode; }

    CGameSystemPointers *m_pSystemPointers = nullptr;
    // The factor of the wins of every XP multiplier bought after the first ("xp_mult_additional_purchase_mult").
    float m_fXPMultAdditionalPurchaseMult = 1.0f;

private:
    std::vector<SItemCostData> m_Items;
    std::vector<std::string> m_LimitedTimeItems;
    std::vector<std::string> m_DisabledItems;
    std::map<std::string, std::int32_t> m_PriorityOverrides;
    std::map<std::string, std::vector<std::string>> m_LandingItems;
    bool m_ReviewMode = false;
    std::string m_SKUDataHash;
};
