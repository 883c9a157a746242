#pragma once

#include "Math/MathematicTypes/Vec2.h"

// Stand-in, replaced by the real curve: keeps its four control points only.
class CBezierCurve
{
public:
    CBezierCurve(const CVec2 &p0, const CVec2 &p1, const CVec2 &p2, const CVec2 &p3) : m_points{p0, p1, p2, p3} {}

private:
    [[maybe_unused]] CVec2 m_points[4];
};
