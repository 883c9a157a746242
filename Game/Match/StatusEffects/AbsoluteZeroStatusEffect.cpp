/*
 * Takes its whole behaviour from the ice effect and overrides the copying, so that a copy is again
 * of this class and reports this class's bit.
 */
#include "Game/Match/StatusEffects/AbsoluteZeroStatusEffect.h"

CAbsoluteZeroStatusEffect::CAbsoluteZeroStatusEffect(CTextureManager *textures, std::int32_t persistCount,
                                                     float duration)
      : CIceStatusEffect(textures, persistCount, duration)
{
}

CStatusEffect *CAbsoluteZeroStatusEffect::Clone() const
{
    auto *copy = new CAbsoluteZeroStatusEffect(GetTextures(), m_persistCount, m_duration);
    copy->CopyPersistCounts(*this);
    return copy;
}
