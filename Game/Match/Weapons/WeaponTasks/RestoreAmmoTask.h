#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

class CBaseTower;

// "RestoreAmmo": gives ammunition to the weapons of its weapon's tower (or, proxied from an aircraft, of the
// tower that launched it), then ends: to one slot's weapon, round by round over the slots, or all to the
// first enabled slot. Refills are not capped at the weapon's total.
class CRestoreAmmoTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    // Nothing without a weapon or a tower, or with an amount of 0; empty slots and indices outside the
    // tower's slots are passed over.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    bool m_proxied = false;
    std::int32_t m_amount = 0; // used up by the round robin
    bool m_roundRobin = false;
    std::int32_t m_slotIndex = 2;
    bool m_hasSlotIndex = false;

private:
    CBaseTower *FindTargetTower() const;
    void RoundRobin(CBaseTower &tower, std::size_t first);
};
