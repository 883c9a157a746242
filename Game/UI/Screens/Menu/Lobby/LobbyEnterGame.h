#pragma once

#include "Game/Definitions/Factories/LobbyRuleFactory.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Online/Spectate/Replay.h"
#include "Game/Online/Spectate/SpectateClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBaseFileIO;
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
    // Name to flag; 0 for a name the factory does not know.
    std::function<std::uint64_t(const std::string &)> towerFlag;
    std::function<std::uint64_t(const std::string &)> powerFlag;
    // A mode "Modes/<name>.mode" that the game ships as a file or the server serves as rules.
    std::function<bool(const std::string &)> isShippedMode;
};

SLobbyEnterGameSources LobbyEnterGameSources(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                             const RoomInfo &room, std::int32_t roomIndex, bool privateMatch);

// The mode files of the match, in the order they are laid: the defaults, the room's game mode, the rule set's
// rules, the room's extra modes (only plain names of shipped modes) and, for a private match, the private mode.
std::vector<std::string> LobbyGameModeFiles(const RoomInfo &room, const SRuleSetInfo *ruleSet, bool privateMatch,
                                            const std::function<bool(const std::string &)> &isShippedMode);

// A match against a recorded opponent: the recording and its two streams, side 0 first.
struct SNewPlayerGameExtras
{
    Replays::tSharedSpectateClients spectateClients;
    Replays::tSharedReplay replay;
};

// The recorded opponent of a new player's first matches, shipped with the assets, and its match id.
inline constexpr const char *kNewPlayerGameFile = "Assets/JSON/NewPlayerData/1F4U2RBN6";
inline constexpr const char *kNewPlayerGameMatchId = "1F4U2RBN6";
// The account id the recorded opponent plays under.
inline constexpr const char *kNewPlayerOpponentId = "VornRookie";

// Reads the recorded opponent's document, splits its recording into the two streams, gives the lobby the
// recording's match data, its map and the recorded side's (1) towers and powers and names the opponent "Player".
// Empty (logged, lobby untouched) when the document does not read whole, its recording does not split or its
// map is not one of the room's maps (when the room lists any): a match against a recording never starts without
// one, nor on a map other than the one it was recorded on.
std::optional<SNewPlayerGameExtras> PrepareNewPlayerGame(const std::string &document, SLobbyData &lobby,
                                                         const SLobbyEnterGameSources &sources);

// The recorded opponent's document from the assets; empty when it is missing or too long.
std::string ReadNewPlayerGameDocument(CBaseFileIO *fileIO);

// The map of a patch match, the new player's offline match against the shipped recording: "patch" when the
// room's maps hold it, else the map the recording was played on when the room's maps hold that; empty when
// neither (or the document does not read).
inline constexpr const char *kPatchMapName = "patch";
std::string PatchMatchMap(const std::vector<std::string> &roomMaps, const std::string &recordingDocument);

// The match screen's packet for what the lobby settled. Rewrites both players' tower and power names in the
// lobby first (the ZoziRavud tower last, empty tower and power slots left out).
// With extras the match is played against their recording.
std::unique_ptr<SGameScreenPacket> BuildLobbyGamePacket(SLobbyData &lobby, const RoomInfo &room,
                                                        const SLobbyEnterGameSources &sources,
                                                        const SNewPlayerGameExtras *extras = nullptr);

// Builds the packet, opens the match screen behind the loading screen and reports the match as running;
// false (logged) when the match screen could not be opened.
bool EnterLobbyGame(CGameSystemPointers *pointers, SLobbyData &lobby, const RoomInfo &room, std::int32_t roomIndex,
                    const CLobbyRules *rules, CLobbyNetHandler *netHandler);

// The same against the shipped recorded opponent; false (logged) when the recording does not read or split, or
// the match screen could not be opened: the lobby is then left.
bool EnterLobbyNewPlayerGame(CGameSystemPointers *pointers, SLobbyData &lobby, const RoomInfo &room,
                             std::int32_t roomIndex, const CLobbyRules *rules, CLobbyNetHandler *netHandler);
