/*
 * Lays the nodes of a route end to end on one distance scale and answers position queries on it.
 * SetNodes builds the table of distances that everything else reads. A distance query first finds
 * the two neighbouring points around the distance, with FindForward or FindBackward, and then
 * Complete interpolates between them and looks up the link. The nearest-point searches go through
 * the points themselves and use the table only to report how far along the path the result lies.
 */
#include "Game/Match/Maps/Paths/Path.h"

#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/MathHelper.h"

#include <cmath>
#include <limits>

namespace
{
// Beyond this many turns of a looping last node the distance is wrapped in one step.
constexpr float kMaxLoopSteps = 1024.0f;
} // namespace

CPath::CPath(const CSparseGraph *graph) : m_graph(graph)
{
}

// All nodes are checked before any is stored, so a bad index leaves an empty path and never half
// of one. The queries rely on this: a path that has nodes has at least one point in each of them.
void CPath::SetNodes(const std::vector<int> &nodes)
{
    m_nodes.clear();
    m_distances.clear();
    for (int node : nodes)
    {
        const SGraphNode *graphNode = m_graph->GetNode(node);
        if (graphNode == nullptr || graphNode->points.empty())
        {
            QX_PRINT("Path node %d is not a graph node with points", node);
            return;
        }
    }
    m_nodes = nodes;
    m_distances.reserve(nodes.size());
    // Running distance at which the current node begins. Two nodes with own distances {0, 10} and
    // {0, 5}, joined by a link of length 3, become {0, 10} and {13, 18}; with a no-length link the
    // second becomes {10, 15}.
    float sum = 0.0f;
    for (size_t slot = 0; slot < nodes.size(); ++slot)
    {
        const SGraphNode &node = *m_graph->GetNode(nodes[slot]);
        std::vector<float> &distances = m_distances.emplace_back();
        distances.reserve(node.distances.size());
        for (float own : node.distances)
            distances.push_back(sum + own);
        sum += node.distances.back();
        if (slot + 1 < nodes.size())
        {
            const SGraphLink link = m_graph->GetNodeLinkTo(nodes[slot], nodes[slot + 1]);
            if ((link.flags & SGraphLink::kNoLength) == 0)
                sum += link.length;
        }
    }
}

float CPath::GetLength() const
{
    return m_distances.empty() ? 0.0f : m_distances.back().back();
}

CVec2 CPath::GetStartPosition() const
{
    if (m_nodes.empty())
    {
        QX_PRINT("No nodes in path");
        return {-1.0f, -1.0f};
    }
    return PointsOf(0).front();
}

// Points are read from the graph on each call and not copied, so the returned reference is good
// only while the graph is unchanged. The slot must be valid.
const std::vector<CVec2> &CPath::PointsOf(int slot) const
{
    return m_graph->GetNode(m_nodes[static_cast<size_t>(slot)])->points;
}

const CVec2 &CPath::PointAt(const SPathPoint &at) const
{
    return PointsOf(at.slot)[static_cast<size_t>(at.point)];
}

float CPath::DistanceAt(const SPathPoint &at) const
{
    return m_distances[static_cast<size_t>(at.slot)][static_cast<size_t>(at.point)];
}

// The slot is tested first because LastIndex indexes the table with it.
bool CPath::IsPoint(const SPathPoint &at) const
{
    return at.slot >= 0 && at.slot < static_cast<int>(m_nodes.size()) && at.point >= 0 && at.point <= LastIndex(at.slot);
}

// The -1 pair makes the node lookup in Complete return null, so the first node gets flags 0 and
// draw layer 1 without a link search.
void CPath::SetLinkInto(int slot, SPathPosition &record) const
{
    record.linkFrom = slot > 0 ? m_nodes[static_cast<size_t>(slot - 1)] : -1;
    record.linkTo = slot > 0 ? m_nodes[static_cast<size_t>(slot)] : -1;
}

