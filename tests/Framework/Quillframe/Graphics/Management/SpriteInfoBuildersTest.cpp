/*
 * Checks the geometry that MakeSpriteInfo derives from a frame's place on its sheet, and how
 * flipping and rotating change it. A sprite carries two sets of triangle data: uvs, built from the
 * four corners, and vertices with their matching vertexUVs. Most tests start from PaddedFrame,
 * alter it in place and compare the point lists through ExpectPoints. The switch for
 * non-power-of-two textures is shared state, so the fixture resets it around each test.
 */
#include "Graphics/Management/SpriteInfoBuilders.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class SpriteInfoBuildersTest : public ::testing::Test
{
protected:
    // Turned off on both sides of a test, so one that allows other sizes can't change the padding
    // seen by the next, whatever the order.
    void SetUp() override { SetNonPowerOfTwoTexturesAllowed(false); }
    void TearDown() override { SetNonPowerOfTwoTexturesAllowed(false); }

    // A 32 x 16 frame at (16, 8) of a 100 x 50 sheet, padded to 128 x 64.
    static SSpriteInfo PaddedFrame()
    {
        // The empty CVec2 means no untrimmed size is given; the frame's own 32 x 16 is then used
        // as the sprite's size.
        return MakeSpriteInfo(100, 50, 16.0f, 8.0f, 32.0f, 16.0f, 1.0f, 1.0f, 0.0f, 0.0f, CVec2());
    }
};

void ExpectPoints(const std::vector<CVec2> &actual, const std::vector<CVec2> &expected)
{
    // A fatal failure here leaves only this helper, not the calling test, but it keeps the loop
    // from indexing past a shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(actual[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(actual[i].y, expected[i].y);
    }
}

std::vector<CVec2> Uvs(const SSpriteInfo &info)
{
    return std::vector<CVec2>(info.uvs, info.uvs + 6);
}

std::vector<CVec2> Corners(const SSpriteInfo &info)
{
    return std::vector<CVec2>(info.corners, info.corners + 4);
}
}

TEST_F(SpriteInfoBuildersTest, PadsToPowersOfTwoAndCentresTheQuad)
{
    const SSpriteInfo info = PaddedFrame();
    EXPECT_EQ(info.textureWidth, 128u);
    EXPECT_EQ(info.textureHeight, 64u);
    EXPECT_EQ(info.texture, nullptr);
    EXPECT_EQ(info.replacement, nullptr);
    // Corners run top left, bottom left, top right, bottom right. Left is 16 / 128 = 0.125 and
    // right is (16 + 32) / 128 = 0.375; the padded size divides, not the sheet's 100.
    ExpectPoints(Corners(info), {{0.125f, 0.125f}, {0.125f, 0.375f}, {0.375f, 0.125f}, {0.375f, 0.375f}});
    // The two triangles take corners 0, 1, 2 and 2, 1, 3.
    ExpectPoints(Uvs(info), {{0.125f, 0.125f}, {0.125f, 0.375f}, {0.375f, 0.125f}, {0.375f, 0.125f},
                             {0.125f, 0.375f}, {0.375f, 0.375f}});
    ExpectPoints(info.vertices, {{-16, -8}, {16, -8}, {16, 8}, {16, 8}, {-16, 8}, {-16, -8}});
    // These follow the order of the vertices, corners 0, 2, 3 and 3, 1, 0, so they can't be
    // swapped with uvs.
    ExpectPoints(info.vertexUVs, {{0.125f, 0.125f}, {0.375f, 0.125f}, {0.375f, 0.375f}, {0.375f, 0.375f},
                                  {0.125f, 0.375f}, {0.125f, 0.125f}});
    EXPECT_EQ(info.x, 16.0f);
    EXPECT_EQ(info.y, 8.0f);
    EXPECT_EQ(info.trimmedWidth, 32.0f);
    EXPECT_EQ(info.trimmedHeight, 16.0f);
    EXPECT_EQ(info.width, 32.0f);
    EXPECT_EQ(info.height, 16.0f);
    EXPECT_EQ(info.textureSpaceWidth, 0.25f);
    EXPECT_EQ(info.textureSpaceHeight, 0.25f);
}

