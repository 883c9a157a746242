#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "Damage": damages the Zorb it is fired at.
class CApplyDamageTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    std::uint64_t m_damageType = 0; // damage-type flags
    std::int32_t m_amount = 0;
    bool m_informDamageFromParentTask = false;
};
