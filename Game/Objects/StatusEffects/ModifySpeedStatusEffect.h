#pragma once

#include "Game/Objects/StatusEffects/StatusEffect.h"

// Stand-in: scales its Zorb's speed by a factor until its time runs out (a negative duration never ends); it
// has no targeting filter yet.
class CModifySpeedStatusEffect : public CStatusEffect
{
public:
    // type: the status bit it reports; layerLimit: the layer pops it lasts (kNoPersistLimit for every one).
    CModifySpeedStatusEffect(std::uint64_t type, std::int32_t layerLimit, bool keepTime, float factor,
                             float duration);

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return m_type; }
    void OnApply() override {}
    void OnRemove() override {}
    void Update(const float &dt) override;
    void Draw() override {}
    float ModifySpeed(float speed) override { return speed * m_factor; }

    std::uint64_t m_type;
    bool m_keepTime; // a refresh may not shorten the time left
    float m_factor;
};
