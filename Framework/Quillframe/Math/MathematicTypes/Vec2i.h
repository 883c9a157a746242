/*
 * Does component-wise arithmetic on pairs of 32-bit integers. Conversion from CVec2 must be
 * written out because it drops fractions: (-1.7, 2.9) becomes (-1, 2), and both -0.5 and 0.5
 * become 0.
 */
#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

// Integer 2D vector (grid cells, pixel positions).
class CVec2i
{
public:
    constexpr CVec2i() = default;
    constexpr CVec2i(int32_t xIn, int32_t yIn) : x(xIn), y(yIn) {}
    // Each component truncated toward zero.
    constexpr explicit CVec2i(const CVec2 &v) : x(static_cast<int32_t>(v.x)), y(static_cast<int32_t>(v.y)) {}

    // The result must fit in int32_t, since signed overflow is undefined; the same goes for the
    // difference and the product.
    constexpr CVec2i operator+(const CVec2i &o) const { return {x + o.x, y + o.y}; }
    constexpr CVec2i operator-(const CVec2i &o) const { return {x - o.x, y - o.y}; }
    constexpr CVec2i operator*(int32_t s) const { return {x * s, y * s}; }
    constexpr CVec2i &operator+=(const CVec2i &o) { x += o.x; y += o.y; return *this; }
    constexpr CVec2i &operator-=(const CVec2i &o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const CVec2i &o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const CVec2i &o) const { return !(*this == o); }

    int32_t x = 0;
    int32_t y = 0;
};
