/*
 * Copies a forward movement, returned through its movement base type.
 */
#include "Game/Objects/Weapons/WeaponTasks/ForwardMovement.h"

CWeaponTaskMovement *CForwardMovement::Clone() const
{
    return new CForwardMovement(*this);
}
