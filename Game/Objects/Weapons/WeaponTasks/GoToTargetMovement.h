#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskMovement.h"

#include <cstdint>

// "GoToTarget": flies to a point, then on to the nearest Zorb after each hit.
class CGoToTargetMovement : public CWeaponTaskMovement
{
public:
    static constexpr std::uint32_t kKind = 4;

    CGoToTargetMovement() : CWeaponTaskMovement(kKind) {}

    CWeaponTaskMovement *Clone() const override;

    float m_nextTargetRange = 0.0f;
    bool m_destroyWhenNoTarget = false;
};
