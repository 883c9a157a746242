/*
 * Checks the two hit tests for circles: an overlap of two resting circles, where touching counts,
 * and a moving point against a circle, where the motion has to cross the edge.
 */
#include "Game/Match/Zorbs/CollisionGeometry.h"

#include <gtest/gtest.h>

using CollisionGeometry::CircleOverlap;
using CollisionGeometry::SweptCircleHit;

TEST(CollisionGeometryTest, TouchingCirclesOverlap)
{
    // The distance 5 equals 3 + 2. The next pair is also 5 apart, by offsets of 3 and 4, and the
    // last is slightly farther.
    EXPECT_TRUE(CircleOverlap({0.0f, 0.0f}, 3.0f, {5.0f, 0.0f}, 2.0f));
    EXPECT_TRUE(CircleOverlap({1.0f, 1.0f}, 3.0f, {4.0f, 5.0f}, 2.0f));
    EXPECT_FALSE(CircleOverlap({0.0f, 0.0f}, 3.0f, {5.0f, 0.01f}, 2.0f));
}

TEST(CollisionGeometryTest, SegmentsHitOnlyWhenTheyEnterTheCircle)
{
    struct Case
    {
        const char *name;
        CVec2 start;
        CVec2 motion;
        bool hit;
    };
    // The circle of radius 2 around (10, 0).
    const Case cases[] = {
        {"enters halfway", {4.0f, 0.0f}, {8.0f, 0.0f}, true},
        {"passes through", {4.0f, 0.0f}, {12.0f, 0.0f}, true},
        {"stops just short", {4.0f, 0.0f}, {3.9f, 0.0f}, false},
        {"misses beside", {4.0f, 3.0f}, {12.0f, 0.0f}, false},
        {"points away", {4.0f, 0.0f}, {-8.0f, 0.0f}, false},
        {"starts inside and leaves", {10.0f, 0.0f}, {8.0f, 0.0f}, true},
        {"lies wholly inside", {9.5f, 0.0f}, {1.0f, 0.0f}, false},
        {"did not move, even inside", {10.0f, 0.0f}, {0.0f, 0.0f}, false},
        {"did not move, outside", {4.0f, 0.0f}, {0.0f, 0.0f}, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SweptCircleHit(c.start, c.motion, {10.0f, 0.0f}, 2.0f), c.hit);
    }
    // A projectile that did not move is caught by the overlap test alone.
    EXPECT_TRUE(CircleOverlap({10.0f, 0.0f}, 0.0f, {10.0f, 0.0f}, 2.0f));
}
