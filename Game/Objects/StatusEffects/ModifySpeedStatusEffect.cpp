/*
 * Ends a timed speed effect by counting its time down on each update and raising m_finished once
 * none is left.
 */
#include "Game/Objects/StatusEffects/ModifySpeedStatusEffect.h"

CModifySpeedStatusEffect::CModifySpeedStatusEffect(std::uint64_t type, std::int32_t layerLimit, bool keepTime,
                                                   float factor, float duration)
      : CStatusEffect(layerLimit), m_type(type), m_keepTime(keepTime), m_factor(factor)
{
    m_duration = duration;
    m_timeRemaining = duration;
}

CStatusEffect *CModifySpeedStatusEffect::Clone() const
{
    return new CModifySpeedStatusEffect(*this);
}

void CModifySpeedStatusEffect::Update(const float &dt)
{
    // A negative duration never runs out. Otherwise, 0.5 s left and a step of 0.5 finish the
    // effect in that same step.
    if (m_duration < 0.0f)
        return;
    m_timeRemaining -= dt;
    if (m_timeRemaining <= 0.0f)
        m_finished = true;
}
