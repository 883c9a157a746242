#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskMovement.h"

#include <cstdint>

// "ReturnToSender": flies out to a target and back to its tower.
class CReturnToSenderMovement : public CWeaponTaskMovement
{
public:
    static constexpr std::uint32_t kKind = 32;

    CReturnToSenderMovement() : CWeaponTaskMovement(kKind) {}

    CWeaponTaskMovement *Clone() const override;

    float m_returnSpeed = 0.0f;
    bool m_targetShouldFaceWeapon = false;
    float m_targetSize = 0.0f;
    float m_targetSizeFactor = 0.0f;
    bool m_hasTargetSize = false;
    bool m_startOnTarget = false;
};
