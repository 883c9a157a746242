/*
 * Checks how a CPath turns a distance along its nodes into a position, and how it finds the point
 * nearest to a given one. Most tests walk the same two-node path, whose numbers are given at the
 * fixture. Position queries come in two forms: a fresh one searches from the distance alone, while
 * a hinted one starts from an earlier answer. The two agree inside the path but differ past its
 * end and on looping paths, which several tests pin down.
 */
#include "Game/Match/Maps/Paths/Path.h"

#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
SGraphNode Node(std::vector<CVec2> points)
{
    SGraphNode node;
    node.points = std::move(points);
    return node;
}

// Node 0 runs along y = 0 from x 0 to 20 (distances 0, 10, 20); an underground link of length 5 with draw
// layer 4 leads to node 1, which runs up x = 20 from y 5 to 15 (distances 25, 35).
class PathTest : public testing::Test
{
protected:
    PathTest()
    {
        m_graph.AddNode(Node({{0.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.0f}}));
        m_graph.AddNode(Node({{20.0f, 5.0f}, {20.0f, 15.0f}}));
        m_graph.AddLink(0, 1, SGraphLink::kUnderground, 4);
    }

    // The path keeps a pointer to m_graph, so it must not outlive the fixture. Tests that need
    // more links add them before calling this.
    CPath MakePath()
    {
        CPath path(&m_graph);
        path.SetNodes({0, 1});
        return path;
    }

    CSparseGraph m_graph;
};

// Compares floats exactly, which suits answers that were worked out from the same bracket. The
// distance field is left out.
void ExpectSameAnswer(const SPathPosition &a, const SPathPosition &b)
{
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.fraction, b.fraction);
    EXPECT_EQ(a.drawLayer, b.drawLayer);
    EXPECT_EQ(a.lower, b.lower);
    EXPECT_EQ(a.upper, b.upper);
    EXPECT_EQ(a.linkFrom, b.linkFrom);
    EXPECT_EQ(a.linkTo, b.linkTo);
}
} // namespace

TEST_F(PathTest, DistancesIncludeLinkLengths)
{
    const CPath path = MakePath();
    const std::vector<std::vector<float>> expected = {{0.0f, 10.0f, 20.0f}, {25.0f, 35.0f}};
    EXPECT_EQ(path.GetDistances(), expected);
    EXPECT_FLOAT_EQ(path.GetLength(), 35.0f);
    EXPECT_EQ(path.GetStartPosition(), CVec2(0.0f, 0.0f));
}

TEST_F(PathTest, QueriesAnswerThePositionBetweenTheirBrackets)
{
    const CPath path = MakePath();
    struct Case
    {
        float distance;
        CVec2 position;
        SPathPoint lower;
        SPathPoint upper;
        float fraction;
        int flags;
        int drawLayer;
        int linkFrom;
    };
    const int between = SPathPosition::kBetweenNodes;
    const int underground = SGraphLink::kTraversable | SGraphLink::kUnderground;
    // At 22 the position is on the link between 20 and 25: (22 - 20) / 5 = 0.4, so (20, 2). At 30
    // it is (30 - 25) / 10 = 0.5 along node 1, which still reports the flags and layer of the link
    // that led there. At 35 the last segment is still the bracket, with fraction 1; at 90 both
    // brackets are the last point and the link is gone. The position is clamped, but the distance
    // asked for is returned unchanged.
    const Case cases[] = {
        {-4.0f, {0.0f, 0.0f}, {0, 0}, {0, 0}, 0.0f, 0, 1, -1},
        {0.0f, {0.0f, 0.0f}, {0, 0}, {0, 0}, 0.0f, 0, 1, -1},
        {5.0f, {5.0f, 0.0f}, {0, 0}, {0, 1}, 0.5f, 0, 1, -1},
        // Exactly on a point: that point is the upper bracket.
        {10.0f, {10.0f, 0.0f}, {0, 0}, {0, 1}, 1.0f, 0, 1, -1},
        {22.0f, {20.0f, 2.0f}, {0, 2}, {1, 0}, 0.4f, underground | between, 4, 0},
        {30.0f, {20.0f, 10.0f}, {1, 0}, {1, 1}, 0.5f, underground, 4, 0},
        {35.0f, {20.0f, 15.0f}, {1, 0}, {1, 1}, 1.0f, underground | SPathPosition::kEndReached, 4, 0},
        {90.0f, {20.0f, 15.0f}, {1, 1}, {1, 1}, 0.0f, SPathPosition::kEndReached, 1, -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.distance);
        const SPathPosition answer = path.GetPositionAtDistance(c.distance);
        EXPECT_EQ(answer.position, c.position);
        EXPECT_EQ(answer.lower, c.lower);
        EXPECT_EQ(answer.upper, c.upper);
        EXPECT_FLOAT_EQ(answer.fraction, c.fraction);
        EXPECT_EQ(answer.flags, c.flags);
        EXPECT_EQ(answer.drawLayer, c.drawLayer);
        EXPECT_EQ(answer.linkFrom, c.linkFrom);
        EXPECT_EQ(answer.distance, c.distance);
    }
}

