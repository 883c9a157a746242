#pragma once

#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/ModeFactory.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CBaseFileIO;
class CPowerFactory;
class CRoomDataList;
class CTrackList;
struct RoomInfo;
namespace Tournament
{
struct SBracketPosition;
struct STournamentData;
}

// The systems of the bundle the lobby rules read; the caller fills it from its bundle.
struct SLobbySystems
{
    CBaseFileIO *fileAccess = nullptr;
    CRoomDataList *rooms = nullptr;
    CRuleSetDataList *ruleSets = nullptr;
    CPowerFactory *powers = nullptr;
    const CTrackList *tracks = nullptr;
};

// The maps a room offers: names in track-list order and their display names.
struct SAvailableTracks
{
    std::vector<std::string> trackNames;
    std::map<std::string, std::string> displayNames;
};

// Lays the "LobbyRules" sections of a mode stack over each other, and composes the lobby rules of a match
// from the room, its rule set, a private match and a tournament.
class CLobbyRuleFactory : public CModeFactory<SLobbyRulesInfo, CLobbyRules>
{
public:
    CLobbyRuleFactory() = default;

    // One layer over the base record. A bad value ends the layer: what was read before it stays, the rest
    // keeps the earlier layers' values. A file without "LobbyRules" gives an unchanged copy.
    SLobbyRulesInfo *Create(const json_spirit::mObject &definition) override;
    // A new rules object the caller owns; null (logged) for a null record.
    CLobbyRules *Instantiate(SLobbyRulesInfo *info) override;
    // One more layer from the object, made into rules; null when there is no record.
    CLobbyRules *InstantiateFromObject(const json_spirit::mObject &object, const std::string &name);

    // The lobby rules of one match, owned by the caller. A room index outside the room list is logged and
    // composes the rules without a room: the default rule set and no room changes.
    static CLobbyRules *InitialiseLobbyRules(const SLobbySystems &systems, eGameModes gameMode,
                                             std::uint32_t roomIndex, bool privateMatch,
                                             const Tournament::STournamentData *tournament,
                                             const Tournament::SBracketPosition &position,
                                             const RoomInfo *roomCopy = nullptr);
    // The maps the room offers under the rules; none for a room index outside the list.
    static SAvailableTracks GetAvailableTracks(const SLobbySystems &systems, const CLobbyRules *rules,
                                               std::uint32_t roomIndex, bool privateMatch);

private:
    void ReadRandomTowerSlots(const json_spirit::mArray &elements, SLobbyRulesInfo &info);
};
