#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskMovement.h"
#include "Game/Match/Zorbs/BezierCurve.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <vector>

// "MotionCurve": follows a chain of cubic Bezier curves from the fire point, turned to the fire direction,
// as many passes as the tower's curve-pass stat gives; a plain projectile takes a fresh id for each new pass.
class CMotionCurveMovement : public CWeaponTaskMovement
{
public:
    static constexpr std::uint32_t kKind = 16;

    CMotionCurveMovement() : CWeaponTaskMovement(kKind) {}

    CWeaponTaskMovement *Clone() const override;
    void Attach(CWeaponTask *owner, CZorb *target, const CVec2 &position, const CVec2 &direction) override;
    void Update(const float &dt) override;
    // Mirrors the curves in y and turns the angle offset the other way.
    void Mirror() override;

    void RemoveAllCurves() { m_curves.clear(); }
    void AddCurve(const CBezierCurve &curve) { m_curves.push_back(curve); }
    const std::vector<CBezierCurve> &GetCurves() const { return m_curves; }

    bool m_terminateAtEndOfCurve = false;
    bool m_scaleCurvesByDirection = true;
    bool m_rotateCurves = true;
    float m_randomDelay = 0.0f; // seconds
    float m_angleOffset = 0.0f; // radians
    std::uint32_t m_currentCurve = 0;
    std::int32_t m_passes = 0;
    CVec2 m_origin;
    float m_curveDistance = 0.0f;
    float m_delay = 0.0f;  // seconds
    float m_waited = 0.0f; // seconds

private:
    // All curves flown once: finishes, or starts the next pass.
    void EndPass();

    std::vector<CBezierCurve> m_curves;
};
