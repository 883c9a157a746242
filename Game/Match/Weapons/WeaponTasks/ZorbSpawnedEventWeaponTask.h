#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Weapons/ZorbTargetingFilter.h"

#include <cstdint>
#include <vector>

// "ZorbSpawnedEvent": for a while, fires clones of its sub-tasks at every matching Zorb spawned on the side.
class CZorbSpawnedEventWeaponTask : public CWeaponTask, public CObserver<CZorbSpawnedEvent>
{
public:
    CZorbSpawnedEventWeaponTask() = default;
    ~CZorbSpawnedEventWeaponTask() override;
    CWeaponTask *Clone() const override;
    // Starts watching (once): listens to the side's spawns and makes the prototypes.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    // Counts the watch time down; ends once it is used up.
    void Process(const float &dt) override;
    CZorb **GetZorbReference() override { return &m_currentZorb; }

    using CWeaponTask::HandleEvent;
    void HandleEvent(CZorbSpawnedEvent *event, bool &stop) override;
    // Fires the prototypes' clones at the spawned Zorb when it matches; the spawn counts either way.
    virtual void OnZorbSpawned(CZorb *zorb);

    bool m_watching = false;
    float m_duration = 0.0f;         // seconds of watch left
    std::int32_t m_spawnsLeft = -1;  // ends at 0; -1: no limit
    CZorb *m_currentZorb = nullptr; // the Zorb being handled; not owned
    CZorbTargetingFilter m_targetingFilter;

protected:
    // The duration, the filter and what binds it to its tree; a copy watches nothing until fired.
    CZorbSpawnedEventWeaponTask(const CZorbSpawnedEventWeaponTask &other);

private:
    std::vector<CWeaponTask *> m_prototypes; // owned
};
