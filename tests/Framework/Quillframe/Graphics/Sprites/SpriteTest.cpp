/*
 * Checks how CSprite builds its vertices from a frame and what is drawn from them. The fixture
 * supplies a texture and a 64 by 32 frame pointing at it; a test builds sprites on a frame,
 * changes them, then reads either the sprite's own vertex array or the vertices captured by
 * FinishFrame. That call hands back what was drawn since the previous one, so a test that draws
 * twice has to finish the first frame before the second. Parents and children are stack objects
 * linked by address, so the tests unlink them before they go out of scope.
 */
#include "Graphics/Sprites/Sprite.h"

#include "Graphics/Management/Texture.h"
#include "../Objects/DrawableTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace drawable_test;
using render_test::FinishFrame;
using render_test::SCapturedFrame;

namespace
{
const CRGBA kWhite(255, 255, 255, 255);
const CRGBA kRed(255, 0, 0, 255);

class SpriteTest : public DrawableTest
{
protected:
    // The frame keeps the address of sheet, so sheet has to live as long as the sprites built on
    // the frame; as fixture members both outlast the test body.
    void SetUp() override
    {
        DrawableTest::SetUp();
        sheet.m_name = "sheet";
        frame = MakeQuadFrame(64.0f, 32.0f, &sheet);
    }

