#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "GrantCashPerPop": gives money for every pop while it lasts.
class CGrantCashPerPopTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    float m_amount = 0.0f;
    float m_duration = 0.0f;
};
