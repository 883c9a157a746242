#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "EnableWeaponSlot": switches one weapon slot of its weapon's tower on or off, then ends.
class CEnableWeaponSlotTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    // Nothing without a weapon or a tower, or for an index outside the tower's slots.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    std::int32_t m_slotIndex = 0;
    bool m_enable = true;
};
