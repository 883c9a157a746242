/*
 * Raises the adjustment level of the opposite side's Zorb manager when fired and lowers it again
 * on termination. The stored manager pointer marks that a raise is outstanding, so raise and lower
 * stay paired, and the removal of the owning tower triggers the end.
 */
#include "Game/Match/Weapons/WeaponTasks/ApplyZorbAdjustmentTask.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Weapons/WeaponTasks/TaskMatchSides.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"

// The raised manager isn't copied: a copy made from a fired task would otherwise lower a level it
// never raised.
CApplyZorbAdjustmentTask::CApplyZorbAdjustmentTask(const CApplyZorbAdjustmentTask &other)
      : CWeaponTask(other), CObserver<CTowerRemovedEvent>()
{
}

CWeaponTask *CApplyZorbAdjustmentTask::Clone() const
{
    return new CApplyZorbAdjustmentTask(*this);
}

void CApplyZorbAdjustmentTask::FireAt(CZorb *, CVec2, CVec2)
{
    // A copy that already ended would never lower the level again.
    if (IsTerminated() || m_pRaised != nullptr)
        return;
    if (m_pSide != nullptr)
        CObserver<CTowerRemovedEvent>::Subscribe(m_pSide->eventManager);
    STaskMatchSides sides;
    if (!sides.Find(m_pSide, "ZorbAdjustment"))
        return;
    if (sides.opposite->zorbManager == nullptr)
    {
        QX_PRINT("ZorbAdjustment: the opposite side has no Zorbs");
        return;
    }
    m_pRaised = sides.opposite->zorbManager;
    m_pRaised->RaiseAdjustmentLevel();
}

void CApplyZorbAdjustmentTask::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    if (event->m_tower != nullptr && event->m_tower == GetTower())
        Terminate();
}

void CApplyZorbAdjustmentTask::OnTerminate()
{
    if (m_pRaised != nullptr)
        m_pRaised->LowerAdjustmentLevel();
    // Cleared so that a repeated call doesn't lower the level twice.
    m_pRaised = nullptr;
}
