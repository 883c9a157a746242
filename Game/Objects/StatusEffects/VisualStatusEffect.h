#pragma once

#include "Game/Objects/StatusEffects/TimedStatusEffect.h"

struct SCompoundSprite;

// Stand-in: a picture beneath or above its Zorb while its time lasts, with a second picture for when the
// threshold is passed; it holds both but draws nothing yet.
class CVisualStatusEffect : public CTimedStatusEffect
{
public:
    // second may be null.
    CVisualStatusEffect(std::uint64_t type, SCompoundSprite *sprite, SCompoundSprite *second, std::int32_t layerLimit,
                        float duration)
          : CTimedStatusEffect(type, layerLimit, duration), m_pSprite(sprite), m_pSecond(second)
    {
    }

    CStatusEffect *Clone() const override { return new CVisualStatusEffect(*this); }

    SCompoundSprite *m_pSprite; // not owned: the texture manager's cache
    SCompoundSprite *m_pSecond; // not owned; may be null
    float m_threshold = 0.0f;   // set by whoever adds it
    std::int32_t m_value = 0;
};
