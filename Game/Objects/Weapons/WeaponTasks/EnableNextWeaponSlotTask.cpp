/*
 * Copies a next-slot task into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/EnableNextWeaponSlotTask.h"

CWeaponTask *CEnableNextWeaponSlotTask::Clone() const
{
    return new CEnableNextWeaponSlotTask(*this);
}
