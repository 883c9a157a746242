/*
 * Clones the task; the base copy constructor carries all its state.
 */
#include "Game/Objects/Weapons/WeaponTasks/RedeployTowerTask.h"

CWeaponTask *CRedeployTowerTask::Clone() const
{
    return new CRedeployTowerTask(*this);
}
