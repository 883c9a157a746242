/*
 * Firing strips the m_status effects from the target, if there is one, and ends the task either
 * way.
 */
#include "Game/Objects/Weapons/WeaponTasks/RemoveStatusEffectTask.h"

#include "Game/Objects/Zorbs/Zorb.h"

CWeaponTask *CRemoveStatusEffectTask::Clone() const
{
    return new CRemoveStatusEffectTask(*this);
}

void CRemoveStatusEffectTask::FireAt(CZorb *target, CVec2, CVec2)
{
    if (target != nullptr)
        target->RemoveStatusEffects(m_status);
    Terminate();
}
