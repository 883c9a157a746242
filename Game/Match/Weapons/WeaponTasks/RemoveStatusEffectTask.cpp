#include "Game/Match/Weapons/WeaponTasks/RemoveStatusEffectTask.h"

#include "Game/Match/Zorbs/Zorb.h"

CWeaponTask *CRemoveStatusEffectTask::Clone() const
{
    return new CRemoveStatusEffectTask(*this);
}

void CRemoveStatusEffectTask::FireAt(CZorb *target, CVec2, CVec2)
{
    // The mask is a 32-bit word: statuses above bit 31 cannot be named in it.
    if (target != nullptr)
        target->RemoveStatusEffects(static_cast<std::uint32_t>(m_status));
    Terminate();
}
