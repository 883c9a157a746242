/*
 * Scales the speed passed through it until its timer ends, under the status bit given at
 * construction.
 */
#include "Game/Match/StatusEffects/ModifySpeedStatusEffect.h"

CModifySpeedStatusEffect::CModifySpeedStatusEffect(std::uint64_t type, std::int32_t persistCount,
                                                   const CZorbTargetingFilter &filter, bool keepTimeOnClone,
                                                   float speedFactor, float duration)
      : CStatusEffect(persistCount, filter), m_type(type), m_speedFactor(speedFactor),
        m_keepTimeOnClone(keepTimeOnClone)
{
    m_duration = duration;
    m_timeRemaining = duration;
}

CStatusEffect *CModifySpeedStatusEffect::Clone() const
{
    auto *copy = new CModifySpeedStatusEffect(m_type, m_persistCount, GetTargetingFilter(), m_keepTimeOnClone,
                                              m_speedFactor, m_duration);
    // With 1.5 s left of 4, the copy runs for 1.5 s if time is kept and for the full 4 s
    // otherwise.
    if (m_keepTimeOnClone)
        copy->m_timeRemaining = m_timeRemaining;
    copy->CopyPersistCounts(*this);
    return copy;
}

void CModifySpeedStatusEffect::Update(const float &dt)
{
    // The duration, not the time left, marks an endless effect; without this return a duration of
    // -1 would finish at the first update.
    if (m_duration < 0.0f)
        return;
    m_timeRemaining -= dt;
    if (m_timeRemaining <= 0.0f)
        m_finished = true;
}
