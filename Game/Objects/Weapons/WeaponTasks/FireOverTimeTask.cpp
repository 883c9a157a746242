/*
 * Copies a fire-over-time task into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/FireOverTimeTask.h"

CWeaponTask *CFireOverTimeTask::Clone() const
{
    return new CFireOverTimeTask(*this);
}
