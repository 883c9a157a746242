#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

class CZorbManager;

// "ZorbAdjustment": raises the opposite side's Zorb-adjustment level by one for as long as the tower that
// owns it exists.
class CApplyZorbAdjustmentTask : public CWeaponTask, public CObserver<CTowerRemovedEvent>
{
public:
    CApplyZorbAdjustmentTask() = default;
    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    // Its own tower leaving the game ends the task.
    // The base's handler stays visible beside this class's own.
    using CWeaponTask::HandleEvent;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;

protected:
    CApplyZorbAdjustmentTask(const CApplyZorbAdjustmentTask &other);
    // Lowers the level it raised, once.
    void OnTerminate() override;

private:
    CZorbManager *m_pRaised = nullptr; // the opposite side's Zorb manager, while raised
};
