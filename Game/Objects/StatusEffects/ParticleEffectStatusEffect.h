#pragma once

#include "Game/Objects/StatusEffects/TimedStatusEffect.h"

struct SCompoundSprite;

// Stand-in: shows a compound sprite on its Zorb while its time lasts; it holds the layout but draws nothing
// yet, and has no targeting filter yet.
class CParticleEffectStatusEffect : public CTimedStatusEffect
{
public:
    CParticleEffectStatusEffect(std::uint64_t type, std::int32_t layerLimit, SCompoundSprite *layout, float duration)
          : CTimedStatusEffect(type, layerLimit, duration), m_pLayout(layout)
    {
    }

    CStatusEffect *Clone() const override { return new CParticleEffectStatusEffect(*this); }

    SCompoundSprite *m_pLayout; // not owned: the texture manager's cache
};
