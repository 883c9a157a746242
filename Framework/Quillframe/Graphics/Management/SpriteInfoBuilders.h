#pragma once

#include "Graphics/Management/SpriteInfo.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

// Whether the renderer takes textures whose sides are not powers of two. The
// platform render layer switches it on when it starts; until then frames are
// laid out on padded power-of-two textures. Main thread.
void SetNonPowerOfTwoTexturesAllowed(bool allowed);
bool AreNonPowerOfTwoTexturesAllowed();

// Builds the frame at (x, y, width, height) pixels of a textureWidth x
// textureHeight sheet drawn at the given scale. The trim offset and the
// untrimmed size place a trimmed frame inside its original rectangle; an
// untrimmed size of (0, 0) means the frame was not trimmed. The vertices are
// centred on the untrimmed rectangle. The result has no texture and no name.
SSpriteInfo MakeSpriteInfo(int32_t textureWidth, int32_t textureHeight, float x, float y, float width, float height,
                           float scaleX, float scaleY, float trimOffsetX, float trimOffsetY,
                           const CVec2 &untrimmedSize);

// Mirror the frame in place (texture corners swapped, vertex positions negated)
// and return a copy of the result.
SSpriteInfo FlipSpriteInfoHorizontal(SSpriteInfo &info);
SSpriteInfo FlipSpriteInfoVertical(SSpriteInfo &info);

// Turns the texture corners by count quarter turns, swapping the frame's width
// and height at each turn, then rebuilds the triangle texture coordinates.
void RotateSpriteInfoUVs(SSpriteInfo &info, int count);
