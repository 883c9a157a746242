#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>
#include <map>

// "TransferGame": moves Zorbs to the other side.
class CTransferGameTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    std::map<std::uint64_t, float> m_cooldownTimes; // by Zorb-type flag
};
