/*
 * Builds a tower through the side's factory, sets it up completely and only then queues it with
 * the tower manager. Without a lifetime the task is finished once its children have started. With
 * one it stays alive: Process counts the time down while a round runs and marks the tower for
 * removal at the end. The removal event covers a tower that goes earlier, so m_pCreatedTower does
 * not outlive what it points to.
 */
#include "Game/Match/Weapons/WeaponTasks/CreateTowerTask.h"

#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"

// The created tower and the event subscription are left out on purpose: a copy starts with no
// tower and as a fresh observer, and gets both from its own FireAt.
CCreateTowerTask::CCreateTowerTask(const CCreateTowerTask &other)
      : CWeaponTask(other), CObserver<CTowerRemovedEvent>(), m_towerType(other.m_towerType),
        m_towerLifetime(other.m_towerLifetime), m_hasTowerLifetime(other.m_hasTowerLifetime),
        m_hasParentTower(other.m_hasParentTower), m_useParentTowerUpgradeLevel(other.m_useParentTowerUpgradeLevel),
        m_towerColour(other.m_towerColour)
{
}

CWeaponTask *CCreateTowerTask::Clone() const
{
    return new CCreateTowerTask(*this);
}

void CCreateTowerTask::FireAt(CZorb *target, CVec2 position, CVec2 direction)
{
    CBaseTower *parent = m_pWeapon != nullptr ? m_pWeapon->GetTower() : nullptr;
    // A child is not created for a parent that is already marked for removal.
    if (m_hasParentTower && parent != nullptr && parent->m_removeMe)
    {
        Terminate();
        return;
    }
    CTowerManager *towers = m_pSide != nullptr ? m_pSide->towerManager : nullptr;
    // Both the manager and the factory must be there; the tower is made only if it can also be
    // queued.
    CBaseTower *created = towers != nullptr && m_pSide->createTower ? m_pSide->createTower(m_towerType) : nullptr;
    if (created == nullptr)
    {
        QX_PRINT("CreateTower: no tower of type %llu could be made on this side",
                 static_cast<unsigned long long>(m_towerType));
        Terminate();
        return;
    }
    m_pCreatedTower = created;
    // The firing tower's own count names the created tower alike on both devices, whatever ids either
    // device's allocator handed out before (a placement one of them refused, say).
    if (parent != nullptr)
        created->SetId(parent->NextCreatedTowerId());
    // The direction serves as an offset, length included: position (100, 50) with direction (20,
    // 0) places the tower at (120, 50).
    const CVec2 at = position + direction;
    created->SetPosition(at);
    created->SetTint(CRGBA(0, 0, 0, 64));
    if (m_hasParentTower && parent != nullptr)
        created->SetParentTower(parent);
    if (m_useParentTowerUpgradeLevel && parent != nullptr)
    {
        for (int path = 0; path < CBaseTower::kPathCount; ++path)
        {
            const std::int32_t levels = parent->GetUpgradeLevel(path);
            // Levels are replayed one by one, so a parent at level 3 on a path causes three
            // upgrade calls for that path.
            for (std::int32_t i = 0; i < levels; ++i)
                towers->UpgradeTower(created, path, false, false, false);
        }
    }
    created->m_properties.canUpgradeInMenu = false;
    created->m_suppressManualWeaponEvents = true;
    created->m_modifiersDirty = true;
    if (m_hasTowerLifetime)
    {
        // The tower gets its own copy of the lifetime; the countdown in Process runs on the task's
        // m_towerLifetime.
        created->m_limitedLife = true;
        created->m_lifeRemaining = m_towerLifetime;
    }
    CObserver<CTowerRemovedEvent>::Subscribe(m_pSide->eventManager);
    towers->QueueTower(created);
    towers->m_addQueuedTowers = true;
    StartChildTasks(target, at, direction);
    // A task with a lifetime has to stay alive here, or Process would never count it down.
    if (!m_hasTowerLifetime)
        Terminate();
}

void CCreateTowerTask::Process(const float &dt)
{
    if (IsTerminated() || !m_hasTowerLifetime || m_pCreatedTower == nullptr)
        return;
    const CRoundManager *rounds = m_pSide != nullptr ? m_pSide->roundManager : nullptr;
    // Time between rounds does not count towards the lifetime.
    if (rounds == nullptr || !rounds->IsRoundRunning())
        return;
    // A lifetime of 1.0 with steps of 0.25 ends on the fourth step, when it reaches exactly 0.
    m_towerLifetime -= dt;
    if (m_towerLifetime > 0.0f)
        return;
    // This only marks the tower, so its position can still be read for the children started next.
    m_pCreatedTower->m_removeMe = true;
    StartChildTasks(nullptr, m_pCreatedTower->GetPosition(), CVec2(1.0f, 0.0f));
    Terminate();
}

void CCreateTowerTask::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    // Removals of other towers arrive here too and are told apart by pointer.
    if (event == nullptr || event->m_tower == nullptr || event->m_tower != m_pCreatedTower)
        return;
    // Dropped at once, because the tower may no longer exist after this event. No children start
    // on this way out.
    m_pCreatedTower = nullptr;
    Terminate();
}
