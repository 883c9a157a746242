/*
 * Clones the task, the count of loops left included.
 */
#include "Game/Objects/Weapons/WeaponTasks/TimerFireTask.h"

CWeaponTask *CTimerFireTask::Clone() const
{
    return new CTimerFireTask(*this);
}
