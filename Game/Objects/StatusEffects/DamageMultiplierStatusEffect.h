#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Stand-in: holds the multiplier and addend its Zorb applies to every damage amount; it does nothing of
// its own yet.
class CDamageMultiplierStatusEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = std::uint64_t {1} << 33; // "DamageMultiplier"

    CDamageMultiplierStatusEffect(std::int32_t persistCount, float multiplier, float addend);

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override {}
    void OnRemove() override {}
    void Update(const float &) override {}
    void Draw() override {}

    // An amount taken becomes amount x multiplier + addend.
    float m_multiplier;
    float m_addend;
};
