/*
 * Copies the task with its damage type, amount and flag.
 */
#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"

CWeaponTask *CApplyDamageTask::Clone() const
{
    return new CApplyDamageTask(*this);
}
