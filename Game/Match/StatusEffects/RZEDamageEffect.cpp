/*
 * Ends itself when applied to a Zorb whose health is not negative, zero included; a negative one
 * keeps it.
 */
#include "Game/Match/StatusEffects/RZEDamageEffect.h"

#include "Game/Match/Zorbs/Zorb.h"

CStatusEffect *CRZEDamageEffect::Clone() const
{
    auto *copy = new CRZEDamageEffect;
    copy->CopyPersistCounts(*this);
    copy->SetSourceTower(GetSourceTower());
    return copy;
}

void CRZEDamageEffect::OnApply()
{
    if (m_pOwner != nullptr && m_pOwner->m_health >= 0.0f)
        m_finished = true;
}