TEST_F(PathTest, HintedQueriesAgreeWithFreshOnesOverASweep)
{
    const CPath path = MakePath();
    SPathPosition hint;
    // Steps of 0.25 are exact in a float, so the sweep lands precisely on the points at 0, 10, 20,
    // 25 and 35, where the choice of bracket matters.
    for (float d = -3.0f; d <= 40.0f; d += 0.25f)
    {
        SCOPED_TRACE(d);
        hint = path.GetPositionAtDistance(d, hint);
        const SPathPosition fresh = path.GetPositionAtDistance(d);
        // Past the end a hinted answer keeps the last link it had, a fresh one has none.
        if (d <= path.GetLength())
            ExpectSameAnswer(hint, fresh);
        EXPECT_EQ(hint.position, fresh.position);
        EXPECT_EQ(hint.flags & SPathPosition::kEndReached, fresh.flags & SPathPosition::kEndReached);
    }
    // Walking back, a point exactly at the distance is the lower bracket rather than the upper one, and a
    // link found stays: the positions agree.
    for (float d = 40.0f; d >= -3.0f; d -= 0.25f)
    {
        SCOPED_TRACE(d);
        hint = path.GetPositionAtDistance(d, hint);
        const SPathPosition fresh = path.GetPositionAtDistance(d);
        // Compared with a tolerance, because interpolating from a different bracket may round
        // differently.
        EXPECT_FLOAT_EQ(hint.position.x, fresh.position.x);
        EXPECT_FLOAT_EQ(hint.position.y, fresh.position.y);
    }
}

TEST_F(PathTest, HintsThatDoNotFitThePathAreIgnored)
{
    const CPath path = MakePath();
    SPathPosition foreign;
    // Slot 4 does not exist in a path of two nodes, so using this hint unchecked would read
    // outside the path's lists.
    foreign.lower = {4, 7};
    foreign.upper = {4, 9};
    ExpectSameAnswer(path.GetPositionAtDistance(12.0f, foreign), path.GetPositionAtDistance(12.0f));
}

TEST_F(PathTest, ALoopingLastNodeWrapsTheDistance)
{
    m_graph.AddLink(1, 1, 0, 1);
    const CPath path = MakePath();

    // 47 and 57 are one and two turns of the last node (span 10) past 27.
    for (float distance : {47.0f, 57.0f, 1e7f + 7.0f})
    {
        SCOPED_TRACE(distance);
        // Passing a default SPathPosition selects the hinted query, which wraps by as many turns
        // as needed. 1e7 + 7 is exact in a float and also lands on 27; removing one turn at a time
        // would take nearly a million steps.
        const SPathPosition wrapped = path.GetPositionAtDistance(distance, SPathPosition());
        EXPECT_LT(wrapped.distance, 35.0f);
        EXPECT_GE(wrapped.distance, 25.0f);
        EXPECT_EQ(wrapped.flags & SPathPosition::kEndReached, 0);
        EXPECT_EQ(wrapped.position, CVec2(20.0f, 5.0f + wrapped.distance - 25.0f));
    }
    const SPathPosition wrapped = path.GetPositionAtDistance(47.0f, SPathPosition());
    EXPECT_FLOAT_EQ(wrapped.distance, 27.0f);

    // A fresh query only wraps the distance and stays at the end.
    const SPathPosition fresh = path.GetPositionAtDistance(47.0f);
    // One turn is taken off: 47 - 10 = 37. That is still past 35, so the position is clamped to
    // the last point, yet the end flag stays clear because the path loops.
    EXPECT_FLOAT_EQ(fresh.distance, 37.0f);
    EXPECT_EQ(fresh.position, CVec2(20.0f, 15.0f));
    EXPECT_EQ(fresh.flags & SPathPosition::kEndReached, 0);
}

TEST_F(PathTest, ALoopOfNoLengthEndsInsteadOfTurningForever)
{
    CSparseGraph graph;
    graph.AddNode(Node({{0.0f, 0.0f}, {10.0f, 0.0f}}));
    // A single point gives the looping node a span of 0. Taking off turns of that size would never
    // bring the distance back into range, so the path has to end.
    graph.AddNode(Node({{10.0f, 0.0f}}));
    graph.AddLink(0, 1, 0, 1);
    graph.AddLink(1, 1, 0, 1);
    CPath path(&graph);
    path.SetNodes({0, 1});
    const SPathPosition answer = path.GetPositionAtDistance(50.0f, SPathPosition());
    EXPECT_EQ(answer.position, CVec2(10.0f, 0.0f));
    EXPECT_NE(answer.flags & SPathPosition::kEndReached, 0);
}

