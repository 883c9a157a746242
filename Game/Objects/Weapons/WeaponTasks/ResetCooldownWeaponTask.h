#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "ResetCooldown": resets its weapon's cooldown.
class CResetCooldownWeaponTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
};
