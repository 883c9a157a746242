/*
 * Clones the task, which keeps no data of its own.
 */
#include "Game/Objects/Weapons/WeaponTasks/ResetCooldownWeaponTask.h"

CWeaponTask *CResetCooldownWeaponTask::Clone() const
{
    return new CResetCooldownWeaponTask(*this);
}
