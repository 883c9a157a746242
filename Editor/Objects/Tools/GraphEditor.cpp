/*
 * Keeps an editable copy of a path graph, draws it and writes it back on request. Points, markers
 * and flags lie in parallel vectors indexed by node number, while links sit in one flat list that
 * names nodes by those numbers. World positions lose the editor's origin on the way in and gain it
 * again in GetNodeWorldPoints, which the node and link searches and Draw read. The selection is a
 * current node plus point indices into it, shown by recolouring markers. Accepting or reverting
 * discards the copy and reads it from the graph again, so the selection does not survive either.
 */
#include "Editor/Objects/Tools/GraphEditor.h"

#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/DebugLines.h"
#include "Graphics/Objects/DebugOutlineCircle.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>

namespace
{
// One row per palette entry; NodeColour wraps node numbers into this table, so its row count must
// stay equal to kColourCount.
constexpr unsigned char kNodeColours[CGraphEditor::kColourCount][3] = {
    {255, 0, 0},   {0, 255, 0},     {0, 0, 255},     {255, 255, 0},   {255, 255, 255}, {255, 0, 255}, {0, 255, 255},
    {255, 255, 255}, {0, 0, 0},     {255, 128, 128}, {128, 255, 128}, {128, 128, 255}, {255, 255, 128},
};
const CRGBA kHighlight(0, 0, 0, 255);

// Projects p onto the line through a and b, clamps the result to the segment and measures from
// there. For p (3,4), a (0,0), b (10,0): t = 30 / 100 = 0.3, the nearest point is (3,0) and the
// result is 16.
float SquaredDistanceToSegment(const CVec2 &p, const CVec2 &a, const CVec2 &b)
{
    const CVec2 ab = b - a;
    // This is the squared length, which is the divisor the projection needs, so no square root is
    // taken.
    const float length = ab.x * ab.x + ab.y * ab.y;
    float t = 0.0f;
    // When a and b coincide the division would be by zero; t then stays 0 and the result is the
    // distance to a.
    if (length > 0.0f)
        t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length, 0.0f, 1.0f);
    const CVec2 nearest(a.x + ab.x * t, a.y + ab.y * t);
    const CVec2 d = p - nearest;
    return d.x * d.x + d.y * d.y;
}

float SquaredDistance(const CVec2 &a, const CVec2 &b)
{
    const CVec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}
}

float CGraphEditor::Scale() { return GetScreenMetrics()->interfaceScale; }

CRGBA CGraphEditor::NodeColour(int nodeIndex)
{
    // The remainder of a negative number is negative in C++, so 13 is added and the remainder
    // taken again: -1 gives -1, then 12, and 14 gives 1. Negative numbers do arrive here, because
    // ClearSelection passes m_currentNode, which is -1 after Clear.
    const int entry = ((nodeIndex % kColourCount) + kColourCount) % kColourCount;
    return CRGBA(kNodeColours[entry][0], kNodeColours[entry][1], kNodeColours[entry][2], 255);
}

// Only the graph's address is kept, so the graph must outlive the editor's use of it.
CGraphEditor::CGraphEditor(CSparseGraph &graph) : m_graph(&graph) { BuildFromGraph(); }

CGraphEditor::~CGraphEditor() { Clear(); }

// The offset between stored and world points. It is read afresh on each call, so moving the editor
// moves the whole graph without touching the stored points.
CVec2 CGraphEditor::Origin() const
{
    const CVec3 position = GetAccumulatedPosition();
    return CVec2(position.x, position.y);
}

// Takes a position relative to the editor, because the marker becomes its child. The caller must
// put the result into m_markers at the same index as its point.
CColouredQuad *CGraphEditor::MakeMarker(int nodeIndex, const CVec2 &local)
{
    const float size = kMarkerSize * Scale();
    auto *marker = new CColouredQuad(local.x, local.y, size, size);
    marker->SetColour(NodeColour(nodeIndex), CColouredQuad::kAllCorners);
    AddChild(marker);
    // The editor deletes markers itself, in Clear, RemovePoint, SetNodePoints and RemoveNode, so
    // the object tree must not own them as well.
    marker->SetOwnedByTree(false);
    return marker;
}

