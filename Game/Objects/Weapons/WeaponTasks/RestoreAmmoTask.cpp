/*
 * Clones the task with its amount and slot settings.
 */
#include "Game/Objects/Weapons/WeaponTasks/RestoreAmmoTask.h"

CWeaponTask *CRestoreAmmoTask::Clone() const
{
    return new CRestoreAmmoTask(*this);
}
