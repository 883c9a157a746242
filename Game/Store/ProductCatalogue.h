#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSpecialEvents;

// The store's products as the game knows them: one table per kind of content, looked up by exact product id.
namespace ProductCatalogue
{
// One product of the platform store: its store id, its generic name (also the premium item the profile
// records for it) and whether it can be bought again and again.
struct SProductRow
{
    const char *productId;
    const char *genericName;
    bool consumable;
};
struct SDecalRow
{
    const char *productId;
    const char *decal;
    const char *premium;
};
// The products that unlock a tower type (a bit of the tower-type table): the whole tower, its tiers 3 and 4,
// and a sale; each null when the tower has none. Any of the three grants the whole tower.
struct STowerUnlockRow
{
    std::uint64_t towerType;
    const char *fullUnlock;
    const char *tiersUnlock;
    const char *sale;
};
struct SXPMultiplierRow
{
    const char *productId;
    float multiplier;
    std::int32_t wins;
};
struct SXPConversionRow
{
    const char *productId;
    std::int64_t lower;
    std::int64_t upper;
};

const std::vector<SProductRow> &Products();
const std::vector<SDecalRow> &Decals();
const std::vector<STowerUnlockRow> &TowerUnlocks();
// The row of a store id; null when none.
const SProductRow *FindProduct(const std::string &productId);
// The first row whose generic name equals the name exactly; null when none.
const SProductRow *FindProductByGenericName(const std::string &genericName);
const SDecalRow *FindDecal(const std::string &productId);
// The first row that lists the id; null for an empty id.
const STowerUnlockRow *FindTowerUnlock(const std::string &productId);
const SXPMultiplierRow *FindXPMultiplier(const std::string &productId);
const SXPConversionRow *FindXPConversion(const std::string &productId);

// The factor of the multiplier events of type (medallions, energy) active at serverTimeMS for the product: a
// listed product's own factor (the last listing wins), else the default ("none" listed, or no list), else 1.
std::int32_t ProductMultiplier(const CSpecialEvents *events, const char *type, const std::string &productId,
                               std::int64_t serverTimeMS);
// The ad-reward factor of a placement: 1 but for the four rewarded placements, for which the last active
// ad-reward event that lists it, lists "none" or lists nothing sets it.
std::int32_t AdRewardMultiplier(const CSpecialEvents *events, const std::string &placement, std::int64_t serverTimeMS);
} // namespace ProductCatalogue

// The premium item recorded for a product; empty for an id not in the catalogue.
std::string GetPremiumItemNameForProduct(const std::string &productId);
