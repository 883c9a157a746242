/*
 * Copies a tower-creating task into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/CreateTowerTask.h"

CWeaponTask *CCreateTowerTask::Clone() const
{
    return new CCreateTowerTask(*this);
}
