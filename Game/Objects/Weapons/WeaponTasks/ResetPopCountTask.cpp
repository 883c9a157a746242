/*
 * Firing sets the pop count of the weapon's tower to 0, then ends the task even without a weapon
 * or tower.
 */
#include "Game/Objects/Weapons/WeaponTasks/ResetPopCountTask.h"

#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"

CWeaponTask *CResetPopCountTask::Clone() const
{
    return new CResetPopCountTask(*this);
}

void CResetPopCountTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (CBaseTower *tower = m_pWeapon != nullptr ? m_pWeapon->GetTower() : nullptr)
        tower->SetPops(0);
    Terminate();
}
