#pragma once

#include "Game/Match/Maps/Paths/Graph/PathFinder.h"

#include <cstddef>
#include <utility>
#include <vector>

class CSparseGraph;

// The route of the first links, in link order, that lead to an end. Visited marks persist for one search,
// so every node is tried at most once and a node a failed branch visited is not tried again. Lives for one
// search.
class CDepthFirstPathFinder : public IPathFinder
{
public:
    // The graph is not owned.
    explicit CDepthFirstPathFinder(const CSparseGraph *graph);

    bool FindPath(const int &start, const int &end, CPath &route) override;

private:
    bool Search(int start, int end);
    // Marks the node; true when it ends the route, else it joins the stack to have its links tried.
    bool Enter(int node, int end);

    const CSparseGraph *m_graph;
    std::vector<bool> m_visited;
    std::vector<int> m_successor;
    std::vector<std::pair<int, size_t>> m_stack; // node, next link to try
};
