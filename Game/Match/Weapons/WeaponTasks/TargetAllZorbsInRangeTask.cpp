/*
 * Runs its children once for every Zorb found around the firing point and finishes within the same
 * FireAt call, even when nothing was found. The list of targets is complete before the first child
 * starts.
 */
#include "Game/Match/Weapons/WeaponTasks/TargetAllZorbsInRangeTask.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

CWeaponTask *CTargetAllZorbsInRangeTask::Clone() const
{
    return new CTargetAllZorbsInRangeTask(*this);
}

std::vector<CZorb *> CTargetAllZorbsInRangeTask::FindTargets(CVec2 position)
{
    std::vector<CZorb *> zorbs;
    CZorbManager *manager = m_pSide != nullptr ? m_pSide->zorbManager : nullptr;
    float radius = m_range;
    // A range of its own wins and needs no weapon; only the fallback depends on the weapon and its
    // tower.
    if (radius <= 0.0f)
    {
        const CBaseTower *tower = m_pWeapon != nullptr ? m_pWeapon->GetTower() : nullptr;
        if (tower == nullptr)
            return zorbs;
        radius = tower->m_modifierStack.ModifyTargetRange(m_pWeapon->m_properties.targetRange);
    }
    if (manager == nullptr)
        return zorbs;
    // The scope object has to stay alive across the query below, which takes no filter itself.
    const CZorbFilterScope scope(*manager, &m_targetingFilter);
    manager->GetZorbsInRange(position.x, position.y, radius, zorbs);
    return zorbs;
}

void CTargetAllZorbsInRangeTask::FireAt(CZorb *, CVec2 position, CVec2 direction)
{
    for (CZorb *zorb : FindTargets(position))
        StartChildTasks(zorb, position, direction);
    Terminate();
}
