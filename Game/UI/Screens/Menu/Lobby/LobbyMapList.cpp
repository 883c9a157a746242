/*
 * Unpacks the system bundle for the lobby rule factory, which supplies a match's rules and its
 * room's maps. The rules are built first because the map query takes them, and both steps get
 * their systems through LobbySystemsOf.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyMapList.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Tournaments/TournamentStructs.h"

SLobbySystems LobbySystemsOf(CGameSystemPointers *pointers)
{
    SLobbySystems systems;
    if (pointers == nullptr)
        return systems;
    systems.fileAccess = pointers->m_pFileIO;
    systems.rooms = pointers->m_pRoomList;
    systems.ruleSets = pointers->m_pRuleSetList;
    systems.powers = pointers->m_pPowerFactory;
    systems.tracks = pointers->m_pTrackList;
    return systems;
}

SAvailableTracks GetLobbyMapList(CGameSystemPointers *pointers, const CLobbyRules *rules, std::int32_t roomIndex,
                                 bool privateMatch)
{
    // The factory takes an unsigned index, so without this test -1 would arrive there as
    // 4294967295.
    if (pointers == nullptr || roomIndex < 0)
        return {};
    return CLobbyRuleFactory::GetAvailableTracks(LobbySystemsOf(pointers), rules, static_cast<std::uint32_t>(roomIndex),
                                                 privateMatch);
}

SLobbyRulesAndMaps BuildLobbyRulesAndMaps(CGameSystemPointers *pointers, std::int32_t gameMode, std::int32_t roomIndex,
                                          bool privateMatch, const Tournament::STournamentData &tournament,
                                          const RoomInfo *roomCopy)
{
    SLobbyRulesAndMaps built;
    // No bracket is known to the stand-in tournament record: the position stays unset.
    const Tournament::SBracketPosition position;
    // The unique_ptr takes ownership of the returned rules. An invalid tournament record is passed
    // as null.
    built.rules.reset(CLobbyRuleFactory::InitialiseLobbyRules(
        LobbySystemsOf(pointers), static_cast<eGameModes>(gameMode), static_cast<std::uint32_t>(roomIndex),
        privateMatch, tournament.IsValid() ? &tournament : nullptr, position, roomCopy));
    // The map query only borrows the rules; the returned struct keeps them.
    built.maps = GetLobbyMapList(pointers, built.rules.get(), roomIndex, privateMatch);
    return built;
}
