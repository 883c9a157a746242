/*
 * Checks a quad made of two triangles, from its local vertices to what reaches the render batch.
 * Alignment setters only mark the vertices dirty and UpdateVerts rebuilds them, while corner
 * colours wait until the quad is drawn. For drawing tests, Render queues the quad, FinishFrame
 * returns the captured commands, and the helpers read modes and world-space vertices out of them.
 * The fixture resets the render state around each test, so no draws carry over.
 */
#include "Graphics/Objects/ColouredQuad.h"

#include "DrawableTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace drawable_test;
using render_test::FinishFrame;
using render_test::SCapturedFrame;

namespace
{
const CRGBA kWhite(255, 255, 255, 255);
const CRGBA kRed(255, 0, 0, 255);

float MinX(const CColouredQuad &q)
{
    // Vertices can be stale after an alignment change, so call UpdateVerts before measuring. All
    // six are scanned, which keeps the result independent of their order.
    float m = q.GetVertices()[0].x;
    for (uint32_t i = 1; i < 6; ++i)
        m = std::min(m, q.GetVertices()[i].x);
    return m;
}

float MaxX(const CColouredQuad &q)
{
    float m = q.GetVertices()[0].x;
    for (uint32_t i = 1; i < 6; ++i)
        m = std::max(m, q.GetVertices()[i].x);
    return m;
}

using ColouredQuadTest = DrawableTest;

TEST_F(ColouredQuadTest, CentredQuadHitsAndMissesExactlyAtItsBorder)
{
    CColouredQuad quad(10.0f, 20.0f, 100.0f, 50.0f);
    EXPECT_EQ(quad.GetObjectType(), eBaseObjectType_ColouredTriangles);
    // Two triangles sharing a diagonal: entries 2 and 3 are the same corner, as are 0 and 5.
    const float expected[6][2] = {{-50, -25}, {50, -25}, {50, 25}, {50, 25}, {-50, 25}, {-50, -25}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(quad.GetVertices()[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(quad.GetVertices()[i].y, expected[i][1]) << i;
    }
    // The centre (10, 20) and half size (50, 25) give a span of -40 to 60 in x and -5 to 45 in y.
    // Points exactly on an edge count as misses.
    EXPECT_FALSE(quad.HitTest(CVec2(60.0f, 20.0f), 1.0f));
    EXPECT_TRUE(quad.HitTest(CVec2(59.0f, 20.0f), 1.0f));
    EXPECT_FALSE(quad.HitTest(CVec2(-40.0f, 20.0f), 1.0f));
    EXPECT_TRUE(quad.HitTest(CVec2(-39.0f, 20.0f), 1.0f));
    EXPECT_FALSE(quad.HitTest(CVec2(10.0f, -5.0f), 1.0f));
    EXPECT_FALSE(quad.HitTest(CVec2(10.0f, 45.0f), 1.0f));
    EXPECT_TRUE(quad.HitTest(CVec2(10.0f, 44.9f), 7.0f)) << "the scale argument is not used";
}

TEST_F(ColouredQuadTest, AlignmentsPlaceTheEdges)
{
    struct SCase
    {
        SPRITE_ALIGNMENT horizontal;
        float minX, maxX, offsetX;
    };
    // Left, centre and right ignore the anchor, and their offset is the quad's centre, such as 50
    // for a span of 0 to 100. In the custom case the anchor x of 5 is both the left edge and the
    // reported offset.
    const SCase cases[] = {
        {SPRITE_ALIGNMENT_CENTRE, -50, 50, 0},
        {SPRITE_ALIGNMENT_LEFT, 0, 100, 50},
        {SPRITE_ALIGNMENT_RIGHT, -100, 0, -50},
        {SPRITE_ALIGNMENT_CUSTOM, 5, 105, 5},
    };
    for (const SCase &c : cases)
    {
        CColouredQuad quad(0.0f, 0.0f, 100.0f, 50.0f);
        quad.SetAnchorOffset(CVec2(5.0f, 7.0f));
        quad.SetHorizontalAlignment(c.horizontal);
        EXPECT_TRUE(quad.AreVerticesDirty());
        quad.UpdateVerts();
        EXPECT_FLOAT_EQ(MinX(quad), c.minX) << c.horizontal;
        EXPECT_FLOAT_EQ(MaxX(quad), c.maxX) << c.horizontal;
        EXPECT_FLOAT_EQ(quad.GetAlignmentOffset().x, c.offsetX) << c.horizontal;
    }
    CColouredQuad quad(0.0f, 0.0f, 100.0f, 50.0f);
    quad.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    quad.UpdateVerts();
    // Bottom alignment puts the object's position on the bottom edge. As y grows downwards, the
    // quad spans -50 to 0.
    EXPECT_FLOAT_EQ(quad.GetVertices()[0].y, -50.0f);
    EXPECT_FLOAT_EQ(quad.GetVertices()[4].y, 0.0f);
    EXPECT_FLOAT_EQ(quad.GetLeft(), 0.0f);
    EXPECT_FLOAT_EQ(quad.GetTop(), -50.0f);
    EXPECT_EQ(quad.GetBottomRight(), CVec2(100.0f, 0.0f));
}

TEST_F(ColouredQuadTest, UnhandledAlignmentLogsAndKeepsTheEdges)
{
    CLogCapture log;
    CColouredQuad quad(0.0f, 0.0f, 100.0f, 50.0f);
    // The vertical value is passed for the horizontal axis and the other way round, so each axis
    // meets a case it does not handle and logs one line. The edges stay as the constructor centred
    // them.
    quad.SetAlignment(SPRITE_ALIGNMENT_TOP, SPRITE_ALIGNMENT_LEFT);
    quad.UpdateVerts();
    ASSERT_EQ(log.Size(), 2u);
    EXPECT_NE(log.Lines()[0].find("Unhandled case in horizontal sprite alignment."), std::string::npos);
    EXPECT_NE(log.Lines()[0].find("void CRenderableColouredObject::SetVerts()"), std::string::npos);
    EXPECT_NE(log.Lines()[1].find("Unhandled case in vertical sprite alignment."), std::string::npos);
    EXPECT_FLOAT_EQ(MinX(quad), -50.0f);
}

TEST_F(ColouredQuadTest, CornerColoursReachTheVerticesAtRender)
{
    CBasePositionableObject root;
    root.SetPosition(100.0f, 100.0f);
    CColouredQuad quad(10.0f, 20.0f, 100.0f, 50.0f);
    root.AddChild(&quad);
    quad.SetColour(kRed, 2);
    EXPECT_EQ(quad.GetVertices()[2].colour, CRGBA()) << "stored only until the next draw";
    root.Render(true);
    SCapturedFrame captured = FinishFrame();
    const auto drawn = DrawnVertices<SColouredVertex>(captured);
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(DrawnModes(captured), std::vector<eRenderMode>{eRenderMode_ColouredTriangles});
    // Corner 2 is the bottom right, which both triangles use, as vertices 2 and 3.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(drawn[i].colour, (i == 2 || i == 3) ? kRed : kWhite) << i;
    // Root, quad and local vertex add up: 100 + 10 - 50 = 60, and 100 + 20 - 25 = 95.
    EXPECT_FLOAT_EQ(drawn[0].x, 60.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 95.0f);
    EXPECT_FLOAT_EQ(drawn[2].x, 160.0f);
    EXPECT_FLOAT_EQ(drawn[2].y, 145.0f);
    // Index 4 reads the average of the corners. Three white and one red give 765 >> 2 = 191 for
    // green and blue, and 255 for red.
    EXPECT_EQ(quad.GetColour(4), CRGBA(255, (255 * 3) >> 2, (255 * 3) >> 2, 255));
    EXPECT_EQ(quad.GetColour(2), kRed);
    root.RemoveChild(&quad);
}

TEST_F(ColouredQuadTest, ChannelSettersTouchOnlyTheirChannels)
{
    CColouredQuad quad(0.0f, 0.0f, 10.0f, 10.0f);
    // As a setter index, 4 means all four corners. 0.5 * 255 = 127.5 is cut to 127, not rounded.
    quad.SetAlphaF(0.5f, 4);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(quad.GetColour(corner).a, 127);
    quad.SetRGB(1, 2, 3, 0);
    // The alpha of 127 set above survives, since SetRGB leaves that channel alone.
    EXPECT_EQ(quad.GetColour(0), CRGBA(1, 2, 3, 127));
    quad.SetRGBF(1.0f, 0.0f, 0.5f, 1);
    EXPECT_EQ(quad.GetColour(1), CRGBA(255, 0, 127, 127));
    quad.SetColourRGBA(9, 8, 7, 6, 3);
    EXPECT_EQ(quad.GetColour(3), CRGBA(9, 8, 7, 6));
    quad.SetColourF(0.0f, 0.0f, 0.0f, 1.0f, 4);
    EXPECT_EQ(quad.GetColour(4), CRGBA(0, 0, 0, 255));
    quad.SetColour(kRed, 9);
    EXPECT_EQ(quad.GetColour(4), CRGBA(0, 0, 0, 255)) << "an unknown corner changes nothing";
}

TEST_F(ColouredQuadTest, HiddenQuadDrawsNothing)
{
    CColouredQuad quad(0.0f, 0.0f, 10.0f, 10.0f);
    CColouredQuad child(0.0f, 0.0f, 10.0f, 10.0f);
    quad.AddChild(&child);
    // The child keeps its own shown flag, so zero draws also proves that the parent does not pass
    // the render call on.
    quad.SetShown(false);
    quad.Render(true);
    EXPECT_EQ(FinishFrame().CountDraws(), 0u);
    quad.RemoveChild(&child);
}
}
