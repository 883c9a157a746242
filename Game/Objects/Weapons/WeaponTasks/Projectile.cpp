/*
 * Gives projectiles their ids and keeps their hit record. Construction, cloning and NextId draw on
 * one file-wide counter; OnCollision writes the record and HasHit reads it.
 */
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"

#include "Game/Objects/Zorbs/Zorb.h"

#include <algorithm>

namespace
{
// Pre-incremented: the first projectile gets 1.
std::uint32_t s_lastProjectileId = 0;
} // namespace

CProjectile::CProjectile() : m_projectileId(++s_lastProjectileId)
{
}

// Stand-in: one counter for every side until sides count their own.
std::uint32_t CProjectile::NextId(const SWeaponTaskSide *)
{
    return ++s_lastProjectileId;
}

CWeaponTask *CProjectile::Clone() const
{
    auto *clone = new CProjectile(*this);
    // The copy constructor carries the source's id over, and HasHit would then match Zorbs hit by
    // the source.
    clone->m_projectileId = ++s_lastProjectileId;
    return clone;
}

void CProjectile::OnCollision(CZorb *zorb)
{
    // A negative count passes this test and is never spent, so it pierces without limit. From 2,
    // the first hit leaves 1 and the second 0.
    if (zorb == nullptr || m_numPersists == 0)
        return;
    if (m_numPersists > 0)
    {
        --m_numPersists;
        if (m_numPersists < 1 && m_terminateOnZeroPersists)
        {
            Terminate();
            return;
        }
    }
    if ((m_collisionType & kCollideOnce) != 0 && zorb->IsVAROClass())
        m_hitLargeZorbIds.push_back(zorb->GetId());
}

bool CProjectile::HasHit(const CZorb &zorb) const
{
    if (zorb.IsInHitList(m_projectileId))
        return true;
    const auto hit = [this](std::uint32_t id) {
        return std::find(m_hitLargeZorbIds.begin(), m_hitLargeZorbIds.end(), id) != m_hitLargeZorbIds.end();
    };
    if (hit(zorb.GetId()))
        return true;
    // A Zorb that came from one already hit counts as hit too.
    for (std::uint32_t i = 0; i < zorb.m_ancestorIds.count; ++i)
    {
        if (hit(zorb.m_ancestorIds.ids[i]))
            return true;
    }
    return false;
}
