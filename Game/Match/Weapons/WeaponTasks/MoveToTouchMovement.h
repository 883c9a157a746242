#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskMovement.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <vector>

// "MoveToTouch": follows the player's finger without ever finishing. The point comes in as a recorded
// command that the side's controller applies at its step (SetTouchTarget); the movement never reads input.
class CMoveToTouchMovement : public CWeaponTaskMovement
{
public:
    static constexpr std::uint32_t kKind = 64;
    // A touch point's x is kept at most this.
    static constexpr float kMaxTouchX = 480.0f;

    CMoveToTouchMovement();

    CWeaponTaskMovement *Clone() const override;
    void Update(const float &dt) override;

    // The point to follow, x capped at kMaxTouchX.
    void SetTouchTarget(const CVec2 &point);
    CVec2 GetTouchTarget() const { return m_touchTarget; }
    // Hands a recorded touch to every running task of the list that moves to touch, in list order.
    static void ApplyTouch(const std::vector<CWeaponTask *> &tasks, const CVec2 &point);

private:
    CVec2 m_touchTarget; // the middle of the logical screen until a touch comes
};
