#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "BoostReducer": shortens the opponent's boosts.
class CBoostReducerTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    std::uint64_t m_boost = 0; // boost-target flags
    float m_amount = 0.0f;
};
