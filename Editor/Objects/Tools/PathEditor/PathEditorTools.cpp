/*
 * Implements the tools that edit a path graph made of nodes, their points and the links between
 * nodes. Most tools wait for a touch, look up the nearest point, node or link within the pick
 * radius and call the graph editor to change it; the curve, split and change-node tools act at
 * once in Select on the points already selected. The tools share state through the editor's
 * current node, current link and selection, so whether a tool clears these when selected decides
 * what the next tool can work on. Point indices shift as points are added or removed, so positions
 * are copied out before such edits.
 */
#include "Editor/Objects/Tools/PathEditor/PathEditorTools.h"

#include "Editor/Objects/ModifyValueToolboxItem.h"
#include "Editor/Objects/Toolbar.h"
#include "Editor/Objects/Toolbox.h"
#include "Editor/Objects/Tools/GraphEditor.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>

namespace
{
// The map area the editor's stored coordinates span.
constexpr float kPathMapWidth = 240.0f;
constexpr float kPathMapHeight = 320.0f;
// Eleven samples 0.1 apart run from t = 0 to about 1, so both ends of the curve are included.
constexpr int kPathCurveSamples = 11;
constexpr float kPathCurveStep = 0.1f;

// The current node's world points and the selection's run; false (logged) with fewer than two selected.
bool SelectedRunOfCurrentNode(const CGraphEditor *editor, std::vector<CVec2> &points, std::vector<int> &run)
{
    if (editor == nullptr)
        return false;
    // The outputs are filled only after this check, so a caller must not use them when the result
    // is false.
    if (editor->m_selection.size() < 2)
    {
        QX_PRINT("Must have 2 points selected");
        return false;
    }
    points = editor->GetNodeWorldPoints(editor->m_currentNode);
    run = PathEditorTools::SelectedRun(editor->m_selection);
    return true;
}

CVec2 PathEditorOrigin(const CGraphEditor &editor)
{
    // The accumulated position changes as the map is moved; taking it away from a world point
    // leaves a position relative to the map itself.
    const CVec3 position = editor.GetAccumulatedPosition();
    return CVec2(position.x, position.y);
}
}

float PathEditorTools::PickRadius() { return CGraphEditor::kPickRadius * CGraphEditor::Scale(); }

// Works in three steps: remove the origin, reflect within the 240 by 320 area, add the origin
// back. With the origin at x = 10, a world x of 50 is stored as 40, mirrors to 200 and returns as
// 210. Mirroring the result again gives the starting point, apart from float rounding.
CVec2 PathEditorTools::MirrorWorldPoint(const CGraphEditor &editor, const CVec2 &world, bool mirrorX, bool mirrorY)
{
    const CVec2 origin = PathEditorOrigin(editor);
    CVec2 stored = world - origin;
    if (mirrorX)
        stored.x = kPathMapWidth - stored.x;
    if (mirrorY)
        stored.y = kPathMapHeight - stored.y;
    return origin + stored;
}

std::vector<CVec2> PathEditorTools::CurveSamples(const CVec2 &a, const CVec2 &b, const CVec2 &c)
{
    std::vector<CVec2> samples;
    // A float step, as authored: the last sample is taken just past 1.
    float t = 0.0f;
    // The integer counter fixes the number of samples. A loop that tested t against 1 could lose
    // the last one, because repeated additions of 0.1 do not land exactly on 1.
    for (int i = 0; i < kPathCurveSamples; ++i, t += kPathCurveStep)
    {
        // Blends along a-b and b-c, then between the two results, which gives the quadratic curve
        // with b as its control point. For a = (0, 0), b = (10, 20), c = (20, 0) and t = 0.5 the
        // blends are (5, 10) and (15, 10), and the sample is (10, 10). The curve starts at a but
        // in general does not pass through b.
        const CVec2 first = a + (b - a) * t;
        const CVec2 second = b + (c - b) * t;
        samples.push_back(first + (second - first) * t);
    }
    return samples;
}

