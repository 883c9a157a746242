#include "Game/Match/Maps/Paths/Graph/DepthFirstPathFinder.h"

#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Match/Maps/Paths/Path.h"


CDepthFirstPathFinder::CDepthFirstPathFinder(const CSparseGraph *graph) : m_graph(graph)
{
}

bool CDepthFirstPathFinder::FindPath(const int &start, const int &end, CPath &route)
{
    const int count = m_graph->GetNodeCount();
    if (start < 0 || start >= count || end < -1 || end >= count)
        return false;
    m_visited.assign(static_cast<size_t>(count), false);
    m_successor.assign(static_cast<size_t>(count), -1);
    if (!Search(start, end))
        return false;
    std::vector<int> nodes;
    for (int node = start; node != -1; node = m_successor[static_cast<size_t>(node)])
        nodes.push_back(node);
    route.SetNodes(nodes);
    return true;
}

bool CDepthFirstPathFinder::Enter(int node, int end)
{
    m_visited[static_cast<size_t>(node)] = true;
    if (node == end)
        return true;
    const std::vector<SGraphLink> &links = m_graph->GetNodeLinks(node);
    // With any end, a dead end or a loop end (a first link back into the node) ends the route.
    if (end == -1 && (links.empty() || links.front().end == node))
        return true;
    m_stack.emplace_back(node, 0);
    return false;
}

bool CDepthFirstPathFinder::Search(int start, int end)
{
    // Iterative, so that a long chain of nodes in a file cannot exhaust the stack. A node's successor is
    // the child it is trying; when a child succeeds, every node on the stack has its successor set.
    m_stack.clear();
    if (Enter(start, end))
        return true;
    while (!m_stack.empty())
    {
        const int current = m_stack.back().first;
        const std::vector<SGraphLink> &links = m_graph->GetNodeLinks(current);
        const size_t next = m_stack.back().second++;
        if (next >= links.size())
        {
            m_stack.pop_back();
            continue;
        }
        const SGraphLink &link = links[next];
        if ((link.flags & SGraphLink::kTraversable) == 0 || m_visited[static_cast<size_t>(link.end)])
            continue;
        m_successor[static_cast<size_t>(current)] = link.end;
        if (Enter(link.end, end))
            return true;
    }
    return false;
}
