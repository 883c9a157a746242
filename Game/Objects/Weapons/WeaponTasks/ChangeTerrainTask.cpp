/*
 * Copies a terrain-change task into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/ChangeTerrainTask.h"

CWeaponTask *CChangeTerrainTask::Clone() const
{
    return new CChangeTerrainTask(*this);
}