std::vector<int> PathEditorTools::SelectedRun(const std::vector<int> &selection)
{
    std::vector<int> run;
    if (selection.size() < 2)
        return run;
    // Only the first two entries count, in either order: a selection of 5, 2 gives the run 2, 3,
    // 4, 5, and a third entry is ignored. The points between the two need not be selected
    // themselves.
    const int low = std::min(selection[0], selection[1]);
    const int high = std::max(selection[0], selection[1]);
    for (int i = low; i <= high; ++i)
        run.push_back(i);
    return run;
}

// The index -1 stands for no node or no link. Both calls are needed because the editor keeps its
// current node and current link separately.
void ClearPathSelection(CGraphEditor &editor)
{
    editor.SelectNode(-1);
    editor.SelectLink(-1);
}

// Add Point

CAddPointToolboxItem::CAddPointToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                                           CGraphEditor *editor, SSpriteInfo *chooserFrame,
                                           const boost::shared_ptr<CFont> &font)
    : CPathTool<CNewToolboxToolboxItem>(editor, eClear_OnSelect, input, selectedFrame, unselectedFrame)
{
    std::vector<std::string> values;
    // The choices are the texts "0" to "29", one for each node number the chooser offers.
    for (int i = 0; i < kChooserValues; ++i)
        values.push_back(std::to_string(i));
    auto *chooserBox = new CToolbox();
    chooserBox->SetSelectionMode(CToolbox::eSelectionMode_Momentary);
    chooserBox->SetColumns(1);
    // The chooser gets the address of m_targetNode, the same field the touch handler reads, so no
    // callback is needed to pass the chosen value on. This ties the chooser to this object's
    // lifetime and address.
    m_chooser = new CModifyValueToolboxItem<int>(input, chooserFrame, font, &m_targetNode, values);
    m_chooser->SetName("Change Node");
    m_chooser->SetTitle("Change Node");
    m_chooser->SetDescription("Set the node the point will be created for");
    chooserBox->AddItem(m_chooser);
    AddToolbox(chooserBox);
}

CAddPointToolboxItem::~CAddPointToolboxItem() = default;

void CAddPointToolboxItem::ToolTouchEnded(const CVec2 &position, const bool &)
{
    // The limit matters for SetTargetNode, which takes any int, while the chooser's list stops at
    // 29. A target of 100 is still accepted and 101 is ignored.
    if (m_editor != nullptr && m_targetNode <= kHighestNode)
        m_editor->AddPoint(m_targetNode, position);
}

// Remove Point

CDeletePointToolboxItem::CDeletePointToolboxItem(CInput *input, SSpriteInfo *selectedFrame,
                                                 SSpriteInfo *unselectedFrame, CGraphEditor *editor)
    : CPathTool<CToolboxItem>(editor, eClear_Never, input, selectedFrame, unselectedFrame)
{
}

void CDeletePointToolboxItem::ToolTouchEnded(const CVec2 &position, const bool &)
{
    if (m_editor == nullptr)
        return;
    // The search spans the points of all nodes, not only the current one, so the result carries
    // both a node and an index within that node. Both must be valid before anything is removed.
    const CGraphEditor::SPointRef found = m_editor->FindNearestPoint(position, PathEditorTools::PickRadius());
    if (found.node >= 0 && found.index >= 0)
        m_editor->RemovePoint(found.node, found.index);
}

// Move Point, Move Node

CMovePointToolboxItem::CMovePointToolboxItem(CInput *input, SSpriteInfo *selectedFrame,
                                             SSpriteInfo *unselectedFrame, CGraphEditor *editor)
    : CPathTool<CToolboxItem>(editor, eClear_Both, input, selectedFrame, unselectedFrame)
{
}

// Selecting the tool clears the editor's selection through the base and drops any drag. Moves of a
// touch held across the change then do nothing until a new touch begins.
void CMovePointToolboxItem::Select()
{
    CPathTool::Select();
    m_touching = false;
}

