/*
 * Answers questions about one match's lobby rules and extends its map list, all on the record in
 * m_values. An empty map list permits every map, so the first AddSelectableTrack on an empty list
 * narrows the choice to that one map.
 */
#include "Game/Definitions/Factories/LobbyRules.h"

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
    return tracks.empty() || std::find(tracks.begin(), tracks.end(), name) != tracks.end();
}

bool CLobbyRules::HasNoPaidActions() const
{
    const SLobbyRulesInfo &rules = m_values;
    // A cost counts only while its action is permitted: with canRollLottery false, a re-roll cost
    // of 3 does not matter.
    if (rules.canRollLottery && (rules.costToRollLottery > 0 || rules.costToRerollLottery > 0))
        return false;
    if (rules.canSkipMap && rules.costToSkipMap > 0)
        return false;
    if (rules.canSpy && rules.costToSpy != 0)
        return false;
    return true;
}

SRandomTowerSlotInfo CLobbyRules::GetRandomTowerSlot(std::int32_t slot) const
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_values.randomTowerSlotInfo.size())
        return SRandomTowerSlotInfo();
    return m_values.randomTowerSlotInfo[static_cast<std::size_t>(slot)];
}
