#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <vector>

class CSparseGraph;

// A point of a path: the slot in the path's node list and the point's index within that node.
struct SPathPoint
{
    std::int32_t slot = -1;
    std::int32_t point = -1;

    bool operator==(const SPathPoint &other) const = default;
};

// The answer to a position query on a path, and the hint for the next one. Zorbs keep one each.
struct SPathPosition
{
    // Reached the end of a path that does not loop.
    static constexpr std::int32_t kEndReached = 0x100;
    // The bracket points lie in different nodes.
    static constexpr std::int32_t kBetweenNodes = 0x200;

    // Upper bracket point minus lower, not normalised; (0, 0) when both are one point.
    CVec2 direction;
    CVec2 position;
    // The current link's flags plus kEndReached and kBetweenNodes.
    std::int32_t flags = 0;
    // Where the position lies between the bracket points, 0 when they are one point.
    float fraction = 0.0f;
    std::int32_t drawLayer = 0;
    // The distance used, after any loop wrap.
    float distance = 0.0f;
    // The last point below the distance and the first at or above it.
    SPathPoint lower;
    SPathPoint upper;
    // Graph node indices of the current link, into the upper point's node; -1 in the first node.
    std::int32_t linkFrom = -1;
    std::int32_t linkTo = -1;

    bool HasHint() const { return lower.slot >= 0; }
};

// A route through a path graph as a distance scale: every point of every node in travel order with its
// distance from the path's first point. Links add their length unless they carry the no-length flag.
// The node list is set once (by a path finder); the graph is not owned and must outlive the path.
class CPath
{
public:
    explicit CPath(const CSparseGraph *graph);

    // Copies the list and rebuilds the distances. A node index outside the graph, or a node without
    // points, is logged and leaves the path empty.
    void SetNodes(const std::vector<int> &nodes);

    // The distance of the path's last point; 0 for an empty path.
    float GetLength() const;
    // The first point; (-1, -1), logged, for an empty path.
    CVec2 GetStartPosition() const;

    // A fresh query from the path's start. Past the end of a looping path only the distance is wrapped.
    SPathPosition GetPositionAtDistance(float distance) const;
    // A query that walks from the previous answer, forward or back, and goes round a looping last node.
    SPathPosition GetPositionAtDistance(float distance, const SPathPosition &previous) const;
    // The fresh query with its direction as a unit vector.
    SPathPosition GetPointAtDistance(float distance) const;

    // The point of the path nearest to the position; the position itself when no segment qualifies.
    // The three outputs are written only when a segment qualifies, so callers preset them. With
    // skipFlaggedLinks, underground nodes and underground or lengthless links are left out.
    CVec2 GetNearestPoint(const CVec2 &position, bool skipFlaggedLinks, float &distanceFromPath,
                          float &distanceAlongPath, CVec2 &direction) const;
    // The nearest path point whose direction of travel turns less than maxTurnDegrees from the heading;
    // the path's start when none is nearer. Direction is a unit vector (or zero).
    void GetNearestPointInDirection(const CVec2 &position, float headingDegrees, float maxTurnDegrees,
                                    CVec2 &point, CVec2 &direction) const;

    const CSparseGraph *GetGraph() const { return m_graph; }
    const std::vector<int> &GetNodes() const { return m_nodes; }
    const std::vector<std::vector<float>> &GetDistances() const { return m_distances; }

private:
    const CVec2 &PointAt(const SPathPoint &at) const;
    float DistanceAt(const SPathPoint &at) const;
    const std::vector<CVec2> &PointsOf(int slot) const;
    int LastIndex(int slot) const { return static_cast<int>(m_distances[static_cast<size_t>(slot)].size()) - 1; }
    bool IsPoint(const SPathPoint &at) const;
    // The link into the node of the slot; -1, -1 for the first slot.
    void SetLinkInto(int slot, SPathPosition &record) const;
    void FindForward(float distance, SPathPoint from, SPathPosition &record) const;
    void FindBackward(float distance, const SPathPosition &hint, SPathPosition &record) const;
    // Steps 2, 3 and 5 of a query once the brackets are known.
    void Complete(float distance, SPathPosition &record) const;
    // Whether the last node links to itself: a Zorb past the end goes round it again.
    bool Loops() const;
    // The last node's own length (its last point distance minus its first).
    float LastNodeSpan() const;

    const CSparseGraph *m_graph;
    std::vector<int> m_nodes;
    std::vector<std::vector<float>> m_distances;
};
