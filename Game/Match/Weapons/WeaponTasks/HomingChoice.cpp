/*
 * Finds the Zorbs a movement may fly to next: ZorbsAround gathers those in range, and IsValid then
 * rules out Zorbs that are out of play or already hit.
 */
#include "Game/Match/Weapons/WeaponTasks/HomingChoice.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Zorbs/Zorb.h"

namespace HomingChoice
{
bool IsValid(const CZorb &zorb, const CWeaponTask &owner)
{
    return !zorb.m_popped && !zorb.IsCaptured() && zorb.IsTargetable() && !zorb.IsUnderground() && !WasHitBy(zorb, owner);
}

std::vector<CZorb *> ZorbsAround(CZorbManager &manager, CZorbTargetingFilter &filter, const CVec2 &point, float range)
{
    std::vector<CZorb *> found;
    // Must exist before the query, because GetZorbsInRange is given no filter itself.
    const CZorbFilterScope scope(manager, &filter);
    manager.GetZorbsInRange(point.x, point.y, range, found);
    return found;
}

bool WasHitBy(const CZorb &zorb, const CWeaponTask &owner)
{
    const auto *projectile = dynamic_cast<const CProjectile *>(&owner);
    // An owner that is not a projectile has no hit memory, so nothing counts as hit.
    return projectile != nullptr && projectile->HasHit(zorb, projectile->m_typeIndex == CProjectile::kProjectileType);
}
} // namespace HomingChoice
