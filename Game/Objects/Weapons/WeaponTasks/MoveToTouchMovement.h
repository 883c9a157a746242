/*
 * Adds no state to the base movement: it passes its kind up and clones itself.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskMovement.h"

#include <cstdint>

// "MoveToTouch": follows the player's finger.
class CMoveToTouchMovement : public CWeaponTaskMovement
{
public:
    static constexpr std::uint32_t kKind = 64;

    CMoveToTouchMovement() : CWeaponTaskMovement(kKind) {}

    CWeaponTaskMovement *Clone() const override;
};
