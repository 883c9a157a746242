/*
 * Copies a go-to-target movement into a new heap object.
 */
#include "Game/Objects/Weapons/WeaponTasks/GoToTargetMovement.h"

CWeaponTaskMovement *CGoToTargetMovement::Clone() const
{
    return new CGoToTargetMovement(*this);
}
