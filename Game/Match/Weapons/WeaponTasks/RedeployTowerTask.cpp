/*
 * Hands the move to the side's pickRedeployPlace hook when fired and ends on the next Process
 * call; without a side or a hook it only prints a message.
 */
#include "Game/Match/Weapons/WeaponTasks/RedeployTowerTask.h"

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"

CWeaponTask *CRedeployTowerTask::Clone() const
{
    return new CRedeployTowerTask(*this);
}

void CRedeployTowerTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (m_pSide == nullptr || !m_pSide->pickRedeployPlace)
    {
        QX_PRINT("Redeploy: no tower-selection screen on this side");
        return;
    }
    m_pSide->pickRedeployPlace(*this);
}

void CRedeployTowerTask::Process(const float &)
{
    Terminate();
}
