/*
 * Holds three floats and does component-wise arithmetic on them, without depending on the matrix
 * code that returns them.
 */
#pragma once

// A 3D point or direction; the result of transforming a point by a matrix.
class CVec3
{
public:
    constexpr CVec3() = default;
    constexpr CVec3(float xIn, float yIn, float zIn) : x(xIn), y(yIn), z(zIn) {}

    constexpr CVec3 operator+(const CVec3 &o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr CVec3 operator-(const CVec3 &o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr CVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr CVec3 &operator+=(const CVec3 &o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr CVec3 &operator-=(const CVec3 &o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const CVec3 &o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const CVec3 &o) const { return !(*this == o); }

    // CShake relies on these zero defaults: its offset reads (0, 0, 0) until an Update with trauma
    // writes it.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
