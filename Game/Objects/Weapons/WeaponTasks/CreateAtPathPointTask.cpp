/*
 * Copies a path-point task into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/CreateAtPathPointTask.h"

CWeaponTask *CCreateAtPathPointTask::Clone() const
{
    return new CCreateAtPathPointTask(*this);
}
