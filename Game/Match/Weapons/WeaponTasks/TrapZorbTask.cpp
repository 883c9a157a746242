#include "Game/Match/Weapons/WeaponTasks/TrapZorbTask.h"

#include "Game/Match/StatusEffects/RegenStatusEffect.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Zorbs/Zorb.h"

CWeaponTask *CTrapZorbTask::Clone() const
{
    return new CTrapZorbTask(*this);
}

void CTrapZorbTask::FireAt(CZorb *target, CVec2, CVec2)
{
    CBaseTower *tower = GetTower();
    if (target != nullptr && tower != nullptr && m_removesZorb && !IsTerminated())
    {
        const std::uint32_t lives = target->GetLeakDamage();
        tower->AddPops(lives);
        // Out of play and without regrowth, so neither it nor its children come back before they pop.
        CZorbHolds hold;
        hold.Take(*target, EZorbHold::kCaptured);
        target->RemoveStatusEffects(CRegenStatusEffect::kType);
        target->Damage(kPlasmaDamage, true, static_cast<float>(lives) * kDamagePerLife);
        // A Zorb the damage could not pop goes back into play.
        if (target->m_health > 0.0f)
            hold.ReleaseAll(*target);
    }
    Terminate();
}
