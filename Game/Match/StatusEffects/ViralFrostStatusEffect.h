#pragma once

#include "Game/Match/StatusEffects/WeaponStatusEffect.h"

// "ViralFrost": a freeze that spreads backwards along the track. Each step it looks for the rear-most Zorb
// close behind its own and, once found, fires its weapon at it and hands it the freeze with one less depth
// and the same time remaining; then it ends. A Zorb already carrying it stops the chain.
class CViralFrostStatusEffect : public CWeaponStatusEffect
{
public:
    static constexpr std::uint64_t kType = 256;
    static constexpr float kSpreadRange = 8.0f;

    CViralFrostStatusEffect(std::unique_ptr<CWeapon> weapon, std::uint32_t viralDepth, float duration);

    CStatusEffect *Clone() const override;
    void OnApply() override;
    void Update(const float &dt) override;
    void Fire() override;

    std::uint32_t m_viralDepth;
};
