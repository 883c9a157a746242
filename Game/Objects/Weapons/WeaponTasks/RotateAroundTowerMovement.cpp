/*
 * Clones the movement with its orbit settings.
 */
#include "Game/Objects/Weapons/WeaponTasks/RotateAroundTowerMovement.h"

CWeaponTaskMovement *CRotateAroundTowerMovement::Clone() const
{
    return new CRotateAroundTowerMovement(*this);
}
