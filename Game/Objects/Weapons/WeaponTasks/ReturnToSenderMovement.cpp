#include "Game/Objects/Weapons/WeaponTasks/ReturnToSenderMovement.h"

CWeaponTaskMovement *CReturnToSenderMovement::Clone() const
{
    return new CReturnToSenderMovement(*this);
}
