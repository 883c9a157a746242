#pragma once

#include "Game/Match/Weapons/TargetingFilter.h"

struct SWaveInfo;

// Chooses sendable waves: kind 1 the wave's Zorb-type flag, 2 its camo flag, 4 its regen flag, 8 whether a
// player sent it (each 0 or 1).
class CZorbWaveTargetingFilter : public CTargetingFilter
{
public:
    bool Passes(const SWaveInfo &wave) const;

protected:
    std::uint64_t GetValue(const void *candidate, std::uint32_t kind) const override;
};
