#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "CreateAtPathPoint": fires its sub-tasks at a point of the path.
class CCreateAtPathPointTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
};
