/*
 * Decides whether a Zorb may be homed in on, including whether the homing task has already hit it.
 */
#include "Game/Objects/Weapons/WeaponTasks/HomingChoice.h"

#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Objects/Zorbs/Zorb.h"

namespace HomingChoice
{
bool IsValid(const CZorb &zorb, const CWeaponTask &owner)
{
    return !zorb.m_popped && !zorb.m_captured && zorb.m_targetable && !zorb.IsUnderground() && !WasHitBy(zorb, owner);
}

bool WasHitBy(const CZorb &zorb, const CWeaponTask &owner)
{
    // An owner that is no projectile yields null and counts as having hit nothing; derived classes
    // such as CHarpoon pass the cast.
    const auto *projectile = dynamic_cast<const CProjectile *>(&owner);
    return projectile != nullptr && projectile->HasHit(zorb, projectile->m_typeIndex == CProjectile::kProjectileType);
}
} // namespace HomingChoice
