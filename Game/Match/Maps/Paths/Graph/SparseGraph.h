#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <vector>

// One node of a path graph: a polyline in world coordinates, in travel order.
struct SGraphNode
{
    static constexpr std::int32_t kSpawnFlag = 1;

    std::vector<CVec2> points;
    // The node's own distance at each point: 0 at the first, then the running sum of segment lengths.
    std::vector<float> distances;
    // Only kSpawnFlag is read by the game; other bits are carried and written back.
    std::int32_t flags = 0;
};

// A directed link from the last point of one node to the first point of another.
struct SGraphLink
{
    // The path finder follows only traversable links; every link added to a graph carries the flag.
    static constexpr std::int32_t kTraversable = 1;
    // Zorbs travelling into the end node may be hidden there; nearest-point searches can leave it out.
    static constexpr std::int32_t kUnderground = 2;
    // The step between the two nodes adds no distance.
    static constexpr std::int32_t kNoLength = 4;

    SGraphLink() = default;
    SGraphLink(std::int32_t startIn, std::int32_t endIn, std::int32_t flagsIn)
        : start(startIn), end(endIn), flags(flagsIn)
    {
    }

    std::int32_t start = -1;
    std::int32_t end = -1;
    std::int32_t flags = 0;
    float length = 0.0f;
    std::int32_t drawLayer = 1;
};

// A path graph: nodes by index and the links leaving each node, in the order added. A link from a node to
// itself marks a loop end. Filled once per load, then only read during a match; main thread only.
class CSparseGraph
{
public:
    // Appends a copy of the node with its distances computed from its points.
    void AddNode(const SGraphNode &node);
    // Adds a link, or when the start node already has one into the end node, only sets that link's flags.
    // The traversable flag is always added. Indices out of range are logged and add nothing.
    void AddLink(const int &start, const int &end, const int &flags, int drawLayer);
    void AddLink(const SGraphLink &link);

    // A copy of the first link from start into end; the default link, logged, when there is none.
    SGraphLink GetNodeLinkTo(const int &start, const int &end) const;
    // 0, logged, for an index out of range.
    unsigned GetNodeLinkCount(const int &node) const;
    // False, logged, for a start index out of range.
    bool HasLinkTo(const int &start, const int &end) const;
    // Null for an index out of range.
    const SGraphNode *GetNode(int index) const;
    // Both expect valid indices.
    const SGraphLink &GetNodeLink(const int &node, const int &k) const;
    const std::vector<SGraphLink> &GetNodeLinks(const int &node) const;
    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }

    void Clear();

private:
    bool IsNodeIndex(int index) const { return index >= 0 && index < GetNodeCount(); }

    std::vector<SGraphNode> m_nodes;
    std::vector<std::vector<SGraphLink>> m_links;
};