void CMovePointToolboxItem::Deselect()
{
    CPathTool::Deselect();
    m_touching = false;
}

// This is the only step that differs between moving a point and moving a node. It leaves its
// result in the editor's current node and selection, where the drag code reads it. The caller has
// already checked the editor for null.
void CMovePointToolboxItem::Pick(const CVec2 &position)
{
    const CGraphEditor::SPointRef found = m_editor->FindNearestPoint(position, PathEditorTools::PickRadius());
    m_editor->SelectPoint(found.node, found.index);
}

// The inherited drag moves whatever the selection holds, so moving a whole node depends on
// SelectNode putting all of that node's points there.
void CMoveNodeToolboxItem::Pick(const CVec2 &position)
{
    m_editor->SelectNode(m_editor->FindNearestNode(position, PathEditorTools::PickRadius()));
}

void CMovePointToolboxItem::ToolTouchBegan(const CVec2 &position, const bool &)
{
    if (m_editor == nullptr)
        return;
    // The pick is made once, at the start of the touch. The drag therefore stays with the same
    // points even when the finger passes closer to others.
    Pick(position);
    m_lastTouch = position;
    m_touching = true;
}

void CMovePointToolboxItem::ToolTouchMoved(const CVec2 &position, const bool &)
{
    // An empty selection means the touch picked nothing, so dragging from an empty spot has no
    // effect.
    if (m_editor == nullptr || !m_touching || m_editor->m_selection.empty())
        return;
    // The delta covers only the movement since the last handled event. A touch going from (100,
    // 50) to (103, 48) gives (3, -2), which takes a point at (90, 60) to (93, 58).
    const CVec2 delta = position - m_lastTouch;
    const int nodeIndex = m_editor->m_currentNode;
    const std::vector<CVec2> world = m_editor->GetNodeWorldPoints(nodeIndex);
    // The loop runs over a copy, so it stays valid even if the editor changes its selection during
    // a move. The world points were also read before the first move, so each point gets the delta
    // exactly once.
    for (const int index : std::vector<int>(m_editor->m_selection))
    {
        if (index >= 0 && index < static_cast<int>(world.size()))
            m_editor->MovePoint(nodeIndex, index, world[static_cast<size_t>(index)] + delta);
    }
    // The points have already taken this delta; without the update the next event would add it
    // again.
    m_lastTouch = position;
}

void CMovePointToolboxItem::ToolTouchEnded(const CVec2 &, const bool &) { m_touching = false; }

// Select Point

CSelectPointToolboxItem::CSelectPointToolboxItem(CInput *input, SSpriteInfo *selectedFrame,
                                                 SSpriteInfo *unselectedFrame, CGraphEditor *editor)
    : CPathTool<CNewToolboxToolboxItem>(editor, eClear_Both, input, selectedFrame, unselectedFrame)
{
}

// A tap has four outcomes: a miss clears the selection, a point of another node starts a new
// selection there, a new point of the current node is added, and a point already selected changes
// nothing.
void CSelectPointToolboxItem::ToolTouchEnded(const CVec2 &position, const bool &)
{
    if (m_editor == nullptr)
        return;
    const CGraphEditor::SPointRef found = m_editor->FindNearestPoint(position, PathEditorTools::PickRadius());
    if (found.node < 0 || found.index < 0)
    {
        m_editor->SelectNode(-1);
        return;
    }
    if (found.node != m_editor->m_currentNode)
    {
        m_editor->SelectPoint(found.node, found.index);
        return;
    }
    std::vector<int> selection = m_editor->m_selection;
    if (std::find(selection.begin(), selection.end(), found.index) != selection.end())
        return;
    // New points go at the end because order matters later: SelectedRun takes its range from the
    // first two entries.
    selection.push_back(found.index);
    m_editor->SelectPoints(found.node, selection);
}

// Change Node

