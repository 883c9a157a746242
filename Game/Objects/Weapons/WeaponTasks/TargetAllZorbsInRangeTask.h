#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Weapons/ZorbTargetingFilter.h"

// "TargetAlLZorbsInRange": fires its sub-tasks at every Zorb in range.
class CTargetAllZorbsInRangeTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    float m_range = 0.0f;
    CZorbTargetingFilter m_targetingFilter;
};
