/*
 * Holds its sub-tasks back until a tower has been picked. FireAt hands the task to the side's
 * pickTowerTarget callback; Process idles until m_targetChosen is set, then sends the record,
 * starts the sub-tasks at the picked position and terminates, so that this happens once.
 */
#include "Game/Match/Weapons/WeaponTasks/OverclockTowerTask.h"

#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"

CWeaponTask *COverclockTowerTask::Clone() const
{
    return new COverclockTowerTask(*this);
}

void COverclockTowerTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (m_targetChosen)
        return;
    if (m_pSide == nullptr || !m_pSide->pickTowerTarget)
    {
        QX_PRINT("Overclock: no tower-target screen on this side; the task waits");
        return;
    }
    m_pSide->pickTowerTarget(*this, kPrompt);
}

bool COverclockTowerTask::IsLocalSide() const
{
    if (m_pSide == nullptr || m_pSide->match == nullptr)
    {
        QX_PRINT("Overclock not sent: the task runs outside a match");
        return false;
    }
    return m_pSide->match->localSide == m_pSide->sideIndex;
}

void COverclockTowerTask::Process(const float &)
{
    if (!m_targetChosen || IsTerminated())
        return;
    const CBaseTower *tower = GetTower();
    if (tower != nullptr && IsLocalSide() && m_pSide->sendOverclock)
    {
        SOpponentOverclock record;
        record.TowerID = static_cast<std::int32_t>(tower->GetId());
        // The record carries the offset from the task's own tower: a pick at (120, 80) from a
        // tower at (100, 50) sends (20, 30).
        record.Position = m_targetPosition - tower->GetPosition();
        m_pSide->sendOverclock(record);
    }
    StartChildTasks(nullptr, m_targetPosition, CVec2(0.0f, 0.0f));
    Terminate();
}
