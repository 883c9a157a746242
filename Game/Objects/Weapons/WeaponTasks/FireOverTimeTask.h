#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "FireOverTime": fires its sub-tasks every tick while it lasts.
class CFireOverTimeTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    float m_duration = 0.0f;
    float m_tick = 0.0f;
};
