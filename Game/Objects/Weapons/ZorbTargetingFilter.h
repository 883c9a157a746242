#pragma once

#include "Game/Objects/Weapons/TargetingFilter.h"

// The properties of a Zorb that a Zorb filter tests.
struct SZorbTargetProperties
{
    std::uint64_t type = 0;          // Zorb-type flag
    std::uint64_t statusEffects = 0; // flags of the effects it carries
    std::uint64_t statusImmunity = 0;
    std::uint64_t damageImmunity = 0;
    bool underground = false;
};

// Chooses Zorbs: kind 1 their type, 2 their status effects, 4 their status immunities, 8 their damage
// immunities, 64 whether they are underground.
class CZorbTargetingFilter : public CTargetingFilter
{
public:
    static constexpr std::uint32_t kKindUnderground = 64;

    bool Passes(const SZorbTargetProperties &zorb) const;
};
