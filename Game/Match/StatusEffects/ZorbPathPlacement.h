#pragma once

#include "Math/MathematicTypes/Vec2.h"

class CZorb;

// Moves a Zorb's walk along its path without moving the Zorb itself.
namespace ZorbPathPlacement
{
// Sets the Zorb's distance along its path (its next walk starts there, looked up afresh) and returns the path
// point at that distance; the Zorb's own position otherwise, without a path.
CVec2 SetDistance(CZorb &zorb, float distance);
}
