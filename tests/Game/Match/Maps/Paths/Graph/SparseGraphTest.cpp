/*
 * Builds small node graphs in code or from JSON and checks how links are added or refused, which
 * route the depth-first search takes, and what survives saving and loading. Most tests share a few
 * helpers: Nodes lays out a graph, Route turns a search into a plain list of node indices, and
 * HasLine looks for text in a captured log. A CLogCapture has to exist before the call whose
 * message is wanted.
 */
#include "Game/Match/Maps/Paths/Graph/DepthFirstPathFinder.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraphHelper.h"
#include "Game/Match/Maps/Paths/Path.h"

#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
SGraphNode Node(std::vector<CVec2> points, int flags = 0)
{
    SGraphNode node;
    node.points = std::move(points);
    node.flags = flags;
    return node;
}

// n nodes of two points each, node i at height 10 i.
CSparseGraph Nodes(int count)
{
    // A link from node i to node i + 1 spans (5, 10i) to (0, 10i + 10), about 11.18 long. Without
    // links, each of these nodes is a dead end.
    CSparseGraph graph;
    for (int i = 0; i < count; ++i)
        graph.AddNode(Node({{0.0f, 10.0f * i}, {5.0f, 10.0f * i}}));
    return graph;
}

json_spirit::mObject Parse(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value));
    return value.get_obj();
}

// Returns the node indices of the route found, or {-99} when FindPath reports none. No node can
// have that index, so success and failure fit in one expected vector. An end of -1 accepts the
// first dead end met.
std::vector<int> Route(const CSparseGraph &graph, int start, int end)
{
    CPath route(&graph);
    if (!CDepthFirstPathFinder(&graph).FindPath(start, end, route))
        return {-99};
    return route.GetNodes();
}

bool HasLine(const CLogCapture &log, const std::string &line)
{
    return log.Text().find(line) != std::string::npos;
}
} // namespace

TEST(SparseGraphTest, NodeDistancesAreTheRunningSumOfSegments)
{
    CSparseGraph graph;
    graph.AddNode(Node({{0.0f, 0.0f}, {3.0f, 4.0f}, {3.0f, 10.0f}}));
    // The first segment is a 3-4-5 triangle, giving 5; the second adds 10 - 4 = 6, giving 11.
    const std::vector<float> expected = {0.0f, 5.0f, 11.0f};
    EXPECT_EQ(graph.GetNode(0)->distances, expected);
    EXPECT_EQ(graph.GetNode(1), nullptr);
    EXPECT_EQ(graph.GetNodeLinkCount(0), 0u);
}

TEST(SparseGraphTest, AddingAnExistingLinkOnlyChangesItsFlags)
{
    CSparseGraph graph = Nodes(2);
    graph.AddLink(0, 1, 0, 8);
    // The second call asks for flags 4 and layer 2. The flags become 4 plus the traversable bit 1
    // that adding a link sets, so 5, while the layer stays at the first call's 8.
    graph.AddLink(0, 1, 4, 2);

    ASSERT_EQ(graph.GetNodeLinkCount(0), 1u);
    const SGraphLink &link = graph.GetNodeLink(0, 0);
    EXPECT_EQ(link.flags, 5);
    EXPECT_EQ(link.drawLayer, 8);
    EXPECT_FLOAT_EQ(link.length, (CVec2(0.0f, 10.0f) - CVec2(5.0f, 0.0f)).Length());
    EXPECT_TRUE(graph.HasLinkTo(0, 1));
    EXPECT_FALSE(graph.HasLinkTo(1, 0));
}

TEST(SparseGraphTest, IndicesOutOfRangeAreLoggedAndAnsweredEmpty)
{
    CSparseGraph graph = Nodes(2);
    CLogCapture log;
    graph.AddLink(-1, 1, 1, 1);
    graph.AddLink(0, 2, 1, 1);
    EXPECT_EQ(graph.GetNodeLinkCount(0), 0u);
    EXPECT_EQ(graph.GetNodeLinkCount(5), 0u);
    EXPECT_FALSE(graph.HasLinkTo(7, 0));
    // Both indices are valid, but the two refused calls above left no link. The placeholder
    // returned can be told from a real link by its start of -1.
    const SGraphLink missing = graph.GetNodeLinkTo(0, 1);
    EXPECT_EQ(missing.start, -1);
    EXPECT_EQ(missing.drawLayer, 1);

    EXPECT_TRUE(HasLine(log, "Start Node Index (-1) Out Of Range (2)"));
    EXPECT_TRUE(HasLine(log, "End Node Index (2) Out Of Range (2)"));
    EXPECT_TRUE(HasLine(log, "Node Index (5) Out Of Range (2)"));
    EXPECT_TRUE(HasLine(log, "Start Node Index (7) Out Of Range (2)"));
    EXPECT_TRUE(HasLine(log, "Failed to find a node link from 0 to 1"));
}

