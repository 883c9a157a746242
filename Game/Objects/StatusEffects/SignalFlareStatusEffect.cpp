/*
 * Strips camouflage from the owner once, when the effect is applied; a clone takes over only the
 * persist count and otherwise starts as newly constructed.
 */
#include "Game/Objects/StatusEffects/SignalFlareStatusEffect.h"

#include "Game/Objects/StatusEffects/CamoStatusEffect.h"
#include "Game/Objects/Zorbs/Zorb.h"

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
