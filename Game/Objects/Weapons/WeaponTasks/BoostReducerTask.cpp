/*
 * Copies a boost-reducer task into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/BoostReducerTask.h"

CWeaponTask *CBoostReducerTask::Clone() const
{
    return new CBoostReducerTask(*this);
}
