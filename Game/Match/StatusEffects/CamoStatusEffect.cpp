/*
 * Sets the camo look flag on the Zorb when applied and clears that one flag when removed, leaving
 * the other look flags as they were.
 */
#include "Game/Match/StatusEffects/CamoStatusEffect.h"

#include "Game/Match/Zorbs/Zorb.h"

CStatusEffect *CCamoStatusEffect::Clone() const
{
    auto *copy = new CCamoStatusEffect;
    copy->m_persistCount = m_persistCount;
    // The copy starts with the full count, whatever this effect has left.
    copy->m_persistRemaining = m_persistCount;
    return copy;
}

void CCamoStatusEffect::OnApply()
{
    if (m_pOwner != nullptr)
        m_pOwner->SetLookFlags(m_pOwner->m_lookFlags | CZorb::kCamoLook);
}

void CCamoStatusEffect::OnRemove()
{
    if (m_pOwner != nullptr)
        m_pOwner->SetLookFlags(m_pOwner->m_lookFlags & ~CZorb::kCamoLook);
}