CChangePointNodeToolboxItem::CChangePointNodeToolboxItem(CInput *input, SSpriteInfo *selectedFrame,
                                                         SSpriteInfo *unselectedFrame, CGraphEditor *editor,
                                                         const boost::shared_ptr<CFont> &font)
    : CPathTool<CToolboxItem>(editor, eClear_Never, input, selectedFrame, unselectedFrame), m_font(font)
{
    SetLabel("0");
}

CChangePointNodeToolboxItem::~CChangePointNodeToolboxItem() = default;

// Keeps the plain text beside the drawn label so that GetLabelText can return it without asking
// the text object.
void CChangePointNodeToolboxItem::SetLabel(const std::string &text)
{
    m_labelText = text;
    ReplaceLabel(m_label, m_font, text, kLabelScale);
}

// Does its whole job on selection, with no touch on the map. It is built with eClear_Never, so the
// base Select leaves the points chosen by the previous tool in place.
void CChangePointNodeToolboxItem::Select()
{
    CPathTool::Select();
    if (m_editor == nullptr || m_editor->m_selection.empty())
        return;
    const int nodeIndex = m_editor->m_currentNode;
    // Node 0 leads to 1, and node 29 wraps to 0 because 30 % 30 is 0.
    const int target = (nodeIndex + 1) % kNodeCycle;
    SetLabel(std::to_string(target));
    // Positions are saved before any point is removed, since afterwards the old indices would name
    // other points or none.
    const std::vector<CVec2> world = m_editor->GetNodeWorldPoints(nodeIndex);
    std::vector<CVec2> moved;
    for (const int index : m_editor->m_selection)
    {
        if (index >= 0 && index < static_cast<int>(world.size()))
            moved.push_back(world[static_cast<size_t>(index)]);
    }
    // The editor lowers the later entries as points go, so each entry still names its point.
    while (!m_editor->m_selection.empty())
    {
        // The entry is taken out of the list before its point is removed, so the editor adjusts
        // only the entries still waiting. With 2 and 5 selected, removing point 2 turns the 5 into
        // 4, which is where that point now lies. Looping over a copy of the list would miss this
        // correction and remove the wrong point.
        const int index = m_editor->m_selection.front();
        m_editor->m_selection.erase(m_editor->m_selection.begin());
        m_editor->RemovePoint(nodeIndex, index);
    }
    m_editor->SelectNode(-1);
    // The points are appended in the order they were selected, which may differ from their order
    // along the old path.
    for (const CVec2 &point : moved)
        m_editor->AddPoint(target, point);
}

void CChangePointNodeToolboxItem::DrawOverlay()
{
    if (m_label && m_label->IsShownInHierarchy())
        m_label->Render(true);
}

// Generate Curve

CPointCurveGeneratingToolboxItem::CPointCurveGeneratingToolboxItem(CInput *input, SSpriteInfo *selectedFrame,
                                                                   SSpriteInfo *unselectedFrame,
                                                                   CGraphEditor *editor)
    : CPathTool<CToolboxItem>(editor, eClear_Never, input, selectedFrame, unselectedFrame)
{
}

// Replaces three neighbouring points with samples of a curve that has the middle one as its
// control point. The selection must survive the base Select, hence eClear_Never in the
// constructor.
void CPointCurveGeneratingToolboxItem::Select()
{
    CPathTool::Select();
    std::vector<CVec2> points;
    std::vector<int> run;
    if (!SelectedRunOfCurrentNode(m_editor, points, run))
        return;
    const int nodeIndex = m_editor->m_currentNode;
    // Selecting points 3 and 5 gives the run 3, 4, 5, which is enough; 3 and 4 alone are refused.
    // A longer run such as 3 to 7 is accepted, but only its first three points are replaced. The
    // run ascends, so checking run[2] against the size covers the two before it.
    if (run.size() < 3 || run[2] >= static_cast<int>(points.size()))
    {
        QX_PRINT("Curve generator requires 3 sequential points");
        return;
    }
    // The new list is built in three parts: the points before the run, the samples, and the points
    // after the third one. For six points and a run of 2, 3, 4 that makes 2 + 11 + 1 = 14 points.
    std::vector<CVec2> result(points.begin(), points.begin() + run[0]);
    for (const CVec2 &sample : PathEditorTools::CurveSamples(points[static_cast<size_t>(run[0])],
                                                             points[static_cast<size_t>(run[1])],
                                                             points[static_cast<size_t>(run[2])]))
        result.push_back(sample);
    result.insert(result.end(), points.begin() + run[2] + 1, points.end());
    m_editor->SetNodePoints(nodeIndex, result);
}

