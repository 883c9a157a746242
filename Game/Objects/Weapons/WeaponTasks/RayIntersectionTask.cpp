/*
 * Clones the task, which adds no fields to the base.
 */
#include "Game/Objects/Weapons/WeaponTasks/RayIntersectionTask.h"

CWeaponTask *CRayIntersectionTask::Clone() const
{
    return new CRayIntersectionTask(*this);
}
