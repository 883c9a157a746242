#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"
#include "Graphics/Animation/CompoundSprite.h"

struct SCompoundSprite;

// One compound sprite shown on a Zorb, scaled like it and lifted above its centre, looping while the effect
// lasts (a duration of 0 or less: no time limit). The sprite part is the effect itself.
class CEffectStatusEffect : public CStatusEffect, public CCompoundSprite
{
public:
    // How far above the Zorb's top the sprite sits.
    static constexpr float kLift = 3.0f;

    CEffectStatusEffect(std::uint64_t type, std::int32_t persistCount, SCompoundSprite *definition, float duration);

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return m_type; }
    void OnApply() override;
    void OnRemove() override;
    void Update(const float &dt) override;
    void Draw() override;

    std::uint64_t m_type;
};
