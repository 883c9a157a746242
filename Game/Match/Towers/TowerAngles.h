#pragma once

#include "Math/MathematicTypes/Vec2.h"
#include "Platform/Shared/MathHelper.h"

// Angle and distance helpers of towers and aircraft, in radians. The arc tangent is the engine's, as every
// angle of the simulation.
namespace TowerAngles
{
inline constexpr float kTwoPi = 2.0f * MathHelper::kPi;

// Brought into [0, 2 pi).
inline float WrapPositive(float radians)
{
    radians = MathHelper::Fmod(radians, kTwoPi);
    return radians < 0.0f ? radians + kTwoPi : radians;
}

// Brought into [-pi, pi].
inline float WrapSigned(float radians)
{
    radians = WrapPositive(radians);
    return radians > MathHelper::kPi ? radians - kTwoPi : radians;
}

inline float Atan2(CVec2 v)
{
    return static_cast<float>(MathHelper::Atan2(static_cast<double>(v.y), static_cast<double>(v.x)));
}

inline float DistanceSquared(CVec2 a, CVec2 b)
{
    const CVec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}
} // namespace TowerAngles
