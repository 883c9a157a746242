#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "AreaOfEffect": fires its sub-tasks at the Zorbs around the point it is fired at.
class CAreaOfEffectTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    float m_range = 0.0f; // scaled distance
    std::int32_t m_maxTargets = 0;
    bool m_useRangeModifier = false;
    bool m_sort = false;
    bool m_canHitLead = false;
    float m_duration = 0.0f;
};
