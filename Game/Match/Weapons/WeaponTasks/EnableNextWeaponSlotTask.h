#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

// "EnableNextWeaponSlot": switches on the slot after its weapon's slot in the tower (wrapping with m_loop),
// optionally switching its own slot off, then ends. One slot per shot hands firing along the tower's slots.
class CEnableNextWeaponSlotTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    // Nothing without a weapon, its tower or the weapon's slot there.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    bool m_loop = false;
    bool m_disableCurrentSlot = false;
};
