#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"

CWeaponTask *CProjectile::Clone() const
{
    return new CProjectile(*this);
}
