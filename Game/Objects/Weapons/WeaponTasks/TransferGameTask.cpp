/*
 * Clones the task with its own copy of the cooldown map.
 */
#include "Game/Objects/Weapons/WeaponTasks/TransferGameTask.h"

CWeaponTask *CTransferGameTask::Clone() const
{
    return new CTransferGameTask(*this);
}
