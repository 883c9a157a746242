#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSpecialEvents;

// The store's products as the game knows them: one table per kind of content, looked up by exact product id.
namespace ProductCatalogue
{
struct SProductRow
{
    const char *productId;
    const char *premium;
};
struct SDecalRow
{
    const char *productId;
    const char *decal;
    const char *premium;
};
// Up to three product ids that unlock a tower type fully (null: none).
struct STowerUnlockRow
{
    std::uint64_t towerType;
    const char *productIds[3];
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