TEST_F(SpriteInfoBuildersTest, TrimmedFrameSitsAtItsOffsetInTheUntrimmedRectangle)
{
    SetNonPowerOfTwoTexturesAllowed(true);
    // Half scale: a 32 x 16 piece at (16, 8), trimmed from a 40 x 24 original at offset (4, 2).
    const SSpriteInfo info = MakeSpriteInfo(100, 50, 16.0f, 8.0f, 32.0f, 16.0f, 0.5f, 0.5f, 4.0f, 2.0f, CVec2(40.0f, 24.0f));
    EXPECT_EQ(info.textureWidth, 50u);
    EXPECT_EQ(info.textureHeight, 25u);
    // Position and size are scaled along with the sheet: 16 * 0.5 / 50 = 0.16 and (8 + 16) / 50 =
    // 0.48.
    ExpectPoints(Corners(info), {{0.16f, 0.16f}, {0.16f, 0.48f}, {0.48f, 0.16f}, {0.48f, 0.48f}});
    // The 20 x 12 original spans -10..10 and -6..6; the trimmed part starts 2 and 1 in.
    ExpectPoints(info.vertices, {{-8, -5}, {8, -5}, {8, 3}, {8, 3}, {-8, 3}, {-8, -5}});
    EXPECT_EQ(info.trimOffsetX, 2.0f);
    EXPECT_EQ(info.trimOffsetY, 1.0f);
    EXPECT_EQ(info.trimmedWidth, 16.0f);
    EXPECT_EQ(info.width, 20.0f);
    EXPECT_EQ(info.height, 12.0f);
    // Texture space is measured on the untrimmed size: 20 / 50 = 0.4 and 12 / 25 = 0.48.
    EXPECT_FLOAT_EQ(info.textureSpaceWidth, 0.4f);
    EXPECT_FLOAT_EQ(info.textureSpaceHeight, 0.48f);
}

TEST_F(SpriteInfoBuildersTest, ZeroTextureHeightTakesTheWidth)
{
    SetNonPowerOfTwoTexturesAllowed(true);
    const SSpriteInfo info = MakeSpriteInfo(64, 0, 0.0f, 0.0f, 8.0f, 8.0f, 1.0f, 1.0f, 0.0f, 0.0f, CVec2());
    EXPECT_EQ(info.textureHeight, 64u);
    EXPECT_EQ(info.corners[3], CVec2(0.125f, 0.125f));
}

TEST_F(SpriteInfoBuildersTest, FlipHorizontalMirrorsUAndX)
{
    SSpriteInfo info = PaddedFrame();
    const std::vector<CVec2> vertexUVs = info.vertexUVs;
    // The flip changes its argument and also returns a copy of the result.
    const SSpriteInfo copy = FlipSpriteInfoHorizontal(info);
    ExpectPoints(Corners(info), {{0.375f, 0.125f}, {0.375f, 0.375f}, {0.125f, 0.125f}, {0.125f, 0.375f}});
    ExpectPoints(Uvs(info), {{0.375f, 0.125f}, {0.375f, 0.375f}, {0.125f, 0.125f}, {0.125f, 0.125f},
                             {0.375f, 0.375f}, {0.125f, 0.375f}});
    ExpectPoints(info.vertices, {{16, -8}, {-16, -8}, {-16, 8}, {-16, 8}, {16, 8}, {16, -8}});
    // The vertex coordinates stay as they were, because the positions are already mirrored;
    // mirroring both would cancel out.
    ExpectPoints(info.vertexUVs, vertexUVs);
    ExpectPoints(copy.vertices, info.vertices);
    ExpectPoints(Uvs(copy), Uvs(info));
}

TEST_F(SpriteInfoBuildersTest, FlipVerticalMirrorsVAndY)
{
    SSpriteInfo info = PaddedFrame();
    FlipSpriteInfoVertical(info);
    ExpectPoints(Corners(info), {{0.125f, 0.375f}, {0.125f, 0.125f}, {0.375f, 0.375f}, {0.375f, 0.125f}});
    ExpectPoints(info.vertices, {{-16, 8}, {16, 8}, {16, -8}, {16, -8}, {-16, -8}, {-16, 8}});
    // Flipping twice restores the frame.
    FlipSpriteInfoVertical(info);
    ExpectPoints(Corners(info), Corners(PaddedFrame()));
    ExpectPoints(info.vertices, PaddedFrame().vertices);
}

TEST_F(SpriteInfoBuildersTest, RotateTurnsCornersAndSwapsSizes)
{
    SSpriteInfo info = PaddedFrame();
    RotateSpriteInfoUVs(info, 1);
    // One turn moves old corners 2, 0, 3, 1 into places 0, 1, 2, 3.
    ExpectPoints(Corners(info), {{0.375f, 0.125f}, {0.125f, 0.125f}, {0.375f, 0.375f}, {0.125f, 0.375f}});
    ExpectPoints(Uvs(info), {{0.375f, 0.125f}, {0.125f, 0.125f}, {0.375f, 0.375f}, {0.375f, 0.375f},
                             {0.125f, 0.125f}, {0.125f, 0.375f}});
    EXPECT_EQ(info.width, 16.0f);
    EXPECT_EQ(info.height, 32.0f);

    // Three more turns complete the circle, and an odd count swaps width and height again.
    RotateSpriteInfoUVs(info, 3);
    ExpectPoints(Corners(info), Corners(PaddedFrame()));
    EXPECT_EQ(info.width, 32.0f);
    EXPECT_EQ(info.height, 16.0f);

    // Count 0 only rebuilds the triangle coordinates from the corners.
    info.uvs[4] = CVec2(9.0f, 9.0f);
    RotateSpriteInfoUVs(info, 0);
    ExpectPoints(Uvs(info), Uvs(PaddedFrame()));
}