TEST(DepthFirstPathFinderTest, RoutesFollowTheFirstLinksToAnEnd)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<int, int>> links;
        int start;
        int end;
        std::vector<int> route; // {-99}: no route
    };
    // Links are tried in the order they were added. An end of -1 stops at a node without links or,
    // as in the first case, at one whose first link leads to itself. With end 2 and links 0 to 1
    // and 0 to 2, node 1 is a dead end, so the search backs up and gives {0, 2}. Visited nodes
    // stay marked, so the cycle 0 to 1 to 0 runs out of nodes instead of looping.
    const Case cases[] = {
        {"first link into itself ends at once", {{0, 0}, {0, 1}}, 0, -1, {0}},
        {"dead end first with any end", {{0, 1}, {0, 2}}, 0, -1, {0, 1}},
        {"particular end past a dead end", {{0, 1}, {0, 2}}, 0, 2, {0, 2}},
        {"particular end behind dead ends only", {{0, 1}, {0, 2}}, 0, 3, {-99}},
        {"visited marks persist across branches", {{0, 1}, {1, 2}, {0, 3}, {3, 2}, {2, 4}}, 0, 4, {0, 1, 2, 4}},
        {"failed branch is not tried again", {{0, 1}, {1, 2}, {0, 2}, {3, 3}}, 0, 3, {-99}},
        {"start out of range", {}, 5, -1, {-99}},
        {"end out of range", {}, 0, 5, {-99}},
        {"a cycle without an end", {{0, 1}, {1, 0}}, 0, -1, {-99}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CSparseGraph graph = Nodes(5);
        for (auto [from, to] : c.links)
            graph.AddLink(from, to, 0, 1);
        EXPECT_EQ(Route(graph, c.start, c.end), c.route);
    }
}

TEST(DepthFirstPathFinderTest, OnlyTraversableLinksAreFollowed)
{
    CSparseGraph graph = Nodes(3);
    graph.AddLink(0, 1, 0, 1);
    graph.AddLink(1, 2, 0, 1);
    // Links are made traversable when added; a graph edited by hand can still clear the flag.
    const_cast<SGraphLink &>(graph.GetNodeLink(0, 0)).flags = 0;
    EXPECT_EQ(Route(graph, 0, 2), std::vector<int>{-99});
}

TEST(DepthFirstPathFinderTest, ALongChainNeedsNoDeepStack)
{
    // A search recursing once per node would nest 200000 calls here. The last node is the single
    // dead end, so an end of -1 must yield the whole chain.
    const int count = 200000;
    CSparseGraph graph;
    for (int i = 0; i < count; ++i)
        graph.AddNode(Node({{0.0f, 0.0f}}));
    for (int i = 0; i + 1 < count; ++i)
        graph.AddLink(i, i + 1, 0, 1);
    CPath route(&graph);
    ASSERT_TRUE(CDepthFirstPathFinder(&graph).FindPath(0, -1, route));
    EXPECT_EQ(route.GetNodes().size(), static_cast<size_t>(count));
}

class SparseGraphHelperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The variables are set before CDesktopFileIO is constructed, so they are in place
        // whenever it looks them up. The final 1 makes setenv replace values already in the
        // environment.
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", QF_TEST_FIXTURES);
    }

    CTempFolder m_folder;
    std::unique_ptr<CDesktopFileIO> m_fileIO;
};

TEST_F(SparseGraphHelperTest, FixtureLoadsWithItsLinksAndRoutesToTheFirstDeadEnd)
{
    CJSONWrapper json(m_fileIO.get());
    CSparseGraph graph;
    ASSERT_TRUE(CSparseGraphHelper::Load(json, "paths/branch.path", graph, CVec2(100.0f, 50.0f), false));

    ASSERT_EQ(graph.GetNodeCount(), 3);
    EXPECT_EQ(graph.GetNode(0)->flags, 1);
    EXPECT_EQ(graph.GetNode(1)->flags, 0);
    EXPECT_EQ(graph.GetNode(2)->flags, 6);
    EXPECT_EQ(graph.GetNode(1)->points[2], CVec2(130.0f, 65.0f));
    const SGraphLink branch = graph.GetNodeLinkTo(0, 2);
    EXPECT_EQ(branch.flags, 3);
    EXPECT_EQ(branch.drawLayer, 4);
    EXPECT_FLOAT_EQ(branch.length, 10.0f);
    EXPECT_EQ(Route(graph, 0, -1), (std::vector<int>{0, 1}));
}

