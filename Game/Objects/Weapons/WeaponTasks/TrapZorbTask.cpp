/*
 * Firing credits the tower with the Zorb's leak damage as pops and then damages the Zorb in
 * proportion; the task ends in every case.
 */
#include "Game/Objects/Weapons/WeaponTasks/TrapZorbTask.h"

#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Zorbs/Zorb.h"

CWeaponTask *CTrapZorbTask::Clone() const
{
    return new CTrapZorbTask(*this);
}

void CTrapZorbTask::FireAt(CZorb *target, CVec2, CVec2)
{
    CBaseTower *tower = GetTower();
    if (target != nullptr && tower != nullptr && m_removesZorb && !IsTerminated())
    {
        // Read before Damage, which could change the value.
        const std::uint32_t lives = target->GetLeakDamage();
        tower->AddPops(lives);
        target->m_captured = true;
        target->Damage(kPlasmaDamage, true, static_cast<float>(lives) * kDamagePerLife);
    }
    Terminate();
}
