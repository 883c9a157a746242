/*
 * Fixes the daze effect's bit and factor, and clones it from its own fields.
 */
#include "Game/Match/StatusEffects/StunStatusEffect.h"

CStunStatusEffect::CStunStatusEffect(CTextureManager *textures, std::int32_t persistCount,
                                     const CZorbTargetingFilter &filter, float duration)
      : CDazeStatusEffect(kType, 0.0f, textures, persistCount, filter, duration)
{
}

CStatusEffect *CStunStatusEffect::Clone() const
{
    auto *copy = new CStunStatusEffect(GetTextures(), m_persistCount, GetTargetingFilter(), m_duration);
    copy->CopyPersistCounts(*this);
    // A 2 s stun with 0.5 s left gives its copy 0.5 s.
    copy->m_timeRemaining = m_timeRemaining;
    return copy;
}
