/*
 * Acts just once, on being applied, by removing the camouflage the Zorb carries at that moment;
 * later steps do nothing.
 */
#include "Game/Match/StatusEffects/SignalFlareStatusEffect.h"

#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/Match/Zorbs/Zorb.h"

CStatusEffect *CSignalFlareStatusEffect::Clone() const
{
    auto *copy = new CSignalFlareStatusEffect;
    copy->m_persistCount = m_persistCount;
    return copy;
}

void CSignalFlareStatusEffect::OnApply()
{
    if (m_pOwner != nullptr)
        m_pOwner->RemoveStatusEffects(CCamoStatusEffect::kType);
}
