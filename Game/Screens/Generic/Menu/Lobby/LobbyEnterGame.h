#pragma once

#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Objects/Game/GameScreenPacket.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameSystemPointers;
class CLobbyNetHandler;
class CLobbyRules;
struct RoomInfo;
struct SLobbyData;
struct SRuleSetInfo;

// What the match packet is built from besides the lobby itself; LobbyEnterGameSources fills it from the game's
// systems, tests fill their own.
struct SLobbyEnterGameSources
{
    std::int32_t roomIndex = -1;
    const CLobbyRules *rules = nullptr;
    // The room's rule set (null: none, no rule modes).
    const SRuleSetInfo *ruleSet = nullptr;
    SAvailableTracks maps;
    std::function<std::string(std::uint64_t)> towerName;
    std::function<std::string(std::uint64_t)> powerName;
    // A mode file "Modes/<name>.mode" that the game ships.
    std::function<bool(const std::string &)> isShippedMode;
};

SLobbyEnterGameSources LobbyEnterGameSources(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                             const RoomInfo &room, std::int32_t roomIndex, bool privateMatch);

// The mode files of the match, in the order they are laid: the defaults, the room's game mode, the rule set's
// rules, the room's extra modes (only plain names of shipped modes) and, for a private match, the private mode.
std::vector<std::string> LobbyGameModeFiles(const RoomInfo &room, const SRuleSetInfo *ruleSet, bool privateMatch,
                                            const std::function<bool(const std::string &)> &isShippedMode);

// The match screen's packet for what the lobby settled. Rewrites both players' tower and power names in the
// lobby first (the ZoziRavud tower last, empty tower and power slots left out).
std::unique_ptr<SGameScreenPacket> BuildLobbyGamePacket(SLobbyData &lobby, const RoomInfo &room,
                                                        const SLobbyEnterGameSources &sources);

// Builds the packet, opens the match screen behind the loading screen and reports the match as running;
// false (logged) when the match screen could not be opened.
bool EnterLobbyGame(CGameSystemPointers *pointers, SLobbyData &lobby, const RoomInfo &room, std::int32_t roomIndex,
                    const CLobbyRules *rules, CLobbyNetHandler *netHandler);
