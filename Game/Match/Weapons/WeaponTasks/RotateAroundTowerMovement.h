#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskMovement.h"

#include <cstdint>

class CBaseTower;

// "RotateAroundTower": orbits its tower at a fixed radius, the other way round on a tower that switched
// hands; optionally ends after one full turn.
class CRotateAroundTowerMovement : public CWeaponTaskMovement
{
public:
    static constexpr std::uint32_t kKind = 2;

    CRotateAroundTowerMovement() : CWeaponTaskMovement(kKind) {}

    CWeaponTaskMovement *Clone() const override;
    void Attach(CWeaponTask *owner, CZorb *target, const CVec2 &position, const CVec2 &direction) override;
    void Update(const float &dt) override;

    float m_offset = 0.0f;       // orbit radius
    float m_initialAngle = 0.0f; // degrees
    bool m_terminateOnCompletedRevolution = false;
    float m_angle = 0.0f; // degrees

private:
    void PlaceOwner(const CBaseTower &tower);
};

// The tower may switch hands and has.
bool IsHandSwitched(const CBaseTower &tower);
