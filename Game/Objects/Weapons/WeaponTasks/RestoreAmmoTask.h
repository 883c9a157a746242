/*
 * Holds the settings of an ammunition task, which Clone copies along.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "RestoreAmmo": restores ammunition of its tower's weapons.
class CRestoreAmmoTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    bool m_proxied = false;
    std::int32_t m_amount = 0;
    bool m_roundRobin = false;
    std::int32_t m_slotIndex = 0;
    // Tells a chosen slot 0 from the default index, also 0.
    bool m_hasSlotIndex = false;
};
