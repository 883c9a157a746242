// One sprite frame cut out of a texture; registered frames are owned by the texture manager.
#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

class CTexture;

// One frame of a sprite sheet. Sizes are in logical units unless named
// otherwise; texture coordinates run 0 to 1 over the (possibly padded) texture.
struct SSpriteInfo
{
    // Set by its owner to redirect lookups; followed to the end of the chain.
    SSpriteInfo *replacement = nullptr;
    // The sheet's texture, owned by the texture manager; null for a bare frame.
    CTexture *texture = nullptr;
    std::string name;

    // Texture size in pixels (after any power-of-two padding and scaling).
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    // Position of the frame in the texture.
    float x = 0.0f;
    float y = 0.0f;
    // The trimmed rectangle's size.
    float trimmedWidth = 0.0f;
    float trimmedHeight = 0.0f;
    // Display size of the frame (untrimmed when the sheet gives it).
    float width = 0.0f;
    float height = 0.0f;
    // Display size in texture space.
    float textureSpaceWidth = 0.0f;
    float textureSpaceHeight = 0.0f;
    // Corner texture coordinates: top-left, bottom-left, top-right, bottom-right.
    CVec2 corners[4];
    // Texture coordinates of two triangles built from the corners 1, 2, 3, 3, 2, 4.
    CVec2 uvs[6];
    // Vertex positions centred on the origin, in drawing order: top-left,
    // top-right, bottom-right, bottom-right, bottom-left, top-left.
    std::vector<CVec2> vertices;
    // Texture coordinates in the order of the vertices.
    std::vector<CVec2> vertexUVs;
    // The sheet's trim offset, scaled.
    float trimOffsetX = 0.0f;
    float trimOffsetY = 0.0f;
    // A frame of the "error" sheet, handed out for a sprite or sheet that is missing: a release build draws
    // nothing for it, a debug build its checker, so that a test's picture shows the gap.
    bool placeholder = false;
};
