/*
 * Converts between vectors and degrees, working in radians inside. Both AngleBetween overloads
 * copy their vectors into local arrays, scale them to unit length and take the arc cosine of the
 * dot product, so the result has no sign and swapping the two vectors doesn't change it.
 */
#include "Math/MathematicTypes/Angles.h"

#include "Platform/Shared/MathHelper.h"

#include <cmath>

float AngleOfVector(float x, float y)
{
    return std::atan2(y, x) * 180.0f / MathHelper::kPi;
}

CVec2 VectorFromAngle(float degrees, float length)
{
    const float radians = MathHelper::DegreesToRadians(degrees);
    return {MathHelper::Cos(radians) * length, MathHelper::Sin(radians) * length};
}

namespace
{
// Divides the components by the vector's length unless that length is 0.
void NormaliseInPlace(float *components, int count)
{
    float squared = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        squared += components[i] * components[i];
    }
    const float length = std::sqrt(squared);
    if (length == 0.0f)
    {
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        components[i] /= length;
    }
}

float AngleOfDot(float dot)
{
    // Rounding can push the dot product of two unit vectors just past 1, where acos would return
    // NaN; the clamp makes that 0 degrees.
    return MathHelper::RadiansToDegrees(std::acos(MathHelper::Clamp(dot, -1.0f, 1.0f)));
}
}

float AngleBetween(float x1, float y1, float x2, float y2)
{
    float a[2] = {x1, y1};
    float b[2] = {x2, y2};
    NormaliseInPlace(a, 2);
    NormaliseInPlace(b, 2);
    return AngleOfDot(a[0] * b[0] + a[1] * b[1]);
}

float AngleBetween(float x1, float y1, float z1, float x2, float y2, float z2)
{
    float a[3] = {x1, y1, z1};
    float b[3] = {x2, y2, z2};
    NormaliseInPlace(a, 3);
    NormaliseInPlace(b, 3);
    return AngleOfDot(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}
