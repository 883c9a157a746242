// Feeds arbitrary text as a ".path" file to the path manager: a graph is either refused with a log line or
// loaded, and then every route it gives answers position and nearest-point queries with finite numbers and
// brackets inside the path.
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraphHelper.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Enough routes to reach every shape of graph a short input can make, few enough to stay fast.
constexpr int kMaxRoutes = 16;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool Finite(const CVec2 &v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

void Walk(const CPath &path)
{
    const float length = path.GetLength();
    Check(std::isfinite(length));
    SPathPosition hint;
    const float step = length > 0.0f ? length / 8.0f : 1.0f;
    for (int i = -1; i <= 20; ++i)
    {
        const float distance = step * static_cast<float>(i);
        hint = path.GetPositionAtDistance(distance, hint);
        const SPathPosition fresh = path.GetPositionAtDistance(distance);
        Check(Finite(hint.position) && Finite(fresh.position));
        Check(hint.lower.slot >= 0 && hint.upper.slot < static_cast<int>(path.GetNodes().size()));
        Check(fresh.fraction >= 0.0f && fresh.fraction <= 1.0f);
    }
    float fromPath = 0.0f;
    float along = 0.0f;
    CVec2 direction;
    Check(Finite(path.GetNearestPoint({3.0f, 7.0f}, true, fromPath, along, direction)));
    CVec2 point;
    path.GetNearestPointInDirection({3.0f, 7.0f}, 45.0f, 90.0f, point, direction);
    Check(Finite(point));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    json_spirit::mValue value;
    if (!json_spirit::read(reinterpret_cast<const char *>(data), size, value) || value.type() != json_spirit::obj_type)
        return 0;
    const json_spirit::mObject &document = value.get_obj();

    CPathManager paths;
    if (paths.Load(document, CVec2(12.0f, 34.0f)))
    {
        Check(!paths.GetSpawnNodes().empty() && paths.GetCurrentPath() != nullptr);
        const int spawnCount = static_cast<int>(paths.GetSpawnNodes().size());
        for (int i = 0; i < spawnCount && i < kMaxRoutes; ++i)
        {
            CPath *path = paths.GetSpawnPath(i);
            Check(path != nullptr);
            Walk(*path);
        }
    }

    // Routes from the other nodes too, as the send path and aircraft ask for them.
    CSparseGraph graph;
    if (CSparseGraphHelper::Read(document, graph, CVec2()))
    {
        for (int start = 0; start < graph.GetNodeCount() && start < kMaxRoutes; ++start)
        {
            if (CPath *path = paths.GetPath(start, -1, false))
            {
                Walk(*path);
                delete path;
            }
        }
        CSparseGraphHelper::ToJSON(graph);
    }
    return 0;
}
