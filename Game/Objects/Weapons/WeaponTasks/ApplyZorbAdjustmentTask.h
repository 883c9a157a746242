#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "ZorbAdjustment": adjusts the opponent's Zorbs.
class CApplyZorbAdjustmentTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
};
