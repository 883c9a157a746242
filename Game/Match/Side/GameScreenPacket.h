#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/Online/Matchmaking/MatchData.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/Online/Spectate/MatchMetadata.h"
#include "Game/Online/Spectate/SpectateClient.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One player of a match as the match screen is opened with it.
struct SPlayerMatchInfo
{
    SPlayerStats stats;
    std::string decalName; // the decal the player's Zorbs carry
    std::int64_t value0 = 0;
    std::int32_t value1 = 0;
    std::string playerId; // reported as "opponent_id"
    std::string text0;
    std::string text1;
    std::vector<std::string> names;
    std::string text2;
    std::vector<std::string> towerLoadout; // tower names, in order
    std::vector<std::string> powerLoadout; // power names, in order
    std::int64_t value2 = 0;
    std::vector<std::int32_t> values;
    std::int64_t value3 = 0;
    std::vector<std::string> deck; // battle-card names
    std::string projectileSkin;
    std::vector<std::string> projectileSkins;
    std::array<std::int32_t, 2> farmInventory {}; // inventory counts of the two farm tower types

    // The lobby's: the power names differ from the player's own selection; the medallions shown for the player
    // (lowered by the entry both pay); the two rematch counters, whose sum is 0 outside a rematch.
    bool powersChanged = false;
    std::int64_t medallions = 0;
    std::array<std::int32_t, 2> rematchCounters {};
};

// What the match screen is opened with: everything a match needs to start. The screen keeps a copy and hands
// each side its own, with that side's index and board rectangle set. Fields named for no use here are
// carried along for the lobby, end-of-match and watching screens.
struct SGameScreenPacket : public IScreenData
{
    SGameScreenPacket() = default;
    SGameScreenPacket(const SGameScreenPacket &) = default;
    SGameScreenPacket &operator=(const SGameScreenPacket &) = default;
    ~SGameScreenPacket() override = default;

    std::int32_t sideIndex = 0; // the screen's copy: the local side; a side's copy: that side
    std::int32_t gameType = 0;  // 99 for a new player's first game
    std::uint32_t targetRound = 0;            // ghost games; 0: none
    std::int32_t opponentStartingLives = 150; // ghost games
    std::int32_t localStartingLives = 150;    // ghost games
    std::int32_t challengeReward = 0;         // ghost games
    // Ghost games' two option bytes: both sides' power global cooldown is 4 s when the first is set, else 0; the
    // second goes to the local side's rules.
    bool ghostPowerCooldown = true;
    bool ghostRuleFlag = false;
    std::int32_t difficulty = 0; // eGameDifficulty
    std::int32_t gameMode = 0;   // eGameModes: 0 Assault ... 5 Sandbox
    std::int32_t roomValue = 0; // the room's index in the room list
    std::int32_t matchType = 0; // eGameType
    std::string modeName;
    Tournament::STournamentData tournament;
    std::shared_ptr<void> shared0;
    // Definition names under the game-mode folder, applied in order; the last defines the rules and setup.
    std::vector<std::string> gameModeFiles;
    std::string text0;
    std::string roomRules; // the room's rule-set name
    std::string mapName; // also the sprite sheet of the map's weather particles
    std::string text1;
    std::array<float, 4> boardRect {}; // min x, max x, min y, max y of the side's board
    std::uint64_t lotteryTower = 0;    // the local player's bonus tower type, which gets rank 4
    std::int32_t startRound = 1;
    float startMoney = 650.0f;
    bool localIsHost = false;
    bool privateMatch = false;
    bool spyUsed = false;
    bool lobbyFlag = false;
    std::int32_t towerRerolls = 0;
    std::int32_t mapRerolls = 0;
    bool onlineMatch = true; // disconnect handling and defeat messages apply only when set
    bool recordMatch = false; // the player asked for the match to be screen-recorded
    bool hideNoEntryArea = true; // the shading over the opponent's board
    std::uint8_t lobbyRulesByte = 0;
    CMatchData matchData;
    std::array<SPlayerMatchInfo, 2> players; // by side index
    // When not empty, the rules are built from it under the name "AdditionalRules".
    json_spirit::mObject additionalRules;
    std::shared_ptr<void> newPlayerExtras;
    SMatchMetadata metadata;
    // Spectated and ghost matches: the two recorded streams.
    Replays::tSharedSpectateClients spectateClients;
};
