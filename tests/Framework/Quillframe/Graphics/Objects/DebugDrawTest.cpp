/*
 * Checks the debug shapes from the vertices they build to the batches they submit. The filled
 * circle has no vertices until it is drawn or built by hand, the outline has them from
 * construction, and a line list collects points and submits them in pairs. Changing a circle's
 * radius field does not rebuild anything: the caller has to set the dirty flag or call
 * BuildVertices. Captured frames are read back through the shared drawing helpers.
 */
#include "Graphics/Objects/DebugCircle.h"
#include "Graphics/Objects/DebugLines.h"
#include "Graphics/Objects/DebugOutlineCircle.h"

#include "DrawableTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace drawable_test;
using render_test::FinishFrame;
using render_test::SCapturedFrame;

namespace
{
const CRGBA kRed(255, 0, 0, 255);
const CRGBA kBlue(0, 0, 255, 128);

using DebugDrawTest = DrawableTest;

TEST_F(DebugDrawTest, FilledCircleIsAFanOfSeventyTwoVertices)
{
    CDebugCircle circle(CVec2(100.0f, 50.0f), 10.0f, kRed, 360.0f);
    EXPECT_EQ(circle.GetVertices(), nullptr) << "no vertices before the first draw";
    EXPECT_EQ(circle.GetObjectType(), eBaseObjectType_ColouredTriangleFan);
    circle.Render(true);
    SCapturedFrame captured = FinishFrame();
    EXPECT_EQ(DrawnModes(captured), std::vector<eRenderMode>{eRenderMode_ColouredTriangleFan});
    const auto drawn = DrawnVertices<SColouredVertex>(captured);
    // One centre vertex and 71 on the rim, which makes 70 triangles; the last rim vertex repeats
    // the first when the sweep is 360 degrees.
    ASSERT_EQ(drawn.size(), 72u);
    EXPECT_FLOAT_EQ(drawn[0].x, 100.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 50.0f);
    EXPECT_NEAR(drawn[1].x, 110.0f, 1e-4f);
    EXPECT_NEAR(drawn[1].y, 50.0f, 1e-4f);
    EXPECT_NEAR(drawn[71].x, drawn[1].x, 1e-4f) << "a full sweep closes the disc";
    EXPECT_NEAR(drawn[71].y, drawn[1].y, 1e-4f);
    EXPECT_FALSE(circle.m_verticesDirty);
}

TEST_F(DebugDrawTest, SweepDrawsASectorAndChangesWaitForTheDirtyFlag)
{
    CDebugCircle circle(CVec2(0.0f, 0.0f), 10.0f, kRed, 90.0f);
    circle.m_centreColour = kBlue;
    // Building directly allows the vertices to be inspected without a draw.
    circle.BuildVertices();
    const SColouredVertex *v = circle.GetVertices();
    EXPECT_EQ(v[0].colour, kBlue);
    EXPECT_EQ(v[1].colour, kRed);
    // The sweep starts on the positive x axis, so after 90 degrees the last rim vertex lies at (0,
    // 10).
    EXPECT_NEAR(v[71].x, 0.0f, 1e-4f);
    EXPECT_NEAR(v[71].y, 10.0f, 1e-4f) << "turns towards positive y";
    // Vertex k sits at (k - 1) / 70 of the sweep.
    EXPECT_NEAR(v[36].x, 10.0f * std::cos(35.0f / 70.0f * 90.0f * 3.1415927f / 180.0f), 1e-4f);
    // Starts at 1 because vertex 0 is the centre, not on the rim.
    for (uint32_t k = 1; k < 72; ++k)
        EXPECT_NEAR(std::hypot(v[k].x, v[k].y), 10.0f, 1e-4f);

    // With the flag cleared by hand, the next draw reuses the vertices built for radius 10. The
    // new radius of 20 appears only once the flag is set again.
    circle.m_verticesDirty = false;
    circle.m_radius = 20.0f;
    circle.Render(true);
    SCapturedFrame unchanged = FinishFrame();
    EXPECT_NEAR(DrawnVertices<SColouredVertex>(unchanged)[1].x, 10.0f, 1e-4f);
    circle.m_verticesDirty = true;
    circle.Render(true);
    SCapturedFrame changed = FinishFrame();
    EXPECT_NEAR(DrawnVertices<SColouredVertex>(changed)[1].x, 20.0f, 1e-4f);
}

TEST_F(DebugDrawTest, OutlineCircleIsAClosedStripOfTwentyVertices)
{
    CDebugOutlineCircle outline(CVec2(5.0f, 5.0f), 10.0f, kRed);
    EXPECT_EQ(outline.GetObjectType(), eBaseObjectType_ColouredLineStrip);
    ASSERT_EQ(outline.GetVertexCount(), 20u);
    const SColouredVertex *v = outline.GetVertices();
    EXPECT_FLOAT_EQ(v[0].x, 10.0f);
    EXPECT_FLOAT_EQ(v[0].y, 0.0f);
    // Twenty vertices make 19 segments, and the last one returns to the start because a line strip
    // does not close itself.
    EXPECT_NEAR(v[19].x, 10.0f, 1e-4f);
    EXPECT_NEAR(v[19].y, 0.0f, 1e-4f);
    outline.Render(true);
    SCapturedFrame captured = FinishFrame();
    EXPECT_EQ(DrawnModes(captured), std::vector<eRenderMode>{eRenderMode_ColouredLineStrip});
    const auto drawn = DrawnVertices<SColouredVertex>(captured);
    ASSERT_EQ(drawn.size(), 20u);
    // The stored vertices are relative to the centre, so x = 10 is drawn at 5 + 10 = 15.
    EXPECT_FLOAT_EQ(drawn[0].x, 15.0f);
    outline.m_radius = 2.0f;
    outline.BuildVertices();
    EXPECT_FLOAT_EQ(outline.GetVertices()[0].x, 2.0f);
}

TEST_F(DebugDrawTest, LineListDrawsPairsOfPoints)
{
    CDebugLines lines(CVec2(10.0f, 0.0f), kRed);
    EXPECT_EQ(lines.GetObjectType(), eBaseObjectType_ColouredLines);
    lines.AddPoint(CVec2(0.0f, 0.0f));
    lines.AddPoint(CVec2(5.0f, 0.0f), kBlue);
    lines.AddPoint(CVec2(9.0f, 9.0f));
    lines.Render(true);
    SCapturedFrame captured = FinishFrame();
    EXPECT_EQ(DrawnModes(captured), std::vector<eRenderMode>{eRenderMode_ColouredLines});
    const auto drawn = DrawnVertices<SColouredVertex>(captured);
    // The unpaired last point is kept but not submitted.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(lines.GetPoints().size(), 3u);
    // Points are relative to the object's position: 10 + 5 = 15.
    EXPECT_FLOAT_EQ(drawn[1].x, 15.0f);
    EXPECT_EQ(drawn[1].colour, kBlue);

    // Without Clear, the leftover (9, 9) would pair with (1, 1) and the first segment drawn would
    // still be the old one.
    lines.Clear();
    lines.AddPoint(CVec2(1.0f, 1.0f));
    lines.AddPoint(CVec2(2.0f, 2.0f));
    lines.Render(true);
    SCapturedFrame second = FinishFrame();
    const auto segment = DrawnVertices<SColouredVertex>(second);
    ASSERT_EQ(segment.size(), 2u);
    EXPECT_FLOAT_EQ(segment[0].x, 11.0f);
    EXPECT_FLOAT_EQ(segment[1].y, 2.0f);
}

TEST_F(DebugDrawTest, OddLineListLeavesTheNextLineObjectInTheBatchIntact)
{
    CDebugLines odd(CVec2(0.0f, 0.0f), kRed);
    odd.AddPoint(CVec2(0.0f, 0.0f));
    odd.AddPoint(CVec2(1.0f, 0.0f));
    odd.AddPoint(CVec2(2.0f, 0.0f));
    CDebugLines next(CVec2(0.0f, 0.0f), kBlue);
    next.AddPoint(CVec2(100.0f, 0.0f));
    next.AddPoint(CVec2(100.0f, 50.0f));
    odd.Render(true);
    next.Render(true);
    SCapturedFrame captured = FinishFrame();
    // A single mode entry means that both objects share one batch. If the odd third point were
    // submitted, (2, 0) would pair with (100, 0), and every later segment in the batch would be
    // shifted by one point.
    EXPECT_EQ(DrawnModes(captured), std::vector<eRenderMode>{eRenderMode_ColouredLines});
    const auto drawn = DrawnVertices<SColouredVertex>(captured);
    ASSERT_EQ(drawn.size(), 4u);
    // Each segment is a pair of the same object's points.
    EXPECT_FLOAT_EQ(drawn[1].x, 1.0f);
    EXPECT_FLOAT_EQ(drawn[2].x, 100.0f);
    EXPECT_FLOAT_EQ(drawn[2].y, 0.0f);
    EXPECT_FLOAT_EQ(drawn[3].y, 50.0f);
    // Points added without a colour take the one given to the object's constructor.
    EXPECT_EQ(drawn[2].colour, kBlue);
}

TEST_F(DebugDrawTest, EmptyLineListDrawsNothingNotEvenChildren)
{
    CDebugLines lines(CVec2(0.0f, 0.0f), kRed);
    CDebugOutlineCircle child(CVec2(0.0f, 0.0f), 1.0f, kRed);
    lines.AddChild(&child);
    // With no points, Render leaves before it draws the children or clears the dirty flag, so the
    // first draw after points are added still builds the vertices.
    lines.Render(true);
    EXPECT_EQ(FinishFrame().CountDraws(), 0u);
    EXPECT_TRUE(lines.AreVerticesDirty());
    lines.AddPoint(CVec2(0.0f, 0.0f));
    lines.AddPoint(CVec2(1.0f, 0.0f));
    lines.Render(true);
    EXPECT_FALSE(lines.AreVerticesDirty());
    // The line list and the outline's strip have different render modes, so they cannot merge into
    // one draw.
    EXPECT_EQ(FinishFrame().CountDraws(), 2u) << "itself and the child";
    lines.RemoveChild(&child);
}

TEST_F(DebugDrawTest, HiddenShapesDrawNothing)
{
    CDebugCircle circle(CVec2(0.0f, 0.0f), 1.0f, kRed, 360.0f);
    CDebugOutlineCircle outline(CVec2(0.0f, 0.0f), 1.0f, kRed);
    CDebugLines lines(CVec2(0.0f, 0.0f), kRed);
    // Two points are needed here: an empty list draws nothing even when shown, and the test would
    // then prove nothing about hiding.
    lines.AddPoint(CVec2(0.0f, 0.0f));
    lines.AddPoint(CVec2(1.0f, 0.0f));
    // The casts give the braced list one element type; pointers to three different classes would
    // not let the loop deduce it.
    for (CBasePositionableObject *shape : {static_cast<CBasePositionableObject *>(&circle),
                                           static_cast<CBasePositionableObject *>(&outline),
                                           static_cast<CBasePositionableObject *>(&lines)})
    {
        shape->SetShown(false);
        shape->Render(true);
    }
    EXPECT_EQ(FinishFrame().CountDraws(), 0u);
}
}
