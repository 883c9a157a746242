/*
 * Selects towers by type or by how far their two upgrade paths have come, packing each pair of
 * levels into one bit so that a single mask can name many pairs.
 */
#include "Game/Match/Weapons/TowerTargetingFilter.h"

#include "Game/Match/Towers/BaseTower.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kMaxLevel = 4;
constexpr std::int32_t kLevelsPerPath = 5;
}

std::uint64_t CTowerTargetingFilter::UpgradePairFlag(std::int32_t path0, std::int32_t path1)
{
    if (path0 < 0 || path1 < 0 || path0 > kMaxLevel || path1 > kMaxLevel)
        return 0;
    // The pair (2,3) is bit 13 and (4,4) is bit 24, so the 25 pairs fit without overlap.
    return std::uint64_t{1} << (path0 * kLevelsPerPath + path1);
}

std::uint64_t CTowerTargetingFilter::AtLeastMask(std::int32_t path0, std::int32_t path1)
{
    std::uint64_t mask = 0;
    // A negative level counts as 0. AtLeastMask(4,3) yields bits 23 and 24; a level above 4 leaves
    // the loops empty and the mask 0.
    for (std::int32_t i = std::max(path0, 0); i <= kMaxLevel; ++i)
    {
        for (std::int32_t j = std::max(path1, 0); j <= kMaxLevel; ++j)
            mask |= UpgradePairFlag(i, j);
    }
    return mask;
}

bool CTowerTargetingFilter::Passes(const CBaseTower &tower) const
{
    return PassesCandidate(&tower);
}

std::uint64_t CTowerTargetingFilter::GetValue(const void *candidate, std::uint32_t kind) const
{
    const auto &tower = *static_cast<const CBaseTower *>(candidate);
    switch (kind)
    {
    case 1:
        return tower.m_properties.type;
    case 2:
        return UpgradePairFlag(tower.GetUpgradeLevel(0), tower.GetUpgradeLevel(1));
    default:
        return 0;
    }
}
