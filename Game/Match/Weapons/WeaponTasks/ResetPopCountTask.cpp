/*
 * Zeroes the pop count of the tower behind the task's weapon when fired, and ends whether or not
 * there was one.
 */
#include "Game/Match/Weapons/WeaponTasks/ResetPopCountTask.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"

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
