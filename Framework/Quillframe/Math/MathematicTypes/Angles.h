#pragma once

#include "Math/MathematicTypes/Vec2.h"

// Angle helpers; every angle here is in degrees.

// atan2(y, x) in degrees, in (-180, 180].
float AngleOfVector(float x, float y);
// (cos, sin) of the angle times length.
CVec2 VectorFromAngle(float degrees, float length);
// Angle between two vectors, 0 to 180. A zero vector is used as it is, not
// normalised, so its dot product is 0 and the angle 90.
float AngleBetween(float x1, float y1, float x2, float y2);
float AngleBetween(float x1, float y1, float z1, float x2, float y2, float z2);
