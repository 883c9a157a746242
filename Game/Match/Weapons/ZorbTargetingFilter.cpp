/*
 * Tells whether a Zorb matches by giving the base filter its properties as plain numbers: Passes
 * hands the Zorb over untyped, and GetValue reads one property back by kind.
 */
#include "Game/Match/Weapons/ZorbTargetingFilter.h"

#include "Game/Match/Zorbs/Zorb.h"

#include <cstdint>

std::uint64_t CZorbTargetingFilter::IdentityOf(const CZorb &zorb)
{
    // The Zorb's id, the same on both devices; its address is not.
    return zorb.GetId();
}

bool CZorbTargetingFilter::Passes(const CZorb &zorb) const
{
    return PassesCandidate(&zorb);
}

std::uint64_t CZorbTargetingFilter::GetValue(const void *candidate, std::uint32_t kind) const
{
    // Nothing checks this cast: the pointer must have been a const CZorb * when it became untyped,
    // as it is in Passes.
    const auto &zorb = *static_cast<const CZorb *>(candidate);
    switch (kind)
    {
    case kKindType:
        return zorb.GetZorbType();
    case kKindStatusEffects:
        return zorb.GetStatusFlags();
    case kKindStatusImmunity:
        return zorb.m_statusImmunity;
    case kKindDamageImmunity:
        return zorb.m_damageImmunity;
    case kKindIdentity:
        // Gives the same number as kKindId.
        return IdentityOf(zorb);
    case kKindId:
        return zorb.GetId();
    case kKindUnderground:
        return zorb.IsUnderground() ? 1 : 0;
    default:
        return 0;
    }
}
