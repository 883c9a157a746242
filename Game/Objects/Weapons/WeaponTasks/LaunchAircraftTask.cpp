/*
 * Copies an aircraft-launch task, path included, onto the heap.
 */
#include "Game/Objects/Weapons/WeaponTasks/LaunchAircraftTask.h"

CWeaponTask *CLaunchAircraftTask::Clone() const
{
    return new CLaunchAircraftTask(*this);
}
