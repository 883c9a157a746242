#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"
#include "Graphics/Animation/CompoundSprite.h"

class CTextureManager;

// "Napalm": burns its Zorb for its duration, taking one layer off every interval (a negative interval does
// no damage) and crediting a pop to the source tower on every tick, popped or not. It shows a looping flame
// beneath the Zorb (none on the VARO class). It always passes to the children, with the time and tick timer
// left.
class CNapalmStatusEffect : public CStatusEffect, public CCompoundSprite
{
public:
    static constexpr std::uint64_t kType = 8;
    // A tick whose accumulated time lands a hair short still counts.
    static constexpr float kTickTolerance = 0.0001f;

    // The texture manager is not owned and may be null (no flame).
    CNapalmStatusEffect(CTextureManager *textures, float duration, float damageInterval);
    ~CNapalmStatusEffect() override;

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override;
    void OnRemove() override;
    void Update(const float &dt) override;
    void Draw() override;

    float m_damageInterval; // seconds; "DamageRate"
    float m_damageTimer = 0.0f;

private:
    CTextureManager *m_pTextures;
};
