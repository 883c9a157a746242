/*
 * Adds tracks to a lobby's selectable list without repeating a name, and answers whether a track
 * may be chosen.
 */
#include "Game/Factories/LobbyRules.h"

#include <algorithm>

void CLobbyRules::AddSelectableTrack(const std::string &name)
{
    std::vector<std::string> &tracks = m_values.selectableTrackList;
    if (std::find(tracks.begin(), tracks.end(), name) == tracks.end())
        tracks.push_back(name);
}

bool CLobbyRules::IsTrackSelectable(const std::string &name) const
{
    const std::vector<std::string> &tracks = m_values.selectableTrackList;
    // An empty list allows every track, so adding the first name narrows the choice to that one.
    return tracks.empty() || std::find(tracks.begin(), tracks.end(), name) != tracks.end();
}
