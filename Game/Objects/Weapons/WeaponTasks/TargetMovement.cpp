/*
 * Clones the movement with its homing settings.
 */
#include "Game/Objects/Weapons/WeaponTasks/TargetMovement.h"

CWeaponTaskMovement *CTargetMovement::Clone() const
{
    return new CTargetMovement(*this);
}