// Split

CSplitPointToolboxItem::CSplitPointToolboxItem(CInput *input, SSpriteInfo *selectedFrame,
                                               SSpriteInfo *unselectedFrame, CGraphEditor *editor)
    : CPathTool<CToolboxItem>(editor, eClear_Never, input, selectedFrame, unselectedFrame)
{
}

// Puts a new point halfway between each pair of neighbours in the selected run, so a run of n
// points gains n - 1.
void CSplitPointToolboxItem::Select()
{
    CPathTool::Select();
    std::vector<CVec2> points;
    std::vector<int> run;
    if (!SelectedRunOfCurrentNode(m_editor, points, run))
        return;
    const int nodeIndex = m_editor->m_currentNode;
    // The last entry is the highest index, so this one comparison bounds the whole run from above.
    if (run.empty() || run.back() >= static_cast<int>(points.size()))
        return;
    // From the end, so the earlier indices stay valid.
    for (size_t k = run.size() - 1; k >= 1; --k)
    {
        // Positions along x of 0, 10, 20 with the run 0, 1, 2 first get 15 inserted at index 2,
        // then 5 at index 1, giving 0, 5, 10, 15, 20. Stopping at k = 1 means at - 1 is still part
        // of the run, and a run of one point inserts nothing.
        const size_t at = static_cast<size_t>(run[k]);
        const CVec2 middle = (points[at - 1] + points[at]) * 0.5f;
        points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), middle);
    }
    m_editor->SetNodePoints(nodeIndex, points);
}

// Add Node, Delete Node

CAddNodeToolboxItem::CAddNodeToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                                         CGraphEditor *editor)
    : CPathTool<CToolboxItem>(editor, eClear_OnSelect, input, selectedFrame, unselectedFrame)
{
}

void CAddNodeToolboxItem::ToolTouchEnded(const CVec2 &position, const bool &)
{
    // The node count is the index just past the last node, so the point is added as the first one
    // of a new node.
    if (m_editor != nullptr)
        m_editor->AddPoint(m_editor->GetNodeCount(), position);
}

CDeleteNodeToolboxItem::CDeleteNodeToolboxItem(CInput *input, SSpriteInfo *selectedFrame,
                                               SSpriteInfo *unselectedFrame, CGraphEditor *editor)
    : CPathTool<CToolboxItem>(editor, eClear_Never, input, selectedFrame, unselectedFrame)
{
}

// Acts on release, so the node removed is the one nearest to where the touch ends, not where it
// began.
void CDeleteNodeToolboxItem::ToolTouchEnded(const CVec2 &position, const bool &)
{
    if (m_editor != nullptr)
        m_editor->RemoveNode(m_editor->FindNearestNode(position, PathEditorTools::PickRadius()));
}

// Flip

CFlipNodeToolboxItem::CFlipNodeToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                                           CGraphEditor *editor, bool mirrorY)
    : CPathTool<CToolboxItem>(editor, eClear_Both, input, selectedFrame, unselectedFrame), m_mirrorX(!mirrorY), m_mirrorY(mirrorY)
{
}

