/*
 * Copies a sub-task switch, both index lists included, onto the heap.
 */
#include "Game/Objects/Weapons/WeaponTasks/ChangeSubtaskEnabledTask.h"

CWeaponTask *CChangeSubtaskEnabledTask::Clone() const
{
    return new CChangeSubtaskEnabledTask(*this);
}
