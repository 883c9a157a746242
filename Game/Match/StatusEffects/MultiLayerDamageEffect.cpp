/*
 * Carries two pop flags on the owner and ends when its timer runs out, or at apply if it has no
 * time.
 */
#include "Game/Match/StatusEffects/MultiLayerDamageEffect.h"

#include "Game/Match/Zorbs/Zorb.h"

CMultiLayerDamageEffect::CMultiLayerDamageEffect(bool destroyAll, bool removeAfterPop, float duration)
      : CStatusEffect(kPersistCount), m_destroyAll(destroyAll), m_removeAfterPop(removeAfterPop)
{
    m_timeRemaining = duration;
}

CStatusEffect *CMultiLayerDamageEffect::Clone() const
{
    auto *copy = new CMultiLayerDamageEffect(m_destroyAll, m_removeAfterPop, m_timeRemaining);
    copy->CopyPersistCounts(*this);
    copy->SetSourceTower(GetSourceTower());
    return copy;
}

void CMultiLayerDamageEffect::OnApply()
{
    // Health of exactly 0 still counts as standing; only negative health keeps a marker without
    // time.
    if (m_pOwner != nullptr && m_pOwner->m_health >= 0.0f && m_timeRemaining <= 0.0f)
        m_finished = true;
}

void CMultiLayerDamageEffect::Update(const float &dt)
{
    // A marker kept without time must not finish here, as subtracting dt would make it do.
    if (m_timeRemaining <= 0.0f)
        return;
    m_timeRemaining -= dt;
    if (m_timeRemaining <= 0.0f)
        m_finished = true;
}
