/*
 * Checks a quadtree laid over a screen of 480 by 320, in which every node is split into four equal
 * quadrants down to the given depth. Children carry their quadrant number and a link back to their
 * parent, and leaves have null children.
 */
#include "Game/Match/Zorbs/SpatialHashing.h"

#include <gtest/gtest.h>

TEST(SpatialHashingTest, DepthOneDividesTheLogicalScreenIntoQuadrants)
{
    const CSpatialHashing partition(1);
    const CSpatialHashing::SNode &root = partition.GetRoot();
    EXPECT_EQ(root.min, CVec2(0.0f, 0.0f));
    EXPECT_EQ(root.max, CVec2(480.0f, 320.0f));
    EXPECT_EQ(root.quadrant, CSpatialHashing::kRootQuadrant);
    EXPECT_EQ(root.parent, nullptr);

    // In the child index, 1 adds the right half and 2 adds the half with the larger y, so quadrant
    // 3 is right and large y.
    const CVec2 expected[4][2] = {
        {{0.0f, 0.0f}, {240.0f, 160.0f}},
        {{240.0f, 0.0f}, {480.0f, 160.0f}},
        {{0.0f, 160.0f}, {240.0f, 320.0f}},
        {{240.0f, 160.0f}, {480.0f, 320.0f}},
    };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const CSpatialHashing::SNode &child = *root.children[static_cast<size_t>(i)];
        EXPECT_EQ(child.min, expected[i][0]);
        EXPECT_EQ(child.max, expected[i][1]);
        EXPECT_EQ(child.quadrant, i);
        EXPECT_EQ(child.parent, &root);
        EXPECT_EQ(child.children[0], nullptr);
    }
}

TEST(SpatialHashingTest, FurtherLevelsDivideEveryLeafWithWholeCorners)
{
    const CSpatialHashing partition(4);
    // 480 / 16 = 30 and 320 / 16 = 20; the third level cuts 60 / 2 and 40 / 2 exactly, the fourth 30 / 2.
    const CSpatialHashing::SNode *node = &partition.GetRoot();
    // Taking quadrant 3 four times moves the minimum x through 240, 360, 420 and 450, and the
    // minimum y through 160, 240, 280 and 300.
    for (int level = 0; level < 4; ++level)
        node = node->children[3].get();
    EXPECT_EQ(node->min, CVec2(450.0f, 300.0f));
    EXPECT_EQ(node->max, CVec2(480.0f, 320.0f));
    EXPECT_EQ(node->children[0], nullptr);

    const CSpatialHashing::SNode *first = &partition.GetRoot();
    // Quadrant 1 stays at y = 0 while its height halves from 320 to 160, 80, 40 and 20.
    for (int level = 0; level < 4; ++level)
        first = first->children[1].get();
    EXPECT_EQ(first->min.y, 0.0f);
    EXPECT_EQ(first->max.y, 20.0f);
    // Depth 0 leaves the root undivided.
    EXPECT_TRUE(CSpatialHashing(0).GetRoot().children[0] == nullptr);
}
