/*
 * Checks how CThickLines turns points with widths into triangle vertices, and what gets drawn from
 * them. Points go in through AddPoint, BuildVertices makes segments and joints of them, and the
 * tests then read the vertices back or capture a rendered frame. Building is a separate step, so a
 * test that adds points must build again before it reads. Several tests compare vertices by index,
 * so a change in their order breaks them even if the shape stays the same.
 */
#include "Graphics/Objects/ThickLines.h"

#include "DrawableTestHelpers.h"

#include <gtest/gtest.h>

using namespace drawable_test;
using render_test::FinishFrame;
using render_test::SCapturedFrame;

namespace
{
const CRGBA kGreen(0, 255, 0, 255);
const CRGBA kBlue(0, 0, 255, 255);

using ThickLinesTest = DrawableTest;

TEST_F(ThickLinesTest, VertexCountFollowsThePoints)
{
    // Six vertices per segment and six per joint between two segments: from two points up, n
    // points give 6 * (n - 1) + 6 * (n - 2), so 4 points give 18 + 12 = 30. A single point has no
    // segment and gives nothing.
    const struct
    {
        int points;
        uint32_t vertices;
    } cases[] = {{0, 0}, {1, 0}, {2, 6}, {3, 18}, {4, 30}};
    for (const auto &c : cases)
    {
        CThickLines lines(CVec2(0.0f, 0.0f), kGreen);
        for (int i = 0; i < c.points; ++i)
            lines.AddPoint(CVec2(10.0f * i, (i % 2) * 5.0f), 2.0f);
        EXPECT_EQ(lines.GetVertexCount(), 0u) << "points show only after a build";
        lines.BuildVertices();
        EXPECT_EQ(lines.GetVertexCount(), c.vertices) << c.points << " points";
        EXPECT_EQ(lines.GetObjectType(), eBaseObjectType_Textured);
    }
}

TEST_F(ThickLinesTest, HorizontalSegmentHasItsCornersAtTheHalfWidths)
{
    CThickLines lines(CVec2(0.0f, 0.0f), kGreen);
    lines.AddPoint(CVec2(0.0f, 0.0f), 2.0f);
    // The width passed in is the distance from the centre line to one side: 3 puts this end's
    // corners at y = 3 and y = -3.
    lines.AddPoint(CVec2(10.0f, 0.0f), 3.0f);
    lines.BuildVertices();
    ASSERT_EQ(lines.GetVertexCount(), 6u);
    // A+, A-, B-, B-, B+, A+.
    const float expected[6][2] = {{0, 2}, {0, -2}, {10, -3}, {10, -3}, {10, 3}, {0, 2}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(lines.GetVertices()[i].x, expected[i][0], 1e-5f) << i;
        EXPECT_NEAR(lines.GetVertices()[i].y, expected[i][1], 1e-5f) << i;
        EXPECT_EQ(lines.GetVertices()[i].colour, kGreen);
        EXPECT_EQ(lines.GetVertices()[i].u, 0.0f);
    }
}

TEST_F(ThickLinesTest, JointsAndSlopedSegmentsFollowTheDirections)
{
    CThickLines lines(CVec2(0.0f, 0.0f), kGreen);
    lines.AddPoint(CVec2(0.0f, 0.0f), 1.0f);
    lines.AddPoint(CVec2(10.0f, 0.0f), 1.0f);
    lines.AddPoint(CVec2(10.0f, 10.0f), 1.0f); // turns by +90 degrees
    lines.BuildVertices();
    ASSERT_EQ(lines.GetVertexCount(), 18u);
    // The order is first segment 0 to 5, joint 6 to 11, second segment 12 to 17.
    const STexturedVertex *v = lines.GetVertices();
    // Joint at (10, 0): P1, P2 across the first direction, Q1, Q2 across the second,
    // Q1 nudged by (sin 90 / 2) along the object's angle 0.
    const float joint[6][2] = {{10, 1}, {10, -1}, {11, 0}, {11, 0}, {9.5f, 0}, {10, 1}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(v[6 + i].x, joint[i][0], 1e-5f) << i;
        EXPECT_NEAR(v[6 + i].y, joint[i][1], 1e-5f) << i;
    }
    // Second segment, theta 90: B+ nudged by V(90, 0.5).
    const float segment[6][2] = {{9, 0}, {11, 0}, {11, 10}, {11, 10}, {9, 10.5f}, {9, 0}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(v[12 + i].x, segment[i][0], 1e-5f) << i;
        EXPECT_NEAR(v[12 + i].y, segment[i][1], 1e-5f) << i;
    }
}

TEST_F(ThickLinesTest, SpriteFrameGivesShiftedTextureCoordinates)
{
    SSpriteInfo frame = MakeQuadFrame(4.0f, 4.0f);
    CThickLines lines(CVec2(0.0f, 0.0f), kGreen);
    lines.m_spriteInfo = &frame;
    lines.AddPoint(CVec2(0.0f, 0.0f), 1.0f);
    lines.AddPoint(CVec2(5.0f, 0.0f), 1.0f);
    lines.BuildVertices();
    // The expected u values run 1, 2, 3, 4, 5, 0: shifted by one vertex, with the last wrapping to
    // the start.
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(lines.GetVertices()[k].u, static_cast<float>((k + 1) % 6)) << k;
}

TEST_F(ThickLinesTest, SetColourRecoloursVerticesButNotLaterPoints)
{
    CThickLines lines(CVec2(0.0f, 0.0f), kGreen);
    lines.AddPoint(CVec2(0.0f, 0.0f), 1.0f);
    lines.AddPoint(CVec2(5.0f, 0.0f), 1.0f);
    lines.BuildVertices();
    // Changes the vertices already built, with no new build needed.
    lines.SetColour(kBlue);
    EXPECT_EQ(lines.GetVertices()[3].colour, kBlue);
    lines.AddPoint(CVec2(10.0f, 0.0f), 1.0f);
    lines.BuildVertices();
    EXPECT_EQ(lines.GetPoints()[2].colour, kGreen);
    // Three points make 18 vertices, so 17 is the last one. It is green after the rebuild, so the
    // blue does not survive a build.
    EXPECT_EQ(lines.GetVertices()[17].colour, kGreen);
    lines.ClearPoints();
    EXPECT_EQ(lines.GetVertexCount(), 0u);
    EXPECT_EQ(lines.GetVertices(), nullptr);
}

TEST_F(ThickLinesTest, RenderDrawsInWorldSpaceEvenWhenHidden)
{
    CThickLines lines(CVec2(100.0f, 0.0f), kGreen);
    lines.AddPoint(CVec2(0.0f, 0.0f), 1.0f);
    lines.AddPoint(CVec2(5.0f, 0.0f), 1.0f);
    lines.BuildVertices();
    lines.SetShown(false);
    lines.Render(true);
    SCapturedFrame captured = FinishFrame();
    const auto drawn = DrawnVertices<STexturedVertex>(captured);
    ASSERT_EQ(drawn.size(), 6u);
    // Vertex 2 is B-, locally (5, -1); the object's position of (100, 0) moves it to (105, -1).
    EXPECT_NEAR(drawn[2].x, 105.0f, 1e-4f);
    EXPECT_NEAR(drawn[2].y, -1.0f, 1e-4f);

    // With no points and no build there must be no draw call at all, not one with zero vertices.
    CThickLines empty(CVec2(0.0f, 0.0f), kGreen);
    empty.Render(true);
    EXPECT_EQ(FinishFrame().CountDraws(), 0u);
}
}
