/*
 * Clones the movement into a new object for the caller.
 */
#include "Game/Objects/Weapons/WeaponTasks/MoveToTouchMovement.h"

CWeaponTaskMovement *CMoveToTouchMovement::Clone() const
{
    return new CMoveToTouchMovement(*this);
}
