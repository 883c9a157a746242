#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

// Multiplies its Zorb's speed by a factor until its time runs out; a negative duration never runs out. Serves
// the plain speed statuses ("Slow", "Permafrost", "Sabotage", "AbsoluteZeroPermafrost", "ZorbSpeedBoost",
// "VAROSlow") under the bit it was made for, and is the base of the daze, stun and glue effects.
class CModifySpeedStatusEffect : public CStatusEffect
{
public:
    // keepTimeOnClone: a clone keeps this effect's time remaining instead of the full duration.
    CModifySpeedStatusEffect(std::uint64_t type, std::int32_t persistCount, const CZorbTargetingFilter &filter,
                             bool keepTimeOnClone, float speedFactor, float duration);

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return m_type; }
    void OnApply() override {}
    void OnRemove() override {}
    void Update(const float &dt) override;
    void Draw() override {}
    float ModifySpeed(float speed) override { return speed * m_speedFactor; }

    float GetSpeedFactor() const { return m_speedFactor; }
    bool KeepsTimeOnClone() const { return m_keepTimeOnClone; }

protected:
    CModifySpeedStatusEffect(const CModifySpeedStatusEffect &) = default;

private:
    std::uint64_t m_type;
    float m_speedFactor;
    bool m_keepTimeOnClone;
};
