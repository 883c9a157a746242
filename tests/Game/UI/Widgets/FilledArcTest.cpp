/*
 * Builds filled arcs and checks their triangles, both as captured from a rendered frame and as
 * read straight from the arc's own vertex array. Each segment is one triangle of three vertices,
 * the centre and then the start and end of its outer edge, so 20 segments give 60 vertices. The
 * rendering tests go through Draw, which renders one arc and finishes the frame; the colour test
 * needs no frame.
 */
#include "Game/UI/Widgets/FilledArc.h"

#include "../../../Framework/Quillframe/Graphics/Objects/DrawableTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace FilledArcTests
{
using ArcVertex = render_test::SColouredVertex;

class FilledArcTest : public drawable_test::DrawableTest
{
protected:
    // Renders the arc alone and returns what reached the batches.
    static std::vector<ArcVertex> Draw(CFilledArc &arc)
    {
        arc.Render(true);
        // Finishing the frame here keeps one call's vertices out of the next, which the tests that
        // draw twice rely on.
        const render_test::SCapturedFrame frame = render_test::FinishFrame();
        return drawable_test::DrawnVertices<ArcVertex>(frame);
    }
};
} // namespace FilledArcTests

using FilledArcTests::ArcVertex;
using FilledArcTests::FilledArcTest;

TEST_F(FilledArcTest, QuarterFanOfTwentySegmentsStartsOnTheXAxisAndEndsOnTheYAxis)
{
    CFilledArc arc(20, 6.0f, 90.0f);
    arc.SetColour(CRGBA(255, 221, 0, 150));
    const std::vector<ArcVertex> drawn = Draw(arc);
    ASSERT_EQ(drawn.size(), 60u);
    EXPECT_FLOAT_EQ(drawn[0].x, 0.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 0.0f);
    EXPECT_FLOAT_EQ(drawn[1].x, 6.0f);
    EXPECT_FLOAT_EQ(drawn[1].y, 0.0f);
    // One step is 90 / 20 = 4.5 degrees, so the first edge ends at 6 * cos 4.5 and 6 * sin 4.5.
    EXPECT_FLOAT_EQ(drawn[2].x, 5.98150396f);
    EXPECT_FLOAT_EQ(drawn[2].y, 0.470754564f);
    // The cosine of 90 degrees is not exactly 0 in floating point, hence a tolerance here and not
    // for y.
    EXPECT_NEAR(drawn[59].x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(drawn[59].y, 6.0f);
    // The packed value has alpha in its top byte and red in its lowest: 150 is 96, 0 is 00, 221 is
    // DD and 255 is FF.
    for (const ArcVertex &vertex : drawn)
        ASSERT_EQ(vertex.colour.GetPacked(), 0x9600DDFFu);
}

TEST_F(FilledArcTest, FullSweepClosesTheDiscAndTheFanFollowsThePosition)
{
    CFilledArc arc(20, 6.0f, 360.0f);
    arc.SetPosition(100.0f, 50.0f);
    const std::vector<ArcVertex> drawn = Draw(arc);
    ASSERT_EQ(drawn.size(), 60u);
    for (size_t i = 0; i < 20; ++i)
    {
        EXPECT_FLOAT_EQ(drawn[3 * i].x, 100.0f);
        EXPECT_FLOAT_EQ(drawn[3 * i].y, 50.0f);
        const float r = std::hypot(drawn[3 * i + 1].x - 100.0f, drawn[3 * i + 1].y - 50.0f);
        EXPECT_NEAR(r, 6.0f, 1e-4f);
        // For i = 1 this compares vertex 4 with vertex 2, the end of triangle 0, which itself has
        // no predecessor.
        if (i > 0)
        {
            // Each triangle starts where the previous one ended.
            EXPECT_FLOAT_EQ(drawn[3 * i + 1].x, drawn[3 * i - 1].x);
            EXPECT_FLOAT_EQ(drawn[3 * i + 1].y, drawn[3 * i - 1].y);
        }
    }
    EXPECT_NEAR(drawn[59].x, drawn[1].x, 1e-4f);
    EXPECT_NEAR(drawn[59].y, drawn[1].y, 1e-4f);
}

TEST_F(FilledArcTest, NothingIsAddedWithoutSegmentsOrWhenHiddenWithItsChildren)
{
    CFilledArc empty(0, 6.0f, 360.0f);
    EXPECT_EQ(empty.GetVertexCount(), 0u);
    EXPECT_TRUE(Draw(empty).empty());

    CFilledArc parent(20, 6.0f, 360.0f);
    auto *child = new CFilledArc(20, 2.0f, 360.0f);
    child->SetParent(&parent, false);
    // 60 vertices come from the parent and 60 from the child.
    EXPECT_EQ(Draw(parent).size(), 120u);
    parent.SetShown(false);
    EXPECT_TRUE(Draw(parent).empty());
    parent.DeleteChildren();
}

TEST_F(FilledArcTest, ColourIsKeptByALaterSweepAndAnAlphaChangeKeepsTheRest)
{
    CFilledArc arc(20, 6.0f, 0.0f);
    EXPECT_EQ(arc.GetVertices()[0].colour.GetPacked(), 0u) << "transparent until coloured";
    arc.SetColour(CRGBA(228, 11, 254, 255));
    EXPECT_EQ(arc.GetVertices()[1].colour.GetPacked(), CRGBA(228, 11, 254, 255).GetPacked());
    arc.SetSweep(180.0f);
    ASSERT_EQ(arc.GetVertexCount(), 60u);
    for (uint32_t i = 0; i < arc.GetVertexCount(); ++i)
        ASSERT_EQ(arc.GetVertices()[i].colour.GetPacked(), CRGBA(228, 11, 254, 255).GetPacked());
    // Changing a copy of the current colour leaves red, green and blue as they were.
    CRGBA faded = arc.GetColour();
    faded.a = 50;
    arc.SetColour(faded);
    EXPECT_EQ(arc.GetVertices()[59].colour.GetPacked(), CRGBA(228, 11, 254, 50).GetPacked());
    // The last vertex lies at 180 degrees, so x is 6 * cos 180 = -6.
    EXPECT_FLOAT_EQ(arc.GetVertices()[59].x, -6.0f);
}
