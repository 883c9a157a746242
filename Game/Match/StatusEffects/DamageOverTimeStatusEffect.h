#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

// "DamageOverTime": takes one layer off its Zorb every interval and credits each pop to the source tower. It
// has no time of its own: it ends in the first step its Zorb is farther from the source tower than the range
// (a negative range, or no source tower, never ends it). A negative interval does no damage.
class CDamageOverTimeStatusEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = 0x10000000;

    CDamageOverTimeStatusEffect(std::int32_t persistCount, bool useTowerRangeModifier, float damageInterval,
                                float range);

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override {}
    void OnRemove() override {}
    void Update(const float &dt) override;
    void Draw() override {}

    float m_damageInterval; // seconds; "DamageRate"
    float m_damageTimer = 0.0f;
    float m_range; // "RangeFromTower"
    bool m_useTowerRangeModifier;

private:
    bool IsOutOfRange() const;
};
