/*
 * Holds the settings of an orbiting movement: an offset, a starting angle and whether a full
 * revolution ends it.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskMovement.h"

#include <cstdint>

// "RotateAroundTower": orbits its tower.
class CRotateAroundTowerMovement : public CWeaponTaskMovement
{
public:
    // A single bit, shared with none of the other movement kinds here.
    static constexpr std::uint32_t kKind = 2;

    CRotateAroundTowerMovement() : CWeaponTaskMovement(kKind) {}

    CWeaponTaskMovement *Clone() const override;

    float m_offset = 0.0f;
    float m_initialAngle = 0.0f;
    bool m_terminateOnCompletedRevolution = false;
};
