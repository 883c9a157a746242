/*
 * Copies a cash-per-pop task into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/GrantCashPerPopTask.h"

CWeaponTask *CGrantCashPerPopTask::Clone() const
{
    return new CGrantCashPerPopTask(*this);
}
