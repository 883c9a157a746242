#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// "ChainTasks": jumps its sub-tasks from Zorb to Zorb.
class CChainWeaponTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;

    std::int32_t m_numPersists = 0;
    std::int32_t m_numJumps = 0;
    float m_cutOffDistance = 0.0f; // scaled distance
};
