#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

// "ResetCooldown": waits for the aircraft its weapon's tower launched last to leave, then restarts the
// weapon's cooldown and ends. A weapon that launches an aircraft thus cools down only once it is gone.
class CResetCooldownWeaponTask : public CWeaponTask, public CObserver<CTowerRemovedEvent>
{
public:
    CResetCooldownWeaponTask() = default;
    CWeaponTask *Clone() const override;
    // Ends at once without a weapon, a tower, an aircraft to watch or the side's event manager.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    using CWeaponTask::HandleEvent;
    // Other towers' removals are ignored.
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;

    const CBaseTower *GetWatchedTower() const { return m_pWatchedTower; }

protected:
    // A clone watches nothing and is not subscribed.
    CResetCooldownWeaponTask(const CResetCooldownWeaponTask &other);

private:
    // Only compared with removed towers, never reached through.
    const CBaseTower *m_pWatchedTower = nullptr;
};