// Finds the first point at or above the distance as upper and the point before it as lower. With
// distances {0, 10} and {13, 18}, a query for 12 passes over the first node, leaving lower at its
// last point (10), and stops at the first point of the second (13), so the position lies on the
// link.
void CPath::FindForward(float distance, SPathPoint from, SPathPosition &record) const
{
    const int slots = static_cast<int>(m_nodes.size());
    for (int slot = from.slot; slot < slots; ++slot)
    {
        const std::vector<float> &distances = m_distances[static_cast<size_t>(slot)];
        const int last = LastIndex(slot);
        // The whole node ends short of the distance, so its points need no look; its last point
        // may still be the lower bracket.
        if (distances.back() < distance)
        {
            record.lower = {slot, last};
            continue;
        }
        SetLinkInto(slot, record);
        for (int i = slot == from.slot ? from.point : 0; i <= last; ++i)
        {
            if (distances[static_cast<size_t>(i)] < distance)
            {
                record.lower = {slot, i};
                continue;
            }
            record.upper = {slot, i};
            // A distance at or before the start, such as 0 or -5, stops at the very first point
            // with nothing before it. Without this the lower slot of a fresh query would stay -1
            // and PointAt would index with it.
            if (slot == 0 && i == 0)
                record.lower = record.upper;
            return;
        }
    }
    // Nothing reaches the distance: both brackets at the path's last point.
    record.upper = record.lower;
}

// Mirror of FindForward, walking down from the hint's upper point: upper becomes the lowest point
// above the distance and lower the first one met at or below it.
void CPath::FindBackward(float distance, const SPathPosition &hint, SPathPosition &record) const
{
    bool found = false;
    for (int slot = hint.upper.slot; slot >= 0 && !found; --slot)
    {
        const std::vector<float> &distances = m_distances[static_cast<size_t>(slot)];
        // Every point of this node is beyond the distance, so only its first point can be the
        // upper bracket.
        if (distances.front() > distance)
        {
            record.upper = {slot, 0};
            continue;
        }
        // Points after the hint's upper one lie further still: starting there finds the same brackets.
        for (int i = slot == hint.upper.slot ? hint.upper.point : LastIndex(slot); i >= 0 && !found; --i)
        {
            if (distances[static_cast<size_t>(i)] > distance)
                record.upper = {slot, i};
            else
            {
                // A point exactly at the distance becomes lower here but upper in FindForward.
                // With points at 0, 10 and 13, a query for 10 gives 10 to 13 at fraction 0 here
                // and 0 to 10 at fraction 1 there; the position is the same.
                record.lower = {slot, i};
                found = true;
            }
        }
    }
    if (record.upper.slot > 0)
        SetLinkInto(record.upper.slot, record);
    const int lastSlot = static_cast<int>(m_nodes.size()) - 1;
    // Only a distance below the path's first point gets here, and upper has then walked down to
    // that point.
    if (!found)
        record.lower = record.upper;
    else if (record.lower == SPathPoint{lastSlot, LastIndex(lastSlot)})
        record.upper = record.lower;
}

// Fills the rest of the record from its brackets and link. It assigns flags afresh, so callers
// must add kEndReached and kBetweenNodes after this call, not before.
void CPath::Complete(float distance, SPathPosition &record) const
{
    record.flags = 0;
    record.drawLayer = 1;
    record.distance = distance;
    if (m_graph->GetNode(record.linkFrom) != nullptr && m_graph->GetNode(record.linkTo) != nullptr)
    {
        const SGraphLink link = m_graph->GetNodeLinkTo(record.linkFrom, record.linkTo);
        record.flags = link.flags;
        record.drawLayer = link.drawLayer;
    }
    const CVec2 &lower = PointAt(record.lower);
    // With both brackets on one point the fraction would be 0 divided by 0.
    if (record.lower == record.upper)
    {
        record.position = lower;
        record.direction = {};
        record.fraction = 0.0f;
    }
    else
    {
        const float lowerDistance = DistanceAt(record.lower);
        // Brackets that differ are a positive distance apart, since one finder keeps lower
        // strictly below the query and the other keeps upper strictly above it. A query for 12
        // between 10 and 13 gives 2/3.
        record.fraction = (distance - lowerDistance) / (DistanceAt(record.upper) - lowerDistance);
        record.direction = PointAt(record.upper) - lower;
        record.position = lower + record.direction * record.fraction;
    }
}

bool CPath::Loops() const
{
    return !m_nodes.empty() && m_graph->HasLinkTo(m_nodes.back(), m_nodes.back());
}

