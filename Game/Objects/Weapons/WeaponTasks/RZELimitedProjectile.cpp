/*
 * Clones by copy constructor, then runs CopyProjectileSettings on the copy.
 */
#include "Game/Objects/Weapons/WeaponTasks/RZELimitedProjectile.h"

CWeaponTask *CRZELimitedProjectile::Clone() const
{
    auto *clone = new CRZELimitedProjectile(*this);
    CopyProjectileSettings(*clone);
    return clone;
}
