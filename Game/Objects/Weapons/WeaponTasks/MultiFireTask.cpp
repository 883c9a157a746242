/*
 * Clones the task, its lists of offsets and angles included.
 */
#include "Game/Objects/Weapons/WeaponTasks/MultiFireTask.h"

CWeaponTask *CMultiFireTask::Clone() const
{
    return new CMultiFireTask(*this);
}
