/*
 * Checks where a lightning bolt puts its points and when it makes new ones, then when a bouncy
 * arrow hides. A bolt gets its target, then Rebuild creates the points and Process may replace
 * them. Bends are random, so the bolts of several segments seed the generator first.
 */
#include "Game/UI/Widgets/BouncyArrow.h"
#include "Game/UI/Widgets/Lightning.h"
#include "Game/UI/Widgets/UIDecorationRandom.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Objects/ThickLines.h"

#include <gtest/gtest.h>

#include <vector>

namespace LightningTestDetail
{
std::vector<CVec2> BoltPoints(const CLightning &bolt)
{
    std::vector<CVec2> points;
    for (const CThickLines::SPoint &point : bolt.GetLine()->GetPoints())
        points.emplace_back(point.x, point.y);
    return points;
}

TEST(Lightning, OneSegmentIsAStraightLineToTheTarget)
{
    CLightning bolt(nullptr, 1, 10.0f, 0.1f, 3.0f);
    bolt.SetPosition(CVec2(10.0f, 20.0f));
    bolt.m_target = CVec2(50.0f, 50.0f);
    bolt.Rebuild();
    // Points are relative to the bolt's position: 50 - 10 = 40 and 50 - 20 = 30.
    EXPECT_EQ(BoltPoints(bolt), (std::vector<CVec2> {CVec2(0.0f, 0.0f), CVec2(40.0f, 30.0f)}));
    bolt.DeleteChildren();
}

TEST(Lightning, ATargetAtTheOriginPutsEveryPointThere)
{
    UIDecorationRandom::Seed(1);
    CLightning bolt(nullptr, 4, 10.0f, 0.1f, 3.0f);
    bolt.Rebuild();
    const std::vector<CVec2> points = BoltPoints(bolt);
    ASSERT_EQ(points.size(), 5u);
    // Without a direction the normal is zero: no bend moves a point.
    for (const CVec2 &point : points)
        EXPECT_EQ(point, CVec2(0.0f, 0.0f));
    bolt.DeleteChildren();
}

TEST(Lightning, RegeneratesAtItsIntervalAndWhenTheTargetMovesAUnit)
{
    UIDecorationRandom::Seed(2);
    CLightning bolt(nullptr, 5, 8.0f, 1.0f, 3.0f);
    bolt.m_target = CVec2(100.0f, 0.0f);
    bolt.Rebuild();
    const std::vector<CVec2> first = BoltPoints(bolt);
    bolt.m_target = CVec2(100.5f, 0.0f);
    bolt.Process(0.1f);
    EXPECT_EQ(BoltPoints(bolt), first) << "less than a unit: no new bolt";
    // This is 2 units from the target of the last rebuild, and only 0.2 of the interval of 1 will
    // have passed, so the move alone causes the new bolt.
    bolt.m_target = CVec2(102.0f, 0.0f);
    bolt.Process(0.1f);
    EXPECT_EQ(BoltPoints(bolt).back(), CVec2(102.0f, 0.0f));
    const std::vector<CVec2> moved = BoltPoints(bolt);
    // The target now stands still, so time is the only cause; the steps add up to 1.1.
    bolt.Process(0.9f);
    EXPECT_NE(BoltPoints(bolt), moved) << "the interval passed: a new bolt";
    bolt.DeleteChildren();
}

TEST(BouncyArrow, HidesAfterItsLifetimeAndANegativeOneKeepsIt)
{
    struct Case
    {
        float lifetime;
        bool shownAfter;
    };
    for (const Case &c : {Case {0.0f, false}, Case {-1.0f, true}, Case {0.5f, false}})
    {
        SCOPED_TRACE(c.lifetime);
        CBouncyArrow arrow(nullptr);
        arrow.m_lifetime = c.lifetime;
        // The positive case steps by exactly its lifetime, so reaching it is enough to hide the
        // arrow.
        arrow.Process(c.lifetime > 0.0f ? 0.5f : 0.016f);
        EXPECT_EQ(arrow.IsShown(), c.shownAfter);
        EXPECT_EQ(arrow.GetArrow()->GetAngle(), -90.0f);
        arrow.DeleteChildren();
    }
}
}
