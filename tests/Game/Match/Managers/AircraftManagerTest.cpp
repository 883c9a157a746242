#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/TowerIdAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Handed-over aircraft belong to the manager until added: emptying it between matches deletes them (the
// sanitizer build sees a leak otherwise). They start 15 below where they are.
TEST(AircraftManager, HandedOverAircraftAreKeptInOrderAndClearedWithTheManager)
{
    CTowerIdAllocator ids;
    CAircraftManager manager;
    auto *first = new CAircraft(ids);
    auto *second = new CAircraft(ids);
    first->SetPosition(CVec2(50.0f, 80.0f));

    manager.QueueAdd(first);
    manager.QueueAdd(second);
    EXPECT_EQ(manager.GetBeginPlaced(), (std::vector<CBaseTower *> {first, second}));
    EXPECT_EQ(first->GetMovementTarget(), CVec2(50.0f, 65.0f));

    manager.Clear();
    EXPECT_TRUE(manager.GetBeginPlaced().empty());
    manager.QueueAdd(new CAircraft(ids));
}

// Nodes 0 and 1 are figures of eight of two circles, node 2 one circle; only node 0 loops into itself.
TEST(AircraftManager, FlightPatternsAreTheThreeUnitPatterns)
{
    const CAircraftManager manager;
    const CSparseGraph &graph = manager.GetFlightPatterns();
    ASSERT_EQ(graph.GetNodeCount(), 3);
    const std::size_t sizes[] = {402, 402, 201};
    for (int node = 0; node < 3; ++node)
    {
        SCOPED_TRACE(node);
        EXPECT_EQ(graph.GetNode(node)->points.size(), sizes[node]);
    }
    for (int node : {0, 1})
    {
        const std::vector<CVec2> &points = graph.GetNode(node)->points;
        EXPECT_NEAR(points.front().x, 0.0f, 1e-6f);
        EXPECT_NEAR(points.front().y, 0.0f, 1e-6f);
        EXPECT_NEAR(points.back().x, 0.0f, 1e-5f);
        EXPECT_NEAR(points.back().y, 0.0f, 1e-5f);
    }
    // Node 0's first circle is below the centre, its second above; node 1's are right and left of it.
    EXPECT_NEAR(graph.GetNode(0)->points[100].y, -1.0f, 1e-5f);
    EXPECT_NEAR(graph.GetNode(0)->points[301].y, 1.0f, 1e-5f);
    EXPECT_NEAR(graph.GetNode(1)->points[100].x, 1.0f, 1e-5f);
    EXPECT_NEAR(graph.GetNode(1)->points[301].x, -1.0f, 1e-5f);
    EXPECT_NEAR(graph.GetNode(2)->points.front().x, 0.75f, 1e-6f);

    ASSERT_EQ(graph.GetNodeLinkCount(0), 1u);
    const SGraphLink &loop = graph.GetNodeLink(0, 0);
    EXPECT_EQ(loop.end, 0);
    EXPECT_EQ(loop.flags, SGraphLink::kTraversable);
    EXPECT_NEAR(loop.length, 0.0f, 1e-6f); // the end meets the start, up to rounding
    EXPECT_EQ(graph.GetNodeLinkCount(1), 0u);
    EXPECT_EQ(graph.GetNodeLinkCount(2), 0u);

    // A path over node 0 goes round it and round again.
    const std::unique_ptr<CPath> path(manager.CreateFlightPath());
    path->SetNodes({0});
    EXPECT_GT(path->GetLength(), 6.0f);
}

// The patterns are simulation data: both devices must build the same bits.
TEST(AircraftManager, FlightPatternsAreBitExact)
{
    const CAircraftManager manager;
    const CSparseGraph &graph = manager.GetFlightPatterns();
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (int node = 0; node < graph.GetNodeCount(); ++node)
    {
        for (const CVec2 &point : graph.GetNode(node)->points)
        {
            for (const float value : {point.x, point.y})
            {
                std::uint32_t bits = 0;
                std::memcpy(&bits, &value, sizeof(bits));
                hash = (hash ^ bits) * 1099511628211ull;
            }
        }
    }
    EXPECT_EQ(hash, 17302295593539822388ull);
}

class AircraftSteering : public testing::Test
{
protected:
    AircraftSteering()
    {
        pad.SetPosition(CVec2(100.0f, 100.0f));
        pad.m_properties.useRadiusPlacement = false;
        pad.m_properties.placementWidth = 40.0f;
        pad.m_properties.placementHeight = 40.0f;
        for (CAircraft *flier : {pointing, patrolling})
        {
            flier->SetOwner(&pad);
            flier->SetPosition(CVec2(100.0f, 100.0f));
            aircraft.Add(flier);
        }
        pointing->m_flightMode = CAircraft::kFollowPlayer;
        patrolling->m_flightMode = CAircraft::kPatrol;
    }
    ~AircraftSteering() override { aircraft.Clear(); }

    STowerTouch Touch(float x, float y) const
    {
        STowerTouch touch;
        touch.position = CVec2(x, y);
        return touch;
    }

    CTowerIdAllocator ids;
    CBaseTower pad {ids};
    CAircraftManager aircraft;
    CAircraft *pointing = new CAircraft(ids);
    CAircraft *patrolling = new CAircraft(ids);
};

// A touch on the pad leaves its aircraft alone; elsewhere it steers the aircraft of the pointing mode only.
TEST_F(AircraftSteering, ATouchOnThePadDoesNotSteer)
{
    const CVec2 start = pointing->GetMovementTarget();
    EXPECT_EQ(start, CVec2(100.0f, 85.0f));
    aircraft.SteerToTouch(Touch(110.0f, 110.0f));
    EXPECT_EQ(pointing->GetMovementTarget(), start);

    aircraft.SteerToTouch(Touch(200.0f, 150.0f));
    EXPECT_EQ(pointing->GetMovementTarget(), CVec2(200.0f, 150.0f));
    EXPECT_EQ(patrolling->GetMovementTarget(), start);
    EXPECT_TRUE(pointing->HasMovementChanged());

    // While the pad is placed only a touch of mode 1 steers; a released touch steers to its release point.
    pad.m_beingPlaced = true;
    aircraft.SteerToTouch(Touch(30.0f, 30.0f));
    EXPECT_EQ(pointing->GetMovementTarget(), CVec2(200.0f, 150.0f));
    STowerTouch released = Touch(30.0f, 30.0f);
    released.mode = 1;
    released.released = true;
    released.releasePosition = CVec2(40.0f, 45.0f);
    aircraft.SteerToTouch(released);
    EXPECT_EQ(pointing->GetMovementTarget(), CVec2(40.0f, 45.0f));

    // A round pad has no rectangle: every point steers.
    pad.m_beingPlaced = false;
    pad.m_properties.useRadiusPlacement = true;
    pad.m_properties.placementWidth = 0.0f;
    pad.m_properties.placementHeight = 0.0f;
    aircraft.SteerToTouch(Touch(100.0f, 100.0f));
    EXPECT_EQ(pointing->GetMovementTarget(), CVec2(100.0f, 100.0f));
}

// Clearing takes the aircraft off their pad and drops the pad references they held.
TEST_F(AircraftSteering, ClearLeavesThePad)
{
    EXPECT_EQ(pad.m_subTowers.size(), 2u);
    EXPECT_EQ(pad.GetRefCount(), 3);
    aircraft.Clear();
    EXPECT_TRUE(pad.m_subTowers.empty());
    EXPECT_EQ(pad.GetRefCount(), 1);
    EXPECT_TRUE(aircraft.GetOwnedTowers().empty());
}
}
