#include "Math/CollisionDetection/BoundingGeometry/AABB.h"
#include "Math/CollisionDetection/BoundingGeometry/Circle.h"
#include "Math/CollisionDetection/BoundingGeometry/GeometryTests.h"

#include <gtest/gtest.h>

#include <vector>

TEST(GeometryTests, PointTestsAreStrict)
{
    const float rect[4] = {0.0f, 10.0f, 0.0f, 5.0f};
    struct Case
    {
        CVec2 point;
        bool inside;
    };
    const Case cases[] = {{{5, 2}, true}, {{0, 2}, false}, {{10, 2}, false}, {{5, 0}, false}, {{5, 5}, false}, {{11, 2}, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(IsPointInRect(c.point.x, c.point.y, rect), c.inside);
        EXPECT_EQ(IsPointInRect(c.point, rect), c.inside);
        EXPECT_EQ(IsPointInBounds(c.point, 0.0f, 10.0f, 0.0f, 5.0f), c.inside);
        EXPECT_EQ(IsPointInBox(c.point, CVec2(0.0f, 0.0f), CVec2(10.0f, 5.0f)), c.inside);
        // Centre (5, 2.5), half size (2.5, 1.25) at scale 2.
        EXPECT_EQ(IsPointInCentredRect(c.point, CVec2(5.0f, 2.5f), CVec2(2.5f, 1.25f), 2.0f), c.inside);
    }
}

TEST(GeometryTests, CirclePointAndOverlap)
{
    EXPECT_TRUE(MathHelper::IsPointInCircle(CVec2(0.0f, 0.0f), 2.0f, CVec2(1.0f, 1.0f)));
    EXPECT_FALSE(MathHelper::IsPointInCircle(CVec2(0.0f, 0.0f), 2.0f, CVec2(0.0f, 2.0f)));
    EXPECT_TRUE(CirclesOverlap(CVec2(0.0f, 0.0f), 1.0f, CVec2(2.9f, 0.0f), 2.0f));
    // Touching circles do not overlap.
    EXPECT_FALSE(CirclesOverlap(CVec2(0.0f, 0.0f), 1.0f, CVec2(3.0f, 0.0f), 2.0f));
}

TEST(GeometryTests, AABBOverlapIsStrict)
{
    const AABoundingBox2D a(0.0f, 0.0f, 2.0f, 2.0f);
    EXPECT_TRUE(AABBOverlap(a, AABoundingBox2D(1.0f, 1.0f, 2.0f, 2.0f)));
    EXPECT_FALSE(AABBOverlap(a, AABoundingBox2D(2.0f, 0.0f, 2.0f, 2.0f)));
    EXPECT_FALSE(AABBOverlap(a, AABoundingBox2D(0.0f, -2.0f, 2.0f, 2.0f)));
    EXPECT_TRUE(AABBOverlap(a, AABoundingBox2D(-1.0f, -1.0f, 4.0f, 4.0f)));
}

TEST(GeometryTests, LineCircle)
{
    const CVec2 centre(0.0f, 0.0f);
    std::vector<CVec2> hits;
    // Through the middle: both points, the far one first.
    EXPECT_TRUE(IntersectLineCircle(CVec2(-5.0f, 0.0f), CVec2(5.0f, 0.0f), true, centre, 1.0f, hits));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], CVec2(1.0f, 0.0f));
    EXPECT_EQ(hits[1], CVec2(-1.0f, 0.0f));

    // Tangent: a single point.
    hits.clear();
    EXPECT_TRUE(IntersectLineCircle(CVec2(-5.0f, 1.0f), CVec2(5.0f, 1.0f), true, centre, 1.0f, hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], CVec2(0.0f, 1.0f));

    // A segment that stops short of the circle misses; the line does not.
    hits.clear();
    EXPECT_FALSE(IntersectLineCircle(CVec2(-5.0f, 0.0f), CVec2(-3.0f, 0.0f), true, centre, 1.0f, hits));
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(IntersectLineCircle(CVec2(-5.0f, 0.0f), CVec2(-3.0f, 0.0f), false, centre, 1.0f, hits));
    EXPECT_EQ(hits.size(), 2u);

    // Starting inside: only the exit lies on the segment.
    hits.clear();
    EXPECT_TRUE(IntersectLineCircle(CVec2(0.0f, 0.0f), CVec2(4.0f, 0.0f), true, centre, 2.0f, hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], CVec2(2.0f, 0.0f));

    hits.clear();
    EXPECT_FALSE(IntersectLineCircle(CVec2(-5.0f, 3.0f), CVec2(5.0f, 3.0f), false, centre, 1.0f, hits));
    EXPECT_TRUE(hits.empty());
}

TEST(GeometryTests, AABBCircle)
{
    // A 4 x 4 box centred on the origin.
    const AABoundingBox2D box(-2.0f, -2.0f, 4.0f, 4.0f);
    struct Case
    {
        const char *name;
        BoundingCircle2D circle;
        bool overlap;
    };
    const Case cases[] = {
        {"centre inside", {0.5f, 0.5f, 0.1f}, true},
        {"far away", {10.0f, 0.0f, 1.0f}, false},
        // Neither distance test decides; the right edge touches the circle.
        {"touching the right edge", {3.0f, 0.0f, 1.0f}, true},
        {"beyond the corner", {3.6f, 3.6f, 0.5f}, false},
        // Inside the far bound but clear of the box: no edge meets it.
        {"beside the corner", {3.0f, 1.9f, 0.9f}, false},
        // Farther than the larger half side plus the radius, yet over the corner.
        {"over the corner", {2.5f, 2.5f, 1.0f}, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntersectAABBCircle(box, c.circle), c.overlap);
    }
}

TEST(GeometryTests, AABBCircleWhollyInsideAWideBox)
{
    // Near the end of a 10 x 2 box no edge meets the small circle.
    const AABoundingBox2D box(-5.0f, -1.0f, 10.0f, 2.0f);
    EXPECT_TRUE(IntersectAABBCircle(box, BoundingCircle2D(4.8f, 0.5f, 0.1f)));
}

TEST(GeometryTests, ClosestPointOnLine)
{
    const CVec2 p1(0.0f, 0.0f);
    const CVec2 p2(4.0f, 0.0f);
    EXPECT_EQ(ClosestPointOnLine(p1, p2, CVec2(1.0f, 3.0f), true), CVec2(1.0f, 0.0f));
    EXPECT_EQ(ClosestPointOnLine(p1, p2, CVec2(-2.0f, 1.0f), true), p1);
    EXPECT_EQ(ClosestPointOnLine(p1, p2, CVec2(6.0f, 1.0f), true), p2);
    EXPECT_EQ(ClosestPointOnLine(p1, p2, CVec2(-2.0f, 1.0f), false), CVec2(-2.0f, 0.0f));
    EXPECT_EQ(ClosestPointOnLine(p1, p2, CVec2(6.0f, 1.0f), false), CVec2(6.0f, 0.0f));
    // A zero-length line: the direction stays zero, so p1 comes back.
    EXPECT_EQ(ClosestPointOnLine(p1, p1, CVec2(3.0f, 3.0f), false), p1);
}

TEST(GeometryTests, RotatePointAround)
{
    const CVec2 turned = RotatePointAround(3.1415927f / 2.0f, CVec2(2.0f, 1.0f), CVec2(1.0f, 1.0f));
    EXPECT_NEAR(turned.x, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 2.0f, 1e-6f);
}
