/*
 * Overwrites a Ceramic's health figures once, when applied, and puts nothing back on removal.
 */
#include "Game/Match/StatusEffects/FreeplayStatusEffect.h"

#include "Game/Match/Zorbs/Zorb.h"

CStatusEffect *CFreeplayStatusEffect::Clone() const
{
    auto *copy = new CFreeplayStatusEffect;
    copy->m_persistCount = m_persistCount;
    return copy;
}

void CFreeplayStatusEffect::OnApply()
{
    if (m_pOwner == nullptr || m_pOwner->GetZorbType() != CZorb::kCeramic)
        return;
    // Set outright, not scaled, so earlier damage to the Ceramic is wiped out too.
    m_pOwner->m_health = kCeramicHealth;
    m_pOwner->m_maxHealth = kCeramicHealth;
    m_pOwner->m_levelValue = kCeramicLevel;
}
