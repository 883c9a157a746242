/*
 * Checks the graph editor, which works on its own copy of a sparse graph's nodes and links.
 * RevertChanges loads that copy from the graph and AcceptChanges writes it back, leaving out empty
 * nodes and renumbering the rest. In between, the tests add, move, remove, select and search for
 * points, passing positions in world coordinates and reading them back relative to the editor.
 * Node numbers hold still while editing and change only on accepting.
 */
#include "Editor/Objects/Tools/GraphEditor.h"

#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Graphics/Objects/ColouredQuad.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Not zero, so that a position stored without converting it between world and editor coordinates
// would show.
const CVec2 kGraphOrigin(40.0f, 30.0f);

SGraphNode Node(std::vector<CVec2> points, int flags = 0)
{
    SGraphNode node;
    node.points = std::move(points);
    node.flags = flags;
    return node;
}

// A graph of count nodes, node n a two-point line at height 20 n, each linked to the next.
void FillChain(CSparseGraph &graph, int count)
{
    for (int n = 0; n < count; ++n)
        graph.AddNode(Node({CVec2(10.0f, 20.0f * n), CVec2(50.0f, 20.0f * n)}, n == 0 ? SGraphNode::kSpawnFlag : 0));
    // The links get a loop of their own, so both ends exist when a link is made.
    for (int n = 0; n + 1 < count; ++n)
        graph.AddLink(n, n + 1, 0, 1);
}

class GraphEditorTest : public ::testing::Test
{
protected:
    // The graph is still empty when the editor is built, so a test that fills it calls
    // RevertChanges to load it. The graph is declared first because the editor is constructed from
    // it.
    GraphEditorTest() : editor(graph) { editor.SetPosition(kGraphOrigin); }

    CSparseGraph graph;
    CGraphEditor editor;
};
}

TEST_F(GraphEditorTest, AddingToANodeBeyondTheLastCreatesTheEmptyNodesBetween)
{
    FillChain(graph, 3);
    editor.RevertChanges();
    editor.AddPoint(7, kGraphOrigin + CVec2(5.0f, 6.0f));
    // Nodes 0 to 2 came from the graph; a point for node 7 makes nodes 3 to 7, of which only the
    // last has a point.
    ASSERT_EQ(editor.GetNodeCount(), 8);
    for (int n = 3; n <= 6; ++n)
    {
        EXPECT_TRUE(editor.GetNodePoints(n).empty()) << n;
        EXPECT_EQ(*editor.GetNodeFlags(n), 0) << n;
    }
    ASSERT_EQ(editor.GetNodePoints(7).size(), 1u);
    EXPECT_EQ(editor.GetNodePoints(7)[0], CVec2(5.0f, 6.0f)) << "stored relative to the editor";
    EXPECT_EQ(editor.GetNodeWorldPoints(7)[0], kGraphOrigin + CVec2(5.0f, 6.0f));
    editor.AddPoint(-1, kGraphOrigin);
    EXPECT_EQ(editor.GetNodeCount(), 8) << "a negative node adds nothing";
}

TEST_F(GraphEditorTest, RemovingAPointLowersTheSelectionEntriesAboveIt)
{
    for (int i = 0; i < 5; ++i)
        editor.AddPoint(0, kGraphOrigin + CVec2(10.0f * i, 0.0f));
    // Given out of order on purpose: the selection keeps the order it was given.
    editor.SelectPoints(0, {4, 1, 2, 9});
    EXPECT_EQ(editor.m_selection, (std::vector<int> {4, 1, 2})) << "an index outside the node is skipped";
    editor.RemovePoint(0, 2);
    // Entry 4 drops to 3 and still means the point at x 40. Entry 2 stays and now means the point
    // at x 30, which moved into the gap.
    EXPECT_EQ(editor.m_selection, (std::vector<int> {3, 1, 2})) << "the entry equal to the index stays";
    ASSERT_EQ(editor.GetNodePoints(0).size(), 4u);
    EXPECT_EQ(editor.GetNodePoints(0)[2], CVec2(30.0f, 0.0f));
    EXPECT_EQ(editor.GetMarker(0, 2)->GetPosition(), CVec2(30.0f, 0.0f)) << "markers follow their points";
    // Four points are left, with indices 0 to 3, so 4 is the first index past the end.
    editor.RemovePoint(0, 4);
    EXPECT_EQ(editor.GetNodePoints(0).size(), 4u) << "an index past the end changes nothing";
}

