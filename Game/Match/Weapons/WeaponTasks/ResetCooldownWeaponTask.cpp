/*
 * Ties a weapon's cooldown to the removal of a sub-tower. FireAt remembers the tower's last
 * sub-tower and subscribes to removal events; HandleEvent waits until that one is reported, then
 * calls StartCooldown and terminates.
 */
#include "Game/Match/Weapons/WeaponTasks/ResetCooldownWeaponTask.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

CResetCooldownWeaponTask::CResetCooldownWeaponTask(const CResetCooldownWeaponTask &other) : CWeaponTask(other)
{
}

CWeaponTask *CResetCooldownWeaponTask::Clone() const
{
    return new CResetCooldownWeaponTask(*this);
}

void CResetCooldownWeaponTask::FireAt(CZorb *, CVec2, CVec2)
{
    const CBaseTower *tower = m_pWeapon != nullptr ? m_pWeapon->GetTower() : nullptr;
    CEventManager *events = m_pSide != nullptr ? m_pSide->eventManager : nullptr;
    // The tower's sub-towers are its launched aircraft, the latest last.
    if (tower == nullptr || tower->m_subTowers.empty() || events == nullptr)
    {
        Terminate();
        return;
    }
    m_pWatchedTower = tower->m_subTowers.back();
    CObserver<CTowerRemovedEvent>::Subscribe(events);
}

void CResetCooldownWeaponTask::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    // The watched pointer is null until FireAt sets it, so the null test keeps an event without a
    // tower from matching it.
    if (IsTerminated() || event->m_tower == nullptr || event->m_tower != m_pWatchedTower)
        return;
    if (m_pWeapon != nullptr)
        m_pWeapon->StartCooldown();
    Terminate();
}
