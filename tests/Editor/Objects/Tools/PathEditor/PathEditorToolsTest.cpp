#include "Editor/Objects/Tools/PathEditor/PathEditorTools.h"

#include "../../EditorTestItems.h"
#include "Editor/Objects/ModifyValueToolboxItem.h"
#include "Editor/Objects/Toolbar.h"
#include "Editor/Objects/Toolbox.h"
#include "Editor/Objects/Tools/GraphEditor.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using EditorTestItems::Frame;

namespace
{
// The editing views' origin of an unpanned map (the art at the base area's centre, minus (120, 160)).
const CVec2 kOrigin(120.0f, 0.0f);

// One node of points (stored coordinates), spaced 30 units apart along x at the height.
void FillRow(CSparseGraph &graph, int points, float y = 100.0f)
{
    SGraphNode node;
    for (int i = 0; i < points; ++i)
        node.points.push_back(CVec2(10.0f + 30.0f * static_cast<float>(i), y));
    graph.AddNode(node);
}

class PathEditorToolsTest : public ::testing::Test
{
protected:
    PathEditorToolsTest() : editor(graph) { editor.SetPosition(kOrigin); }

    void Load(int points)
    {
        FillRow(graph, points);
        editor.RevertChanges();
    }
    CVec2 World(int node, int index) const { return editor.GetNodeWorldPoints(node)[static_cast<size_t>(index)]; }

    std::unique_ptr<SSpriteInfo> frame = Frame(40.0f, 40.0f);
    CSparseGraph graph;
    CGraphEditor editor;
};
}

// Generate Curve and Split over the selection's run, by the run's length and direction.
TEST_F(PathEditorToolsTest, GenerateCurveAndSplitReshapeTheSelectedRun)
{
    struct Case
    {
        const char *tool;
        int points;
        std::vector<int> selection;
        size_t expectedPoints;
        const char *logged;
    };
    const Case cases[] = {
        {"curve", 6, {1, 2}, 6, "Curve generator requires 3 sequential points"},
        {"curve", 6, {1, 3}, 6 + 8, nullptr},
        {"curve", 6, {3, 1}, 6 + 8, nullptr},
        {"curve", 7, {1, 5}, 7 + 8, nullptr},
        {"curve", 6, {2}, 6, "Must have 2 points selected"},
        {"split", 6, {1, 2}, 7, nullptr},
        {"split", 6, {1, 4}, 6 + 3, nullptr},
        {"split", 6, {4, 0}, 6 + 4, nullptr},
        {"split", 6, {3}, 6, "Must have 2 points selected"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.tool) + " over " + std::to_string(c.selection.size()) + " selected of " +
                     std::to_string(c.points));
        graph.Clear();
        Load(c.points);
        const std::vector<CVec2> before = editor.GetNodeWorldPoints(0);
        editor.SelectPoints(0, c.selection);
        CLogCapture log;
        std::unique_ptr<CToolboxItem> tool;
        if (std::string(c.tool) == "curve")
            tool = std::make_unique<CPointCurveGeneratingToolboxItem>(nullptr, frame.get(), frame.get(), &editor);
        else
            tool = std::make_unique<CSplitPointToolboxItem>(nullptr, frame.get(), frame.get(), &editor);
        tool->Select();
        const std::vector<CVec2> after = editor.GetNodeWorldPoints(0);
        ASSERT_EQ(after.size(), c.expectedPoints);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
            EXPECT_EQ(after, before) << "the node is unchanged";
            EXPECT_FALSE(editor.m_selection.empty()) << "the selection stays";
            continue;
        }
        EXPECT_TRUE(editor.m_selection.empty());
        const int low = std::min(c.selection[0], c.selection[1]);
        const int high = std::max(c.selection[0], c.selection[1]);
        // The points before the run and after its reshaped part are kept.
        for (int i = 0; i < low; ++i)
            EXPECT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << i;
        if (std::string(c.tool) == "curve")
        {
            // 11 samples from the run's first point to its third, then the rest from the run's fourth point on.
            EXPECT_EQ(after[static_cast<size_t>(low)], before[static_cast<size_t>(low)]);
            EXPECT_NEAR(after[static_cast<size_t>(low + 10)].x, before[static_cast<size_t>(low + 2)].x, 1e-3f);
            for (size_t i = static_cast<size_t>(low) + 3; i < before.size(); ++i)
                EXPECT_EQ(after[i + 8], before[i]) << i;
        }
        else
        {
            // Each pair of the run gets its midpoint between; the m points of the run become 2m - 1.
            for (int k = 0; k <= high - low; ++k)
                EXPECT_EQ(after[static_cast<size_t>(low + 2 * k)], before[static_cast<size_t>(low + k)]) << k;
            for (int k = 0; k < high - low; ++k)
                EXPECT_EQ(after[static_cast<size_t>(low + 2 * k + 1)],
                          (before[static_cast<size_t>(low + k)] + before[static_cast<size_t>(low + k + 1)]) * 0.5f)
                    << k;
        }
    }
}