const CColouredQuad *CGraphEditor::GetMarker(int nodeIndex, int index) const
{
    if (!IsNode(nodeIndex) || index < 0 || index >= static_cast<int>(m_markers[static_cast<size_t>(nodeIndex)].size()))
        return nullptr;
    return m_markers[static_cast<size_t>(nodeIndex)][static_cast<size_t>(index)];
}

// Appends to the vectors without emptying them, so on an editor that already holds nodes Clear
// must run first, as RevertChanges and AcceptChanges do.
void CGraphEditor::BuildFromGraph()
{
    for (int n = 0; n < m_graph->GetNodeCount(); ++n)
    {
        const SGraphNode *graphNode = m_graph->GetNode(n);
        m_points.push_back(graphNode->points);
        m_nodeFlags.push_back(graphNode->flags);
        m_markers.emplace_back();
        for (const CVec2 &point : graphNode->points)
            m_markers.back().push_back(MakeMarker(n, point));
        // Links are gathered node by node into one list, so a link's index here is its place in
        // that list and not its place within its node.
        for (const SGraphLink &link : m_graph->GetNodeLinks(n))
            m_links.push_back(link);
    }
}

// Deletes the markers before dropping the pointers to them, then resets both current indices to
// -1, since the old numbers would refer to nodes and links that are gone. The graph is not
// touched.
void CGraphEditor::Clear()
{
    for (std::vector<CColouredQuad *> &markers : m_markers)
    {
        for (CColouredQuad *marker : markers)
            delete marker;
    }
    m_markers.clear();
    m_points.clear();
    m_nodeFlags.clear();
    m_links.clear();
    m_selection.clear();
    m_currentNode = -1;
    m_currentLink = -1;
}

void CGraphEditor::RevertChanges()
{
    Clear();
    BuildFromGraph();
}

void CGraphEditor::AcceptChanges()
{
    // The graph can be emptied first because the copy holds its own points, flags and links.
    m_graph->Clear();
    // Nodes without points are not written, so later nodes move down: links follow their nodes' new numbers.
    std::vector<int> written(m_points.size(), -1);
    int count = 0;
    for (size_t n = 0; n < m_points.size(); ++n)
    {
        if (m_points[n].empty())
            continue;
        SGraphNode graphNode;
        graphNode.points = m_points[n];
        graphNode.flags = m_nodeFlags[n];
        m_graph->AddNode(graphNode);
        // With points in nodes 0 and 2 but none in node 1, written becomes {0, -1, 1}, and a link
        // from 0 to 2 is stored as 0 to 1.
        written[n] = count++;
    }
    for (const SGraphLink &link : m_links)
    {
        // The range is checked before written is indexed, as a link may name a number beyond the
        // nodes held here. Such an end becomes -1, just like a node without points.
        const bool startKnown = link.start >= 0 && link.start < static_cast<int>(written.size());
        const bool endKnown = link.end >= 0 && link.end < static_cast<int>(written.size());
        const int start = startKnown ? written[static_cast<size_t>(link.start)] : -1;
        const int end = endKnown ? written[static_cast<size_t>(link.end)] : -1;
        if (start < 0 || end < 0)
        {
            QX_PRINT("Graph editor: the link from nodeIndex %d to nodeIndex %d joins a nodeIndex without points; not written",
                     link.start, link.end);
            continue;
        }
        m_graph->AddLink(start, end, link.flags, link.drawLayer);
    }
    // Rebuilding gives the copy the same node numbers as the graph just written. Numbers, indices
    // and flag pointers obtained before this call no longer apply.
    Clear();
    BuildFromGraph();
}

void CGraphEditor::AddPoint(const int &nodeIndex, const CVec2 &worldPosition)
{
    if (nodeIndex < 0)
        return;
    // The three vectors grow together so that one node number is valid in all of them. With two
    // nodes present, adding to node 4 creates 2, 3 and 4, of which 2 and 3 stay empty.
    while (GetNodeCount() <= nodeIndex)
    {
        m_points.emplace_back();
        m_markers.emplace_back();
        m_nodeFlags.push_back(0);
    }
    const CVec2 local = worldPosition - Origin();
    m_points[static_cast<size_t>(nodeIndex)].push_back(local);
    m_markers[static_cast<size_t>(nodeIndex)].push_back(MakeMarker(nodeIndex, local));
}

