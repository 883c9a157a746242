#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Weapons/ZorbTargetingFilter.h"

// "ZorbSpawnedEvent": fires its sub-tasks at Zorbs spawned while it lasts.
class CZorbSpawnedEventWeaponTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    float m_duration = 0.0f;
    CZorbTargetingFilter m_targetingFilter;
};
