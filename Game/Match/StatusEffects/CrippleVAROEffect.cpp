/*
 * Holds a Zorb still by raising the stop flag when applied, then counts the time down until the
 * effect marks itself finished.
 */
#include "Game/Match/StatusEffects/CrippleVAROEffect.h"

#include "Game/Match/Zorbs/Zorb.h"

#include <algorithm>

CCrippleVAROEffect::CCrippleVAROEffect(float duration) : CStatusEffect(kNoPersistLimit)
{
    m_duration = duration;
    m_timeRemaining = duration;
}

CStatusEffect *CCrippleVAROEffect::Clone() const
{
    auto *copy = new CCrippleVAROEffect(m_duration);
    // The constructor started the copy at the full duration; an effect of 5 s with 1.5 s left must
    // give a copy with 1.5 s.
    copy->m_timeRemaining = m_timeRemaining;
    copy->m_persistCount = m_persistCount;
    copy->m_persistRemaining = m_persistCount;
    return copy;
}

void CCrippleVAROEffect::OnApply()
{
    m_stopsMovement = true;
    if (m_pOwner == nullptr)
        return;
    const std::uint32_t type = m_pOwner->GetZorbType();
    // The limit only shortens: 5 s becomes 2 s, 1 s stays 1 s. m_duration keeps its value.
    if (type == CZorb::kVUZ)
        m_timeRemaining = std::min(m_timeRemaining, kVUZLimit);
    else if (type == CZorb::kVUVO)
        m_timeRemaining = std::min(m_timeRemaining, kVUVOLimit);
}

void CCrippleVAROEffect::Update(const float &dt)
{
    if (m_duration < 0.0f)
        return;
    m_timeRemaining -= dt;
    if (m_timeRemaining <= 0.0f)
        m_finished = true;
}
