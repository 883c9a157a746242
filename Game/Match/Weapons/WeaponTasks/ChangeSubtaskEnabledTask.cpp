/*
 * Applies two lists of indices to the weapon's top-level tasks in a single shot and then ends,
 * with or without a weapon.
 */
#include "Game/Match/Weapons/WeaponTasks/ChangeSubtaskEnabledTask.h"

#include "Game/Match/Weapons/Weapon.h"

CWeaponTask *CChangeSubtaskEnabledTask::Clone() const
{
    return new CChangeSubtaskEnabledTask(*this);
}

void CChangeSubtaskEnabledTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (m_pWeapon != nullptr)
    {
        // Negative indices name no task (definitions refuse them); they are passed over.
        for (const std::int32_t index : m_toEnable)
        {
            // Skipped before the cast, since -1 would turn into 4294967295. Enabling {0, 2} and
            // disabling {2, -1} leaves 0 on and 2 off.
            if (index >= 0)
                m_pWeapon->EnableTopLevelTask(static_cast<std::uint32_t>(index));
        }
        for (const std::int32_t index : m_toDisable)
        {
            if (index >= 0)
                m_pWeapon->DisableTopLevelTask(static_cast<std::uint32_t>(index));
        }
    }
    Terminate();
}
