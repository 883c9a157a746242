#pragma once

#include "Game/Store/PremiumItemsManager.h"
#include "Game/UI/Widgets/Decals/DecalList.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The store screen's items made of the decal list: which decals and bundles it sells or lets the player equip,
// and the records it keeps for them beside the catalogue's.
namespace StoreDecalItems
{
// What the listing asks of the player's profile and of the catalogue.
struct SQueries
{
    std::function<bool(const std::string &)> ownsDecal;
    std::function<bool(const std::string &)> ownsBundle;
    std::function<bool(const std::string &)> ownsPremium;
    std::function<bool(const std::string &)> isDisabled;
    std::function<bool(const std::string &)> isLimitedTimeItem;
};

// Adds the entries to the store's items, nested bundles included: a bundle owned, or of which a decal is owned,
// is listed as its decals. A bundle is keyed by its name, a decal by its purchase id. Each purchase id added is
// appended to purchaseIds, whose length orders the records.
void Add(const std::vector<DecalList::SDecalEntry> &entries, const SQueries &queries,
         std::map<std::string, SItemCostData> &items, std::vector<std::string> &purchaseIds);
} // namespace StoreDecalItems
