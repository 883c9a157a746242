/*
 * Keeps a directed graph in two parallel containers: a node's index is its position in m_nodes,
 * and m_links holds its outgoing links at the same index. Nodes have to be added first, since a
 * link is refused unless both its ends exist. Links keep the order they were added in, and the
 * depth-first path finder tries them in that order.
 */
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"

#include "Platform/Shared/DebugStream.h"

void CSparseGraph::AddNode(const SGraphNode &node)
{
    SGraphNode added = node;
    // Distances handed in are dropped and measured anew along the points: segments of 3 and 4 give
    // 0, 3 and 7.
    added.distances.clear();
    added.distances.reserve(added.points.size());
    float sum = 0.0f;
    for (size_t i = 0; i < added.points.size(); ++i)
    {
        added.distances.push_back(sum);
        if (i + 1 < added.points.size())
            sum += (added.points[i + 1] - added.points[i]).Length();
    }
    m_nodes.push_back(std::move(added));
    // Gives the new node an empty link list, so both containers stay the same length.
    m_links.emplace_back();
}

void CSparseGraph::AddLink(const int &start, const int &end, const int &flags, int drawLayer)
{
    if (!IsNodeIndex(start))
    {
        QX_PRINT("Start Node Index (%d) Out Of Range (%d)", start, GetNodeCount());
        return;
    }
    if (!IsNodeIndex(end))
    {
        QX_PRINT("End Node Index (%d) Out Of Range (%d)", end, GetNodeCount());
        return;
    }
    std::vector<SGraphLink> &links = m_links[static_cast<size_t>(start)];
    for (SGraphLink &link : links)
    {
        if (link.end == end)
        {
            // Adding a link again only replaces its flags; its draw layer, length and place in the
            // order stay.
            link.flags = flags | SGraphLink::kTraversable;
            return;
        }
    }
    SGraphLink link(start, end, flags | SGraphLink::kTraversable);
    link.drawLayer = drawLayer;
    // A node without points has no end to measure from: such a link has no length.
    const SGraphNode &from = m_nodes[static_cast<size_t>(start)];
    const SGraphNode &to = m_nodes[static_cast<size_t>(end)];
    if (!from.points.empty() && !to.points.empty())
        link.length = (to.points.front() - from.points.back()).Length();
    links.push_back(link);
}

void CSparseGraph::AddLink(const SGraphLink &link)
{
    AddLink(link.start, link.end, link.flags, link.drawLayer);
}

// Returns a copy. A missing link is logged and gives a default link, so ask HasLinkTo first where
// it may be absent.
SGraphLink CSparseGraph::GetNodeLinkTo(const int &start, const int &end) const
{
    if (IsNodeIndex(start))
    {
        for (const SGraphLink &link : m_links[static_cast<size_t>(start)])
        {
            if (link.end == end)
                return link;
        }
    }
    QX_PRINT("Failed to find a node link from %d to %d", start, end);
    return SGraphLink();
}

unsigned CSparseGraph::GetNodeLinkCount(const int &node) const
{
    if (!IsNodeIndex(node))
    {
        QX_PRINT("Node Index (%d) Out Of Range (%d)", node, GetNodeCount());
        return 0;
    }
    return static_cast<unsigned>(m_links[static_cast<size_t>(node)].size());
}

bool CSparseGraph::HasLinkTo(const int &start, const int &end) const
{
    if (!IsNodeIndex(start))
    {
        QX_PRINT("Start Node Index (%d) Out Of Range (%d)", start, GetNodeCount());
        return false;
    }
    for (const SGraphLink &link : m_links[static_cast<size_t>(start)])
    {
        if (link.end == end)
            return true;
    }
    return false;
}

const SGraphNode *CSparseGraph::GetNode(int index) const
{
    return IsNodeIndex(index) ? &m_nodes[static_cast<size_t>(index)] : nullptr;
}

// Neither index is checked: node has to be in the graph and k below GetNodeLinkCount.
const SGraphLink &CSparseGraph::GetNodeLink(const int &node, const int &k) const
{
    return m_links[static_cast<size_t>(node)][static_cast<size_t>(k)];
}

const std::vector<SGraphLink> &CSparseGraph::GetNodeLinks(const int &node) const
{
    return m_links[static_cast<size_t>(node)];
}

void CSparseGraph::Clear()
{
    m_nodes.clear();
    m_links.clear();
}
