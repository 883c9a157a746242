#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "EnableWeaponSlot": switches one weapon slot of its tower on or off.
class CEnableWeaponSlotTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    std::int32_t m_slotIndex = 0;
    bool m_enable = false;
};