    CTexture sheet;
    SSpriteInfo frame;
};

TEST_F(SpriteTest, TakesSizeTextureAndVerticesFromTheFrame)
{
    CSprite sprite(&frame);
    EXPECT_EQ(sprite.GetTexture(), &sheet);
    EXPECT_EQ(sprite.GetSpriteInfo(), &frame);
    EXPECT_FLOAT_EQ(sprite.GetWidth(), 64.0f);
    EXPECT_FLOAT_EQ(sprite.GetHeight(), 32.0f);
    // The quad is two triangles centred on the origin, so 64 by 32 runs from -32 to 32 and from
    // -16 to 16. The count is asserted, not just expected, because the lines below index up to
    // vertex 5.
    ASSERT_EQ(sprite.GetVertexCount(), 6u);
    const STexturedVertex *v = sprite.GetVertices();
    EXPECT_FLOAT_EQ(v[0].x, -32.0f);
    EXPECT_FLOAT_EQ(v[0].y, -16.0f);
    EXPECT_FLOAT_EQ(v[2].x, 32.0f);
    EXPECT_FLOAT_EQ(v[2].y, 16.0f);
    EXPECT_FLOAT_EQ(v[4].u, 0.0f);
    EXPECT_FLOAT_EQ(v[4].v, 1.0f);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(v[i].colour, kWhite);
    EXPECT_EQ(sprite.GetSpriteKind(), CSprite::kKindSprite);
}

TEST_F(SpriteTest, CornerColoursWriteTheirVertices)
{
    struct SCornerCase
    {
        int corner;
        std::vector<int> written;
    };
    // Corners 0 and 3 lie on the diagonal the two triangles share, so each is stored twice: corner
    // 0 as vertices 0 and 5, corner 3 as vertices 2 and 3. Corners 1 and 2 have one vertex each, 4
    // means the whole sprite, and 5 or -1 must write nothing.
    const SCornerCase cases[] = {{0, {0, 5}}, {1, {1}}, {2, {4}}, {3, {2, 3}}, {4, {0, 1, 2, 3, 4, 5}}, {5, {}}, {-1, {}}};
    for (const SCornerCase &c : cases)
    {
        // A new sprite for each case keeps colours written by an earlier case out of the
        // comparison.
        CSprite sprite(&frame);
        sprite.SetColour(kRed, c.corner);
        for (int i = 0; i < 6; ++i)
        {
            const bool written = std::find(c.written.begin(), c.written.end(), i) != c.written.end();
            EXPECT_EQ(sprite.GetVertices()[i].colour, written ? kRed : kWhite) << "corner " << c.corner << " vertex " << i;
        }
    }
}

TEST_F(SpriteTest, GettersReadCornersAndAverages)
{
    CSprite sprite(&frame);
    // Corner 3 covers vertices 2 and 3, but the average below counts the corner once: red is 965
    // >> 2 = 241, green 865 >> 2 = 216 and blue 765 >> 2 = 191.
    sprite.SetColour(CRGBA(200, 100, 0, 255), 3);
    EXPECT_EQ(sprite.GetColour(3), CRGBA(200, 100, 0, 255));
    EXPECT_EQ(sprite.GetColour(0), kWhite);
    // Vertices 0, 1, 4 white, 2 the new colour: (3 * 255 + c) >> 2.
    EXPECT_EQ(sprite.GetColour(4), CRGBA((765 + 200) >> 2, (765 + 100) >> 2, 765 >> 2, 255));

    sprite.SetAlpha(51, 1);
    EXPECT_FLOAT_EQ(sprite.GetAlpha(1), 51.0f / 255.0f);
    // (765 + 51) / 4 is 204, and 204 / 255 is 0.8; alpha is averaged in floating point, not with
    // the integer shift used for colours.
    EXPECT_FLOAT_EQ(sprite.GetAlpha(4), (255.0f * 3 + 51.0f) * 0.25f / 255.0f);

    sprite.SetRGB(1, 2, 3, 4);
    // SetRGB leaves alpha alone, so the 51 set above on corner 1 is still there.
    EXPECT_EQ(sprite.GetColour(1), CRGBA(1, 2, 3, 51));
    // Floats are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and so 127, 0.999 gives
    // 254, 0.25 gives 63.
    sprite.SetColourF(0.5f, 1.0f, 0.999f, 0.25f, 0);
    EXPECT_EQ(sprite.GetColour(0), CRGBA(127, 255, 254, 63));
    sprite.SetAlphaF(0.5f, 4);
    EXPECT_EQ(sprite.GetVertices()[3].colour.a, 127);
}

TEST_F(SpriteTest, ColourOperationsOnAnEmptySpriteDoNothing)
{
    CSprite sprite(nullptr);
    EXPECT_EQ(sprite.GetVertexCount(), 0u);
    sprite.SetAlpha(0, 4);
    sprite.SetColour(kRed, 4);
    // With no vertices to average, alpha reads as fully opaque, even after SetAlpha(0).
    EXPECT_FLOAT_EQ(sprite.GetAlpha(4), 1.0f);
    EXPECT_FALSE(sprite.BindSpriteTexture());
    sprite.Render(true);
    EXPECT_EQ(FinishFrame().CountDraws(), 0u);
}

TEST_F(SpriteTest, SetToTextureWHWithoutAFrameLogs)
{
    CLogCapture log;
    CSprite sprite(nullptr);
    sprite.SetSize(3.0f, 4.0f);
    sprite.SetToTextureWH();
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_NE(log.Lines()[0].find("ERROR: No sprite information to use in CSprite::SetToTextureWH()."), std::string::npos);
    // The failed call must leave the size set by hand in place.
    EXPECT_FLOAT_EQ(sprite.GetWidth(), 3.0f);

    CSprite framed(&frame);
    framed.SetSize(3.0f, 4.0f);
    framed.SetToTextureWH();
    EXPECT_FLOAT_EQ(framed.GetWidth(), 64.0f);
    EXPECT_FLOAT_EQ(framed.GetHalfHeight(), 16.0f);
}

TEST_F(SpriteTest, TintAndColourScaleMultiplyTheDrawnColours)
{
    CSprite sprite(&frame);
    sprite.m_tint[0] = sprite.m_tint[1] = sprite.m_tint[2] = 0.5f;
    // m_tint is written directly, so UpdateColour has to be called for the new tint to count.
    sprite.UpdateColour();
    const float scale[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    sprite.SetColourScale(scale);
    EXPECT_FLOAT_EQ(sprite.GetColourMultiplier()[3], 0.5f);
    sprite.Render(true);
    SCapturedFrame captured = FinishFrame();
    const auto drawn = DrawnVertices<STexturedVertex>(captured);
    ASSERT_EQ(drawn.size(), 6u);
    // Red, green and blue are halved by the tint and alpha by the scale: 255 * 0.5 is 127.5, cut
    // to 127.
    for (const STexturedVertex &v : drawn)
        EXPECT_EQ(v.colour, CRGBA(127, 127, 127, 127));
    // The sprite's own colours stay as they were.
    EXPECT_EQ(sprite.GetVertices()[0].colour, kWhite);
}

TEST_F(SpriteTest, RenderTransformsTheCopiesByTheWorldMatrix)
{
    CBasePositionableObject root;
    root.SetPosition(100.0f, 50.0f);
    CSprite sprite(&frame, false, 10.0f, 0.0f);
    // Left and top alignment put the local origin at the quad's corner, so x runs from 0 to 64.
    // With the root at 100 and the sprite at 10, the drawn x runs from 110 to 174.
    sprite.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    root.AddChild(&sprite);
    root.Render(true);
    SCapturedFrame captured = FinishFrame();
    const auto drawn = DrawnVertices<STexturedVertex>(captured);
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_FLOAT_EQ(drawn[0].x, 110.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 50.0f);
    EXPECT_FLOAT_EQ(drawn[2].x, 174.0f);
    EXPECT_FLOAT_EQ(drawn[2].y, 82.0f);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].x, 0.0f) << "the sprite's own array stays local";
    root.RemoveChild(&sprite);
}

