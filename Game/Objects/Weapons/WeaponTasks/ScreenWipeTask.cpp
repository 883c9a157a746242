/*
 * Clones the task with its duration, speed range and count.
 */
#include "Game/Objects/Weapons/WeaponTasks/ScreenWipeTask.h"

CWeaponTask *CScreenWipeTask::Clone() const
{
    return new CScreenWipeTask(*this);
}
