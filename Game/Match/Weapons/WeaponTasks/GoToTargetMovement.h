#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskMovement.h"
#include "Game/Match/Weapons/ZorbTargetingFilter.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

class CZorbManager;

// "GoToTarget": flies to where its target stood when fired, and after each hit on to where the nearest Zorb
// not yet hit stands; finishes at the point.
class CGoToTargetMovement : public CWeaponTaskMovement
{
public:
    static constexpr std::uint32_t kKind = 4;
    // Squared distance at which the point counts as reached.
    static constexpr float kArrivedSquared = 0.001f;

    CGoToTargetMovement() : CWeaponTaskMovement(kKind) {}

    CWeaponTaskMovement *Clone() const override;
    void Attach(CWeaponTask *owner, CZorb *target, const CVec2 &position, const CVec2 &direction) override;
    void Update(const float &dt) override;
    void OnCollision(CZorb *zorb) override;

    float m_nextTargetRange = 0.0f;
    bool m_destroyWhenNoTarget = false;
    CVec2 m_destination;
    CZorbTargetingFilter m_zorbFilter; // empty: every Zorb
    CZorbManager *m_pZorbManager = nullptr;
};