TEST_F(SparseGraphHelperTest, SavedAndLoadedAgainGivesTheSameGraph)
{
    CJSONWrapper json(m_fileIO.get());
    CSparseGraph graph;
    ASSERT_TRUE(CSparseGraphHelper::Load(json, "paths/branch.path", graph, CVec2(), false));
    ASSERT_TRUE(CSparseGraphHelper::Save(json, "saved.path", graph));
    CSparseGraph again;
    ASSERT_TRUE(CSparseGraphHelper::Load(json, "saved.path", again, CVec2(), true));

    // Asserted rather than expected, because the loop below reads nodes of both graphs using the
    // first graph's count.
    ASSERT_EQ(again.GetNodeCount(), graph.GetNodeCount());
    for (int i = 0; i < graph.GetNodeCount(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(again.GetNode(i)->points, graph.GetNode(i)->points);
        EXPECT_EQ(again.GetNode(i)->distances, graph.GetNode(i)->distances);
        EXPECT_EQ(again.GetNode(i)->flags, graph.GetNode(i)->flags);
        ASSERT_EQ(again.GetNodeLinkCount(i), graph.GetNodeLinkCount(i));
        for (int k = 0; k < static_cast<int>(graph.GetNodeLinkCount(i)); ++k)
        {
            const SGraphLink &a = again.GetNodeLink(i, k);
            const SGraphLink &b = graph.GetNodeLink(i, k);
            EXPECT_EQ(a.end, b.end);
            EXPECT_EQ(a.flags, b.flags);
            EXPECT_NE(a.flags & SGraphLink::kTraversable, 0);
            EXPECT_FLOAT_EQ(a.length, b.length);
            // The draw layer is not written.
            EXPECT_EQ(a.drawLayer, 1);
        }
    }
}

TEST(SparseGraphHelperReadTest, FaultyDocumentsAreRefusedWithTheirLogLine)
{
    struct Case
    {
        const char *text;
        bool loads;
        const char *line;
        // Nodes left in the graph after the call. Those read before a fault stay, so a good node
        // followed by an empty one leaves 1 although Read fails.
        int nodes;
    };
    // 1e300 does not fit a float, whereas -2e6 does and is refused all the same, so the coordinate
    // limit is narrower than the type. An incomplete link, unlike a bad node, is logged while Read
    // still succeeds.
    const Case cases[] = {
        {R"({"Links": []})", false, "Graph contains no nodes", 0},
        {R"({"Nodes": [{"Points": [[0, 0]], "Flags": "spawn"}]})", false, "Failed to load graph. ", 0},
        {R"({"Nodes": [{"Points": [[0, 0]]}, {"Points": []}]})", false, "Graph node 1 has no points", 1},
        {R"({"Nodes": [{"Flags": 1}]})", false, "Graph node 0 has no points", 0},
        {R"({"Nodes": [{"Points": [[0]]}]})", false, "Failed to load graph. ", 0},
        {R"({"Nodes": [{"Points": [[0, 1e300]]}]})", false, "Failed to load graph. a point coordinate is out of range", 0},
        {R"({"Nodes": [{"Points": [[-2e6, 0]]}]})", false, "Failed to load graph. a point coordinate is out of range", 0},
        {R"({"Nodes": {"Points": []}})", false, "Failed to load graph. ", 0},
        {R"({"Nodes": [{"Points": [[0, 0]]}], "Links": [{"Start": 0, "End": 0}]})", true,
         "Link object does not contain all requirements", 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        CLogCapture log;
        CSparseGraph graph;
        EXPECT_EQ(CSparseGraphHelper::Read(Parse(c.text), graph, CVec2()), c.loads);
        EXPECT_TRUE(HasLine(log, c.line)) << log.Text();
        EXPECT_EQ(graph.GetNodeCount(), c.nodes);
    }
}

// The missing Flags entry causes the first line. The link is still passed on with start -1, and
// the graph's range check causes the second. The order of the two lines is part of the check.
TEST(SparseGraphHelperReadTest, ALinkWithoutFlagsIsReportedTwiceAndNotAdded)
{
    CLogCapture log;
    CSparseGraph graph;
    ASSERT_TRUE(CSparseGraphHelper::Read(
        Parse(R"({"Nodes": [{"Points": [[0, 0]]}, {"Points": [[1, 1]]}], "Links": [{"Start": 0, "End": 1}]})"), graph,
        CVec2()));
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Link object does not contain all requirements"), std::string::npos);
    EXPECT_NE(lines[1].find("Start Node Index (-1) Out Of Range (2)"), std::string::npos);
    EXPECT_EQ(graph.GetNodeLinkCount(0), 0u);
}
