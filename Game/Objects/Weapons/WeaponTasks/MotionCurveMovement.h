/*
 * Keeps an ordered list of curves with the settings for following them; curves are appended one at
 * a time and cleared together.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskMovement.h"
#include "Game/Objects/Zorbs/BezierCurve.h"

#include <cstdint>
#include <vector>

// "MotionCurve": follows a chain of cubic Bezier curves.
class CMotionCurveMovement : public CWeaponTaskMovement
{
public:
    static constexpr std::uint32_t kKind = 16;

    CMotionCurveMovement() : CWeaponTaskMovement(kKind) {}

    CWeaponTaskMovement *Clone() const override;

    void RemoveAllCurves() { m_curves.clear(); }
    void AddCurve(const CBezierCurve &curve) { m_curves.push_back(curve); }
    // The reference shows later changes, but AddCurve can invalidate iterators and element
    // references taken from it.
    const std::vector<CBezierCurve> &GetCurves() const { return m_curves; }

    bool m_terminateAtEndOfCurve = false;
    bool m_scaleCurvesByDirection = false;
    float m_randomDelay = 0.0f;
    float m_angleOffset = 0.0f;

private:
    std::vector<CBezierCurve> m_curves;
};
