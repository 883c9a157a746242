#pragma once

#include <string>

class CPathManager;
class CTrackList;

// One side's playing field during a match.
// Stand-in: loads only the side's path graph; the props, mask, level definition and placement tests are
// not built yet, so the graph is laid out from the board's origin.
class CMap
{
public:
    CMap();
    virtual ~CMap();

    // The track list that map names are checked against and the side's path manager; not owned.
    void SetSide(const CTrackList *tracks, CPathManager *pathManager);

    // Loads one side of the named map. A name that is not a valid track of the track list loads nothing.
    bool Load(const std::string &mapName, bool skipPresetTowers, float left, float right, float bottom, float top,
              bool rightSide, bool buildSendPath);

    const std::string &GetMapName() const { return m_mapName; }

private:
    std::string m_mapName;
    const CTrackList *m_tracks = nullptr;
    CPathManager *m_pathManager = nullptr;
};
