#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "RemoveStatusEffect": removes status effects from the Zorb it is fired at.
class CRemoveStatusEffectTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    std::uint64_t m_status = 0; // status-effect flags
};
