/*
 * Turns a settled lobby into the packet the match screen opens with, for a live match or one
 * against a recording. LobbyEnterGameSources first gathers rule set, maps and name lookups;
 * BuildLobbyGamePacket then reads the lobby and those sources and fills the packet. For a recorded
 * match PrepareNewPlayerGame has to run in between, because the packet copies the match data, map
 * and player records it writes into the lobby. The net handler hears of the match only after the
 * screen has opened.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyEnterGame.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/ModeFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/ReplayManager.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyMapList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Platform/Shared/Assert.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>

namespace
{
// Indexed by the room's game mode number, so the order is fixed; a name added or moved here
// changes which mode file a room loads.
constexpr const char *kModeNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
// Also the last index of kModeNames and the upper bound of the clamp in ModeNameOf, so the two
// have to change together.
constexpr std::int32_t kSandboxMode = 5;

// Out-of-range modes land on the nearest end instead of reading past the table: -1 gives
// "Assault", 9 gives "Sandbox".
const char *ModeNameOf(std::int32_t gameMode)
{
    return kModeNames[std::clamp(gameMode, 0, kSandboxMode)];
}
} // namespace

// The rule set's modes go in without a shipped check; the room's extra names have to pass
// isShippedMode. With ruleSet null, no extras and a public match the list is the three base files,
// for example Default, Medium and "Modes/Arena.mode" for game mode 2.
std::vector<std::string> LobbyGameModeFiles(const RoomInfo &room, const SRuleSetInfo *ruleSet, bool privateMatch,
                                            const std::function<bool(const std::string &)> &isShippedMode)
{
    std::vector<std::string> files = {"Default/Default.mode", "Difficulty/Medium.mode",
                                      std::string("Modes/") + ModeNameOf(room.gameMode) + ".mode"};
    if (ruleSet != nullptr)
    {
        for (const std::string &rule : ruleSet->rules)
        {
            if (rule.empty())
                continue;
            // A rule name that yields no file is skipped without a log, so the list never holds an
            // empty path.
            const std::string file = ModeName::FromRuleName(rule);
            if (!file.empty())
                files.push_back(file);
        }
    }
    for (const std::string &extra : room.additionalRuleNames)
    {
        if (extra.empty())
            continue;
        const std::string file = ModeName::FromRuleName(extra);
        if (file.empty())
            continue;
        // An unset callback counts as "not shipped": without a catalogue every extra mode is left
        // out rather than handed on unchecked.
        if (!isShippedMode || !isShippedMode(file))
        {
            QX_PRINT("Room extra mode %s is not shipped; left out", file.c_str());
            continue;
        }
        files.push_back(file);
    }
    if (privateMatch)
        files.push_back("Modes/Private.mode");
    return files;
}

// The lookups capture the factory pointers, not the bundle, so the result must not be used after
// those factories are gone. With pointers null just the room index and rules are set and the
// callbacks stay empty, which is why their users test each one before calling it.
SLobbyEnterGameSources LobbyEnterGameSources(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                             const RoomInfo &room, std::int32_t roomIndex, bool privateMatch)
{
    SLobbyEnterGameSources sources;
    sources.roomIndex = roomIndex;
    sources.rules = rules;
    if (pointers == nullptr)
        return sources;
    if (CRuleSetDataList *ruleSets = pointers->m_pRuleSetList)
    {
        sources.ruleSet = ruleSets->CBaseDataList<SRuleSetInfo>::GetInfo(room.ruleSet, false);
        // A room naming an unknown rule set still gets a match, played by the default rules.
        // ruleSet stays null only if there is no list or the list has no default to give.
        if (sources.ruleSet == nullptr)
        {
            QXAssert(false, ("Rule set " + room.ruleSet + " could not be found, using default").c_str());
            sources.ruleSet = ruleSets->GetDefaultRules();
        }
    }
    sources.maps = GetLobbyMapList(pointers, rules, roomIndex, privateMatch);
    CTowerFactory *towers = pointers->m_pTowerFactory;
    // A missing factory answers with an empty name here and with flag 0 in the reverse lookups
    // below, the value the lobby uses for an empty slot.
    sources.towerName = [towers](std::uint64_t type) {
        return towers != nullptr ? towers->FlagToString(FlagNames::kTowerTable_TowerType, type) : std::string();
    };
    CPowerFactory *powers = pointers->m_pPowerFactory;
    sources.powerName = [powers](std::uint64_t type) {
        return powers != nullptr ? powers->FlagToString(FlagNames::kPowerTable_PowerName, type) : std::string();
    };
    sources.towerFlag = [towers](const std::string &name) {
        return towers != nullptr ? towers->StringToFlag(FlagNames::kTowerTable_TowerType, name) : std::uint64_t {0};
    };
    sources.powerFlag = [powers](const std::string &name) {
        return powers != nullptr ? powers->StringToFlag(FlagNames::kPowerTable_PowerName, name) : std::uint64_t {0};
    };
    sources.isShippedMode = CGameScreen::MakeCatalog(pointers).hasModeFile;
    return sources;
}

// All checks come before the first write to the lobby: reading, the map test and the split can
// each return empty while the lobby still holds its old values. From the matchData assignment on
// nothing fails any more.
std::optional<SNewPlayerGameExtras> PrepareNewPlayerGame(const std::string &document, SLobbyData &lobby,
                                                         const SLobbyEnterGameSources &sources)
{
    // Shared because both the split below and the returned extras hold on to it; the packet later
    // takes its metadata from there.
    auto replay = std::make_shared<Replays::CReplay>();
    std::string failure;
    if (!Replays::CReplayManager::ReadChallengeDocument(document, *replay, failure))
    {
        QX_PRINT("Exception in challenge data handling %s", failure.c_str());
        return std::nullopt;
    }
    // The recorded towers stand where they stood on the recorded map.
    const std::string &recordedMap = replay->metadata.map;
    const std::vector<std::string> &roomMaps = sources.maps.trackNames;
    // An empty room list accepts any named map, while a non-empty one has to contain it. With maps
    // {"a", "b"} a recording on "c" is refused; with {} it is accepted. A recording without a map
    // name is refused either way.
    if (recordedMap.empty() ||
        (!roomMaps.empty() && std::find(roomMaps.begin(), roomMaps.end(), recordedMap) == roomMaps.end()))
    {
        QX_PRINT("The recorded opponent's map '%s' is not a map of the room; the match is not started",
                 recordedMap.c_str());
        return std::nullopt;
    }
    SNewPlayerGameExtras extras;
    extras.replay = replay;
    extras.spectateClients = std::make_shared<Replays::tSpectateClients>();
    // Each client gets the index it is stored under and its recorded mark before DigestReplay is
    // handed the pair.
    for (std::int32_t side = 0; side < 2; ++side)
    {
        (*extras.spectateClients)[static_cast<std::size_t>(side)].SetPlayerIndex(side);
        (*extras.spectateClients)[static_cast<std::size_t>(side)].SetRecorded(1);
    }
    if (!Replays::CSpectateClient::DigestReplay(extras.spectateClients, replay))
    {
        QX_PRINT("The new player's recorded opponent did not split into its two streams; the match is not started");
        return std::nullopt;
    }

    // Starts from a fresh CMatchData, so no field of an earlier match in this lobby carries over;
    // the relay address and port are the ones stored with the recording.
    CMatchData match;
    match.matchId = kNewPlayerGameMatchId;
    match.matchName = "NewPlayerGame";
    match.relayAddress = replay->metadata.relay_server_ip;
    match.relayPort = replay->metadata.relay_server_port;
    lobby.matchData = match;
    // SetMapName also adds the map to the shown ones, so it is called only when the map really
    // changes.
    if (lobby.mapName != recordedMap)
        lobby.SetMapName(recordedMap);
    // The recorded side is 1: its towers and powers fill its slots in order.
    constexpr std::int32_t kRecordedSide = 1;
    const SPlayerMetadata &recorded = replay->metadata.players[kRecordedSide];
    // Bounded by both the recording and the slot count: a recording with six towers fills slots
    // 0-3 and the rest are dropped, one with two leaves slots 2 and 3 as they were. Position is
    // kept, so the fourth recorded tower lands in the lottery slot.
    for (std::size_t slot = 0; slot < recorded.loadout.size() && slot < SLobbyData::kTowerSlots; ++slot)
    {
        const std::uint64_t flag = sources.towerFlag ? sources.towerFlag(recorded.loadout[slot]) : 0;
        lobby.SetPlayerTower(kRecordedSide, static_cast<std::int32_t>(slot), static_cast<std::int64_t>(flag));
    }
    for (std::size_t slot = 0; slot < recorded.powers.size() && slot < SLobbyData::kPowerSlots; ++slot)
    {
        const std::uint64_t flag = sources.powerFlag ? sources.powerFlag(recorded.powers[slot]) : 0;
        lobby.SetPlayerPower(kRecordedSide, static_cast<std::int32_t>(slot), flag);
    }
    // Any opponentIndex other than 0 is taken as 1, which keeps the access inside the two-entry
    // array.
    SPlayerMatchInfo &opponent = lobby.players[static_cast<std::size_t>(lobby.opponentIndex == 0 ? 0 : 1)];
    opponent.stats.Name = "Player";
    opponent.stats.QXID.clear();
    opponent.playerId = kNewPlayerOpponentId;
    return extras;
}

std::string ReadNewPlayerGameDocument(CBaseFileIO *fileIO)
{
    if (fileIO == nullptr)
        return std::string();
    // The closer releases the file on every return path. The length is tested before ReadString,
    // so an oversized file is never loaded into memory.
    std::unique_ptr<IFile, SFileCloser> file(fileIO->OpenFile(kNewPlayerGameFile, fileIO->m_assetPolicy, Read));
    std::string text;
    if (!file || file->GetFileLength() > Replays::CReplayManager::kMaxChallengeDocumentBytes || !file->ReadString(text))
        return std::string();
    return text;
}

// An empty roomMaps matches nothing and gives an empty result, unlike PrepareNewPlayerGame, which
// then accepts any map. The document is parsed only if the patch map is not listed.
std::string PatchMatchMap(const std::vector<std::string> &roomMaps, const std::string &recordingDocument)
{
    const auto listed = [&roomMaps](const std::string &map)
    { return std::find(roomMaps.begin(), roomMaps.end(), map) != roomMaps.end(); };
    if (listed(kPatchMapName))
        return kPatchMapName;
    Replays::CReplay replay;
    std::string failure;
    if (!Replays::CReplayManager::ReadChallengeDocument(recordingDocument, replay, failure))
    {
        QX_PRINT("The recorded opponent does not read (%s): no map for the patch match", failure.c_str());
        return std::string();
    }
    return listed(replay.metadata.map) ? replay.metadata.map : std::string();
}

// The name lists are rebuilt inside lobby.players first and copied into the packet afterwards;
// moving that copy above the loop would send the previous names. Null rules leave the packet's
// rule-driven fields at their defaults.
std::unique_ptr<SGameScreenPacket> BuildLobbyGamePacket(SLobbyData &lobby, const RoomInfo &room,
                                                        const SLobbyEnterGameSources &sources,
                                                        const SNewPlayerGameExtras *extras)
{
    auto packet = std::make_unique<SGameScreenPacket>();
    packet->gameModeFiles = LobbyGameModeFiles(room, sources.ruleSet, lobby.isPrivate, sources.isShippedMode);
    packet->additionalRules = room.additionalRules;
    packet->roomRules = room.ruleSet;
    if (sources.rules != nullptr)
    {
        packet->startRound = sources.rules->m_values.startingRound;
        packet->startMoney = sources.rules->m_values.startingMoney;
    }
    for (std::int32_t player = 0; player < 2; ++player)
    {
        SPlayerMatchInfo &info = lobby.players[static_cast<std::size_t>(player)];
        // Cleared before filling, so building a second packet from the same lobby does not list
        // the names twice.
        info.powerLoadout.clear();
        // An empty slot names no power: naming it after id 0 would equip whatever the factory calls 0.
        for (std::uint64_t power : lobby.GetPlayerPowerLoadout(player))
        {
            if (power != 0)
                info.powerLoadout.push_back(sources.powerName ? sources.powerName(power) : std::string());
        }
        info.towerLoadout.clear();
        // Remembers the tower instead of adding it in place, so it can follow the others. Slots
        // {5, ZoziRavud, 0, 8} become the names of 5, 8 and ZoziRavud; filling two slots with it
        // still lists it once.
        bool hasZoziRavud = false;
        for (std::int64_t tower : lobby.GetPlayerTowerLoadout(player))
        {
            const auto type = static_cast<std::uint64_t>(tower);
            if (type == 0)
                continue;
            if (type == FlagNames::TowerType::kZoziRavud)
            {
                hasZoziRavud = true;
                continue;
            }
            info.towerLoadout.push_back(sources.towerName ? sources.towerName(type) : std::string());
        }
        if (hasZoziRavud)
            info.towerLoadout.push_back(sources.towerName ? sources.towerName(FlagNames::TowerType::kZoziRavud) : std::string());
    }
    packet->mapName = lobby.mapName;
    // The map's display name; a map without one shows none.
    packet->text1 = sources.maps.displayNames.count(lobby.mapName) != 0 ? sources.maps.displayNames.at(lobby.mapName)
                                                                        : std::string();
    const std::int32_t local = lobby.LocalIndex();
    // Read from the slot itself, not from the name list above: there empty slots are gone and the
    // order may have changed, so position 3 no longer means the lottery slot.
    packet->lotteryTower = static_cast<std::uint64_t>(lobby.GetPlayerLotteryTower(local));
    // In the sandbox the local player always takes side 1, whatever index he has in the lobby; in
    // other modes side and lobby index are the same.
    packet->sideIndex = room.gameMode == kSandboxMode ? 1 : local;
    packet->gameMode = room.gameMode;
    packet->players = lobby.players;
    packet->privateMatch = lobby.isPrivate;
    // The host has index 0, so an opponent at index 1 means the local player hosts.
    packet->localIsHost = lobby.opponentIndex == 1;
    packet->lobbyFlag = lobby.loadoutDeclared;
    packet->towerRerolls = lobby.bonusTowerRolls;
    packet->spyUsed = lobby.spyPurchased;
    packet->mapRerolls = lobby.GetPlayerMapSkipsUsed(local);
    if (sources.rules != nullptr)
    {
        packet->onlineMatch = sources.rules->m_values.hasLiveOpponent;
        packet->hideNoEntryArea = sources.rules->m_values.hasOpponent;
        packet->lobbyRulesByte = sources.rules->m_values.recordGame ? 1 : 0;
    }
    packet->matchData = lobby.matchData;
    packet->roomValue = sources.roomIndex;
    packet->tournament = lobby.tournament;
    // Set last and only for a recorded match; a live match keeps the packet's default game type
    // and no spectate clients.
    if (extras != nullptr)
    {
        constexpr std::int32_t kRecordedOpponentGame = 99;
        packet->gameType = kRecordedOpponentGame;
        packet->spectateClients = extras->spectateClients;
        if (extras->replay != nullptr)
            packet->metadata = extras->replay->metadata;
    }
    return packet;
}

bool EnterLobbyGame(CGameSystemPointers *pointers, SLobbyData &lobby, const RoomInfo &room, std::int32_t roomIndex,
                    const CLobbyRules *rules, CLobbyNetHandler *netHandler)
{
    const SLobbyEnterGameSources sources = LobbyEnterGameSources(pointers, rules, room, roomIndex, lobby.isPrivate);
    // Building the packet rewrites the lobby's name lists even when the screen then fails to open;
    // a retry is harmless because they are rebuilt each time.
    if (!CGameScreen::OpenBehindTransition(BuildLobbyGamePacket(lobby, room, sources), pointers))
    {
        QX_PRINT("The lobby could not open the match screen");
        return false;
    }
    if (netHandler != nullptr)
        netHandler->OnEnterGame();
    return true;
}

bool EnterLobbyNewPlayerGame(CGameSystemPointers *pointers, SLobbyData &lobby, const RoomInfo &room,
                             std::int32_t roomIndex, const CLobbyRules *rules, CLobbyNetHandler *netHandler)
{
    const SLobbyEnterGameSources sources = LobbyEnterGameSources(pointers, rules, room, roomIndex, lobby.isPrivate);
    const std::string document = ReadNewPlayerGameDocument(QXManager::Instance()->GetFileIO());
    // Has to come before BuildLobbyGamePacket, which reads the map, loadouts and opponent name
    // written here. An unreadable asset arrives as an empty string and is left to the document
    // reader to judge.
    const std::optional<SNewPlayerGameExtras> extras = PrepareNewPlayerGame(document, lobby, sources);
    if (!extras)
        return false;
    // If opening fails here, the lobby already carries the recording's match data and map; they
    // are not rolled back.
    if (!CGameScreen::OpenBehindTransition(BuildLobbyGamePacket(lobby, room, sources, &*extras), pointers))
    {
        QX_PRINT("The lobby could not open the match screen");
        return false;
    }
    if (netHandler != nullptr)
        netHandler->OnEnterGame();
    return true;
}
