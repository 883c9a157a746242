#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

// The base of stand-in effects that report the status bit they were made with and end when their time runs
// out (a negative duration never ends); applying, removing and drawing them does nothing yet.
class CTimedStatusEffect : public CStatusEffect
{
public:
    // layerLimit: the layer pops the effect lasts (kNoPersistLimit for every one).
    CTimedStatusEffect(std::uint64_t type, std::int32_t layerLimit, float duration)
          : CStatusEffect(layerLimit), m_type(type)
    {
        m_duration = duration;
        m_timeRemaining = duration;
    }

    std::uint64_t GetType() const override { return m_type; }
    void OnApply() override {}
    void OnRemove() override {}
    void Update(const float &dt) override
    {
        if (m_duration < 0.0f)
            return;
        m_timeRemaining -= dt;
        if (m_timeRemaining <= 0.0f)
            m_finished = true;
    }
    void Draw() override {}

    std::uint64_t m_type;
};
