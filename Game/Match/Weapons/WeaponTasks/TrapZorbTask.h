#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

// "TrapZorb": takes the Zorb it is fired at out of play and pops it whole, crediting its tower with the lives
// the Zorb would have cost.
class CTrapZorbTask : public CWeaponTask
{
public:
    static constexpr std::uint32_t kPlasmaDamage = 1u << 8;
    static constexpr float kDamagePerLife = 2000.0f;

    CWeaponTask *Clone() const override;
    // Traps the target when it may; ends in every case.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    bool m_removesZorb = false;
};