void CGraphEditor::MovePoint(const int &nodeIndex, const int &index, const CVec2 &worldPosition)
{
    if (!IsNode(nodeIndex) || index < 0 || index >= static_cast<int>(m_points[static_cast<size_t>(nodeIndex)].size()))
        return;
    const CVec2 local = worldPosition - Origin();
    m_points[static_cast<size_t>(nodeIndex)][static_cast<size_t>(index)] = local;
    m_markers[static_cast<size_t>(nodeIndex)][static_cast<size_t>(index)]->SetPosition(local);
}

void CGraphEditor::RemovePoint(const int &nodeIndex, const int &index)
{
    if (!IsNode(nodeIndex) || index < 0 || index >= static_cast<int>(m_points[static_cast<size_t>(nodeIndex)].size()))
        return;
    std::vector<CVec2> &points = m_points[static_cast<size_t>(nodeIndex)];
    std::vector<CColouredQuad *> &markers = m_markers[static_cast<size_t>(nodeIndex)];
    // The point and its marker leave at the same index, which keeps the two lists in step.
    points.erase(points.begin() + index);
    delete markers[static_cast<size_t>(index)];
    markers.erase(markers.begin() + index);
    if (nodeIndex == m_currentNode)
    {
        for (int &selected : m_selection)
        {
            // Points after the removed one have moved down by one, so selected indices above it
            // follow: removing point 1 turns a selected 3 into 2.
            if (selected > index)
                --selected;
        }
    }
}

void CGraphEditor::SetNodePoints(const int &nodeIndex, const std::vector<CVec2> &worldPositions)
{
    if (nodeIndex < 0)
        return;
    // An existing node loses its old points and markers but keeps its flags and links; a new one
    // is created by AddPoint below. An empty list for a new number creates nothing.
    if (IsNode(nodeIndex))
    {
        for (CColouredQuad *marker : m_markers[static_cast<size_t>(nodeIndex)])
            delete marker;
        m_markers[static_cast<size_t>(nodeIndex)].clear();
        m_points[static_cast<size_t>(nodeIndex)].clear();
    }
    for (const CVec2 &point : worldPositions)
        AddPoint(nodeIndex, point);
    // The selection indexes the replaced points, so it is dropped, and no node is current
    // afterwards.
    if (nodeIndex == m_currentNode)
        SelectNode(-1);
}

void CGraphEditor::RemoveNode(const int &nodeIndex)
{
    if (!IsNode(nodeIndex))
        return;
    for (CColouredQuad *marker : m_markers[static_cast<size_t>(nodeIndex)])
        delete marker;
    // The node is emptied and not erased, because erasing would renumber later nodes and make the
    // links point at the wrong ones. The gap closes in AcceptChanges.
    m_markers[static_cast<size_t>(nodeIndex)].clear();
    m_points[static_cast<size_t>(nodeIndex)].clear();
    m_nodeFlags[static_cast<size_t>(nodeIndex)] = 0;
    m_links.erase(std::remove_if(m_links.begin(), m_links.end(),
                                 [&](const SGraphLink &link) { return link.start == nodeIndex || link.end == nodeIndex; }),
                  m_links.end());
}

// Both nodes need a point, as a link is drawn between points. Only the same direction counts as a
// duplicate: with 1 to 2 present, 2 to 1 can still be added.
bool CGraphEditor::CanAddLink(const int &start, const int &end) const
{
    if (!IsNode(start) || !IsNode(end) || m_points[static_cast<size_t>(start)].empty() ||
        m_points[static_cast<size_t>(end)].empty())
    {
        return false;
    }
    return std::none_of(m_links.begin(), m_links.end(),
                        [&](const SGraphLink &link) { return link.start == start && link.end == end; });
}

void CGraphEditor::AddLink(const int &start, const int &end)
{
    if (!CanAddLink(start, end))
        return;
    SGraphLink link(start, end, 0);
    link.drawLayer = 1;
    m_links.push_back(link);
}

