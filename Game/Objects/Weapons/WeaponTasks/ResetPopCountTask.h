#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "ResetPopCount": resets its tower's pop count.
class CResetPopCountTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
};
