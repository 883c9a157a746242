/*
 * Measures angles through the dot product of unit vectors, then folds them about 90 degrees, so
 * that 170 becomes 10.
 */
#include "Graphics/Objects/UIList/DragAngle.h"

#include <algorithm>
#include <cmath>

namespace UIListDetail
{
namespace
{
constexpr float kDegreesPerRadian = 180.0f / 3.14159274f;

CVec2 UnitOrZero(const CVec2 &v)
{
    const float length = v.Length();
    return length == 0.0f ? v : v / length;
}
}

float AngleBetween(const CVec2 &a, const CVec2 &b)
{
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const float dot = std::clamp(UnitOrZero(a).Dot(UnitOrZero(b)), -1.0f, 1.0f);
    return std::acos(dot) * kDegreesPerRadian;
}

float DragAngleToAxis(const CVec2 &axis, const CVec2 &drag)
{
    float angle = std::fabs(AngleBetween(axis, drag));
    if (angle > 180.0f)
        angle -= 180.0f;
    if (angle > 90.0f)
        angle = std::fabs(angle - 180.0f);
    return angle;
}
}
