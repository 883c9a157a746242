#include "Game/Objects/Weapons/WeaponTasks/RZELimitedProjectile.h"

CWeaponTask *CRZELimitedProjectile::Clone() const
{
    return new CRZELimitedProjectile(*this);
}