void CGraphEditor::RemoveLink(const int &index)
{
    if (index < 0 || index >= static_cast<int>(m_links.size()))
        return;
    m_links.erase(m_links.begin() + index);
}

// The pointer leads into m_nodeFlags, so writing through it edits the copy. Adding nodes can move
// the vector and Clear empties it, so fetch the pointer again after such calls.
int *CGraphEditor::GetNodeFlags(const int &nodeIndex)
{
    return IsNode(nodeIndex) ? &m_nodeFlags[static_cast<size_t>(nodeIndex)] : nullptr;
}

// As with node flags, the pointer must not be kept across calls that add, remove or rebuild links.
int *CGraphEditor::GetLinkFlags(const int &index)
{
    if (index < 0 || index >= static_cast<int>(m_links.size()))
        return nullptr;
    return &m_links[static_cast<size_t>(index)].flags;
}

std::vector<CVec2> CGraphEditor::GetNodeWorldPoints(const int &nodeIndex) const
{
    std::vector<CVec2> world;
    if (!IsNode(nodeIndex))
        return world;
    const CVec2 origin = Origin();
    for (const CVec2 &point : m_points[static_cast<size_t>(nodeIndex)])
        world.push_back(point + origin);
    return world;
}

CGraphEditor::SPointRef CGraphEditor::FindNearestPoint(const CVec2 &worldPosition, const float &radius) const
{
    SPointRef found;
    // Squared distances are compared with the squared radius. For radius 25 the limit is 625, and
    // a point 15 across and 20 down is exactly at 625 and is accepted.
    float best = radius * radius;
    const CVec2 origin = Origin();
    for (int n = 0; n < GetNodeCount(); ++n)
    {
        const std::vector<CVec2> &points = m_points[static_cast<size_t>(n)];
        for (int i = 0; i < static_cast<int>(points.size()); ++i)
        {
            const float d = SquaredDistance(points[static_cast<size_t>(i)] + origin, worldPosition);
            if (d <= best)
            {
                best = d;
                found = {n, i};
            }
        }
    }
    return found;
}

// Measures to the points as well as to the segments between them. The points need their own pass
// because a node with a single point has no segment.
int CGraphEditor::FindNearestNode(const CVec2 &worldPosition, const float &radius) const
{
    int found = -1;
    float best = radius * radius;
    for (int n = 0; n < GetNodeCount(); ++n)
    {
        const std::vector<CVec2> points = GetNodeWorldPoints(n);
        for (const CVec2 &point : points)
        {
            const float d = SquaredDistance(point, worldPosition);
            if (d <= best)
            {
                best = d;
                found = n;
            }
        }
        for (size_t i = 1; i < points.size(); ++i)
        {
            const float d = SquaredDistanceToSegment(worldPosition, points[i - 1], points[i]);
            if (d <= best)
            {
                best = d;
                found = n;
            }
        }
    }
    return found;
}

int CGraphEditor::FindNearestLink(const CVec2 &worldPosition, const float &radius) const
{
    int found = -1;
    float best = radius * radius;
    for (int l = 0; l < static_cast<int>(m_links.size()); ++l)
    {
        const SGraphLink &link = m_links[static_cast<size_t>(l)];
        // A link can outlast the points of its nodes, for example after RemovePoint takes the last
        // one. Calling back or front on an empty vector would be undefined, so such links are
        // skipped.
        if (!IsNode(link.start) || !IsNode(link.end) || m_points[static_cast<size_t>(link.start)].empty() ||
            m_points[static_cast<size_t>(link.end)].empty())
        {
            continue;
        }
        // A link runs from the last point of its start node to the first point of its end node,
        // the same line that Draw shows.
        const float d = SquaredDistanceToSegment(worldPosition, GetNodeWorldPoints(link.start).back(),
                                                 GetNodeWorldPoints(link.end).front());
        if (d <= best)
        {
            best = d;
            found = l;
        }
    }
    return found;
}