TEST_F(PathTest, ALinkWithoutLengthMakesThePositionJump)
{
    CSparseGraph graph;
    graph.AddNode(Node({{0.0f, 0.0f}, {10.0f, 0.0f}}));
    graph.AddNode(Node({{50.0f, 0.0f}, {60.0f, 0.0f}}));
    graph.AddLink(0, 1, SGraphLink::kNoLength, 1);
    CPath path(&graph);
    path.SetNodes({0, 1});
    EXPECT_EQ(path.GetDistances()[0].back(), path.GetDistances()[1].front());
    EXPECT_FLOAT_EQ(path.GetLength(), 20.0f);
    // Distance 10 belongs to both the end of node 0 and the start of node 1, and the earlier one
    // wins. Just past it, 0.5 is measured from x = 50.
    EXPECT_EQ(path.GetPositionAtDistance(10.0f).position, CVec2(10.0f, 0.0f));
    EXPECT_EQ(path.GetPositionAtDistance(10.5f).position, CVec2(50.5f, 0.0f));
}

TEST_F(PathTest, PointAtDistanceGivesAUnitDirection)
{
    const CPath path = MakePath();
    const SPathPosition answer = path.GetPointAtDistance(30.0f);
    EXPECT_EQ(answer.position, CVec2(20.0f, 10.0f));
    EXPECT_EQ(answer.direction, CVec2(0.0f, 1.0f));
    EXPECT_EQ(path.GetPositionAtDistance(30.0f).direction, CVec2(0.0f, 10.0f));
}

TEST_F(PathTest, AnEmptyPathHasNoLengthAndNoStart)
{
    CLogCapture log;
    CPath path(&m_graph);
    // Node 9 is not in the graph. One bad index empties the whole path, including the valid node
    // 0, and later queries answer with -1 markers.
    path.SetNodes({0, 9});
    EXPECT_TRUE(path.GetNodes().empty());
    EXPECT_FLOAT_EQ(path.GetLength(), 0.0f);
    EXPECT_EQ(path.GetStartPosition(), CVec2(-1.0f, -1.0f));
    EXPECT_NE(log.Text().find("No nodes in path"), std::string::npos);
    EXPECT_EQ(path.GetPositionAtDistance(3.0f, SPathPosition()).lower.slot, -1);
}

TEST_F(PathTest, NearestPointCanLeaveOutFlaggedLinks)
{
    const CPath path = MakePath();
    float fromPath = -1.0f;
    float along = -1.0f;
    CVec2 direction;
    EXPECT_EQ(path.GetNearestPoint({10.0f, 3.0f}, false, fromPath, along, direction), CVec2(10.0f, 0.0f));
    EXPECT_FLOAT_EQ(fromPath, 3.0f);
    EXPECT_FLOAT_EQ(along, 10.0f);
    EXPECT_EQ(direction, CVec2(10.0f, 0.0f));

    // The nearest point lies 5 up node 1, so its distance along the path is 25 + 5 = 30.
    EXPECT_EQ(path.GetNearestPoint({25.0f, 10.0f}, false, fromPath, along, direction), CVec2(20.0f, 10.0f));
    EXPECT_FLOAT_EQ(fromPath, 5.0f);
    EXPECT_FLOAT_EQ(along, 30.0f);

    // The underground node and the link into it are left out.
    EXPECT_EQ(path.GetNearestPoint({25.0f, 10.0f}, true, fromPath, along, direction), CVec2(20.0f, 0.0f));
    EXPECT_FLOAT_EQ(along, 20.0f);
}

TEST_F(PathTest, NearestPointInDirectionKeepsToTheTurnLimit)
{
    const CPath path = MakePath();
    CVec2 point;
    CVec2 direction;
    // Heading up (90 degrees): the points of node 0 run along x and turn too far.
    path.GetNearestPointInDirection({19.0f, 1.0f}, 90.0f, 30.0f, point, direction);
    EXPECT_EQ(point, CVec2(20.0f, 5.0f));
    EXPECT_EQ(direction, CVec2(0.0f, 1.0f));
    // Heading along x, the nearest point of node 0 qualifies.
    path.GetNearestPointInDirection({19.0f, 1.0f}, 360.0f, 30.0f, point, direction);
    EXPECT_EQ(point, CVec2(20.0f, 0.0f));
    EXPECT_EQ(direction, CVec2(1.0f, 0.0f));
}
