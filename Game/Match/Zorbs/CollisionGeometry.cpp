/*
 * Tests two circles for overlap by comparing squares, and a moving point against a circle by
 * solving a quadratic for the times at which its line crosses the edge.
 */
#include "Game/Match/Zorbs/CollisionGeometry.h"

#include "Platform/Shared/MathHelper.h"

namespace CollisionGeometry
{
bool CircleOverlap(const CVec2 &a, float ra, const CVec2 &b, float rb)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float reach = ra + rb;
    // Radii 2 and 3 with centres 5 apart give 25 <= 25, a touch that counts.
    return dx * dx + dy * dy <= reach * reach;
}

bool SweptCircleHit(const CVec2 &start, const CVec2 &motion, const CVec2 &centre, float radius)
{
    const CVec2 e = start - centre;
    const float a = motion.Dot(motion);
    const float b = 2.0f * motion.Dot(e);
    const float c = e.Dot(e) - radius * radius;
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return false;
    const float root = static_cast<float>(MathHelper::Sqrt(static_cast<double>(discriminant)));
    // With a = 0 both roots are no number and every comparison below fails: no hit.
    const float t1 = (root - b) / (2.0f * a);
    const float t0 = (-b - root) / (2.0f * a);
    // The line enters at t0 and leaves at t1. From (0, 0) by (10, 0) against radius 1 at (5, 0)
    // they are 0.4 and 0.6, a hit. A start inside that leaves within the step, such as -0.2 and
    // 0.3, hits too.
    return (t1 >= 0.0f || t0 * t1 < 0.0f) && t0 <= 1.0f && (t0 >= 0.0f || t1 <= 1.0f);
}
} // namespace CollisionGeometry
