/*
 * Holds a multiplier and an addend for a limited time and counts that time down; the damage itself
 * is not computed here.
 */
#include "Game/Match/StatusEffects/DamageMultiplierStatusEffect.h"

CDamageMultiplierStatusEffect::CDamageMultiplierStatusEffect(std::uint64_t type, std::int32_t persistCount,
                                                             float duration, float multiplier, float additive)
      : CStatusEffect(persistCount), m_type(type), m_multiplier(multiplier), m_addend(additive)
{
    m_duration = duration;
    m_timeRemaining = duration;
}

CStatusEffect *CDamageMultiplierStatusEffect::Clone() const
{
    // Successive copies share one time span: made with 4 s left, a copy runs 4 s, and its own copy
    // made 3 s later runs 1 s.
    auto *copy = new CDamageMultiplierStatusEffect(m_type, m_persistCount, m_timeRemaining, m_multiplier, m_addend);
    copy->CopyPersistCounts(*this);
    return copy;
}

void CDamageMultiplierStatusEffect::Update(const float &dt)
{
    m_timeRemaining -= dt;
    if (m_timeRemaining <= 0.0f)
        m_finished = true;
}
