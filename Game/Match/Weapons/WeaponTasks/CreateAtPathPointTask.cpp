/*
 * Works out one point near the end of each usable path and starts the child tasks there, all
 * within FireAt. The paths come from the side's spawn list, with the send path added when its node
 * is not already in it, and the map's track record supplies the distances. CreateAtPoint turns a
 * distance into a place and drops near-duplicates through a list that lives for one firing.
 * Nothing is left for later steps, so the task ends in the same call.
 */
#include "Game/Match/Weapons/WeaponTasks/CreateAtPathPointTask.h"

#include "Game/Definitions/Data/TrackList.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <utility>

CWeaponTask *CCreateAtPathPointTask::Clone() const
{
    return new CCreateAtPathPointTask(*this);
}

void CCreateAtPathPointTask::FireAt(CZorb *target, CVec2, CVec2)
{
    const CMap *map = m_pSide != nullptr ? m_pSide->map : nullptr;
    CPathManager *paths = m_pSide != nullptr ? m_pSide->pathManager : nullptr;
    if (map == nullptr || paths == nullptr)
    {
        QX_PRINT("Path-point task without a map or paths: nothing started");
        Terminate();
        return;
    }
    // Without a track list the record keeps its default values, and the points are still created
    // from those.
    STrack track;
    if (const CTrackList *tracks = map->GetTracks())
        track = tracks->FindNamedEntry(map->GetMapName());
    // m_pSide needs no check from here on: map can only be non-null if the side is.
    CPath *sendPath = m_pSide->zorbManager != nullptr ? m_pSide->zorbManager->m_sendPath : nullptr;
    const std::int32_t sendNode = map->GetSendNode();
    std::vector<std::pair<CPath *, std::int32_t>> list = paths->GetSpawnPaths();
    // The send path starts at a node of its own when it is not one of the spawn nodes.
    const bool listed = std::any_of(list.begin(), list.end(), [sendNode](const auto &entry) {
        return entry.second == sendNode;
    });
    // A negative send node adds nothing. Appending is harmless to the path manager, since the list
    // is held by value.
    if (sendNode >= 0 && !listed && sendPath != nullptr)
        list.emplace_back(sendPath, sendNode);

    std::vector<CVec2> used;
    for (const auto &[path, startNode] : list)
    {
        if (path == nullptr)
            continue;
        if (startNode == sendNode)
        {
            const bool alsoStart = map->IsSendNodeInSpawnPattern();
            // A send node that is not part of the spawn pattern is used only if the side has a
            // send path.
            if (!alsoStart && sendPath == nullptr)
                continue;
            // A send node that also belongs to the spawn pattern takes the ordinary distance, not
            // the one for sent Zorbs.
            CreateAtPoint(target, path, used,
                          alsoStart ? track.pathPointDistanceFromEnd : track.sentPathPointDistanceFromEnd);
        }
        else
        {
            CreateAtPoint(target, path, used, track.pathPointDistanceFromEnd);
        }
    }
    Terminate();
}

void CCreateAtPathPointTask::CreateAtPoint(CZorb *target, CPath *path, std::vector<CVec2> &used,
                                           float distanceFromEnd)
{
    // Distances are measured from the start of the path: with a length of 1000 and 50 from the
    // end, the point lies at 950.
    const SPathPosition point = path->GetPointAtDistance(path->GetLength() - distanceFromEnd);
    constexpr float kSameSquared = kSamePointDistance * kSamePointDistance;
    for (const CVec2 &other : used)
    {
        const CVec2 gap = other - point.position;
        // Compares squares to avoid a root: a gap of (3, 2) gives 13, below 16, and is skipped,
        // while (4, 0) gives exactly 16 and is kept.
        if (gap.x * gap.x + gap.y * gap.y < kSameSquared)
            return;
    }
    StartChildTasks(target, point.position, point.direction);
    used.push_back(point.position);
}
