#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

// "DamageMultiplier": for its duration every hit its Zorb takes becomes amount x multiplier + additive (the
// Zorb applies it, found under kType). A negative duration ends it in its first step.
class CDamageMultiplierStatusEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = std::uint64_t {1} << 33;

    // type: the bit it reports.
    CDamageMultiplierStatusEffect(std::uint64_t type, std::int32_t persistCount, float duration, float multiplier,
                                  float additive);

    // The time remaining becomes the copy's duration.
    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return m_type; }
    void OnApply() override {}
    void OnRemove() override {}
    void Update(const float &dt) override;
    void Draw() override {}

    std::uint64_t m_type;
    float m_multiplier;
    float m_addend;
};