TEST_F(GraphEditorTest, NearestSearchesIncludeThePickRadiusAndTheLastEqualCandidateWins)
{
    const float r = CGraphEditor::kPickRadius * CGraphEditor::Scale();
    editor.AddPoint(0, kGraphOrigin + CVec2(0.0f, 0.0f));
    editor.AddPoint(1, kGraphOrigin + CVec2(2.0f * r, 0.0f));
    editor.AddPoint(1, kGraphOrigin + CVec2(2.0f * r, 100.0f));
    const CVec2 between = kGraphOrigin + CVec2(r, 0.0f);
    struct SCase
    {
        CVec2 touch;
        int node;
        int index;
    };
    // With node 0 at x 0 and node 1 at x 2r, the touch at x r is exactly r from both. A touch at x
    // -r is still found, as the radius itself counts; a miss gives -1 for both node and index.
    const SCase cases[] = {
        {between, 1, 0},                                  // both at exactly r: the later node
        {kGraphOrigin + CVec2(-r, 0.0f), 0, 0},                // exactly r away
        {kGraphOrigin + CVec2(-r - 0.01f, 0.0f), -1, -1},      // r + a little misses
        {kGraphOrigin + CVec2(2.0f * r, 90.0f), 1, 1},    // the second point of node 1
    };
    for (const SCase &c : cases)
    {
        const CGraphEditor::SPointRef found = editor.FindNearestPoint(c.touch, r);
        EXPECT_EQ(found.node, c.node) << c.touch.x << "," << c.touch.y;
        EXPECT_EQ(found.index, c.index) << c.touch.x << "," << c.touch.y;
    }
    EXPECT_EQ(editor.FindNearestNode(between, r), 1);
    // Halfway down node 1's line, at y 50, the touch is r from the segment but further than r from
    // both of its points, so a search of the points alone would miss it.
    EXPECT_EQ(editor.FindNearestNode(kGraphOrigin + CVec2(2.0f * r + r, 50.0f), r), 1) << "the segment counts";
    EXPECT_EQ(editor.FindNearestNode(kGraphOrigin + CVec2(2.0f * r + r + 0.01f, 50.0f), r), -1);
}

TEST_F(GraphEditorTest, LinksAreRefusedTwiceAndToEmptyNodesButMayLoopOrGoBack)
{
    editor.AddPoint(0, kGraphOrigin);
    editor.AddPoint(1, kGraphOrigin + CVec2(30.0f, 0.0f));
    // Skipping node 2 leaves it empty, which the refused cases need.
    editor.AddPoint(3, kGraphOrigin + CVec2(60.0f, 0.0f));
    struct SCase
    {
        int start;
        int end;
        bool allowed;
    };
    // The cases build on each other: the second is refused because the first was added. Direction
    // counts, so 1 to 0 is a different link from 0 to 1. Node 4 is past the last node.
    const SCase cases[] = {
        {0, 1, true}, {0, 1, false}, {1, 0, true}, {1, 1, true}, {0, 2, false}, {2, 3, false}, {0, 4, false},
        {-1, 0, false},
    };
    for (const SCase &c : cases)
    {
        EXPECT_EQ(editor.CanAddLink(c.start, c.end), c.allowed) << c.start << "->" << c.end;
        const size_t before = editor.GetLinks().size();
        // Called even when CanAddLink said no, because AddLink has to refuse by itself.
        editor.AddLink(c.start, c.end);
        EXPECT_EQ(editor.GetLinks().size(), before + (c.allowed ? 1u : 0u)) << c.start << "->" << c.end;
    }
    // The three links added above all touch node 1, one of them at both ends, so none is left.
    editor.RemoveNode(1);
    ASSERT_EQ(editor.GetLinks().size(), 0u) << "the links into, out of and around the node go";
    EXPECT_EQ(editor.GetNodeCount(), 4) << "the node keeps its number";
}

