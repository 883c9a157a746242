#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <string>
#include <utility>
#include <vector>

class CBaseFileIO;

// One map of the catalogue.
struct STrack
{
    static constexpr float kDefaultPathPointDistance = 80.0f;

    // Also the folder name and file-name stem of the map's level files.
    std::string name;
    std::string displayName;
    bool water = false;
    float pathPointDistanceFromEnd = kDefaultPathPointDistance;
    float sentPathPointDistanceFromEnd = kDefaultPathPointDistance;
};

// The catalogue of maps, in the order of "Assets/JSON/tracklist.json", each with the two path-point distances
// of its left-side level file. Loaded once at start-up and read-only afterwards; main thread only.
class CTrackList
{
public:
    CTrackList();

    // Appends the tracks of the list file. A file that cannot be read as a whole (a record of the wrong
    // type) is logged and adds nothing.
    void Load(CBaseFileIO *fileIO);
    // The records of the list file that parse completely, in file order. Throws the JSON reader's
    // exceptions for values of the wrong type.
    std::vector<STrack> ReadTrackList(CBaseFileIO *fileIO);
    // Reads name (position 1), display name (2) and water (5); true when all three were there. Throws for a
    // value of the wrong type.
    std::pair<bool, STrack> ParseTrackFromListJson(const json_spirit::mArray record);
    // Fills the distances from "Assets/JSON/LevelDefinitions/<name>/<name>_left.map"; absent keys keep
    // their values.
    void ReadLevelDistances(STrack &track, CBaseFileIO *fileIO);

    // Exact, case-sensitive name comparisons; the first match wins.
    bool HasTrack(const std::string &name) const;
    // A default track when the name is not listed.
    STrack FindNamedEntry(const std::string &name) const;
    std::vector<STrack> GetTracks() const;

private:
    const STrack *Find(const std::string &name) const;

    std::vector<std::pair<std::string, STrack>> m_tracks;
};
