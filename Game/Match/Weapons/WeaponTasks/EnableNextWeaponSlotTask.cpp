/*
 * Hands firing on to the following slot of the tower in a single shot.
 */
#include "Game/Match/Weapons/WeaponTasks/EnableNextWeaponSlotTask.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"

CWeaponTask *CEnableNextWeaponSlotTask::Clone() const
{
    return new CEnableNextWeaponSlotTask(*this);
}

void CEnableNextWeaponSlotTask::FireAt(CZorb *, CVec2, CVec2)
{
    CBaseTower *tower = m_pWeapon != nullptr ? m_pWeapon->GetTower() : nullptr;
    CWeaponSlot *slot = tower != nullptr ? tower->FindSlotOfWeapon(m_pWeapon) : nullptr;
    if (slot != nullptr)
    {
        const auto count = static_cast<std::int32_t>(tower->m_weaponSlots.size());
        std::int32_t next = tower->GetWeaponSlotIndex(slot) + 1;
        if (m_loop)
            next %= count;
        // Switching off comes first: with looping and one slot, next is (0 + 1) % 1 = 0, the same
        // slot, which must end up on. Without looping, the last slot has no successor.
        if (m_disableCurrentSlot)
            slot->m_active = false;
        if (next < count)
            tower->m_weaponSlots[static_cast<std::size_t>(next)]->m_active = true;
    }
    Terminate();
}
