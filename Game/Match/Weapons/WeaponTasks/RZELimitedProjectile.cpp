/*
 * Charges the worth of the Zorbs it accepts against a budget and turns it into damage and, at the
 * end, money. OnCollision does the accounting: it adds to m_duvConsumed, starts copies of the
 * collision templates and terminates the projectile once LimitReached says so. FireAt stores a
 * collectable id that OnTerminate later passes, with the consumed total, to the collectables it
 * starts, so FireAt has to run first for them to carry it.
 */
#include "Game/Match/Weapons/WeaponTasks/RZELimitedProjectile.h"

#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskMovement.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"

#include <algorithm>
#include <limits>

CWeaponTask *CRZELimitedProjectile::Clone() const
{
    auto *clone = new CRZELimitedProjectile(*this);
    CopyProjectileSettings(*clone);
    // These keep their defaults on a copy.
    clone->m_ignoreStatusEffect = 0;
    clone->m_roundsToLive = -1;
    clone->m_onlyFireTerminateTasksOnZeroPersists = false;
    return clone;
}

void CRZELimitedProjectile::FireAt(CZorb *target, CVec2 position, CVec2 direction)
{
    CProjectile::FireAt(target, position, direction);
    const CGameProfile *profile = m_pSide != nullptr ? m_pSide->profile : nullptr;
    m_collectableId = CCollectableTask::MakeId(GetTower(), profile != nullptr ? profile->m_round : 0, m_pWeapon);
}

bool CRZELimitedProjectile::LimitReached() const
{
    // Both sides widen to 64 bits because comparing the signed limit with the unsigned total
    // directly would turn a limit of -1 into 4294967295. A limit of 0 or less counts as reached
    // from the start.
    return static_cast<std::int64_t>(m_duvConsumed) >= static_cast<std::int64_t>(m_maxDUV);
}

void CRZELimitedProjectile::OnCollision(CZorb *zorb)
{
    if (zorb == nullptr || IsTerminated())
        return;
    if (LimitReached())
    {
        Terminate();
        return;
    }
    const CPath *path = zorb->GetPath();
    const float length = path != nullptr ? path->GetLength() : 0.0f;
    // A Zorb with no path, or with a path of zero length, counts as 0 travelled. At distance 30 on
    // a path of 120 it is 0.25, so a minimum of 0.3 passes it over uncharged.
    const float travelled = length > 0.0f ? zorb->GetDistance() / length : 0.0f;
    if (travelled < m_minRequiredPathTraversal || !m_targetingFilter.Passes(*zorb))
        return;
    // The Zorb's worth less what its layer has lost already; never below 0.
    const double worth = static_cast<double>(zorb->GetAdjustedDUV()) -
                         (static_cast<double>(zorb->m_maxHealth) - static_cast<double>(zorb->m_health));
    const auto charge = worth > 0.0 ? static_cast<std::uint32_t>(std::min(worth, 4294967295.0)) : 0u;
    // Read before the charge is added, so the damage passed on can't exceed what was left: with a
    // limit of 100, 90 consumed and a charge of 25, a damage child that takes its amount from here
    // gets 10.
    const std::uint32_t remaining =
        LimitReached() ? 0u : static_cast<std::uint32_t>(static_cast<std::int64_t>(m_maxDUV) - m_duvConsumed);
    m_duvConsumed = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(m_duvConsumed) + charge, std::numeric_limits<std::uint32_t>::max()));

    const CVec2 position = GetPosition();
    for (const CWeaponTask *prototype : m_collisionTemplates)
    {
        CWeaponTask *hit = prototype->Clone();
        if (auto *damage = dynamic_cast<CApplyDamageTask *>(hit); damage != nullptr && damage->m_informDamageFromParentTask)
            damage->m_amount = static_cast<std::int32_t>(
                std::min<std::uint32_t>({charge, remaining, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())}));
        StartChildTask(hit, zorb, position, m_direction);
    }
    if (LimitReached())
    {
        Terminate();
        return;
    }
    if ((m_collisionType & kCollideOnce) != 0 && zorb->IsVAROClass())
        m_hitLargeZorbIds.push_back(zorb->GetId());
    if (CWeaponTaskMovement *movement = GetMovement())
        movement->OnCollision(zorb);
}

void CRZELimitedProjectile::OnTerminate()
{
    if (CWeaponTaskMovement *movement = GetMovement())
        movement->OnOwnerTerminated();
    if (m_tasksToProcessOnTerminate.empty())
        return;
    // Kept in a named local because CreateChildTasks is given its address.
    const CEnabledSubtaskFilter only = OnlyPositions(m_tasksToProcessOnTerminate);
    std::vector<CWeaponTask *> children;
    CreateChildTasks(children, &only);
    const auto taken = static_cast<float>(m_duvConsumed);
    for (CWeaponTask *child : children)
    {
        if (auto *collectable = dynamic_cast<CCollectableTask *>(child))
        {
            collectable->m_moneyRange = CVec2(taken, taken);
            collectable->m_collectableId = m_collectableId;
        }
        StartChildTask(child, nullptr, GetPosition(), m_direction);
    }
}
