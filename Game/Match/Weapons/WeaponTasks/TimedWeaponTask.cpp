/*
 * Ends a task at a round fixed when it is fired or after a time summed up in Process, whichever
 * comes first.
 */
#include "Game/Match/Weapons/WeaponTasks/TimedWeaponTask.h"

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"

void CTimedWeaponTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (IsTerminated())
        return;
    // A duration of 2 fired in round 5 gives end round 7. Below 1 the end round stays 0, which
    // Process takes as no limit.
    if (m_durationRound >= 1)
        m_endRound = GetCurrentRound() + m_durationRound;
    if (m_pSide == nullptr)
    {
        QX_PRINT("Weapon task of type %u fired without a side", m_typeIndex);
        return;
    }
    OnFired(*m_pSide);
}

void CTimedWeaponTask::Process(const float &dt)
{
    if (IsTerminated())
        return;
    m_elapsed += dt;
    const bool timeUp = m_durationTime > 0.0f && m_elapsed >= m_durationTime;
    // At or after: a round that passes the end round unobserved still ends the task.
    const bool roundsUp = m_endRound >= 1 && GetCurrentRound() >= m_endRound;
    if (timeUp || roundsUp)
        Terminate();
}
