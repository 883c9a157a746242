/*
 * Clones the task, with its ranges and flags copied by value.
 */
#include "Game/Objects/Weapons/WeaponTasks/RandomFireTask.h"

CWeaponTask *CRandomFireTask::Clone() const
{
    return new CRandomFireTask(*this);
}
