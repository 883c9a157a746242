#include "Game/UI/Screens/Menu/Store/StoreDecalItems.h"

#include <algorithm>

namespace StoreDecalItems
{
namespace
{
constexpr std::int32_t kSingleDecalOrder = 100;

bool Ask(const std::function<bool(const std::string &)> &query, const std::string &value)
{
    return query && query(value);
}

bool OwnsAnyDecalOf(const DecalList::SDecalEntry &bundle, const SQueries &queries)
{
    const std::vector<std::string> names = DecalList::GetDecalNames(bundle);
    return std::any_of(names.begin(), names.end(),
                       [&queries](const std::string &name) { return Ask(queries.ownsDecal, name); });
}

void AddRecord(const DecalList::SDecalEntry &entry, std::map<std::string, SItemCostData> &items,
               std::vector<std::string> &purchaseIds)
{
    const std::string purchaseId =
        entry.PurchaseID.empty() || (!entry.PackID.empty() && entry.PurchaseID == entry.PackID) ? entry.Name
                                                                                                  : entry.PurchaseID;
    // A catalogue product of the same id gives its price and texts.
    const auto base = std::find_if(items.begin(), items.end(), [&purchaseId](const auto &item) {
        return item.second.ProductID == purchaseId;
    });
    SItemCostData record = base != items.end() ? base->second : SItemCostData();
    record.Name = entry.DisplayName;
    record.UnlockType = entry.IsBundle ? "DecalBundle" : "Decal";
    record.ProductID = purchaseId;
    record.ProfilePurchaseID = entry.Name;
    if (record.CostInCents >= 1 && record.CostType.empty())
        record.Cost = std::to_string(record.CostInCents);
    else
    {
        record.Cost = std::to_string(entry.Cost);
        record.CostType = "Medallions";
    }
    record.IsLimitedEdition = entry.IsLimitedEdition;
    record.VornCore = entry.VornCore;
    record.IsBundle = entry.IsBundle;
    record.DecalsOfBundle = entry.IsBundle ? DecalList::GetDecalNames(entry) : std::vector<std::string>();
    record.Tags = StoreItemTags::DECAL | StoreItemTags::COSMETIC | StoreItemTags::ZORB | StoreItemTags::TOGGLE;
    purchaseIds.push_back(purchaseId);
    record.Order = static_cast<std::int32_t>(purchaseIds.size()) + (entry.IsBundle ? 0 : kSingleDecalOrder);
    items[entry.IsBundle ? entry.Name : purchaseId] = std::move(record);
}
} // namespace

void Add(const std::vector<DecalList::SDecalEntry> &entries, const SQueries &queries,
         std::map<std::string, SItemCostData> &items, std::vector<std::string> &purchaseIds)
{
    for (const DecalList::SDecalEntry &entry : entries)
    {
        const bool owned = entry.IsBundle ? Ask(queries.ownsBundle, entry.Name)
                                          : Ask(queries.ownsDecal, entry.Name) ||
                                                (!entry.PurchaseID.empty() && Ask(queries.ownsPremium, entry.PurchaseID));
        if (!entry.CanBePurchased && !owned)
            continue;
        bool show = true;
        if (!entry.PurchaseID.empty())
        {
            show = !Ask(queries.isDisabled, entry.PurchaseID);
            // A real-money entry not owned is listed only while the catalogue counts it limited-time.
            if (!owned)
                show = show && entry.CheckSKUForEnable &&
                       Ask(queries.isLimitedTimeItem, entry.IsBundle ? entry.Name : entry.PurchaseID);
        }
        if (entry.IsBundle && (owned || OwnsAnyDecalOf(entry, queries)))
        {
            Add(entry.Decals, queries, items, purchaseIds);
            continue;
        }
        if (show)
            AddRecord(entry, items, purchaseIds);
    }
}
} // namespace StoreDecalItems
