/*
 * Computes the geometry and texture coordinates of sprite frames, and mirrors or turns frames
 * already built. MakeSpriteInfo fills a frame from pixel positions, and its texture size depends
 * on the global power-of-two switch at the moment of the call, so the switch must be set before
 * frames are built. The corners are the source of the triangle coordinates in uvs: code that
 * changes corners has to refresh uvs as well, as the flip and rotate functions do.
 */
#include "Graphics/Management/SpriteInfoBuilders.h"

#include "Platform/Shared/MathHelper.h"

#include <utility>

namespace
{
bool g_nonPowerOfTwoTexturesAllowed = false;

constexpr int kQuadVertices = 6;
// The two triangles take the corners in the order 1, 2, 3, 3, 2, 4.
constexpr int kTriangleCorners[kQuadVertices] = {0, 1, 2, 2, 1, 3};

void RebuildTriangleUVs(SSpriteInfo &info)
{
    for (int i = 0; i < kQuadVertices; ++i)
    {
        info.uvs[i] = info.corners[kTriangleCorners[i]];
    }
}
}

void SetNonPowerOfTwoTexturesAllowed(bool allowed)
{
    g_nonPowerOfTwoTexturesAllowed = allowed;
}

bool AreNonPowerOfTwoTexturesAllowed()
{
    return g_nonPowerOfTwoTexturesAllowed;
}

SSpriteInfo MakeSpriteInfo(int32_t textureWidth, int32_t textureHeight, float x, float y, float width, float height,
                           float scaleX, float scaleY, float trimOffsetX, float trimOffsetY,
                           const CVec2 &untrimmedSize)
{
    // Texture coordinates are fractions of the padded size: with padding, a 100 x 60 sheet counts
    // as 128 x 64, and a frame ending at x = 50 gets 50 / 128 rather than 50 / 100.
    if (!g_nonPowerOfTwoTexturesAllowed)
    {
        textureWidth = static_cast<int32_t>(MathHelper::NextPowerOfTwo(static_cast<uint32_t>(textureWidth)));
        textureHeight = static_cast<int32_t>(MathHelper::NextPowerOfTwo(static_cast<uint32_t>(textureHeight)));
    }

    SSpriteInfo info;
    info.textureWidth = static_cast<uint32_t>(scaleX * static_cast<float>(textureWidth));
    info.textureHeight = static_cast<uint32_t>(scaleY * static_cast<float>(textureHeight));
    // A height of 0 takes the width, treating the sheet as square, which keeps the v divisions
    // below off a zero divisor as long as the width is not 0.
    if (info.textureHeight == 0)
    {
        info.textureHeight = info.textureWidth;
    }
    const float tw = static_cast<float>(info.textureWidth);
    const float th = static_cast<float>(info.textureHeight);

    const float sx = scaleX * x;
    const float sy = scaleY * y;
    const float sw = scaleX * width;
    const float sh = scaleY * height;
    const float uMin = sx / tw;
    const float vMin = sy / th;
    const float uMax = (sx + sw) / tw;
    const float vMax = (sy + sh) / th;

    info.corners[0] = {uMin, vMin};
    info.corners[1] = {uMin, vMax};
    info.corners[2] = {uMax, vMin};
    info.corners[3] = {uMax, vMax};
    RebuildTriangleUVs(info);

    info.x = MathHelper::Abs(sx);
    info.y = MathHelper::Abs(sy);
    info.trimmedWidth = MathHelper::Abs(sw);
    info.trimmedHeight = MathHelper::Abs(sh);
    info.trimOffsetX = scaleX * trimOffsetX;
    info.trimOffsetY = scaleY * trimOffsetY;

    info.vertices = {{sx, sy}, {sx + sw, sy}, {sx + sw, sy + sh}, {sx + sw, sy + sh}, {sx, sy + sh}, {sx, sy}};
    info.vertexUVs = {{uMin, vMin}, {uMax, vMin}, {uMax, vMax}, {uMax, vMax}, {uMin, vMax}, {uMin, vMin}};

    float displayWidth = sw;
    float displayHeight = sh;
    // One non-zero component is enough to mark the frame as trimmed; both display sizes then come
    // from the untrimmed size.
    if (untrimmedSize.x != 0.0f || untrimmedSize.y != 0.0f)
    {
        displayWidth = scaleX * untrimmedSize.x;
        displayHeight = scaleY * untrimmedSize.y;
    }

    // Centre the quad on the untrimmed rectangle, the trimmed part at its offset.
    const float shiftX = -(displayWidth * 0.5f + sx - info.trimOffsetX);
    // Example at scale 1: a 30 x 40 frame at (10, 20), trimmed from 50 x 60 with offset (4, 6), is
    // shifted by (-31, -44). Its left edge lands at -21, which is the untrimmed left edge -25 plus
    // 4, and its top at -24, which is -30 plus 6.
    const float shiftY = -(displayHeight * 0.5f + sy - info.trimOffsetY);
    for (CVec2 &vertex : info.vertices)
    {
        vertex.x += shiftX;
        vertex.y += shiftY;
    }

    info.width = MathHelper::Abs(displayWidth);
    info.height = MathHelper::Abs(displayHeight);
    info.textureSpaceWidth = info.width / tw;
    info.textureSpaceHeight = info.height / th;
    return info;
}

// Swaps the left and right corners for users of uvs, and negates x for users of vertices.
// vertexUVs stay as they are: paired with the negated positions they already give the mirrored
// picture, and swapping them too would undo it. A second call restores the frame.
SSpriteInfo FlipSpriteInfoHorizontal(SSpriteInfo &info)
{
    std::swap(info.corners[0].x, info.corners[2].x);
    std::swap(info.corners[1].x, info.corners[3].x);
    for (int i = 0; i < kQuadVertices; ++i)
    {
        info.uvs[i].x = info.corners[kTriangleCorners[i]].x;
    }
    for (CVec2 &vertex : info.vertices)
    {
        vertex.x = -vertex.x;
    }
    return info;
}

// Works as the horizontal flip does, with the top and bottom corners swapped and y negated.
SSpriteInfo FlipSpriteInfoVertical(SSpriteInfo &info)
{
    std::swap(info.corners[0].y, info.corners[1].y);
    std::swap(info.corners[2].y, info.corners[3].y);
    for (int i = 0; i < kQuadVertices; ++i)
    {
        info.uvs[i].y = info.corners[kTriangleCorners[i]].y;
    }
    for (CVec2 &vertex : info.vertices)
    {
        vertex.y = -vertex.y;
    }
    return info;
}

// One turn moves the top-right texture corner to the top-left, bottom-right to top-right,
// bottom-left to bottom-right and top-left to bottom-left, so four turns give the original corners
// back. A count of 0 or less turns nothing. The vertices and vertexUVs are not touched.
void RotateSpriteInfoUVs(SSpriteInfo &info, int count)
{
    for (int turn = 0; turn < count; ++turn)
    {
        const CVec2 first = info.corners[0];
        info.corners[0] = info.corners[2];
        info.corners[2] = info.corners[3];
        info.corners[3] = info.corners[1];
        info.corners[1] = first;
        std::swap(info.width, info.height);
        std::swap(info.textureSpaceWidth, info.textureSpaceHeight);
    }
    RebuildTriangleUVs(info);
}
