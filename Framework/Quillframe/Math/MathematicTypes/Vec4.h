#pragma once

class CMatrix44;

class CVec4
{
public:
    constexpr CVec4() = default;
    constexpr CVec4(float xIn, float yIn, float zIn, float wIn) : x(xIn), y(yIn), z(zIn), w(wIn) {}

    constexpr bool operator==(const CVec4 &o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr bool operator!=(const CVec4 &o) const { return !(*this == o); }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// The matrix applied to the point (x, y, z, 1); the vector's own w is ignored.
// Defined beside CMatrix44.
CVec4 operator*(const CVec4 &v, const CMatrix44 &m);
