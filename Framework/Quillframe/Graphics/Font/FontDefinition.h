#pragma once

#include "Graphics/Font/FontCharacter.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CTexture;

// A font as imported from one descriptor; shared (as const) by every font that
// uses the descriptor. Only the first page is used for drawing and metrics.
struct SFontDefinition
{
    std::vector<CTexture *> pages; // owned by the texture manager
    std::map<uint32_t, SFontCharacter> characters;
    std::string face;
    uint32_t size = 0;
    float lineHeight = 0.0f;
    bool sdf = false;
};
