#include "Game/Match/Maps/LevelFiles.h"

#include "Game/Definitions/Data/TrackList.h"
#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/DebugStream.h"

namespace
{
const std::string kLevelFolder = "Assets/JSON/LevelDefinitions/";

bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ' ' || c == '-';
}
} // namespace

namespace LevelFiles
{
bool IsValidMapName(const std::string &mapName)
{
    if (mapName.empty())
        return false;
    for (char c : mapName)
    {
        if (!IsNameCharacter(c))
            return false;
    }
    return true;
}

std::string BasePath(const CTrackList &tracks, const std::string &mapName, bool rightSide)
{
    // The name is not printed: it may be anything a peer sent.
    if (!IsValidMapName(mapName) || !tracks.HasTrack(mapName))
    {
        QX_PRINT("Refused map name: not a track of the track list");
        return std::string();
    }
    const std::string path = kLevelFolder + mapName + "/" + mapName + (rightSide ? "_right" : "_left");
    // The file access checks the resolved path against the asset root again when it opens the files.
    if (!CBaseFileIO::IsSafeRelativeName(path) || path.compare(0, kLevelFolder.size(), kLevelFolder) != 0)
    {
        QX_PRINT("Refused map name: its files would leave the level folder");
        return std::string();
    }
    return path;
}
} // namespace LevelFiles
