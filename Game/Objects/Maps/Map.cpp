/*
 * Turns a map name into a base path for one side and has the path manager load the graph from it.
 * SetSide must come first, since Load refuses to run without both pointers.
 */
#include "Game/Objects/Maps/Map.h"

#include "Game/Objects/Maps/LevelFiles.h"
#include "Game/Objects/Maps/Paths/PathManager.h"
#include "Platform/Shared/DebugStream.h"

CMap::CMap() = default;

CMap::~CMap() = default;

void CMap::SetSide(const CTrackList *tracks, CPathManager *pathManager)
{
    m_tracks = tracks;
    m_pathManager = pathManager;
}

bool CMap::Load(const std::string &mapName, bool, float, float, float, float, bool rightSide, bool)
{
    if (m_tracks == nullptr || m_pathManager == nullptr)
    {
        QX_PRINT("Map has no track list or path manager to load with");
        return false;
    }
    const std::string base = LevelFiles::BasePath(*m_tracks, mapName, rightSide);
    // A refused name leaves the previous map name in place.
    if (base.empty())
        return false;
    m_mapName = mapName;
    return m_pathManager->Load(base + ".path", CVec2());
}
