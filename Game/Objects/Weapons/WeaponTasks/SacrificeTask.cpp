/*
 * Clones the task together with its sprite file name.
 */
#include "Game/Objects/Weapons/WeaponTasks/SacrificeTask.h"

CWeaponTask *CSacrificeTask::Clone() const
{
    return new CSacrificeTask(*this);
}
