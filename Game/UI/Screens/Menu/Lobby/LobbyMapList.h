#pragma once

#include "Game/Definitions/Factories/LobbyRuleFactory.h"

#include <cstdint>
#include <memory>

class CGameSystemPointers;
class CLobbyRules;
namespace Tournament
{
struct STournamentData;
}

// The lobby systems of the bundle: file access, room and rule-set lists, power factory and track list.
SLobbySystems LobbySystemsOf(CGameSystemPointers *pointers);

// The maps the room at roomIndex offers under the rules, in the game's map-list order, with their display
// names; none without a bundle or for a room outside the list.
SAvailableTracks GetLobbyMapList(CGameSystemPointers *pointers, const CLobbyRules *rules, std::int32_t roomIndex,
                                 bool privateMatch);

// The lobby rules of a match and the maps its room offers under them.
struct SLobbyRulesAndMaps
{
    std::unique_ptr<CLobbyRules> rules;
    SAvailableTracks maps;
};
SLobbyRulesAndMaps BuildLobbyRulesAndMaps(CGameSystemPointers *pointers, std::int32_t gameMode, std::int32_t roomIndex,
                                          bool privateMatch, const Tournament::STournamentData &tournament,
                                          const RoomInfo *roomCopy = nullptr);