// Needs a path with nodes; the callers establish that first.
float CPath::LastNodeSpan() const
{
    return m_distances.back().back() - m_distances.back().front();
}

SPathPosition CPath::GetPositionAtDistance(float distance) const
{
    SPathPosition record;
    if (m_nodes.empty())
        return record;
    FindForward(distance, {0, 0}, record);
    Complete(distance, record);
    // Exactly at the length already counts as the end. For a loop of length 18 whose last node
    // spans 5, a query for 20 stays at the last point but reports distance 15.
    if (distance >= GetLength())
    {
        if (Loops())
            record.distance = distance - LastNodeSpan();
        else
            record.flags |= SPathPosition::kEndReached;
    }
    if (record.lower.slot != record.upper.slot)
        record.flags |= SPathPosition::kBetweenNodes;
    return record;
}

// Repeats the query one turn earlier until the distance falls inside the path. With length 18 and
// a last node spanning 5, a distance of 30 goes through 25 and 20 to 15, which is answered. Only
// the last node is repeated, so its span is subtracted and not the length.
SPathPosition CPath::GetPositionAtDistance(float distance, const SPathPosition &previous) const
{
    if (m_nodes.empty())
        return SPathPosition();
    const float length = GetLength();
    const bool loops = Loops();
    // Taking off whole turns at once leaves the distance, apart from rounding, at or past the
    // length by less than one span, so the loop below still makes the final turn in the normal
    // way.
    const float span = loops ? LastNodeSpan() : 0.0f;
    // Far past the end of a loop, whole turns are taken off at once.
    if (loops && span > 0.0f && distance - length > span * kMaxLoopSteps)
        distance -= span * std::floor((distance - length) / span);

    SPathPosition hint = previous;
    while (true)
    {
        SPathPosition record;
        // A hint from another path, or made up, is not trusted.
        const bool hinted = hint.HasHint() && IsPoint(hint.lower) && IsPoint(hint.upper);
        if (!hinted)
        {
            FindForward(distance, {0, 0}, record);
        }
        else
        {
            // The finders write only the brackets and link they pass, so the hint's values must be
            // in place first. FindForward, for instance, sets no lower when its first tested point
            // already reaches the distance.
            record.lower = hint.lower;
            record.upper = hint.upper;
            record.linkFrom = hint.linkFrom;
            record.linkTo = hint.linkTo;
            if (distance >= hint.distance)
                FindForward(distance, hint.lower, record);
            else
                FindBackward(distance, hint, record);
        }
        Complete(distance, record);
        if (record.lower.slot != record.upper.slot)
            record.flags |= SPathPosition::kBetweenNodes;
        if (distance < length)
            return record;
        // A loop of no length, or a step too small to change the distance, cannot go round again.
        const float next = distance - span;
        if (!loops || !(next < distance))
        {
            record.flags |= SPathPosition::kEndReached;
            return record;
        }
        // The wrapped distance is smaller than this answer's, so the next pass walks back from the
        // path's end and does not search again from the start.
        hint = record;
        distance = next;
    }
}

SPathPosition CPath::GetPointAtDistance(float distance) const
{
    SPathPosition record = GetPositionAtDistance(distance);
    record.direction = record.direction.Normalised();
    return record;
}