void CGraphEditor::ColourNodeMarkers(int nodeIndex, const CRGBA &colour)
{
    if (!IsNode(nodeIndex))
        return;
    for (CColouredQuad *marker : m_markers[static_cast<size_t>(nodeIndex)])
        marker->SetColour(colour, CColouredQuad::kAllCorners);
}

// Must run while m_currentNode still names the old node, so the select methods call it before they
// change it. It recolours the node's markers whether selected or not, and does nothing visible for
// an invalid node.
void CGraphEditor::ClearSelection()
{
    ColourNodeMarkers(m_currentNode, NodeColour(m_currentNode));
    m_selection.clear();
}

void CGraphEditor::SelectNode(const int &nodeIndex)
{
    ClearSelection();
    m_currentNode = nodeIndex;
    if (!IsNode(nodeIndex))
        return;
    for (int i = 0; i < static_cast<int>(m_points[static_cast<size_t>(nodeIndex)].size()); ++i)
        m_selection.push_back(i);
    ColourNodeMarkers(nodeIndex, kHighlight);
}

void CGraphEditor::SelectPoint(const int &nodeIndex, const int &index)
{
    ClearSelection();
    m_currentNode = nodeIndex;
    // With a bad point index the node still becomes current, but with nothing selected.
    if (!IsNode(nodeIndex) || index < 0 || index >= static_cast<int>(m_points[static_cast<size_t>(nodeIndex)].size()))
        return;
    m_selection.push_back(index);
    m_markers[static_cast<size_t>(nodeIndex)][static_cast<size_t>(index)]->SetColour(kHighlight,
                                                                                 CColouredQuad::kAllCorners);
}

void CGraphEditor::SelectPoints(const int &nodeIndex, const std::vector<int> &indices)
{
    ClearSelection();
    m_currentNode = nodeIndex;
    if (!IsNode(nodeIndex))
        return;
    const int count = static_cast<int>(m_points[static_cast<size_t>(nodeIndex)].size());
    for (int index : indices)
    {
        // Bad indices are skipped one by one: for a node of three points, {0, 5, 2} selects 0 and
        // 2.
        if (index < 0 || index >= count)
            continue;
        m_selection.push_back(index);
        m_markers[static_cast<size_t>(nodeIndex)][static_cast<size_t>(index)]->SetColour(kHighlight,
                                                                                     CColouredQuad::kAllCorners);
    }
}

void CGraphEditor::Draw()
{
    UpdateWorldMatrix(false);
    const float s = Scale();
    for (int n = 0; n < GetNodeCount(); ++n)
    {
        const std::vector<CVec2> points = GetNodeWorldPoints(n);
        if (points.size() >= 2)
        {
            CRGBA colour = NodeColour(n);
            colour.a = 128;
            CDebugLines lines(CVec2(), colour);
            for (size_t i = 1; i < points.size(); ++i)
            {
                // Each segment adds both of its ends, so points a, b, c go in as a, b, b, c. They
                // are already in world units, hence the zero base position of the lines.
                lines.AddPoint(points[i - 1]);
                lines.AddPoint(points[i]);
            }
            lines.Render(false);
        }
        // Markers are rendered after their node's lines so that they appear on top of them.
        for (CColouredQuad *marker : m_markers[static_cast<size_t>(n)])
            marker->Render(false);
    }
    for (int l = 0; l < static_cast<int>(m_links.size()); ++l)
    {
        const SGraphLink &link = m_links[static_cast<size_t>(l)];
        if (!IsNode(link.start) || !IsNode(link.end) || m_points[static_cast<size_t>(link.start)].empty() ||
            m_points[static_cast<size_t>(link.end)].empty())
        {
            continue;
        }
        const CRGBA colour = l == m_currentLink ? CRGBA(0, 0, 0, 255) : CRGBA(255, 255, 255, 255);
        const CVec2 from = GetNodeWorldPoints(link.start).back();
        const CVec2 to = GetNodeWorldPoints(link.end).front();
        CDebugLines lines(CVec2(), colour);
        lines.AddPoint(from);
        lines.AddPoint(to);
        lines.Render(false);
        // The circle sits at the end node's first point and so shows the link's direction.
        CDebugOutlineCircle circle(to, kMarkerSize * s, colour);
        circle.Render(false);
    }
}
