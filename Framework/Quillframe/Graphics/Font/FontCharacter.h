#pragma once

#include <cstdint>
#include <map>

// One glyph of a font atlas. Sizes and offsets are atlas pixels of the size
// class the atlas was loaded at; y grows downwards.
struct SFontCharacter
{
    uint32_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float xoffset = 0.0f;
    float yoffset = 0.0f;
    float xadvance = 0.0f;
    // Corner texture coordinates as (u, v) pairs.
    float topLeft[2] = {0.0f, 0.0f};
    float bottomLeft[2] = {0.0f, 0.0f};
    float topRight[2] = {0.0f, 0.0f};
    float bottomRight[2] = {0.0f, 0.0f};
    // Pen adjustment before this glyph, keyed by the code point that precedes it.
    std::map<uint32_t, float> kernings;

    float GetKerning(uint32_t previous) const
    {
        auto found = kernings.find(previous);
        return found == kernings.end() ? 0.0f : found->second;
    }
};