// The curve's samples keep the authored float step: eleven, the last just past t = 1.
TEST(PathEditorCurve, ElevenSamplesOfTheQuadraticCurve)
{
    const std::vector<CVec2> samples =
        PathEditorTools::CurveSamples(CVec2(0.0f, 0.0f), CVec2(10.0f, 20.0f), CVec2(20.0f, 0.0f));
    ASSERT_EQ(samples.size(), 11u);
    EXPECT_EQ(samples.front(), CVec2(0.0f, 0.0f));
    EXPECT_NEAR(samples[5].x, 10.0f, 1e-4f);
    EXPECT_NEAR(samples[5].y, 10.0f, 1e-4f);
    EXPECT_NEAR(samples.back().x, 20.0f, 1e-4f);
    EXPECT_NE(samples.back(), CVec2(20.0f, 0.0f)) << "the last sample is at t = 1.0000001, not exactly at the end";
}

// The Add Point chooser steps the node 0 .. 29 and back to 0; releases add to that node.
TEST_F(PathEditorToolsTest, AddPointsChooserCyclesThirtyNodes)
{
    CAddPointToolboxItem tool(nullptr, frame.get(), frame.get(), &editor, frame.get(), nullptr);
    CModifyValueToolboxItem<int> *chooser = tool.GetChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->GetLabelText(), "0");
    std::vector<std::string> shown;
    for (int press = 0; press < 31; ++press)
    {
        chooser->Select();
        chooser->Deselect();
        shown.push_back(chooser->GetLabelText());
        EXPECT_EQ(tool.GetTargetNode(), std::stoi(shown.back()));
    }
    EXPECT_EQ(shown.front(), "1");
    EXPECT_EQ(shown[28], "29");
    EXPECT_EQ(shown[29], "0");
    EXPECT_EQ(shown[30], "1");
    // With node 12 chosen on a graph of one node, nodes 1 to 11 are made empty.
    Load(2);
    tool.SetTargetNode(12);
    tool.ToolTouchEnded(kOrigin + CVec2(50.0f, 50.0f), false);
    ASSERT_EQ(editor.GetNodeCount(), 13);
    for (int n = 1; n < 12; ++n)
        EXPECT_TRUE(editor.GetNodePoints(n).empty()) << n;
    EXPECT_EQ(editor.GetNodePoints(12), (std::vector<CVec2> {CVec2(50.0f, 50.0f)}));
    tool.SetTargetNode(101);
    tool.ToolTouchEnded(kOrigin, false);
    EXPECT_EQ(editor.GetNodeCount(), 13) << "no node above 100";
}

