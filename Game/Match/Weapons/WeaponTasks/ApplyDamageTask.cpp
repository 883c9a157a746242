#include "Game/Match/Weapons/WeaponTasks/ApplyDamageTask.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Zorbs/Zorb.h"

CWeaponTask *CApplyDamageTask::Clone() const
{
    return new CApplyDamageTask(*this);
}

void CApplyDamageTask::FireAt(CZorb *target, CVec2, CVec2)
{
    if (target != nullptr)
    {
        const bool ignoreImmunity = m_modifiers.ModifyCanPopAllZorbs(false);
        const auto dealt = static_cast<float>(m_modifiers.ModifyDamage(static_cast<float>(m_amount)));
        // A Zorb popped earlier in the step was credited then.
        const bool wasPopped = target->m_popped;
        target->Damage(static_cast<std::uint32_t>(m_damageType), ignoreImmunity, dealt);
        // The pop goes to the weapon's tower, not the task's: a task whose weapon is gone credits nobody.
        CBaseTower *credited = m_pWeapon != nullptr ? m_pWeapon->GetTower() : nullptr;
        if (!wasPopped && target->m_popped && credited != nullptr)
            credited->AddPops(1);
    }
    Terminate();
}
