/*
 * Sets the active flag of one tower slot when fired and ends at once.
 */
#include "Game/Match/Weapons/WeaponTasks/EnableWeaponSlotTask.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"

CWeaponTask *CEnableWeaponSlotTask::Clone() const
{
    return new CEnableWeaponSlotTask(*this);
}

void CEnableWeaponSlotTask::FireAt(CZorb *, CVec2, CVec2)
{
    CBaseTower *tower = m_pWeapon != nullptr ? m_pWeapon->GetTower() : nullptr;
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (tower != nullptr && m_slotIndex >= 0 &&
        static_cast<std::size_t>(m_slotIndex) < tower->m_weaponSlots.size())
        tower->m_weaponSlots[static_cast<std::size_t>(m_slotIndex)]->m_active = m_enable;
    Terminate();
}
