#pragma once

#include <string>

class CTrackList;

// The level files of one side of a map: "Assets/JSON/LevelDefinitions/<map>/<map>_<left|right>" plus an
// extension. Map names come from the lobby and the peer, so they are checked before they name a file.
namespace LevelFiles
{
// Not empty, and only letters, digits, '_', ' ' and '-'.
bool IsValidMapName(const std::string &mapName);
// The folder and base name of the side's files, for a valid name of the track list; empty, logged, for any
// other name.
std::string BasePath(const CTrackList &tracks, const std::string &mapName, bool rightSide);
} // namespace LevelFiles
