#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

// A position given relative to screen edges, resolved against the screen
// metrics when it is used, so one layout fits every screen size.
struct SAnchoredPosition
{
    // Horizontal anchor flags (bits 2-3).
    static constexpr uint8_t kNone = 0;
    static constexpr uint8_t kLeft = 4;
    static constexpr uint8_t kRight = 8;
    static constexpr uint8_t kHorizontalCentre = 12;
    static constexpr uint8_t kHorizontalMask = 12;
    // Vertical anchor flags (bits 0-1).
    static constexpr uint8_t kLowEdge = 1;
    static constexpr uint8_t kHighEdge = 2;
    static constexpr uint8_t kVerticalCentre = 3;
    static constexpr uint8_t kVerticalMask = 3;

    SAnchoredPosition() = default;
    // Splits one combined flag byte into its horizontal and vertical halves.
    SAnchoredPosition(uint8_t flags, const CVec2 &position);

    // One coordinate to a screen coordinate. The horizontal bits decide when
    // set; otherwise the vertical bits; with neither the value is unchanged.
    static float Resolve(uint8_t flags, float value);
    // Both halves, each with its own flags.
    CVec2 Resolve() const;

    uint8_t horizontal = kNone;
    float x = 0.0f;
    uint8_t vertical = kNone;
    float y = 0.0f;
};
