#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "PlayerDamage": takes lives from a player.
class CApplyPlayerDamageTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    std::int32_t m_amount = 0;
    std::int32_t m_minHealth = 0;
};
