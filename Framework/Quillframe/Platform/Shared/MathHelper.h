#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Scalar maths shared by the whole engine, in the core so that every area can
// use them. Results must match on every device, so each rule below keeps its
// exact float order.
namespace MathHelper
{
// The engine's pi; all degree conversions use this float value.
constexpr float kPi = 3.1415927f;

inline float Abs(const float &v) { return std::fabs(v); }
inline double Abs(const double &v) { return std::fabs(v); }
inline float Sqrt(const float &v) { return std::sqrt(v); }
inline double Sqrt(const double &v) { return std::sqrt(v); }
inline float Pow(const float &base, const float &exponent) { return std::pow(base, exponent); }
inline double Pow(const double &base, const double &exponent) { return std::pow(base, exponent); }
// Radians. The engine's own implementation, not the platform's: every device and build gets the same bits
// (within 1 ulp or so of the exact value; NaN for a NaN or infinite angle). Floats are computed in double.
double Sin(const double &radians);
double Cos(const double &radians);
inline float Sin(const float &radians) { return static_cast<float>(Sin(static_cast<double>(radians))); }
inline float Cos(const float &radians) { return static_cast<float>(Cos(static_cast<double>(radians))); }
// The angle of (x, y) in [-pi, pi], with the usual signed-zero and infinite cases.
double Atan2(const double &y, const double &x);
// In [0, pi]; NaN outside [-1, 1].
double Acos(const double &value);
inline float Ceil(const float &v) { return std::ceil(v); }
inline double Ceil(const double &v) { return std::ceil(v); }
inline float Floor(const float &v) { return std::floor(v); }
inline double Floor(const double &v) { return std::floor(v); }
inline float Fmod(const float &x, const float &y) { return std::fmod(x, y); }

inline float Max(const float &a, const float &b) { return a < b ? b : a; }

// Raised to lower first, then cut to upper: upper wins when lower > upper. NaN is raised to lower.
namespace Detail
{
template <typename T> inline T Clamp(const T &value, const T &lower, const T &upper)
{
    const T raised = value >= lower ? value : lower;
    return upper < raised ? upper : raised;
}
}
inline float Clamp(const float &value, const float &lower, const float &upper) { return Detail::Clamp(value, lower, upper); }
inline double Clamp(const double &value, const double &lower, const double &upper) { return Detail::Clamp(value, lower, upper); }
inline int Clamp(const int &value, const int &lower, const int &upper) { return Detail::Clamp(value, lower, upper); }

// Halves go up, negative values included: -1.5 gives -1.
inline float Round(const float &value)
{
    const float below = std::floor(value);
    return value - below < 0.5f ? below : std::ceil(value);
}

// Halves go down: 2.5 gives 2. Meant for non-negative values below 2^32 (screen
// sizes); the fraction is taken from the value truncated toward zero, which is
// what the unsigned truncation gives in that range without its undefined
// behaviour outside it.
inline double Round(const double &value)
{
    const double fraction = value - std::trunc(value);
    return fraction <= 0.5 ? std::floor(value) : std::ceil(value);
}

inline float Lerp(const float &a, const float &b, const float &t) { return a + (b - a) * t; }

inline float DegreesToRadians(const float &degrees) { return degrees * kPi / 180.0f; }
inline float RadiansToDegrees(const float &radians) { return radians * 180.0f / kPi; }

inline double Log2(const double &value) { return std::log(value) / std::log(2.0); }

// Floor of the base-2 logarithm: 2 and 3 give 1, 4 to 7 give 2; -1 for 0 and
// negative values.
inline int Log2Floor(const int &value)
{
    if (value <= 0)
    {
        return -1;
    }
    return 31 - __builtin_clz(static_cast<uint32_t>(value));
}

// The smallest power of two not below value; 1 for 0.
inline uint32_t NextPowerOfTwo(const uint32_t &value)
{
    if (value == 0)
    {
        return 1;
    }
    uint32_t v = value - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// rand() scaled into [0, 1). The largest rand() values round to 1.0 in float,
// so the result is held just below 1 to keep the range half-open.
inline float RandomUnit()
{
    const float unit = static_cast<float>(rand()) * (1.0f / 2147483648.0f);
    return unit < 1.0f ? unit : 0x1.fffffep-1f;
}

// The classic bit-trick inverse square root with one Newton step. Kept
// bit-exact because ray tests depend on its exact (approximate) result.
inline float FastInvSqrt(const float &value)
{
    const float half = 0.5f * value;
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    bits = 0x5F3759DFu - (bits >> 1);
    float y = 0.0f;
    std::memcpy(&y, &bits, sizeof(y));
    return y * (1.5f - half * y * y);
}
}
