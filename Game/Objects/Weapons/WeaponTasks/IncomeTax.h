#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "IncomeTax": taxes the opponent's income.
class CIncomeTax : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
};