// Flips when the touch begins, so one touch mirrors the node once however long it is held. A
// second touch that picks the same node turns it back.
void CFlipNodeToolboxItem::ToolTouchBegan(const CVec2 &position, const bool &)
{
    if (m_editor == nullptr)
        return;
    // SelectNode sets both the current node and the selection that the loop below reads, so it has
    // to come first.
    m_editor->SelectNode(m_editor->FindNearestNode(position, PathEditorTools::PickRadius()));
    const int nodeIndex = m_editor->m_currentNode;
    const std::vector<CVec2> world = m_editor->GetNodeWorldPoints(nodeIndex);
    // As in the drag, a copy of the selection and positions read beforehand keep the editor's
    // changes from disturbing the loop.
    for (const int index : std::vector<int>(m_editor->m_selection))
    {
        if (index >= 0 && index < static_cast<int>(world.size()))
            m_editor->MovePoint(nodeIndex, index,
                                PathEditorTools::MirrorWorldPoint(*m_editor, world[static_cast<size_t>(index)],
                                                                  m_mirrorX, m_mirrorY));
    }
}

// Duplicate

CDuplicateNodeToolboxItem::CDuplicateNodeToolboxItem(SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                                                     CGraphEditor *editor, CInput *input)
    : CPathTool<CToolboxItem>(editor, eClear_OnSelect, input, selectedFrame, unselectedFrame)
{
}

void CDuplicateNodeToolboxItem::ToolTouchEnded(const CVec2 &position, const bool &)
{
    if (m_editor == nullptr)
        return;
    const int nodeIndex = m_editor->FindNearestNode(position, PathEditorTools::PickRadius());
    // A node without points is not copied, as there would be nothing to add to the new one.
    if (nodeIndex < 0 || m_editor->GetNodePoints(nodeIndex).empty())
        return;
    // The count is read once, before the loop. The first AddPoint creates the new node and raises
    // the count, so reading it again for each point would spread the copy over several nodes.
    const int copy = m_editor->GetNodeCount();
    // At an interface scale of 2 the copy is shifted by 10 units on both axes, which keeps it from
    // lying exactly on top of the source.
    const float offset = kOffset * CGraphEditor::Scale();
    for (const CVec2 &point : m_editor->GetNodeWorldPoints(nodeIndex))
        m_editor->AddPoint(copy, point + CVec2(offset, offset));
}

// Add Link, Delete Link

CAddLinkToolboxItem::CAddLinkToolboxItem(CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame,
                                         CGraphEditor *editor)
    : CPathTool<CToolboxItem>(editor, eClear_OnSelect, input, selectedFrame, unselectedFrame)
{
}

// Making a link takes two taps: the first stores its node as the editor's current node, the second
// links that node to the one it hits. The constructor asks for eClear_OnSelect so that a node left
// current by another tool is not taken for the first tap.
void CAddLinkToolboxItem::ToolTouchEnded(const CVec2 &position, const bool &)
{
    if (m_editor == nullptr)
        return;
    const int nodeIndex = m_editor->FindNearestNode(position, PathEditorTools::PickRadius());
    if (m_editor->m_currentNode < 0)
    {
        m_editor->SelectNode(nodeIndex);
        return;
    }
    m_editor->AddLink(m_editor->m_currentNode, nodeIndex);
    // Clearing the current node makes the next tap the start of a new link, rather than chaining
    // on from this one.
    m_editor->SelectNode(-1);
}

CDeleteLinkToolboxItem::CDeleteLinkToolboxItem(CInput *input, SSpriteInfo *selectedFrame,
                                               SSpriteInfo *unselectedFrame, CGraphEditor *editor)
    : CPathTool<CToolboxItem>(editor, eClear_Never, input, selectedFrame, unselectedFrame)
{
}

void CDeleteLinkToolboxItem::ToolTouchEnded(const CVec2 &position, const bool &)
{
    if (m_editor != nullptr)
        m_editor->RemoveLink(m_editor->FindNearestLink(position, PathEditorTools::PickRadius()));
}

// Node Flags, Link Flags

