/*
 * Tests a Zorb by giving the inherited filter a callback that turns a kind into one property,
 * widened to 64 bits.
 */
#include "Game/Objects/Weapons/ZorbTargetingFilter.h"

namespace
{
std::uint64_t PropertyOf(const void *candidate, std::uint32_t kind)
{
    // The cast relies on Passes, which hands over this very struct.
    const auto &zorb = *static_cast<const SZorbTargetProperties *>(candidate);
    switch (kind)
    {
    case 1:
        return zorb.type;
    case 2:
        return zorb.statusEffects;
    case 4:
        return zorb.statusImmunity;
    case 8:
        return zorb.damageImmunity;
    case CZorbTargetingFilter::kKindUnderground:
        return zorb.underground ? 1 : 0;
    default:
        return 0;
    }
}
}

bool CZorbTargetingFilter::Passes(const SZorbTargetProperties &zorb) const
{
    return PassesAll(&zorb, PropertyOf);
}