CVec2 CPath::GetNearestPoint(const CVec2 &position, bool skipFlaggedLinks, float &distanceFromPath,
                             float &distanceAlongPath, CVec2 &direction) const
{
    float best = std::numeric_limits<float>::max();
    CVec2 nearest = position;
    // Tests one segment against the best so far. For a position (4, 3) and a segment from (0, 0)
    // to (10, 0) at distances 20 to 30, t is 0.4, the closest point (4, 0), the distance from the
    // path 3 and the distance along it 24.
    auto consider = [&](const CVec2 &start, const CVec2 &end, float startDistance, float endDistance) {
        const CVec2 segment = end - start;
        const float lengthSquared = segment.LengthSquared();
        // A segment of no length has no direction or fraction.
        if (lengthSquared == 0.0f)
            return;
        const float t = MathHelper::Clamp((position - start).Dot(segment) / lengthSquared, 0.0f, 1.0f);
        const CVec2 closest = start + segment * t;
        const float squared = (position - closest).LengthSquared();
        // Equal distances pass, so at a corner shared by two segments the later one supplies the
        // direction.
        if (squared > best)
            return;
        best = squared;
        nearest = closest;
        distanceFromPath = MathHelper::Sqrt(squared);
        direction = segment;
        const float fraction = (closest - start).Length() / MathHelper::Sqrt(lengthSquared);
        distanceAlongPath = startDistance + (endDistance - startDistance) * fraction;
    };
    const int slots = static_cast<int>(m_nodes.size());
    for (int slot = 0; slot < slots; ++slot)
    {
        const std::vector<CVec2> &points = PointsOf(slot);
        const std::vector<float> &distances = m_distances[static_cast<size_t>(slot)];
        // Whether a node is underground is told by the link leading into it; the first node has no
        // such link and is always searched.
        const bool underground =
            slot > 0 && (m_graph->GetNodeLinkTo(m_nodes[static_cast<size_t>(slot - 1)], m_nodes[static_cast<size_t>(slot)])
                             .flags &
                         SGraphLink::kUnderground) != 0;
        if (!(skipFlaggedLinks && underground))
        {
            for (size_t i = 0; i + 1 < points.size(); ++i)
                consider(points[i], points[i + 1], distances[i], distances[i + 1]);
        }
        if (slot + 1 >= slots)
            break;
        const SGraphLink link = m_graph->GetNodeLinkTo(m_nodes[static_cast<size_t>(slot)], m_nodes[static_cast<size_t>(slot + 1)]);
        if (skipFlaggedLinks && (link.flags & (SGraphLink::kUnderground | SGraphLink::kNoLength)) != 0)
            continue;
        // The gap between two nodes is searched like any other segment. Over a no-length link both
        // distances are equal, so each point on it reports the same distance along the path.
        consider(points.back(), PointsOf(slot + 1).front(), distances.back(), m_distances[static_cast<size_t>(slot + 1)].front());
    }
    return nearest;
}

// Compares path points only, without interpolating between them. An empty path leaves both outputs
// as the caller set them.
void CPath::GetNearestPointInDirection(const CVec2 &position, float headingDegrees, float maxTurnDegrees,
                                       CVec2 &point, CVec2 &direction) const
{
    if (m_nodes.empty())
        return;
    const float heading = MathHelper::DegreesToRadians(headingDegrees);
    const float maxTurn = MathHelper::DegreesToRadians(maxTurnDegrees);
    const float turn = 2.0f * MathHelper::kPi;
    const std::vector<CVec2> &first = PointsOf(0);
    point = first.front();
    direction = first.size() > 1 ? first[1] - first[0] : CVec2();
    // The start is the fallback whatever its direction, so another point must be at least as near
    // as the start to replace it.
    float best = (position - point).LengthSquared();
    for (int slot = 0; slot < static_cast<int>(m_nodes.size()); ++slot)
    {
        const std::vector<CVec2> &points = PointsOf(slot);
        for (size_t i = 0; i < points.size(); ++i)
        {
            const float squared = (position - points[i]).LengthSquared();
            if (squared > best)
                continue;
            // The last point of a node has no following point in it and takes the direction of the
            // segment arriving there; a node with one point leaves the vector zero.
            CVec2 travel;
            if (i + 1 < points.size())
                travel = points[i + 1] - points[i];
            else if (i > 0)
                travel = points[i] - points[i - 1];
            travel = travel.Normalised();
            // Angles must be brought to the same turn before they are compared. In degrees,
            // heading 350 and travel 10 are 20 apart though their plain difference is 340;
            // floor((350 + 180 - 10) / 360) adds one turn and makes the travel angle 370.
            float angle = static_cast<float>(MathHelper::Atan2(travel.y, travel.x));
            if (angle < 0.0f)
                angle += turn;
            // By whole turns into [heading - pi, heading + pi].
            angle += turn * MathHelper::Floor((heading + MathHelper::kPi - angle) / turn);
            // The limit itself is excluded. A point that fails leaves best unchanged, so it cannot
            // shut out a farther one with a fitting direction.
            if (MathHelper::Abs(angle - heading) < maxTurn)
            {
                point = points[i];
                direction = travel;
                best = squared;
            }
        }
    }
}
