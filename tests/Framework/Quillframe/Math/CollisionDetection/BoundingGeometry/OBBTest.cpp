#include "Math/CollisionDetection/BoundingGeometry/AABB.h"
#include "Math/CollisionDetection/BoundingGeometry/OBB.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(OBB, CornersAndAxes)
{
    const OBoundingBox2D box(CVec2(10.0f, 20.0f), CVec2(4.0f, 2.0f), 0.0f);
    EXPECT_EQ(box.GetCorner(0), CVec2(8.0f, 19.0f));
    EXPECT_EQ(box.GetCorner(1), CVec2(12.0f, 19.0f));
    EXPECT_EQ(box.GetCorner(2), CVec2(12.0f, 21.0f));
    EXPECT_EQ(box.GetCorner(3), CVec2(8.0f, 21.0f));
    // Edge (4, 0) over its squared length 16; edge (0, 2) over 4.
    EXPECT_EQ(box.GetAxis(0), CVec2(0.25f, 0.0f));
    EXPECT_EQ(box.GetAxis(1), CVec2(0.0f, 0.5f));
    EXPECT_EQ(box.GetAxisOrigin(0), 2.0f);
    EXPECT_EQ(box.GetAxisOrigin(1), 9.5f);
    EXPECT_EQ(box.GetType(), CBoundingGeometryBase::eType_OBB);

    const OBoundingBox2D quarter(CVec2(0.0f, 0.0f), CVec2(4.0f, 2.0f), 90.0f);
    EXPECT_FLOAT_EQ(quarter.GetAngle(), 90.0f / 180.0f * 3.1415927f);
    EXPECT_NEAR(quarter.GetCorner(0).x, 1.0f, 1e-5f);
    EXPECT_NEAR(quarter.GetCorner(0).y, -2.0f, 1e-5f);
    EXPECT_NEAR(quarter.GetCorner(2).x, -1.0f, 1e-5f);
    EXPECT_NEAR(quarter.GetCorner(2).y, 2.0f, 1e-5f);
}

TEST(OBB, UnrotatedContainsWhatTheAxisAlignedBoxContains)
{
    const OBoundingBox2D oriented(CVec2(5.0f, 2.0f), CVec2(10.0f, 4.0f), 0.0f);
    const AABoundingBox2D aligned(0.0f, 0.0f, 10.0f, 4.0f);
    const AABoundingBox2D converted(oriented);
    EXPECT_EQ(converted.minX, 0.0f);
    EXPECT_EQ(converted.maxX, 10.0f);
    EXPECT_EQ(converted.minY, 0.0f);
    EXPECT_EQ(converted.maxY, 4.0f);
    for (float x : {-0.5f, 0.0f, 0.25f, 5.0f, 9.99f, 10.0f, 11.0f})
    {
        for (float y : {-1.0f, 0.0f, 0.5f, 2.0f, 4.0f, 4.5f})
        {
            SCOPED_TRACE(::testing::Message() << x << "," << y);
            EXPECT_EQ(oriented.Contains(CVec2(x, y)), aligned.Contains(CVec2(x, y)));
        }
    }
}

TEST(OBB, RotatedContains)
{
    // A long thin box turned 45 degrees about the origin.
    const OBoundingBox2D box(CVec2(0.0f, 0.0f), CVec2(10.0f, 1.0f), 45.0f);
    EXPECT_TRUE(box.Contains(CVec2(3.0f, 3.0f)));
    EXPECT_TRUE(box.Contains(CVec2(-3.0f, -3.0f)));
    EXPECT_FALSE(box.Contains(CVec2(3.0f, -3.0f)));
    EXPECT_FALSE(box.Contains(CVec2(4.5f, 0.0f)));
}

TEST(OBB, RayNormalTurnsBackWithTheBox)
{
    const OBoundingBox2D box(CVec2(0.0f, 0.0f), CVec2(2.0f, 2.0f), 90.0f);
    float distance = 0.0f;
    CVec2 normal;
    ASSERT_TRUE(box.IntersectRay({{-5.0f, 0.0f}, {1.0f, 0.0f}}, distance, normal));
    EXPECT_NEAR(distance, 4.0f, 1e-5f);
    EXPECT_NEAR(normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(normal.y, 0.0f, 1e-5f);
    EXPECT_FALSE(box.IntersectRay({{-5.0f, 0.0f}, {-1.0f, 0.0f}}, distance, normal));
}

TEST(OBB, ScaledKeepsTheAngle)
{
    const OBoundingBox2D box(CVec2(1.0f, 2.0f), CVec2(4.0f, 6.0f), 30.0f);
    std::unique_ptr<CBoundingGeometryBase> made(box.GetScaled(CVec2(2.0f, 0.5f), nullptr));
    const auto *scaled = static_cast<const OBoundingBox2D *>(made.get());
    EXPECT_EQ(scaled->GetCentre(), CVec2(2.0f, 1.0f));
    EXPECT_EQ(scaled->GetSize(), CVec2(8.0f, 3.0f));
    EXPECT_FLOAT_EQ(scaled->GetAngle(), box.GetAngle());

    std::vector<CVec2> points;
    EXPECT_EQ(box.GetPoints(points), 5u);
    EXPECT_EQ(points[0], box.GetCorner(0));
    EXPECT_EQ(points[2], box.GetCorner(2));
    EXPECT_EQ(points[4], box.GetCorner(0));
}