// Flip mirrors the stored coordinates about the map's centre lines, so a pan does not change the result.
TEST_F(PathEditorToolsTest, FlipAfterAPanEqualsFlipWithoutIt)
{
    for (const bool mirrorY : {false, true})
    {
        std::vector<CVec2> stored[2];
        for (const CVec2 pan : {CVec2(0.0f, 0.0f), CVec2(-70.0f, 45.0f)})
        {
            graph.Clear();
            Load(3);
            editor.SetPosition(kOrigin + pan);
            CFlipNodeToolboxItem flip(nullptr, frame.get(), frame.get(), &editor, mirrorY);
            flip.Select();
            flip.ToolTouchBegan(World(0, 1), false);
            stored[pan.x != 0.0f ? 1 : 0] = editor.GetNodePoints(0);
            editor.SetPosition(kOrigin);
        }
        EXPECT_EQ(stored[0], stored[1]) << (mirrorY ? "mirror y" : "mirror x");
        ASSERT_EQ(stored[0].size(), 3u);
        EXPECT_EQ(stored[0][0], mirrorY ? CVec2(10.0f, 220.0f) : CVec2(230.0f, 100.0f));
        // Unpanned, this is the base screen's mirror: x -> 480 - x, y -> 320 - y.
        graph.Clear();
        Load(3);
        CFlipNodeToolboxItem flip(nullptr, frame.get(), frame.get(), &editor, mirrorY);
        const CVec2 before = World(0, 0);
        flip.ToolTouchBegan(before, false);
        EXPECT_EQ(World(0, 0), mirrorY ? CVec2(before.x, 320.0f - before.y) : CVec2(480.0f - before.x, before.y));
    }
}

// Move Point drags only within a touch that began with it: moves of a touch it never saw begin move nothing,
// and a touch that begins on empty space clears the selection, so its drag moves nothing either.
TEST_F(PathEditorToolsTest, MovesCountOnlyAfterABeganOfTheSameTouch)
{
    Load(3);
    CMovePointToolboxItem move(nullptr, frame.get(), frame.get(), &editor);
    move.Select();
    const CVec2 point = World(0, 1);
    move.ToolTouchBegan(point, false);
    move.ToolTouchMoved(point + CVec2(5.0f, 7.0f), false);
    move.ToolTouchEnded(point + CVec2(5.0f, 7.0f), false);
    EXPECT_EQ(World(0, 1), point + CVec2(5.0f, 7.0f));
    ASSERT_EQ(editor.m_selection, (std::vector<int> {1}));

    // Moves without a began (a touch that started elsewhere) leave the still selected point where it is.
    const CVec2 moved = World(0, 1);
    move.ToolTouchMoved(CVec2(400.0f, 300.0f), false);
    EXPECT_EQ(World(0, 1), moved);
    // A touch from the toolbar begins where it reaches the map, far from every point: nothing moves.
    move.ToolTouchBegan(CVec2(300.0f, 250.0f), false);
    EXPECT_TRUE(editor.m_selection.empty());
    move.ToolTouchMoved(CVec2(320.0f, 260.0f), false);
    move.ToolTouchEnded(CVec2(320.0f, 260.0f), false);
    EXPECT_EQ(editor.GetNodeWorldPoints(0), (std::vector<CVec2> {World(0, 0), moved, World(0, 2)}));

    // Move Node drags every point of the picked node.
    CMoveNodeToolboxItem node(nullptr, frame.get(), frame.get(), &editor);
    const std::vector<CVec2> before = editor.GetNodeWorldPoints(0);
    node.ToolTouchBegan(World(0, 2) + CVec2(3.0f, 0.0f), false);
    node.ToolTouchMoved(World(0, 2) + CVec2(3.0f, 10.0f), false);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(editor.GetNodeWorldPoints(0)[i], before[i] + CVec2(0.0f, 10.0f)) << i;
}