TEST_F(GraphEditorTest, AcceptingRenumbersTheNodesAfterAnEmptyOneAndItsLinksWithThem)
{
    FillChain(graph, 5);
    graph.AddLink(4, 0, SGraphLink::kUnderground, 2);
    editor.RevertChanges();
    // Selected so that accepting has something to clear; the old numbers could mean other nodes
    // and links after the renumbering.
    editor.SelectNode(3);
    editor.SelectLink(1);
    // Node 2 loses its points: its links go, and nodes 3 and 4 are written as 2 and 3.
    editor.RemoveNode(2);
    // Replaces the links through node 2. The editor still uses the old numbers, so this is written
    // as 1 to 2.
    editor.AddLink(1, 3);
    // The gap an added point leaves past the last node is not written either.
    editor.AddPoint(7, kGraphOrigin + CVec2(1.0f, 1.0f));
    // Node 7 follows the empty nodes 5 and 6. The editor's nodes 0, 1, 3, 4 and 7 are written as 0
    // to 4, and this link as 3 to 4.
    editor.AddLink(4, 7);
    editor.AcceptChanges();

    ASSERT_EQ(graph.GetNodeCount(), 5);
    const std::vector<CVec2> starts = {CVec2(10.0f, 0.0f), CVec2(10.0f, 20.0f), CVec2(10.0f, 60.0f),
                                       CVec2(10.0f, 80.0f), CVec2(1.0f, 1.0f)};
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(graph.GetNode(n)->points.front(), starts[static_cast<size_t>(n)]) << n;
    EXPECT_EQ(graph.GetNode(0)->flags, SGraphNode::kSpawnFlag);
    // Each written link joins the same points it joined in the editor.
    struct SJoin
    {
        CVec2 from;
        CVec2 to;
        int flags;
    };
    // A link runs from the last point of its start node to the first point of its end node, hence
    // x 50 to x 10. Each written link carries kTraversable, even those the chain made with flags
    // 0. Comparing points and not numbers shows a link that was renumbered wrongly.
    const std::vector<SJoin> expected = {
        {CVec2(50.0f, 0.0f), CVec2(10.0f, 20.0f), SGraphLink::kTraversable},
        {CVec2(50.0f, 20.0f), CVec2(10.0f, 60.0f), SGraphLink::kTraversable},
        {CVec2(50.0f, 60.0f), CVec2(10.0f, 80.0f), SGraphLink::kTraversable},
        {CVec2(50.0f, 80.0f), CVec2(10.0f, 0.0f), SGraphLink::kTraversable | SGraphLink::kUnderground},
        {CVec2(50.0f, 80.0f), CVec2(1.0f, 1.0f), SGraphLink::kTraversable},
    };
    std::vector<SJoin> written;
    for (int n = 0; n < graph.GetNodeCount(); ++n)
    {
        for (const SGraphLink &link : graph.GetNodeLinks(n))
        {
            written.push_back({graph.GetNode(link.start)->points.back(), graph.GetNode(link.end)->points.front(),
                               link.flags});
            // The length has to match the new ends: the link from (50, 20) to (10, 60) measures
            // about 56.57.
            EXPECT_FLOAT_EQ(link.length, (written.back().to - written.back().from).Length());
        }
    }
    // Stops the test on a wrong count, since the loop below indexes both lists.
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(written[i].from, expected[i].from) << i;
        EXPECT_EQ(written[i].to, expected[i].to) << i;
        EXPECT_EQ(written[i].flags, expected[i].flags) << i;
    }

    EXPECT_EQ(editor.m_currentNode, -1);
    EXPECT_EQ(editor.m_currentLink, -1);
    EXPECT_TRUE(editor.m_selection.empty());
    EXPECT_EQ(editor.GetNodeCount(), 5) << "rebuilt from what was written";
}

TEST_F(GraphEditorTest, RevertingThrowsTheWorkingCopyAway)
{
    FillChain(graph, 3);
    editor.RevertChanges();
    editor.MovePoint(0, 0, kGraphOrigin + CVec2(99.0f, 99.0f));
    // Takes both links of the chain with it, so the revert has to bring back links as well as
    // points.
    editor.RemoveNode(1);
    editor.AddLink(2, 0);
    editor.RevertChanges();
    ASSERT_EQ(editor.GetNodeCount(), 3);
    EXPECT_EQ(editor.GetNodePoints(0)[0], CVec2(10.0f, 0.0f));
    EXPECT_EQ(editor.GetNodePoints(1).size(), 2u);
    ASSERT_EQ(editor.GetLinks().size(), 2u);
    EXPECT_EQ(editor.GetLinks()[1].start, 1);
    EXPECT_EQ(editor.GetLinks()[1].end, 2);
    EXPECT_EQ(graph.GetNode(0)->points[0], CVec2(10.0f, 0.0f)) << "the graph is untouched until accepted";
}

TEST_F(GraphEditorTest, SelectingColoursMarkersBlackAndTheNextSelectionGivesTheirColourBack)
{
    // Ten nodes, so that 8 and 9 exist: node 8 is black without being selected and would not show
    // a selection.
    for (int n = 0; n < 10; ++n)
        editor.AddPoint(n, kGraphOrigin + CVec2(10.0f * n, 0.0f));
    editor.AddPoint(1, kGraphOrigin + CVec2(10.0f, 10.0f));
    const CRGBA black(0, 0, 0, 255);
    // The cast is needed because GetMarker returns a const quad while GetColour is not a const
    // method.
    EXPECT_EQ(const_cast<CColouredQuad *>(editor.GetMarker(8, 0))->GetColour(0), black) << "node 8 is black";
    EXPECT_EQ(const_cast<CColouredQuad *>(editor.GetMarker(9, 0))->GetColour(0), CRGBA(255, 128, 128, 255));
    editor.SelectNode(1);
    // Selecting a node selects all its points.
    EXPECT_EQ(editor.m_selection, (std::vector<int> {0, 1}));
    EXPECT_EQ(const_cast<CColouredQuad *>(editor.GetMarker(1, 1))->GetColour(0), black);
    editor.SelectPoint(2, 0);
    // Node 1's own colour, green, returns once the selection moves to node 2.
    EXPECT_EQ(const_cast<CColouredQuad *>(editor.GetMarker(1, 1))->GetColour(0), CRGBA(0, 255, 0, 255));
    EXPECT_EQ(editor.m_selection, (std::vector<int> {0}));
    EXPECT_EQ(editor.m_currentNode, 2);
    // A negative node clears the selection.
    editor.SelectNode(-1);
    EXPECT_TRUE(editor.m_selection.empty());
    // The colours repeat after 13 nodes.
    EXPECT_EQ(CGraphEditor::NodeColour(13), CGraphEditor::NodeColour(0));
}
