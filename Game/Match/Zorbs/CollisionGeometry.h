#pragma once

#include "Math/MathematicTypes/Vec2.h"

// The circle tests with which a moving projectile is tested against a Zorb.
namespace CollisionGeometry
{
// Touching circles overlap.
bool CircleOverlap(const CVec2 &a, float ra, const CVec2 &b, float rb);
// Whether the segment start + t * motion, t in [0, 1], enters the circle. A segment of length 0 never hits,
// and neither does one that lies wholly inside the circle: callers test the overlap of the current
// position first.
bool SweptCircleHit(const CVec2 &start, const CVec2 &motion, const CVec2 &centre, float radius);
} // namespace CollisionGeometry
