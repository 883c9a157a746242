#pragma once

#include "Game/Match/Weapons/TargetingFilter.h"

class CBaseTower;

// Chooses towers: kind 1 their type flag, kind 2 the bit of their upgrade pair (path-0 level x 5 + path-1
// level).
class CTowerTargetingFilter : public CTargetingFilter
{
public:
    // The bits of every pair (i, j) with i >= path0, j >= path1 and both at most 4; 0 when either is above 4.
    static std::uint64_t AtLeastMask(std::int32_t path0, std::int32_t path1);
    static std::uint64_t UpgradePairFlag(std::int32_t path0, std::int32_t path1);

    bool Passes(const CBaseTower &tower) const;

protected:
    std::uint64_t GetValue(const void *candidate, std::uint32_t kind) const override;
};
