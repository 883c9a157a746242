#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "DamageSpread": spreads damage over the Zorbs around a point.
class CDamageSpreadTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    float m_range = 0.0f; // scaled distance
    std::int32_t m_maxTargets = 0;
    std::int32_t m_amount = 0;
    std::uint64_t m_damageType = 0; // damage-type flags
};
