/*
 * Holds the settings of straight flight and tags the object with its movement kind.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskMovement.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

// "Forward": flies straight on.
class CForwardMovement : public CWeaponTaskMovement
{
public:
    // Handed to the base constructor; it must differ from other movements' kinds, such as 4 for
    // CGoToTargetMovement.
    static constexpr std::uint32_t kKind = 1;

    CForwardMovement() : CWeaponTaskMovement(kKind) {}

    CWeaponTaskMovement *Clone() const override;

    float m_cutOffDistance = 0.0f;
    float m_speedDecay = 0.0f;
    bool m_keepOnScreen = false;
    bool m_terminateOnCutOffEnd = false;
    CVec2 m_direction;
    // Separates a direction that was set from the vector's initial value.
    bool m_hasDirection = false;
};