namespace
{
// The bit is a template argument of the toggle class, so each bit gives a separate type and the
// value must be known at compile time.
template <int Bit>
CToolboxItem *MakePathFlagToggle(CInput *input, const CPathEditorFlagToolboxItem::SToggle &toggle)
{
    auto *item = new CFlagToggleToolboxItem<int, Bit>(input, toggle.selectedFrame, toggle.unselectedFrame);
    item->SetName(toggle.title);
    item->SetTitle(toggle.title);
    item->SetDescription(toggle.description);
    return item;
}

// Turns a bit known only at run time into the matching template instance. A new flag bit needs a
// case here and in SetPathFlagTargetOf; the null result for other values makes the constructor
// leave that toggle out.
CToolboxItem *MakePathFlagToggleForBit(CInput *input, const CPathEditorFlagToolboxItem::SToggle &toggle)
{
    switch (toggle.bit)
    {
    case 1:
        return MakePathFlagToggle<1>(input, toggle);
    case 2:
        return MakePathFlagToggle<2>(input, toggle);
    case 4:
        return MakePathFlagToggle<4>(input, toggle);
    default:
        return nullptr;
    }
}

// The bit must be the one the toggle was made with. The instances for different bits are unrelated
// types, and static_cast does not check which one the pointer really holds.
void SetPathFlagTargetOf(CToolboxItem *toggle, int bit, int *target)
{
    switch (bit)
    {
    case 1:
        static_cast<CFlagToggleToolboxItem<int, 1> *>(toggle)->SetTarget(target);
        break;
    case 2:
        static_cast<CFlagToggleToolboxItem<int, 2> *>(toggle)->SetTarget(target);
        break;
    case 4:
        static_cast<CFlagToggleToolboxItem<int, 4> *>(toggle)->SetTarget(target);
        break;
    default:
        break;
    }
}
}

CPathEditorFlagToolboxItem::CPathEditorFlagToolboxItem(CInput *input, SSpriteInfo *selectedFrame,
                                                       SSpriteInfo *unselectedFrame, CGraphEditor *editor,
                                                       bool links, const std::vector<SToggle> &toggles)
    : CPathTool<CToolboxItem>(editor, eClear_Both, input, selectedFrame, unselectedFrame), m_links(links),
      m_toolbox(new CToolbox())
{
    m_toolbox->SetSelectionMode(CToolbox::eSelectionMode_Toggle);
    m_toolbox->SetColumns(1);
    // Goes together with the destructor, which deletes this toolbox.
    m_toolbox->SetOwnedByItem(true);
    for (const SToggle &toggle : toggles)
    {
        CToolboxItem *item = MakePathFlagToggleForBit(input, toggle);
        if (item == nullptr)
            continue;
        m_toolbox->AddItem(item);
        // The toggle and its bit are stored side by side and only for supported bits, so
        // m_toggles[i] and m_bits[i] describe the same toggle. SetToggleTargets relies on this for
        // its casts.
        m_toggles.push_back(item);
        m_bits.push_back(toggle.bit);
    }
}

CPathEditorFlagToolboxItem::~CPathEditorFlagToolboxItem()
{
    // The toolbox must leave the toolbar before it is deleted, or the toolbar would keep a pointer
    // to a destroyed object.
    TakeToolboxOff();
    delete m_toolbox;
}

// Points all toggles at one flag word, or detaches them when target is null. A detached toggle
// still changes its look but writes nothing.
void CPathEditorFlagToolboxItem::SetToggleTargets(int *target)
{
    for (size_t i = 0; i < m_toggles.size(); ++i)
        SetPathFlagTargetOf(m_toggles[i], m_bits[i], target);
}

void CPathEditorFlagToolboxItem::TakeToolboxOff()
{
    if (CToolbar *toolbar = m_toolbox->GetToolbar())
    {
        // Having a toolbar does not prove that the toolbox is in its list, so the list is searched
        // first. This lets the method be called whether or not the toggles are showing.
        const std::vector<CToolbox *> &shown = toolbar->GetToolboxes();
        if (std::find(shown.begin(), shown.end(), m_toolbox) != shown.end())
            toolbar->RemoveToolbox(m_toolbox);
    }
}

