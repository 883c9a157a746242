#include "Math/CollisionDetection/BoundingGeometry/Circle.h"
#include "Platform/Shared/MathHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

TEST(Circle, ContainsIsStrict)
{
    const BoundingCircle2D circle(1.0f, 1.0f, 2.0f);
    EXPECT_TRUE(circle.Contains(CVec2(1.0f, 1.0f)));
    EXPECT_TRUE(circle.Contains(CVec2(2.9f, 1.0f)));
    EXPECT_FALSE(circle.Contains(CVec2(3.0f, 1.0f)));
    EXPECT_FALSE(circle.Contains(CVec2(1.0f, -1.0f)));
    EXPECT_EQ(circle.GetType(), CBoundingGeometryBase::eType_Circle);
}

TEST(Circle, RayFromOutsideAndInside)
{
    const BoundingCircle2D circle(0.0f, 0.0f, 2.0f);
    float distance = 0.0f;
    CVec2 normal;
    ASSERT_TRUE(circle.IntersectRay({{-5.0f, 0.0f}, {1.0f, 0.0f}}, distance, normal));
    EXPECT_NEAR(distance, 3.0f, 1e-2f);
    EXPECT_NEAR(normal.x, -1.0f, 1e-2f);
    EXPECT_NEAR(normal.y, 0.0f, 1e-6f);

    // From the centre the near root is behind: the far one is taken.
    ASSERT_TRUE(circle.IntersectRay({{0.0f, 0.0f}, {0.0f, 1.0f}}, distance, normal));
    EXPECT_NEAR(distance, 2.0f, 1e-2f);
    EXPECT_NEAR(normal.y, 1.0f, 1e-2f);

    EXPECT_FALSE(circle.IntersectRay({{-5.0f, 3.0f}, {1.0f, 0.0f}}, distance, normal));
    EXPECT_FALSE(circle.IntersectRay({{-5.0f, 0.0f}, {-1.0f, 0.0f}}, distance, normal));
}

TEST(Circle, RayUsesTheFastSquareRoot)
{
    // Golden: the distance carries the approximation's error, not sqrt's.
    const BoundingCircle2D circle(0.0f, 0.0f, 2.0f);
    float distance = 0.0f;
    CVec2 normal;
    ASSERT_TRUE(circle.IntersectRay({{-5.0f, 0.0f}, {1.0f, 0.0f}}, distance, normal));
    EXPECT_NE(distance, 3.0f);
    const float disc = 25.0f - 21.0f;
    const float approximateRoot = disc * MathHelper::FastInvSqrt(disc);
    EXPECT_EQ(distance, 5.0f - approximateRoot);
}

TEST(Circle, ScaledRadiusUsesTheMeanFactor)
{
    const BoundingCircle2D circle(1.0f, 2.0f, 3.0f);
    std::unique_ptr<CBoundingGeometryBase> made(circle.GetScaled(CVec2(2.0f, 4.0f), nullptr));
    const auto *scaled = static_cast<const BoundingCircle2D *>(made.get());
    EXPECT_EQ(scaled->centreX, 2.0f);
    EXPECT_EQ(scaled->centreY, 8.0f);
    EXPECT_EQ(scaled->radius, 9.0f);
}

TEST(Circle, OutlineHasFiftyPointsAndCloses)
{
    const BoundingCircle2D circle(1.0f, 2.0f, 3.0f);
    std::vector<CVec2> points;
    EXPECT_EQ(circle.GetPoints(points), 50u);
    EXPECT_FLOAT_EQ(points.front().x, 4.0f);
    EXPECT_FLOAT_EQ(points.front().y, 2.0f);
    EXPECT_NEAR(points.back().x, points.front().x, 1e-5f);
    EXPECT_NEAR(points.back().y, points.front().y, 1e-5f);
    for (const CVec2 &p : points)
    {
        EXPECT_NEAR(std::hypot(p.x - 1.0f, p.y - 2.0f), 3.0f, 1e-5f);
    }
}
