/*
 * Starts an effect with its remaining layer count equal to its persist count.
 */
#include "Game/Objects/StatusEffects/StatusEffect.h"

CStatusEffect::CStatusEffect(std::int32_t persistCount)
      : m_persistCount(persistCount), m_persistRemaining(persistCount)
{
}

CStatusEffect::~CStatusEffect() = default;