TEST_F(SpriteTest, HiddenSpriteDrawsNeitherItselfNorItsChildren)
{
    CSprite sprite(&frame);
    CSprite child(&frame);
    sprite.AddChild(&child);
    sprite.SetShown(false);
    sprite.Render(true);
    EXPECT_EQ(FinishFrame().CountDraws(), 0u);
    sprite.SetShown(true);
    sprite.Render(true);
    SCapturedFrame captured = FinishFrame();
    // Two quads of six vertices: showing the parent brings its child back as well.
    EXPECT_EQ(DrawnVertices<STexturedVertex>(captured).size(), 12u);
    sprite.RemoveChild(&child);
}

// The missing-sprite placeholder is left out of a release build's picture (its children still drawn); a debug
// build draws it, so that a test's picture shows what is missing.
TEST_F(SpriteTest, APlaceholderFrameIsDrawnOnlyInADebugBuild)
{
    SSpriteInfo placeholder = MakeQuadFrame(16.0f, 16.0f, &sheet);
    placeholder.placeholder = true;
    CSprite sprite(&placeholder);
    CSprite child(&frame);
    sprite.AddChild(&child);
    sprite.Render(true);
    SCapturedFrame captured = FinishFrame();
#ifdef NDEBUG
    EXPECT_EQ(DrawnVertices<STexturedVertex>(captured).size(), 6u);
#else
    EXPECT_EQ(DrawnVertices<STexturedVertex>(captured).size(), 12u);
#endif
    sprite.RemoveChild(&child);
}

TEST_F(SpriteTest, BakedSpriteWithoutParentDrawsItsVerticesUntransformed)
{
    // The third argument bakes at construction: 100 - 32 = 68 and 10 - 16 = -6. Were the position
    // applied again when drawing, vertex 0 would land at x 168.
    CSprite sprite(&frame, true, 100.0f, 10.0f);
    EXPECT_TRUE(sprite.IsInParentSpace());
    // Baked: the position is part of the vertices.
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].x, 68.0f);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].y, -6.0f);
    sprite.Render(true);
    SCapturedFrame captured = FinishFrame();
    const auto drawn = DrawnVertices<STexturedVertex>(captured);
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_FLOAT_EQ(drawn[0].x, 68.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, -6.0f);
    EXPECT_FLOAT_EQ(drawn[2].x, 132.0f);
}

TEST_F(SpriteTest, BakingAgainTakesTheCurrentTransformOnce)
{
    CSprite sprite(&frame, true, 100.0f, 10.0f);
    sprite.BakeToParentSpace();
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].x, 68.0f);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].y, -6.0f);
    // Moved and scaled, then baked again: from the frame, not from the baked vertices.
    sprite.SetPosition(10.0f, 0.0f);
    sprite.SetScale(2.0f, 2.0f);
    sprite.BakeToParentSpace();
    // 10 + 2 * -32 = -54, and on the right 10 + 2 * 32 = 74. Starting from the baked 68 would have
    // given 146.
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].x, -54.0f);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].y, -32.0f);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[2].x, 74.0f);
}

TEST_F(SpriteTest, BakedSpriteUsesOnlyItsParentsMatrix)
{
    CBasePositionableObject parent;
    parent.SetPosition(1000.0f, 0.0f);
    CSprite sprite(&frame, false, 100.0f, 10.0f);
    sprite.SetAngle(90.0f);
    parent.AddChild(&sprite);
    sprite.BakeToParentSpace();
    parent.Render(true);
    SCapturedFrame captured = FinishFrame();
    const auto drawn = DrawnVertices<STexturedVertex>(captured);
    // The baked sprite leaves before the reference joins, so the second capture holds the
    // reference's six vertices alone.
    parent.RemoveChild(&sprite);

    CSprite reference(&frame, false, 100.0f, 10.0f);
    reference.SetAngle(90.0f);
    parent.AddChild(&reference);
    parent.Render(true);
    SCapturedFrame second = FinishFrame();
    const auto expected = DrawnVertices<STexturedVertex>(second);
    parent.RemoveChild(&reference);

    ASSERT_EQ(drawn.size(), 6u);
    ASSERT_EQ(expected.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        // The two paths combine rotation and translation in a different order, so rounding may
        // differ; near x 1100 neighbouring floats are about 0.0001 apart, well inside the
        // tolerance.
        EXPECT_NEAR(drawn[i].x, expected[i].x, 1e-3f);
        EXPECT_NEAR(drawn[i].y, expected[i].y, 1e-3f);
    }
}

