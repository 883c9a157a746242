/*
 * Holds the settings of a homing movement; by default the numbers are zero and the switches off.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskMovement.h"

#include <cstdint>

// "Target": homes in on a Zorb.
class CTargetMovement : public CWeaponTaskMovement
{
public:
    static constexpr std::uint32_t kKind = 8;

    CTargetMovement() : CWeaponTaskMovement(kKind) {}

    CWeaponTaskMovement *Clone() const override;

    float m_cutOffDistance = 0.0f;
    float m_turnSpeed = 0.0f;
    float m_targetRange = 0.0f;
    bool m_seekNewTarget = false;
    // Flags in a 64-bit mask, so several modes can be combined; 0 names none.
    std::uint64_t m_targetMode = 0; // targeting-mode flags
    float m_seekAngle = 0.0f; // degrees
    bool m_terminateOnNoTarget = false;
    bool m_activateCutOffFromSpotter = false;
};
