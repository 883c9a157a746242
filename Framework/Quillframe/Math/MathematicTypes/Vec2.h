/*
 * Supplies a two-float vector whose operators work on x and y separately; the compound forms
 * change the object and return it, the others return a new value. Length and Normalised build on
 * LengthSquared and are defined inline below the class, so the header can be included in several
 * source files.
 */
#pragma once

#include <cmath>

// A 2D point, size or direction. Plain record with component-wise arithmetic.
class CVec2
{
public:
    constexpr CVec2() = default;
    constexpr CVec2(float xIn, float yIn) : x(xIn), y(yIn) {}

    constexpr CVec2 operator+(const CVec2 &o) const { return {x + o.x, y + o.y}; }
    constexpr CVec2 operator-(const CVec2 &o) const { return {x - o.x, y - o.y}; }
    // Not a dot product: (2, 3) * (4, 5) is (8, 15), whereas Dot gives 23.
    constexpr CVec2 operator*(const CVec2 &o) const { return {x * o.x, y * o.y}; }
    constexpr CVec2 operator/(const CVec2 &o) const { return {x / o.x, y / o.y}; }
    constexpr CVec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr CVec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr CVec2 operator-() const { return {-x, -y}; }

    constexpr CVec2 &operator+=(const CVec2 &o) { x += o.x; y += o.y; return *this; }
    constexpr CVec2 &operator-=(const CVec2 &o) { x -= o.x; y -= o.y; return *this; }
    constexpr CVec2 &operator*=(const CVec2 &o) { x *= o.x; y *= o.y; return *this; }
    constexpr CVec2 &operator/=(const CVec2 &o) { x /= o.x; y /= o.y; return *this; }
    constexpr CVec2 &operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr CVec2 &operator/=(float s) { x /= s; y /= s; return *this; }

    // Exact comparison, so results that differ by rounding are unequal.
    constexpr bool operator==(const CVec2 &o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const CVec2 &o) const { return !(*this == o); }

    constexpr float Dot(const CVec2 &o) const { return x * o.x + y * o.y; }
    // Saves the square root when lengths are just compared, as long as the other side is squared
    // too.
    constexpr float LengthSquared() const { return x * x + y * y; }
    float Length() const;
    // Unit vector in the same direction; a zero vector is returned unchanged.
    CVec2 Normalised() const;

    float x = 0.0f;
    float y = 0.0f;
};

// a + (b - a) * t
constexpr CVec2 Lerp(const CVec2 &a, const CVec2 &b, float t) { return a + (b - a) * t; }

inline float CVec2::Length() const
{
    return std::sqrt(LengthSquared());
}

inline CVec2 CVec2::Normalised() const
{
    const float length = Length();
    // The test prevents 0 / 0, which would give NaN. For (3, 4) the length is 5 and the result
    // (0.6, 0.8).
    return length == 0.0f ? *this : CVec2(x / length, y / length);
}