// Drawn once under a parent, the sprite's matrix holds the parent's product; baking takes the local one only,
// and a child of the baked sprite is still placed through both.
TEST_F(SpriteTest, BakeAfterDrawingUnderAParentTakesTheLocalTransform)
{
    CBasePositionableObject parent;
    parent.SetPosition(100.0f, 0.0f);
    CSprite sprite(&frame, false, 30.0f, 0.0f);
    CSprite child(&frame, false, 5.0f, 0.0f);
    parent.AddChild(&sprite);
    sprite.AddChild(&child);
    parent.Render(true);
    // Drops the first picture, so the later capture holds 12 vertices and not 24.
    FinishFrame();

    sprite.BakeToParentSpace();
    // 30 - 32 = -2. Baking with the matrix left over from the draw would include the parent's 100
    // and give 98.
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].x, -2.0f);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[2].x, 62.0f);
    EXPECT_FLOAT_EQ(child.GetWorldPosition().x, 135.0f);

    parent.Render(true);
    SCapturedFrame captured = FinishFrame();
    const auto drawn = DrawnVertices<STexturedVertex>(captured);
    sprite.RemoveChild(&child);
    parent.RemoveChild(&sprite);
    ASSERT_EQ(drawn.size(), 12u);
    EXPECT_FLOAT_EQ(drawn[0].x, 98.0f);
    // The parent's vertices come first, so index 6 is the child's first: 100 + 30 + 5 - 32 = 103.
    EXPECT_FLOAT_EQ(drawn[6].x, 103.0f);
}

TEST_F(SpriteTest, SetSpriteInfoKeepsColoursForTheSameVertexCount)
{
    CSprite sprite(&frame);
    sprite.SetColour(kRed, 4);
    sprite.SetSize(10.0f, 10.0f);
    sprite.SetSpriteInfo(&frame, false);
    EXPECT_FLOAT_EQ(sprite.GetWidth(), 10.0f) << "the current frame without force changes nothing";

    SSpriteInfo other = MakeQuadFrame(8.0f, 8.0f, &sheet);
    sprite.SetSpriteInfo(&other, false);
    EXPECT_FLOAT_EQ(sprite.GetWidth(), 8.0f);
    EXPECT_EQ(sprite.GetColour(2), kRed) << "same vertex count keeps the colours";
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].x, -4.0f);

    SSpriteInfo triangle = MakeQuadFrame(8.0f, 8.0f, &sheet);
    triangle.vertices.resize(3);
    triangle.vertexUVs.resize(3);
    // Going from six vertices to three drops the red and starts again from white.
    sprite.SetSpriteInfo(&triangle, false);
    ASSERT_EQ(sprite.GetVertexCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(sprite.GetVertices()[i].colour, kWhite);
    sprite.SetColour(kRed, 4);
    EXPECT_EQ(sprite.GetColour(2), kRed);
}

TEST_F(SpriteTest, RecursiveOperationsReachSpriteChildrenOnly)
{
    CSprite parent(&frame);
    CBasePositionableObject plain;
    CSprite child(&frame);
    CSprite grandchild(&frame);
    // A child that is not a sprite stands ahead of the sprite child, so the recursion has to pass
    // over it and carry on.
    parent.AddChild(&plain);
    parent.AddChild(&child);
    child.AddChild(&grandchild);
    parent.SetColourRecursive(kRed, 4);
    EXPECT_EQ(grandchild.GetColour(0), kRed);
    parent.SetAlphaRecursive(0.0f, 4);
    EXPECT_FLOAT_EQ(child.GetAlpha(4), 0.0f);
    const float scale[4] = {0.5f, 1.0f, 1.0f, 1.0f};
    parent.SetColourScaleRecursive(scale);
    EXPECT_FLOAT_EQ(grandchild.GetColourMultiplier()[0], 0.5f);
    child.RemoveChild(&grandchild);
    parent.RemoveChild(&child);
    parent.RemoveChild(&plain);
}

TEST_F(SpriteTest, SizeChangeRebuildsAlignedVerticesAtTheNextDraw)
{
    CSprite sprite(&frame);
    sprite.SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
    EXPECT_TRUE(sprite.AreVerticesDirty());
    // Setting the alignment only marks the vertices dirty; the draw rebuilds them and clears the
    // mark.
    sprite.Render(false);
    EXPECT_FALSE(sprite.AreVerticesDirty());
    // Positions come from the frame, shifted by the new offsets.
    EXPECT_FLOAT_EQ(sprite.GetVertices()[0].x, -64.0f);
    EXPECT_FLOAT_EQ(sprite.GetVertices()[2].y, 0.0f);
    FinishFrame();
}
}
