#include "Math/MathematicTypes/Angles.h"

#include <gtest/gtest.h>

TEST(Angles, AngleOfVector)
{
    struct Case
    {
        float x, y, degrees;
    };
    const Case cases[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, -90}, {1, 1, 45}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.degrees);
        EXPECT_FLOAT_EQ(AngleOfVector(c.x, c.y), c.degrees);
    }
}

TEST(Angles, VectorFromAngle)
{
    const CVec2 v = VectorFromAngle(90.0f, 2.0f);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    const CVec2 w = VectorFromAngle(180.0f, 3.0f);
    EXPECT_FLOAT_EQ(w.x, -3.0f);
}

TEST(Angles, AngleBetween)
{
    struct Case
    {
        const char *name;
        float x1, y1, x2, y2, degrees;
    };
    const Case cases[] = {
        {"perpendicular", 1, 0, 0, 5, 90},
        {"same direction, different lengths", 2, 0, 7, 0, 0},
        {"opposite", 1, 1, -3, -3, 180},
        // The zero vector is not normalised: dot 0, so 90.
        {"zero vector", 1, 0, 0, 0, 90},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(AngleBetween(c.x1, c.y1, c.x2, c.y2), c.degrees, 1e-3f);
    }
    EXPECT_NEAR(AngleBetween(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 4.0f), 90.0f, 1e-3f);
    // acos is steep near 1: in float parallel vectors come out a few hundredths off 0.
    EXPECT_NEAR(AngleBetween(1.0f, 1.0f, 0.0f, 2.0f, 2.0f, 0.0f), 0.0f, 0.05f);
}
