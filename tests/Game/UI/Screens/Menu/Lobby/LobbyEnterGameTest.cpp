/*
 * Checks the step from lobby to match: choosing the mode files, building the game packet, and
 * preparing a match against a recorded opponent. PrepareNewPlayerGame reads a JSON document
 * holding metadata and a Base64 recording, splits the recording into one stream for each side and
 * writes the opponent into the lobby. BuildLobbyGamePacket then turns that lobby into the packet,
 * so preparation has to come first. All lookups go through the callbacks in
 * SLobbyEnterGameSources, which lets the tests use small tables of their own. A refused recording
 * must leave the lobby unchanged.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyEnterGame.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Support/LogCapture.h"
#include "Support/RecordingBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <string>
#include <vector>

namespace lobby_enter_game_test
{
// Both pointers may be null, which stands for a room without lobby rules or without a rule set.
SLobbyEnterGameSources EnterSources(const CLobbyRules *rules, const SRuleSetInfo *ruleSet)
{
    SLobbyEnterGameSources sources;
    sources.roomIndex = 4;
    sources.rules = rules;
    sources.ruleSet = ruleSet;
    sources.maps.trackNames = {"Lagoon"};
    sources.maps.displayNames = {{"Lagoon", "Blue Lagoon"}};
    // The names carry the number, so a test can read from "Tower4" which flag reached the packet.
    sources.towerName = [](std::uint64_t type) { return "Tower" + std::to_string(type); };
    // Flag 0 has a name here on purpose: if empty slots were not skipped, "None" would turn up in
    // a packet's power list.
    sources.powerName = [](std::uint64_t type) { return type == 0 ? std::string("None") : "Power" + std::to_string(type); };
    // Frenzy is the one shipped mode, so any other extra rule name must be dropped by
    // LobbyGameModeFiles.
    sources.isShippedMode = [](const std::string &file) { return file == "Modes/Frenzy.mode"; };
    // An unknown name gives 0, the same value as an empty slot.
    sources.towerFlag = [](const std::string &name) { return name == "Cannon" ? 4u : name == "Laser" ? 8u : 0u; };
    sources.powerFlag = [](const std::string &name) { return name == "Slow" ? 12u : 0u; };
    return sources;
}

// Both sides' hand-shake records: a recording that splits into two ready streams.
std::string EnterGameRecording()
{
    // The header states how many records follow, so it has to count the hand-shakes of both sides.
    // Adding a record below means raising this number as well.
    std::string out = recording_bytes::RecordingHeader(2 * recording_bytes::kRecordingHandshakeRecords);
    recording_bytes::PutRecordingHandshake(out, 0.5, 0);
    recording_bytes::PutRecordingHandshake(out, 1.0, 1);
    return out;
}

// The guest has five towers for four slots and one name that no table knows, so a single document
// covers both cutting off and unknown names.
const char *const kEnterGameMetadata =
    R"({"map":"Lagoon","players":{"host":{"name":"Host"},)"
    R"("guest":{"name":"Ghost","loadout":["Cannon","Laser","Nope","Cannon","Laser"],"powers":["Slow","Unknown"]}}})";
} // namespace lobby_enter_game_test

using namespace lobby_enter_game_test;

TEST(LobbyEnterGame, ModeFilesFollowTheRoomTheRuleSetAndThePrivateFlag)
{
    SRuleSetInfo noRules;
    SRuleSetInfo blitz;
    // The empty name in the middle must be skipped rather than become "Modes/.mode".
    blitz.rules = {"Blitz", "", "NoLottery"};
    struct Case
    {
        const char *name;
        std::int32_t gameMode;
        const SRuleSetInfo *ruleSet;
        std::vector<std::string> extras;
        bool privateMatch;
        std::vector<std::string> files;
    };
    // The order of the files is part of the result: default, difficulty, mode, rule set, extras,
    // private. Rule set names are taken without asking isShippedMode, as Blitz and NoLottery show.
    // Of the extras, Frenzy passes, while the empty, the "../Evil" and the unshipped name are left
    // out. Mode 9 is out of range and falls back to Sandbox.
    const Case cases[] = {
        {"public, no rules", 0, &noRules, {}, false,
         {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"}},
        {"mode out of range", 9, nullptr, {}, false,
         {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Sandbox.mode"}},
        {"private with rules and extras", 3, &blitz, {"Frenzy", "", "../Evil", "Unshipped"}, true,
         {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/CardBattle.mode", "Modes/Blitz.mode",
          "Modes/NoLottery.mode", "Modes/Frenzy.mode", "Modes/Private.mode"}},
    };
    const SLobbyEnterGameSources sources = EnterSources(nullptr, nullptr);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        RoomInfo room;
        room.gameMode = c.gameMode;
        room.additionalRuleNames = c.extras;
        EXPECT_EQ(LobbyGameModeFiles(room, c.ruleSet, c.privateMatch, sources.isShippedMode), c.files);
    }
}

TEST(LobbyEnterGame, PacketCarriesTheLobbysPlayersLoadoutsAndMap)
{
    SLobbyScreenData screenData;
    SLobbyData lobby(&screenData, nullptr);
    lobby.opponentIndex = 1;
    lobby.mapName = "Lagoon";
    lobby.matchData.matchId = "M9";
    // The packet moves this tower behind the others, so slots {kZoziRavud, 0, 4, 8} give the names
    // of 4, 8 and kZoziRavud. The empty slot 1 leaves no gap.
    lobby.SetPlayerTower(0, 0, static_cast<std::int64_t>(FlagNames::TowerType::kZoziRavud));
    lobby.SetPlayerTower(0, 2, 4);
    // Slot 3 is the lottery slot, which is why the packet's lotteryTower is 8.
    lobby.SetPlayerTower(0, 3, 8);
    lobby.SetPlayerPower(0, 1, 12);
    // One skip by the local player comes back as one map reroll in the packet.
    lobby.AddPlayerMapSkips(0);
    SLobbyRulesInfo info;
    info.startingRound = 3;
    info.startingMoney = 800.0f;
    info.recordGame = false;
    const CLobbyRules rules(info);
    RoomInfo room;
    room.gameMode = 1;
    room.ruleSet = "Blitz";
    room.additionalRules["Rules"] = json_spirit::mObject {{"PowerGlobalCooldown", 0.0}};

    const auto packet = BuildLobbyGamePacket(lobby, room, EnterSources(&rules, nullptr));
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->players[0].towerLoadout,
              (std::vector<std::string> {"Tower4", "Tower8", "Tower" + std::to_string(FlagNames::TowerType::kZoziRavud)}));
    EXPECT_EQ(packet->players[0].powerLoadout, (std::vector<std::string> {"Power12"})) << "empty slots name nothing";
    EXPECT_TRUE(packet->players[1].powerLoadout.empty());
    // The call also writes to the lobby it is given, so the lobby and the packet describe the same
    // loadout afterwards.
    EXPECT_EQ(lobby.players[0].towerLoadout, packet->players[0].towerLoadout) << "the lobby keeps the names too";
    EXPECT_EQ(packet->sideIndex, 0);
    EXPECT_TRUE(packet->localIsHost);
    EXPECT_EQ(packet->lotteryTower, 8u);
    EXPECT_EQ(packet->mapName, "Lagoon");
    EXPECT_EQ(packet->text1, "Blue Lagoon");
    EXPECT_EQ(packet->mapRerolls, 1);
    EXPECT_EQ(packet->startRound, 3);
    EXPECT_FLOAT_EQ(packet->startMoney, 800.0f);
    EXPECT_EQ(packet->lobbyRulesByte, 0);
    EXPECT_EQ(packet->gameType, 0);
    EXPECT_EQ(packet->roomValue, 4);
    EXPECT_EQ(packet->matchData.matchId, "M9");
    EXPECT_EQ(packet->additionalRules, room.additionalRules);
    // The room names the rule set "Blitz", but the pointer to the rule set is null, so just the
    // default, difficulty and mode files are listed.
    EXPECT_EQ(packet->gameModeFiles.size(), 3u);

    // A map without an entry in the display names gives an empty text rather than its raw name.
    lobby.mapName = "Unlisted";
    room.gameMode = 5;
    const auto sandbox = BuildLobbyGamePacket(lobby, room, EnterSources(&rules, nullptr));
    EXPECT_EQ(sandbox->sideIndex, 1) << "Sandbox plays the local side as 1";
    EXPECT_EQ(sandbox->text1, "");
}

TEST(LobbyEnterGame, ANewPlayerPlaysTheRecordedOpponentsLoadoutAndThePacketCarriesTheRecording)
{
    SLobbyScreenData screenData;
    SLobbyData lobby(&screenData, nullptr);
    lobby.opponentIndex = 1;
    // The opponent already has a name and an id, so the checks below can tell replacing from
    // merely filling in.
    lobby.players[1].stats.Name = "Someone";
    lobby.players[1].stats.QXID = "qx-1";
    const SLobbyEnterGameSources sources = EnterSources(nullptr, nullptr);
    const std::optional<SNewPlayerGameExtras> extras =
        PrepareNewPlayerGame(recording_bytes::RecordingDocument(kEnterGameMetadata, EnterGameRecording()), lobby,
                             sources);
    ASSERT_TRUE(extras.has_value());
    ASSERT_NE(extras->spectateClients, nullptr);
    EXPECT_TRUE((*extras->spectateClients)[0].IsReady());
    EXPECT_EQ((*extras->spectateClients)[1].GetPlayerIndex(), 1);
    EXPECT_EQ((*extras->spectateClients)[1].IsRecorded(), 1);
    EXPECT_EQ(lobby.matchData.matchId, "1F4U2RBN6");
    EXPECT_EQ(lobby.matchData.matchName, "NewPlayerGame");
    // Cannon is 4, Laser 8, "Nope" 0 and the second Cannon 4 again; the fifth name no longer fits.
    // The unknown tower keeps its place as 0, so the later ones do not move up.
    EXPECT_EQ(lobby.GetPlayerTowerLoadout(1), (std::vector<std::int64_t> {4, 8, 0, 4})) << "four slots, unknown empty";
    EXPECT_EQ(lobby.GetPlayerPowerLoadout(1), (std::vector<std::uint64_t> {12, 0, 0}));
    EXPECT_EQ(lobby.players[1].stats.Name, "Player");
    // The id has to go along with the name, otherwise the recorded opponent would still carry the
    // identity of the player who was there before.
    EXPECT_TRUE(lobby.players[1].stats.QXID.empty());
    EXPECT_EQ(lobby.players[1].playerId, kNewPlayerOpponentId);

    RoomInfo room;
    // Passing the extras turns the game type from 0 into 99 and adds the streams and metadata. The
    // opponent's powers come from the lobby that PrepareNewPlayerGame has just filled.
    const auto packet = BuildLobbyGamePacket(lobby, room, sources, &*extras);
    EXPECT_EQ(packet->gameType, 99);
    EXPECT_EQ(packet->spectateClients, extras->spectateClients);
    EXPECT_EQ(packet->metadata.map, "Lagoon");
    EXPECT_EQ(packet->players[1].powerLoadout, (std::vector<std::string> {"Power12"}));
}

// The recorded opponent plays on the map it was recorded on, whatever the lobby showed; never on a map the room
// does not list.
TEST(LobbyEnterGame, TheRecordedOpponentsMapIsTheMatchsMapOrNoMatch)
{
    const std::string document = recording_bytes::RecordingDocument(kEnterGameMetadata, EnterGameRecording());
    struct Case
    {
        const char *name;
        std::vector<std::string> roomMaps;
        bool starts;
    };
    // An empty map list counts as no restriction, not as a room without a usable map.
    const Case cases[] = {
        {"the room lists the map", {"Meadow", "Lagoon"}, true},
        {"the room lists no maps", {}, true},
        {"the room lists others", {"Meadow", "Canyon"}, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        SLobbyScreenData screenData;
        SLobbyData lobby(&screenData, nullptr);
        lobby.opponentIndex = 1;
        lobby.mapName = "patch";
        SLobbyEnterGameSources sources = EnterSources(nullptr, nullptr);
        sources.maps.trackNames = c.roomMaps;
        EXPECT_EQ(PrepareNewPlayerGame(document, lobby, sources).has_value(), c.starts);
        // On a refusal the lobby still shows the map it had, which means that the map is checked
        // before anything is written.
        EXPECT_EQ(lobby.mapName, c.starts ? "Lagoon" : "patch");
        // A start logs nothing and a refusal must leave a line, so a match that does not begin can
        // be explained from the log.
        EXPECT_EQ(log.Text().empty(), c.starts);
    }
}

TEST(LobbyEnterGame, APatchMatchPlaysThePatchMapOrTheRecordingsMap)
{
    const std::string document = recording_bytes::RecordingDocument(kEnterGameMetadata, EnterGameRecording());
    struct Case
    {
        const char *name;
        std::vector<std::string> roomMaps;
        std::string recording;
        std::string map;
    };
    // "patch" wins even when the room lists the recording's map too. Otherwise that map is used if
    // the room lists it; an empty result means that there is no map to play.
    const Case cases[] = {
        {"the room has a patch map", {"Meadow", "patch", "Lagoon"}, document, "patch"},
        {"the recording's map", {"Meadow", "Lagoon"}, document, "Lagoon"},
        {"the room lacks the recording's map", {"Meadow"}, document, ""},
        {"no recording", {"Meadow", "Lagoon"}, "", ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        EXPECT_EQ(PatchMatchMap(c.roomMaps, c.recording), c.map);
    }
}

TEST(LobbyEnterGame, ADamagedRecordingStartsNoMatchAndLeavesTheLobbyUntouched)
{
    std::string cut = EnterGameRecording();
    // Cutting three bytes leaves a valid header but an incomplete last record, so the recording
    // fails on its length and not on its header.
    cut.resize(cut.size() - 3);
    // This recording is complete in itself, and its header count is right. It is refused because
    // side 1 never becomes ready.
    std::string oneSide = recording_bytes::RecordingHeader(recording_bytes::kRecordingHandshakeRecords);
    recording_bytes::PutRecordingHandshake(oneSide, 0.5, 0);
    struct Case
    {
        const char *name;
        std::string document;
    };
    // The cases fail at successive stages: reading the text, finding the recording, decoding it,
    // reading its records and splitting it by side. None may have written to the lobby by then, so
    // all checks must come before the first change.
    const Case cases[] = {
        {"missing file", ""},
        {"not a document", "{\"metadata\":"},
        {"no recording", std::string("{\"metadata\":{\"metadata\":") + kEnterGameMetadata + "}}"},
        {"not Base64", std::string("{\"metadata\":{\"metadata\":") + kEnterGameMetadata + "},\"replay\":\"%%\"}"},
        {"cut recording", recording_bytes::RecordingDocument(kEnterGameMetadata, cut)},
        {"one side only", recording_bytes::RecordingDocument(kEnterGameMetadata, oneSide)},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        SLobbyScreenData screenData;
        SLobbyData lobby(&screenData, nullptr);
        lobby.opponentIndex = 1;
        lobby.matchData.matchId = "M9";
        lobby.players[1].stats.Name = "Someone";
        EXPECT_FALSE(PrepareNewPlayerGame(c.document, lobby, EnterSources(nullptr, nullptr)).has_value());
        EXPECT_EQ(lobby.matchData.matchId, "M9");
        EXPECT_EQ(lobby.GetPlayerTowerLoadout(1), (std::vector<std::int64_t> {0, 0, 0, 0}));
        EXPECT_NE(lobby.players[1].stats.Name, "Player") << "the opponent keeps its record";
        EXPECT_FALSE(log.Text().empty());
    }
}

TEST(LobbyEnterGame, TheShippedRecordedOpponentReadsAndSplitsIntoBothStreams)
{
    // The file is read from the source tree, so the test needs QF_SOURCE_DIR to point there.
    // Binary mode keeps line endings as they are.
    std::ifstream file(std::string(QF_SOURCE_DIR) + "/" + kNewPlayerGameFile, std::ios::binary);
    ASSERT_TRUE(file.good());
    std::ostringstream text;
    text << file.rdbuf();
    SLobbyScreenData screenData;
    SLobbyData lobby(&screenData, nullptr);
    lobby.opponentIndex = 1;
    SLobbyEnterGameSources sources = EnterSources(nullptr, nullptr);
    // The recording was made on Meadow, which the helper's map list lacks; without this entry the
    // preparation would refuse the match.
    sources.maps.trackNames.push_back("Meadow");
    std::vector<std::string> towers;
    std::vector<std::string> powers;
    sources.towerFlag = [&towers](const std::string &name) {
        towers.push_back(name);
        // The name is stored first, so the flags run 2, 4, 8 and so on. None is 0, which would
        // count as an unknown tower.
        return std::uint64_t {1} << towers.size();
    };
    sources.powerFlag = [&powers](const std::string &name) {
        powers.push_back(name);
        return std::uint64_t {1} << powers.size();
    };
    const std::optional<SNewPlayerGameExtras> extras = PrepareNewPlayerGame(text.str(), lobby, sources);
    ASSERT_TRUE(extras.has_value());
    EXPECT_TRUE((*extras->spectateClients)[0].IsReady());
    EXPECT_TRUE((*extras->spectateClients)[1].IsReady());
    // The names must arrive once each and in the recorded order. Together with the size check this
    // proves that the recording fills the four slots exactly.
    EXPECT_EQ(towers, extras->replay->metadata.players[1].loadout);
    EXPECT_EQ(towers.size(), SLobbyData::kTowerSlots);
    EXPECT_EQ(powers.size(), SLobbyData::kPowerSlots);
    EXPECT_EQ(extras->replay->metadata.map, "Meadow");
    // The recorded guest plays what it played in the harness's match: its first tower at step 90, then
    // Zorbs sent and an upgrade; the live side's stream holds its player information alone.
    float builtAt = 0.0f;
    ASSERT_TRUE((*extras->spectateClients)[1].FindMessageTime(eNET_OpponentBuiltATower, builtAt));
    // Step 90 at 60 steps a second is 1.5 seconds.
    EXPECT_FLOAT_EQ(builtAt, 90.0f / 60.0f);
    float at = 0.0f;
    EXPECT_TRUE((*extras->spectateClients)[1].FindMessageTime(eNET_OpponentUpgradedATower, at));
    EXPECT_TRUE((*extras->spectateClients)[1].FindMessageTime(eNET_OpponentSentZorbWave, at));
    // The live player builds for itself, so its stream must not hold any building from the
    // recorded match.
    EXPECT_FALSE((*extras->spectateClients)[0].FindMessageTime(eNET_OpponentBuiltATower, at));
    EXPECT_GT((*extras->spectateClients)[1].GetLastQueuedTime(), 30.0f);
    // The authored records are the bytes the game writes for the same player information.
    for (const std::int32_t avatar : {0, 1})
    {
        SSendingPlayerInfo info;
        info.PlayerName = "Player";
        info.MapName = "Meadow";
        info.Avatar = avatar;
        const LegacyNet::CGameEventNetworkMessage message = recording_bytes::RecordingPlayerInfo(info);
        // The length is passed explicitly because the message is binary and may contain zero
        // bytes, at which a plain C string would end.
        const std::string bytes(reinterpret_cast<const char *>(message.GetBytes().data()), message.GetSize());
        EXPECT_NE(extras->replay->replayData.find(bytes), std::string::npos) << "side " << avatar;
    }
}
