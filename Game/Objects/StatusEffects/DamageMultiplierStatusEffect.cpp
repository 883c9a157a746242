/*
 * Builds and copies an effect that only carries numbers: with multiplier 2 and addend 1, an amount
 * of 3 becomes 7.
 */
#include "Game/Objects/StatusEffects/DamageMultiplierStatusEffect.h"

CDamageMultiplierStatusEffect::CDamageMultiplierStatusEffect(std::int32_t persistCount, float multiplier,
                                                             float addend)
      : CStatusEffect(persistCount), m_multiplier(multiplier), m_addend(addend)
{
}

CStatusEffect *CDamageMultiplierStatusEffect::Clone() const
{
    return new CDamageMultiplierStatusEffect(*this);
}
