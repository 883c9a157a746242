#include "Game/Match/Weapons/WeaponTasks/FireOverTimeTask.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

CWeaponTask *CFireOverTimeTask::Clone() const
{
    return new CFireOverTimeTask(*this);
}

void CFireOverTimeTask::FireAt(CZorb *target, CVec2 position, CVec2)
{
    m_target = target;
    m_firePosition = position;
    // Without a weapon nothing is searched again: range 0 and the first target for every tick.
    m_range = 0.0f;
    m_targetMode = CBaseTower::kTargetManualActive;
    if (m_pWeapon != nullptr)
    {
        m_range = m_modifiers.ModifyTargetRange(m_pWeapon->m_properties.targetRange);
        if (const CBaseTower *tower = m_pWeapon->GetTower())
            m_targetMode = tower->m_properties.targetingMode;
        else
            m_targetMode = 0;
    }
    FireChildren();
    m_tickTimer = 0.0f;
}

void CFireOverTimeTask::FireChildren()
{
    StartChildTasks(m_target, m_firePosition, CVec2(0.0f, 0.0f));
}

void CFireOverTimeTask::Process(const float &dt)
{
    CZorbManager::ClearIfLeaving(m_target);
    // A tick of 0 or less never comes out of the loop; the reader refuses it, and such a task only waits.
    while (m_tick > 0.0f && m_tickTimer >= m_tick)
    {
        const bool manual =
              m_targetMode == CBaseTower::kTargetManualActive || m_targetMode == CBaseTower::kTargetManualPassive;
        CZorbManager *zorbs = m_pSide != nullptr ? m_pSide->zorbManager : nullptr;
        if (!manual)
            m_target = zorbs != nullptr ? zorbs->GetClosestZorbInRange(m_firePosition, m_range) : nullptr;
        FireChildren();
        m_tickTimer -= m_tick;
    }
    if (m_elapsed >= m_duration)
        Terminate();
    m_tickTimer += dt;
    m_elapsed += dt;
}
