#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <string>

// One laid-out line of a text: its top relative to the first line (x is 0),
// its measured width truncated toward zero, and its UTF-8 bytes.
struct STextLine
{
    CVec2 offset;
    int32_t width = 0;
    std::string text;
};
