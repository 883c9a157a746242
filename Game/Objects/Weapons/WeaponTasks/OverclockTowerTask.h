#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "OverclockTask": overclocks a tower of its side.
class COverclockTowerTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
};
