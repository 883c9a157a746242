#pragma once

#include "Game/Objects/StatusEffects/TimedStatusEffect.h"

// Stand-in: scales its Zorb's speed by a factor until its time runs out; it has no targeting filter yet.
class CModifySpeedStatusEffect : public CTimedStatusEffect
{
public:
    CModifySpeedStatusEffect(std::uint64_t type, std::int32_t layerLimit, bool keepTime, float factor, float duration)
          : CTimedStatusEffect(type, layerLimit, duration), m_keepTime(keepTime), m_factor(factor)
    {
    }

    CStatusEffect *Clone() const override { return new CModifySpeedStatusEffect(*this); }
    float ModifySpeed(float speed) override { return speed * m_factor; }

    bool m_keepTime; // a refresh may not shorten the time left
    float m_factor;
};
