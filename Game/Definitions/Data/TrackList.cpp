/*
 * Loads the catalogue of maps from the list file and answers lookups by name. Load takes the
 * records through ReadTrackList and ParseTrackFromListJson, adds two distances from each map's
 * level file with ReadLevelDistances, and stores the result in m_tracks. Lookups by name go
 * through Find, a linear scan of that vector, so they find nothing until a Load has succeeded.
 */
#include "Game/Definitions/Data/TrackList.h"

#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <exception>

namespace
{
const char *const kTrackListFile = "Assets/JSON/tracklist.json";
const char *const kLevelFolder = "Assets/JSON/LevelDefinitions/";

enum eTrackRecordPosition
{
    eTrackRecord_Name = 1,
    eTrackRecord_DisplayName = 2,
    eTrackRecord_Water = 5,
};
} // namespace

CTrackList::CTrackList() = default;

void CTrackList::Load(CBaseFileIO *fileIO)
{
    // Tracks gather in a local list first, so an exception halfway, even in the level file of the
    // last track, leaves m_tracks as it was.
    std::vector<std::pair<std::string, STrack>> loaded;
    try
    {
        for (STrack track : ReadTrackList(fileIO))
        {
            ReadLevelDistances(track, fileIO);
            loaded.emplace_back(track.name, track);
        }
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Could not read the track list: %s", error.what());
        return;
    }
    // Appends without looking for names already there: a second Load would list the tracks twice,
    // and Find would go on returning the earlier copy.
    m_tracks.insert(m_tracks.end(), loaded.begin(), loaded.end());
}

std::vector<STrack> CTrackList::ReadTrackList(CBaseFileIO *fileIO)
{
    CJSONWrapper reader(fileIO);
    const json_spirit::mObject document = reader.ReadObject(kTrackListFile, fileIO->m_assetPolicy);

    JSON_PropertyReader properties;
    properties.properties = &document;
    json_spirit::mArray records;
    std::vector<STrack> tracks;
    // A list file without "Tracks" gives an empty list, not an error.
    if (!properties.TryRead("Tracks", records))
        return tracks;

    JSON_PropertyReader elements;
    elements.propertyArray = &records;
    for (int i = 0; i < static_cast<int>(records.size()); ++i)
    {
        json_spirit::mArray record;
        if (!elements.TryRead(i, record))
            continue;
        // An incomplete record is dropped on its own and the next ones are still read, whereas an
        // exception for a mistyped value ends the whole load.
        auto [complete, track] = ParseTrackFromListJson(record);
        if (complete)
            tracks.push_back(std::move(track));
    }
    return tracks;
}

std::pair<bool, STrack> CTrackList::ParseTrackFromListJson(const json_spirit::mArray record)
{
    JSON_PropertyReader reader;
    reader.propertyArray = &record;
    STrack track;
    // Every field is tried, so that each missing one is reported.
    const bool hasName = QXAssert(reader.TryRead(eTrackRecord_Name, track.name), "Failed to read track name");
    const bool hasDisplayName =
        QXAssert(reader.TryRead(eTrackRecord_DisplayName, track.displayName), "Failed to read track display name");
    const bool hasWater = QXAssert(reader.TryRead(eTrackRecord_Water, track.water), "Failed to read track water state");
    return {hasName && hasDisplayName && hasWater, track};
}

void CTrackList::ReadLevelDistances(STrack &track, CBaseFileIO *fileIO)
{
    // A track named "abc" gives "Assets/JSON/LevelDefinitions/abc/abc_left.map".
    const std::string path = kLevelFolder + track.name + "/" + track.name + "_left.map";
    CJSONWrapper reader(fileIO);
    const json_spirit::mObject level = reader.ReadObject(path, fileIO->m_assetPolicy);

    JSON_PropertyReader properties;
    properties.properties = &level;
    properties.TryRead("PathPointDistanceFromEnd", track.pathPointDistanceFromEnd);
    properties.TryRead("SentPathPointDistanceFromEnd", track.sentPathPointDistanceFromEnd);
}

// The pointer leads into m_tracks and may dangle once Load appends more, so the callers test or
// copy it at once and don't keep it.
const STrack *CTrackList::Find(const std::string &name) const
{
    for (const auto &[key, track] : m_tracks)
    {
        if (key == name)
            return &track;
    }
    return nullptr;
}

bool CTrackList::HasTrack(const std::string &name) const
{
    return Find(name) != nullptr;
}

STrack CTrackList::FindNamedEntry(const std::string &name) const
{
    const STrack *track = Find(name);
    return track != nullptr ? *track : STrack();
}

std::vector<STrack> CTrackList::GetTracks() const
{
    std::vector<STrack> tracks;
    tracks.reserve(m_tracks.size());
    for (const auto &[key, track] : m_tracks)
        tracks.push_back(track);
    return tracks;
}
