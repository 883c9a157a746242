#include "Game/Objects/Weapons/WeaponTasks/TimedWeaponTask.h"

void CTimedWeaponTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (m_durationRound >= 1)
        m_endRound = GetCurrentRound() + m_durationRound;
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
