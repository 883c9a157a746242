#include "Math/CollisionDetection/BoundingGeometry/AABB.h"
#include "Math/CollisionDetection/BoundingGeometry/Circle.h"
#include "Math/CollisionDetection/BoundingGeometry/OBB.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
}

TEST(AABB, ConstructionForms)
{
    const AABoundingBox2D corners(CVec2(1.0f, 2.0f), CVec2(3.0f, 5.0f));
    const AABoundingBox2D sized(1.0f, 2.0f, 2.0f, 3.0f);
    EXPECT_EQ(sized.minX, corners.minX);
    EXPECT_EQ(sized.maxX, corners.maxX);
    EXPECT_EQ(sized.minY, corners.minY);
    EXPECT_EQ(sized.maxY, corners.maxY);
    EXPECT_EQ(corners.GetType(), CBoundingGeometryBase::eType_AABB);
}

TEST(AABB, ContainsIsStrict)
{
    const AABoundingBox2D box(0.0f, 0.0f, 10.0f, 4.0f);
    struct Case
    {
        CVec2 point;
        bool inside;
    };
    const Case cases[] = {
        {{5, 2}, true}, {{0, 2}, false}, {{10, 2}, false}, {{5, 0}, false}, {{5, 4}, false},
        {{0, 0}, false}, {{0.001f, 0.001f}, true}, {{-1, 2}, false}, {{5, 4.5f}, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(box.Contains(c.point), c.inside);
    }
}

TEST(AABB, RayHitsAndNormals)
{
    const AABoundingBox2D box(0.0f, 0.0f, 10.0f, 10.0f);
    struct Case
    {
        const char *name;
        SRay2D ray;
        bool hit;
        float distance;
        CVec2 normal;
    };
    const Case cases[] = {
        {"from the left", {{-5, 5}, {1, 0}}, true, 5, {-1, 0}},
        {"from the right", {{15, 5}, {-1, 0}}, true, 5, {1, 0}},
        {"from below", {{5, -2}, {0, 1}}, true, 2, {0, -1}},
        {"from above", {{5, 13}, {0, -1}}, true, 3, {0, 1}},
        {"diagonal onto the left face", {{-2, 4}, {1, 0.5f}}, true, 2, {-1, 0}},
        // Starts inside: the exit distance and the exit face.
        {"inside, leaving right", {{4, 5}, {1, 0}}, true, 6, {1, 0}},
        {"inside, leaving down", {{4, 5}, {0, -1}}, true, 5, {0, -1}},
        // 0.0005 in front of a face is under the 0.001 threshold: counts as inside.
        {"just in front", {{-0.0005f, 5}, {1, 0}}, true, 10.0005f, {1, 0}},
        {"pointing away", {{-5, 5}, {-1, 0}}, false, 0, {0, 0}},
        {"passing by", {{-5, 15}, {1, 0}}, false, 0, {0, 0}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        float distance = -1.0f;
        CVec2 normal(7.0f, 7.0f);
        EXPECT_EQ(box.IntersectRay(c.ray, distance, normal), c.hit);
        if (c.hit)
        {
            EXPECT_FLOAT_EQ(distance, c.distance);
            EXPECT_EQ(normal, c.normal);
        }
        else
        {
            EXPECT_EQ(distance, -1.0f);
            EXPECT_EQ(normal, CVec2(7.0f, 7.0f));
        }
    }
}

TEST(AABB, ScaledAndOutline)
{
    const AABoundingBox2D box(1.0f, 2.0f, 3.0f, 4.0f);
    std::unique_ptr<CBoundingGeometryBase> made(box.GetScaled(CVec2(2.0f, 3.0f), nullptr));
    ASSERT_NE(made, nullptr);
    const auto *scaled = static_cast<const AABoundingBox2D *>(made.get());
    EXPECT_EQ(scaled->minX, 2.0f);
    EXPECT_EQ(scaled->maxX, 8.0f);
    EXPECT_EQ(scaled->minY, 6.0f);
    EXPECT_EQ(scaled->maxY, 18.0f);

    AABoundingBox2D out;
    EXPECT_EQ(box.GetScaled(CVec2(1.0f, 1.0f), &out), &out);
    EXPECT_EQ(out.maxY, 6.0f);

    std::vector<CVec2> points{CVec2(9.0f, 9.0f)};
    EXPECT_EQ(box.GetPoints(points), 6u);
    EXPECT_EQ(points[1], CVec2(1.0f, 2.0f));
    EXPECT_EQ(points[3], CVec2(4.0f, 6.0f));
    EXPECT_EQ(points[5], points[1]);
}

TEST(AABB, ScalingIntoAnotherShapeIsRefused)
{
    CLogCapture output;
    const AABoundingBox2D box(0.0f, 0.0f, 1.0f, 1.0f);
    BoundingCircle2D circle(1.0f, 2.0f, 3.0f);
    OBoundingBox2D oriented(CVec2(), CVec2(1.0f, 1.0f), 0.0f);
    EXPECT_EQ(box.GetScaled(CVec2(2.0f, 2.0f), &circle), nullptr);
    EXPECT_EQ(circle.GetScaled(CVec2(2.0f, 2.0f), &oriented), nullptr);
    EXPECT_EQ(oriented.GetScaled(CVec2(2.0f, 2.0f), &circle), nullptr);
    EXPECT_EQ(circle.radius, 3.0f);
    ASSERT_EQ(output.Size(), 3u);
    for (const std::string &line : output.Lines())
    {
        EXPECT_NE(line.find("You are passing the wrong geometry type."), std::string::npos);
    }
}
