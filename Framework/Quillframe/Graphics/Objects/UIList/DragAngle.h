#pragma once

#include "Math/MathematicTypes/Vec2.h"

namespace UIListDetail
{
// Degrees (0..90) between a drag and the line of an axis, whichever way either points.
float DragAngleToAxis(const CVec2 &axis, const CVec2 &drag);
// Degrees (0..180) between two directions; a zero vector counts as it is.
float AngleBetween(const CVec2 &a, const CVec2 &b);
}
