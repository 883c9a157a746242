/*
 * Copies a slot-switching task into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/EnableWeaponSlotTask.h"

CWeaponTask *CEnableWeaponSlotTask::Clone() const
{
    return new CEnableWeaponSlotTask(*this);
}
