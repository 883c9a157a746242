#pragma once

// A colour with float channels from 0 to 1.
class CColourF
{
public:
    constexpr CColourF() = default;
    constexpr CColourF(float rIn, float gIn, float bIn, float aIn) : r(rIn), g(gIn), b(bIn), a(aIn) {}

    constexpr bool operator==(const CColourF &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const CColourF &o) const { return !(*this == o); }

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// Every channel a + (b - a) * t.
constexpr CColourF Lerp(const CColourF &a, const CColourF &b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
