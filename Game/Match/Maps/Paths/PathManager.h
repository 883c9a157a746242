#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Math/MathematicTypes/Vec2.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CBaseFileIO;
class CGameSystemPointers;
class CPath;
class IPathModifier;

// Where the path manager reads and writes the rest of its side. The bundle that owns the side's managers
// wires it; none of it is owned.
struct SPathManagerSide
{
    CBaseFileIO *fileIO = nullptr;
    CEventManager *eventManager = nullptr;
    // The Zorb manager's path for new Zorbs of the side's own waves.
    CPath **roundPath = nullptr;
    // The Zorb manager's path for Zorbs sent by the opponent, also a path of the cache.
    CPath **sendPath = nullptr;
    // The send queue's current round number.
    const std::int32_t *roundNumber = nullptr;
};

// One side's path graph, its spawn nodes, the paths built from them (cached by start node) and the path
// modifiers that choose the spawn node round by round and Zorb by Zorb. Main thread only.
class CPathManager : public CObserver<CRoundEndedEvent>, public CObserver<CRoundSetEvent>, public CObserver<CZorbSpawnedEvent>
{
public:
    CPathManager();
    ~CPathManager() override;

    void SetSide(const SPathManagerSide &side) { m_side = side; }

    // Reads the ".path" file from the "Asset" location, moved by the offset, and prepares the spawn paths.
    // A graph that no Zorb could travel (no spawn node, a node without points, a spawn node without a
    // route) is refused with a log line: the load is false and the side keeps what it had.
    bool Load(const std::string &path, const CVec2 &offset);
    // The same from a document already read.
    bool Load(const json_spirit::mObject &document, const CVec2 &offset);

    // Forgets the spawn nodes, the cached paths (and the Zorb manager's paths into them) and the modifiers.
    // The graph stays until the next load.
    virtual void Clear();

    // Takes ownership; null or a modifier already held is ignored.
    void AddModifier(IPathModifier *modifier);
    // Makes the spawn node of that index current and hands its path to the Zorb manager; an index that is
    // not a registered spawn node is logged and changes nothing.
    void SetSpawnNode(const int &spawnIndex);

    // The cached path from spawn node i to any end, built on first use; null when there is none.
    CPath *GetSpawnPath(int spawnIndex);
    // With caching, the cached path of the start node whatever end is asked. An uncached result belongs to
    // the caller. Null when there is no route.
    CPath *GetPath(int startNode, int endNode, bool useCache);
    // The nearest point of the cached paths, in ascending start-node order, strictly nearer than
    // maxDistance; ties go to the earlier start node. Path and distance are written only on success.
    bool GetNearestPath(const CVec2 &position, CPath *&path, float &distanceAlongPath, bool skipFlaggedLinks,
                        float maxDistance);
    // The path nearest to the point at any distance, over every link; null when the side has none.
    CPath *FindNearestPath(const CVec2 &point);
    // GetNearestPath over every link.
    bool FindClosestPath(const CVec2 &point, float maxDistance, CPath *&path, float &distanceAlongPath);

    // Every modifier's spawn-pattern values in modifier order; a single 0 when there are none.
    std::vector<std::int32_t> GetPatternSpawnNodes() const;
    // The length of every cached path, in ascending start-node order.
    std::vector<float> GetPathLengths() const;
    // For each spawn index in order, its path (built on demand) and its graph node.
    std::vector<std::pair<CPath *, std::int32_t>> GetSpawnPaths();

    const CSparseGraph &GetGraph() const { return m_graph; }
    const std::vector<std::int32_t> &GetSpawnNodes() const { return m_spawnNodes; }
    std::int32_t GetCurrentSpawnIndex() const { return m_currentSpawnIndex; }
    // The path the Zorb manager was last handed.
    CPath *GetCurrentPath() const { return m_currentPath; }

    void HandleEvent(CRoundEndedEvent *event, bool &stop) override;
    void HandleEvent(CZorbSpawnedEvent *event, bool &stop) override;
    void HandleEvent(CRoundSetEvent *event, bool &stop) override;

    CGameSystemPointers *m_pSystemPointers = nullptr;

private:
    // The route from the node, or null.
    CPath *BuildPath(int startNode, int endNode);
    void HandOver(CPath *path);
    void RoundEnded(int roundNumber);
    // Deletes the cached paths and the modifiers without touching the rest of the side, which may be gone.
    void DeleteOwned();

    CSparseGraph m_graph;
    std::vector<std::int32_t> m_spawnNodes;
    std::int32_t m_currentSpawnIndex = -1;
    std::map<std::int32_t, CPath *> m_pathCache; // owned
    std::vector<IPathModifier *> m_modifiers;    // owned
    CPath *m_currentPath = nullptr;
    SPathManagerSide m_side;
};
