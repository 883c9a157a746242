/*
 * Copies a chain task into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/ChainWeaponTask.h"

CWeaponTask *CChainWeaponTask::Clone() const
{
    return new CChainWeaponTask(*this);
}
