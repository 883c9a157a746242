/*
 * Clones the task through its copy constructor, duration and filter included.
 */
#include "Game/Objects/Weapons/WeaponTasks/ZorbSpawnedEventWeaponTask.h"

CWeaponTask *CZorbSpawnedEventWeaponTask::Clone() const
{
    return new CZorbSpawnedEventWeaponTask(*this);
}
