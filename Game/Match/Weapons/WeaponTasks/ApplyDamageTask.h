#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "Damage": one hit on the Zorb it is fired at, through the modifier snapshot's damage and immunity stats; a
// hit that pops the Zorb credits one pop to the firing weapon's tower. Ends at once and starts no children.
class CApplyDamageTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    // Without a target only ends.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    std::uint64_t m_damageType = 0; // damage-type flags
    std::int32_t m_amount = 0;      // health taken before modifiers
    // A parent with a damage budget writes m_amount before firing the task.
    bool m_informDamageFromParentTask = false;
};
