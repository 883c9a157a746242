/*
 * Copies a forced-sale task into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/ForceSellTowerTask.h"

CWeaponTask *CForceSellTowerTask::Clone() const
{
    return new CForceSellTowerTask(*this);
}
