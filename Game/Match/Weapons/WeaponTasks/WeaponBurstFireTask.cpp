/*
 * Makes the weapons of the side's matching towers fire repeatedly inside one FireAt call. FireAt
 * gathers the towers, gets each weapon's count from ShotsFor and restores the weapon's shot
 * counter after its share. A per-thread flag shared by all instances keeps bursts from nesting.
 * The next Process call terminates the task.
 */
#include "Game/Match/Weapons/WeaponTasks/WeaponBurstFireTask.h"

#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"

#include <vector>

thread_local bool CWeaponBurstFireTask::s_bursting = false;

CWeaponTask *CWeaponBurstFireTask::Clone() const
{
    return new CWeaponBurstFireTask(*this);
}

void CWeaponBurstFireTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                    WeaponTaskHierarchy::SNode *const, const bool, const std::uint32_t operation)
{
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    keys.Number("MaxShotsMult", m_maxShotsMult, true);
    keys.Filter(m_targetingFilter);
}

std::uint32_t CWeaponBurstFireTask::ShotsFor(const CWeapon &weapon) const
{
    // A multiplier of 1.5 with 3 shots gives 4.5, so 4; 0.3 with 3 gives 0.9, so none. The negated
    // test also turns NaN into 0.
    const float shots = m_maxShotsMult * static_cast<float>(weapon.m_properties.maxShots);
    // Converting a negative or oversized float to unsigned is undefined: bound it first.
    if (!(shots >= 1.0f))
        return 0;
    // UINT32_MAX has no exact float, so the bound is 2^32, the first value that no longer fits.
    if (shots >= 4294967296.0f)
        return UINT32_MAX;
    return static_cast<std::uint32_t>(shots);
}

void CWeaponBurstFireTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (m_pWeapon == nullptr)
        return;
    if (m_pSide == nullptr || m_pSide->towerManager == nullptr)
    {
        QX_PRINT("WeaponBurstFire: no towers to fire");
        return;
    }
    if (s_bursting)
    {
        QX_PRINT("WeaponBurstFire: a burst fired from within a burst is left out");
        return;
    }
    std::vector<CBaseTower *> towers;
    m_pSide->towerManager->GetTowersInRange(towers, 0.0f, 0.0f, kBoardRadius);
    std::erase_if(towers, [this](const CBaseTower *tower) { return !m_targetingFilter.Passes(*tower); });

    s_bursting = true;
    for (CBaseTower *tower : towers)
    {
        // Indexed with the size read anew, so no iterator into the slots is held across Fire.
        for (std::size_t slot = 0; slot < tower->m_weaponSlots.size(); ++slot)
        {
            CWeapon *weapon = tower->m_weaponSlots[slot] != nullptr ? tower->m_weaponSlots[slot]->GetWeapon() : nullptr;
            if (weapon == nullptr)
                continue;
            // A weapon that had counted 2 shots stands at 2 again after the burst.
            const std::uint32_t before = weapon->m_shotsFired;
            const std::uint32_t shots = ShotsFor(*weapon);
            // The count is reset before each shot, so the weapon's own shot limit never stops the burst.
            for (std::uint32_t shot = 0; shot < shots; ++shot)
            {
                weapon->m_shotsFired = 0;
                weapon->Fire(tower);
            }
            weapon->m_shotsFired = before;
        }
    }
    // A return added inside the loops would leave the flag set and turn away later bursts on this
    // thread.
    s_bursting = false;
}

void CWeaponBurstFireTask::Process(const float &)
{
    Terminate();
}
