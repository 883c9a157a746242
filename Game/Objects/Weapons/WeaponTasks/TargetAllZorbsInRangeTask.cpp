/*
 * Clones the task with its range and targeting filter.
 */
#include "Game/Objects/Weapons/WeaponTasks/TargetAllZorbsInRangeTask.h"

CWeaponTask *CTargetAllZorbsInRangeTask::Clone() const
{
    return new CTargetAllZorbsInRangeTask(*this);
}
