#pragma once

#include <cstdint>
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

// Least form of the store catalogue: reads the entries of "Assets/JSON/premium_items.json" and answers whether
// it holds a product; no store products are registered and no server overrides applied yet.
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

    CGameSystemPointers *m_pSystemPointers = nullptr;
    // The factor of the wins of every XP multiplier bought after the first ("xp_mult_additional_purchase_mult").
    float m_fXPMultAdditionalPurchaseMult = 1.0f;

private:
    std::vector<SItemCostData> m_Items;
};
