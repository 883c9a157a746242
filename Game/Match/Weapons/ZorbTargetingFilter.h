#pragma once

#include "Game/Match/Weapons/TargetingFilter.h"

class CZorb;

// Chooses Zorbs: kind 1 the type flag, 2 the status-effect flags it carries, 4 its status immunities, 8 its
// damage immunities, 16 its address (for the exact list: never this Zorb), 32 its id, 64 whether it is
// underground (1 or 0).
class CZorbTargetingFilter : public CTargetingFilter
{
public:
    static constexpr std::uint32_t kKindType = 1;
    static constexpr std::uint32_t kKindStatusEffects = 2;
    static constexpr std::uint32_t kKindStatusImmunity = 4;
    static constexpr std::uint32_t kKindDamageImmunity = 8;
    static constexpr std::uint32_t kKindIdentity = 16;
    static constexpr std::uint32_t kKindId = 32;
    static constexpr std::uint32_t kKindUnderground = 64;

    // The value an exact-list entry of kind 16 compares with; compared for equality only.
    static std::uint64_t IdentityOf(const CZorb &zorb);

    bool Passes(const CZorb &zorb) const;

protected:
    std::uint64_t GetValue(const void *candidate, std::uint32_t kind) const override;
};
