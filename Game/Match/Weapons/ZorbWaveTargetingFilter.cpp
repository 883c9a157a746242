/*
 * Matches a wave through the base filter, with GetValue turning its type and flags into numbers by
 * kind.
 */
#include "Game/Match/Weapons/ZorbWaveTargetingFilter.h"

#include "Game/Match/Waves/RoundInfo.h"

bool CZorbWaveTargetingFilter::Passes(const SWaveInfo &wave) const
{
    return PassesCandidate(&wave);
}

std::uint64_t CZorbWaveTargetingFilter::GetValue(const void *candidate, std::uint32_t kind) const
{
    const auto &wave = *static_cast<const SWaveInfo *>(candidate);
    // The kind numbers are this filter's own: 2 is camo here, but status effects in
    // CZorbTargetingFilter.
    switch (kind)
    {
    case 1:
        return wave.type;
    case 2:
        return wave.camo ? 1 : 0;
    case 4:
        return wave.regen ? 1 : 0;
    case 8:
        return wave.sent ? 1 : 0;
    default:
        return 0;
    }
}
