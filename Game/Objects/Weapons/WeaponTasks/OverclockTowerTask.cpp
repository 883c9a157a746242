/*
 * Clones the task, which has no settings of its own.
 */
#include "Game/Objects/Weapons/WeaponTasks/OverclockTowerTask.h"

CWeaponTask *COverclockTowerTask::Clone() const
{
    return new COverclockTowerTask(*this);
}