// Select Point collects points of one node in tap order; Change Node moves them to the next node modulo 30.
TEST_F(PathEditorToolsTest, SelectionGrowsByTapsAndChangeNodeMovesItToTheNextNode)
{
    Load(4);
    FillRow(graph, 2, 200.0f);
    editor.RevertChanges();
    CSelectPointToolboxItem select(nullptr, frame.get(), frame.get(), &editor);
    for (const int index : {2, 0, 2})
        select.ToolTouchEnded(World(0, index), false);
    EXPECT_EQ(editor.m_selection, (std::vector<int> {2, 0})) << "a second tap on a point keeps one entry";
    const CVec2 first = World(0, 2);
    const CVec2 second = World(0, 0);

    CChangePointNodeToolboxItem change(nullptr, frame.get(), frame.get(), &editor, nullptr);
    EXPECT_EQ(change.GetLabelText(), "0");
    change.Select();
    EXPECT_EQ(change.GetLabelText(), "1");
    EXPECT_EQ(editor.GetNodePoints(0).size(), 2u);
    const std::vector<CVec2> target = editor.GetNodeWorldPoints(1);
    ASSERT_EQ(target.size(), 4u);
    EXPECT_EQ(target[2], first);
    EXPECT_EQ(target[3], second);
    EXPECT_TRUE(editor.m_selection.empty());

    // Node 29's points go to node 0.
    editor.AddPoint(29, CVec2(400.0f, 300.0f));
    editor.SelectPoint(29, 0);
    change.Select();
    EXPECT_TRUE(editor.GetNodePoints(29).empty());
    EXPECT_EQ(editor.GetNodeWorldPoints(0).back(), CVec2(400.0f, 300.0f));
    EXPECT_EQ(change.GetLabelText(), "0");

    // A tap on empty space clears; one on another node starts over.
    select.ToolTouchEnded(CVec2(470.0f, 20.0f), false);
    EXPECT_TRUE(editor.m_selection.empty());
}

// Duplicate, Add Link, and the flag toggles of a picked node or link.
TEST_F(PathEditorToolsTest, DuplicateLinkAndFlagTools)
{
    Load(4);
    CDuplicateNodeToolboxItem duplicate(frame.get(), frame.get(), &editor, nullptr);
    duplicate.ToolTouchEnded(World(0, 0), false);
    ASSERT_EQ(editor.GetNodeCount(), 2);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(editor.GetNodeWorldPoints(1)[i], editor.GetNodeWorldPoints(0)[i] + CVec2(5.0f, 5.0f)) << i;
    EXPECT_EQ(*editor.GetNodeFlags(1), 0);
    EXPECT_TRUE(editor.GetLinks().empty());

    CAddLinkToolboxItem link(nullptr, frame.get(), frame.get(), &editor);
    link.Select();
    link.ToolTouchEnded(CVec2(470.0f, 310.0f), false);
    EXPECT_EQ(editor.m_currentNode, -1) << "a first tap on empty space picks nothing";
    link.ToolTouchEnded(World(0, 3), false);
    link.ToolTouchEnded(World(1, 0) + CVec2(0.0f, 3.0f), false);
    ASSERT_EQ(editor.GetLinks().size(), 1u);
    EXPECT_EQ(editor.GetLinks()[0].start, 0);
    EXPECT_EQ(editor.GetLinks()[0].end, 1);

    // On a toolbar, the link flag tool shows its toggles in the link's state; Teleport changes only 4.
    CToolbar toolbar(nullptr, nullptr);
    auto *box = new CToolbox();
    auto *flags = new CPathEditorLinkFlagToolboxItem(nullptr, frame.get(), frame.get(), &editor, frame.get(),
                                                     frame.get(), frame.get(), frame.get());
    box->AddItem(flags);
    toolbar.AddToolbox(box);
    *editor.GetLinkFlags(0) = 1 | 2;
    flags->Select();
    const CVec2 middle = (World(0, 3) + World(1, 0)) * 0.5f;
    flags->ToolTouchEnded(middle, false);
    ASSERT_EQ(toolbar.GetToolboxes().size(), 2u) << "the toggles are on the toolbar";
    EXPECT_TRUE(flags->GetToggles()[0]->IsSelected()) << "Move Underground";
    EXPECT_FALSE(flags->GetToggles()[1]->IsSelected()) << "Teleport";
    flags->GetToggles()[1]->Select();
    EXPECT_EQ(*editor.GetLinkFlags(0), 1 | 2 | 4);
    flags->GetToggles()[1]->Deselect();
    EXPECT_EQ(*editor.GetLinkFlags(0), 1 | 2);
    flags->ToolTouchEnded(CVec2(470.0f, 310.0f), false);
    EXPECT_EQ(toolbar.GetToolboxes().size(), 1u) << "a tap on nothing hides them";
}
