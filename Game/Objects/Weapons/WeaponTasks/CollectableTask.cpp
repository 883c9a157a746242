/*
 * Copies collectable tasks and lets each be collected once before it ends.
 */
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"

CWeaponTask *CCollectableTask::Clone() const
{
    return new CCollectableTask(*this);
}

void CCollectableTask::Collect()
{
    if (!m_available)
        return;
    // Cleared before terminating, so a call that arrives during or after termination returns at
    // the check above.
    m_available = false;
    Terminate();
}
