#pragma once

#include "Math/MathematicTypes/RGBA.h"
#include "Math/MathematicTypes/Vec2.h"

// Draws the one filled range circle all towers and weapons share (made on first use): coloured at centre
// and rim, drawn at the centre first with the radius, then with the radius less 0.85. Main thread only.
void DrawRangeCircle(const CVec2 &centre, float radius, const CRGBA &colour);
