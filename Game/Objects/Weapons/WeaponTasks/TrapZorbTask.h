#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "TrapZorb": traps the Zorb it is fired at.
class CTrapZorbTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    bool m_removesZorb = false;
};