void CPathEditorFlagToolboxItem::Select()
{
    CPathTool::Select();
    // The targets are dropped before the toggles are reset. In the other order, each Deselect
    // would clear its bit in the flags of the last picked node or link.
    SetToggleTargets(nullptr);
    for (CToolboxItem *toggle : m_toggles)
        toggle->Deselect();
}

void CPathEditorFlagToolboxItem::Deselect()
{
    CPathTool::Deselect();
    // The same order matters here: detach first, then reset the look, so that leaving the tool
    // does not change the stored flags.
    SetToggleTargets(nullptr);
    for (CToolboxItem *toggle : m_toggles)
        toggle->Deselect();
    TakeToolboxOff();
}

void CPathEditorFlagToolboxItem::ToolTouchEnded(const CVec2 &position, const bool &)
{
    if (m_editor == nullptr)
        return;
    const float radius = PathEditorTools::PickRadius();
    if (m_links)
        m_editor->SelectLink(m_editor->FindNearestLink(position, radius));
    else
        m_editor->SelectNode(m_editor->FindNearestNode(position, radius));
    // The old toggles go away before the pick is examined, so a touch that hits nothing leaves
    // none on the toolbar.
    TakeToolboxOff();
    const int current = m_links ? m_editor->m_currentLink : m_editor->m_currentNode;
    if (current < 0)
        return;
    int *flags = m_links ? m_editor->GetLinkFlags(current) : m_editor->GetNodeFlags(current);
    if (flags == nullptr)
        return;
    // The new flag word must be attached before the toggles are set. Otherwise they would write
    // this item's states into the one picked earlier.
    SetToggleTargets(flags);
    for (size_t i = 0; i < m_toggles.size(); ++i)
    {
        // Both write the bit's own state back.
        if ((*flags & m_bits[i]) != 0)
            m_toggles[i]->Select();
        else
            m_toggles[i]->Deselect();
    }
    // The toolbox is added last, when the toggles already show the right states. Without a toolbar
    // the pick and the targets still stand, but nothing is displayed.
    if (CToolbar *toolbar = GetToolbar())
        toolbar->AddToolbox(m_toolbox);
}

// The false argument makes the base pick nodes. There is a single toggle, for bit 1, which is one
// of the bits the toggle factory supports.
CPathEditorNodeFlagToolboxItem::CPathEditorNodeFlagToolboxItem(CInput *input, SSpriteInfo *selectedFrame,
                                                               SSpriteInfo *unselectedFrame, CGraphEditor *editor,
                                                               SSpriteInfo *spawnSelected,
                                                               SSpriteInfo *spawnUnselected)
    : CPathEditorFlagToolboxItem(input, selectedFrame, unselectedFrame, editor, false,
                                 {{kSpawn, spawnSelected, spawnUnselected, "Spawn Zorbs",
                                   "Allows zorbs to spawn from the start of this node"}})
{
}

// The true argument makes the base pick links. The two toggles use separate bits, 2 and 4, so they
// can be on together as 6, and turning off teleport then leaves 2.
CPathEditorLinkFlagToolboxItem::CPathEditorLinkFlagToolboxItem(
    CInput *input, SSpriteInfo *selectedFrame, SSpriteInfo *unselectedFrame, CGraphEditor *editor,
    SSpriteInfo *undergroundSelected, SSpriteInfo *undergroundUnselected, SSpriteInfo *teleportSelected,
    SSpriteInfo *teleportUnselected)
    : CPathEditorFlagToolboxItem(
          input, selectedFrame, unselectedFrame, editor, true,
          {{kUnderground, undergroundSelected, undergroundUnselected, "Move Underground",
            "Zorbs move underground when they travel over this link"},
           {kTeleport, teleportSelected, teleportUnselected, "Teleport",
            "Zorbs teleport to the next node when they travel over this link"}})
{
}
