/*
 * Owns a map's path graph, the paths built on it and the modifiers that react to rounds and
 * spawns. Load accepts a graph only after finding a route from each of its spawn nodes, then
 * replaces the old one and hands the first spawn path to the round. Paths are built on demand and
 * cached by start node, and they point into the graph, so they must be deleted before it is
 * replaced. Round and spawn events are passed on to the modifiers in the order they were added.
 */
#include "Game/Match/Maps/Paths/PathManager.h"

#include "Game/Match/Maps/Paths/Graph/DepthFirstPathFinder.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraphHelper.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Maps/Paths/PathModifier.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace
{
// The distance from a path that GetNearestPoint leaves when no segment qualifies.
constexpr float kFarFromPath = 1e8f;

// The graph's spawn nodes, in graph order.
std::vector<std::int32_t> SpawnNodesOf(const CSparseGraph &graph)
{
    std::vector<std::int32_t> nodes;
    for (int i = 0; i < graph.GetNodeCount(); ++i)
    {
        if ((graph.GetNode(i)->flags & SGraphNode::kSpawnFlag) != 0)
            nodes.push_back(i);
    }
    return nodes;
}
} // namespace

CPathManager::CPathManager() = default;

CPathManager::~CPathManager()
{
    // Unlike Clear, this writes nothing through the side's pointers.
    DeleteOwned();
}

bool CPathManager::Load(const std::string &path, const CVec2 &offset)
{
    CJSONWrapper json(m_side.fileIO);
    return Load(json.ReadObject(path, false), offset);
}

bool CPathManager::Load(const json_spirit::mObject &document, const CVec2 &offset)
{
    // Read and checked aside, so that a refused graph leaves the side as it was.
    CSparseGraph graph;
    if (!CSparseGraphHelper::Read(document, graph, offset))
        return false;
    const std::vector<std::int32_t> spawnNodes = SpawnNodesOf(graph);
    if (spawnNodes.empty())
    {
        QX_PRINT("Path graph refused: it has no spawn node");
        return false;
    }
    for (std::int32_t node : spawnNodes)
    {
        // A trial route on the local graph, dropped at the end of each turn. It must not enter the
        // cache, because the graph it points to is moved away below.
        CPath route(&graph);
        if (!CDepthFirstPathFinder(&graph).FindPath(node, -1, route))
        {
            QX_PRINT("Path graph refused: no route from spawn node %d", node);
            return false;
        }
    }

    // The cached paths index the old graph.
    for (auto &[start, cached] : m_pathCache)
        delete cached;
    // Both of the side's path pointers may refer to a path just deleted, so they are reset before
    // anything else runs. Modifiers are kept across a load.
    m_pathCache.clear();
    HandOver(nullptr);
    if (m_side.sendPath != nullptr)
        *m_side.sendPath = nullptr;

    m_graph = std::move(graph);
    m_spawnNodes = spawnNodes;
    m_currentSpawnIndex = 0;
    // Comes after the graph and spawn nodes are in place, since GetSpawnPath builds the path from
    // them. Index 0 exists because a graph without spawn nodes was refused above.
    HandOver(GetSpawnPath(0));
    CObserver<CRoundEndedEvent>::Subscribe(m_side.eventManager);
    CObserver<CRoundSetEvent>::Subscribe(m_side.eventManager);
    CObserver<CZorbSpawnedEvent>::Subscribe(m_side.eventManager);
    return true;
}

// Emptying the containers makes a second call harmless, as when Clear is followed by the
// destructor.
void CPathManager::DeleteOwned()
{
    for (auto &[start, path] : m_pathCache)
        delete path;
    m_pathCache.clear();
    for (IPathModifier *modifier : m_modifiers)
        delete modifier;
    m_modifiers.clear();
}

// With the spawn list empty, GetSpawnPath returns null for any index until the next successful
// Load.
void CPathManager::Clear()
{
    DeleteOwned();
    m_spawnNodes.clear();
    m_currentSpawnIndex = -1;
    HandOver(nullptr);
    if (m_side.sendPath != nullptr)
        *m_side.sendPath = nullptr;
}

// The manager deletes what it is given here. A duplicate would be deleted twice and a null called
// through by the event handlers, so both are ignored.
void CPathManager::AddModifier(IPathModifier *modifier)
{
    if (modifier == nullptr || std::find(m_modifiers.begin(), m_modifiers.end(), modifier) != m_modifiers.end())
        return;
    m_modifiers.push_back(modifier);
}

// Takes a position in the spawn list, not a graph node index: with spawn nodes {3, 7}, index 1
// selects node 7. An index out of range keeps the current path.
void CPathManager::SetSpawnNode(const int &spawnIndex)
{
    if (spawnIndex < 0 || spawnIndex >= static_cast<int>(m_spawnNodes.size()))
    {
        QX_PRINT("Node index %d is not a registered spawn node", spawnIndex);
        return;
    }
    m_currentSpawnIndex = spawnIndex;
    HandOver(GetSpawnPath(spawnIndex));
}

// Sets the manager's current path and the round's pointer together so that they agree. The path
// stays owned by the cache.
void CPathManager::HandOver(CPath *path)
{
    m_currentPath = path;
    if (m_side.roundPath != nullptr)
        *m_side.roundPath = path;
}

