#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

// "EnableNextWeaponSlot": switches its tower to the next weapon slot.
class CEnableNextWeaponSlotTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    bool m_loop = false;
    bool m_disableCurrentSlot = false;
};