// The caller owns the result. Until the search succeeds the unique_ptr holds the path, so a failed
// search frees it.
CPath *CPathManager::BuildPath(int startNode, int endNode)
{
    auto path = std::make_unique<CPath>(&m_graph);
    if (!CDepthFirstPathFinder(&m_graph).FindPath(startNode, endNode, *path))
        return nullptr;
    return path.release();
}

CPath *CPathManager::GetSpawnPath(int spawnIndex)
{
    if (spawnIndex < 0 || spawnIndex >= static_cast<int>(m_spawnNodes.size()))
        return nullptr;
    return GetPath(m_spawnNodes[static_cast<size_t>(spawnIndex)], -1, true);
}

// A path fetched with useCache belongs to the manager and must not be deleted by the caller; one
// built without it is the caller's.
CPath *CPathManager::GetPath(int startNode, int endNode, bool useCache)
{
    if (useCache)
    {
        const auto cached = m_pathCache.find(startNode);
        if (cached != m_pathCache.end())
            return cached->second;
    }
    CPath *path = BuildPath(startNode, endNode);
    // Failed searches are not stored, so the loops over the cache can use each path without a null
    // check.
    if (path != nullptr && useCache)
        m_pathCache.emplace(startNode, path);
    return path;
}

// Searches only paths already in the cache. The outputs are written only on a hit, and a path
// exactly at maxDistance is not one.
bool CPathManager::GetNearestPath(const CVec2 &position, CPath *&path, float &distanceAlongPath, bool skipFlaggedLinks,
                                  float maxDistance)
{
    float best = maxDistance;
    bool found = false;
    for (const auto &[start, candidate] : m_pathCache)
    {
        // Reset for each candidate, because GetNearestPoint leaves it alone when no segment
        // qualifies, and the previous path's distance would then count for this one.
        float distance = kFarFromPath;
        float along = 0.0f;
        CVec2 direction;
        candidate->GetNearestPoint(position, skipFlaggedLinks, distance, along, direction);
        if (distance < best)
        {
            best = distance;
            path = candidate;
            distanceAlongPath = along;
            found = true;
        }
    }
    return found;
}

bool CPathManager::FindClosestPath(const CVec2 &point, float maxDistance, CPath *&path, float &distanceAlongPath)
{
    return GetNearestPath(point, path, distanceAlongPath, false, maxDistance);
}

CPath *CPathManager::FindNearestPath(const CVec2 &point)
{
    CPath *path = nullptr;
    float along = 0.0f;
    return FindClosestPath(point, std::numeric_limits<float>::max(), path, along) ? path : nullptr;
}

// Joins the modifiers' lists in order, keeping duplicates. The result is never empty: a single 0
// stands in when no modifier names a node.
std::vector<std::int32_t> CPathManager::GetPatternSpawnNodes() const
{
    std::vector<std::int32_t> values;
    for (IPathModifier *modifier : m_modifiers)
    {
        const std::vector<std::int32_t> nodes = modifier->GetSpawnNodes();
        values.insert(values.end(), nodes.begin(), nodes.end());
    }
    if (values.empty())
        values.push_back(0);
    return values;
}

std::vector<float> CPathManager::GetPathLengths() const
{
    std::vector<float> lengths;
    lengths.reserve(m_pathCache.size());
    for (const auto &[start, path] : m_pathCache)
        lengths.push_back(path->GetLength());
    return lengths;
}

// Builds and caches any spawn path not asked for before, so it also widens what GetNearestPath and
// GetPathLengths see. Each path is paired with its graph node index.
std::vector<std::pair<CPath *, std::int32_t>> CPathManager::GetSpawnPaths()
{
    std::vector<std::pair<CPath *, std::int32_t>> paths;
    for (int i = 0; i < static_cast<int>(m_spawnNodes.size()); ++i)
        paths.emplace_back(GetSpawnPath(i), m_spawnNodes[static_cast<size_t>(i)]);
    return paths;
}

void CPathManager::RoundEnded(int roundNumber)
{
    // By index: a modifier's reaction must not disturb the walk.
    const size_t count = m_modifiers.size();
    // The count is taken beforehand, so a modifier added during the walk waits for the next event;
    // the second test ends the walk if the list has shrunk.
    for (size_t i = 0; i < count && i < m_modifiers.size(); ++i)
        m_modifiers[i]->OnRoundEnd(*this, roundNumber);
}

void CPathManager::HandleEvent(CRoundEndedEvent *event, bool &)
{
    RoundEnded(event->m_roundNumber);
}

void CPathManager::HandleEvent(CRoundSetEvent *event, bool &)
{
    RoundEnded(event->m_roundNumber);
}

void CPathManager::HandleEvent(CZorbSpawnedEvent *, bool &)
{
    // Without a round number source the modifiers are told round 0.
    const int roundNumber = m_side.roundNumber != nullptr ? *m_side.roundNumber : 0;
    const size_t count = m_modifiers.size();
    for (size_t i = 0; i < count && i < m_modifiers.size(); ++i)
        m_modifiers[i]->OnZorbSpawned(*this, roundNumber);
}
