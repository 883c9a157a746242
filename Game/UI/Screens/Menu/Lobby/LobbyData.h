#pragma once

#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Online/Matchmaking/MatchData.h"
#include "Game/Social/Tournaments/TournamentStructs.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CGameSystemPointers;
class CLobbyRules;
class CPowerFactory;
struct SLobbyScreenData;

// Everything the lobby knows about the match being prepared, for both players by player index (0 the host,
// 1 the guest; the local player is 1 - opponentIndex). Each device writes its own player's entries and the
// network handler the opponent's, so both hold the same values under the same indices. Owned by the lobby
// screen; holds no pointers. Main thread only.
//
// Indexed accessors take player 0 or 1 and tower slots 0-3 or power slots 0-2, compared unsigned; out of range
// they assert and answer a neutral value, and setters change nothing.
struct SLobbyData
{
    static constexpr std::size_t kTowerSlots = 4;
    static constexpr std::size_t kPowerSlots = 3;
    static constexpr std::size_t kLotteryTowerSlot = 3;
    static constexpr std::int32_t kDefaultDisconnectLimit = 3;

    // Copies the screen data; power names become slot values through the factory (null: every slot empty).
    // The disconnect limit comes from the server settings "reconnect" "lobby_disconnect_limit".
    SLobbyData(const SLobbyScreenData *screenData, const CPowerFactory *powers);

    // 0-9 only.
    void SetLobbyState(std::int32_t state);

    bool GetPlayerReady(std::int32_t player) const;
    void SetPlayerReady(std::int32_t player, bool ready);
    bool GetPlayerRematchResponse(std::int32_t player) const;
    bool GetPlayerDidRespondToRematch(std::int32_t player) const;
    // Also marks the player as having answered.
    void SetPlayerRematchResponse(std::int32_t player, bool accepted);
    std::int32_t GetPlayerMapSkipsUsed(std::int32_t player) const;
    void AddPlayerMapSkips(std::int32_t player);
    std::vector<std::int64_t> GetPlayerTowerLoadout(std::int32_t player) const;
    std::int64_t GetPlayerTower(std::int32_t player, std::int32_t slot) const;
    std::int64_t GetPlayerLotteryTower(std::int32_t player) const;
    void SetPlayerTower(std::int32_t player, std::int32_t slot, std::int64_t tower);
    std::vector<std::uint64_t> GetPlayerPowerLoadout(std::int32_t player) const;
    std::uint64_t GetPlayerPower(std::int32_t player, std::int32_t slot) const;
    void SetPlayerPower(std::int32_t player, std::int32_t slot, std::uint64_t power);
    std::pair<std::uint32_t, std::uint32_t> GetPendingPlayerCannedChatMessage(std::int32_t player) const;
    bool GetHasPendingPlayerCannedChatMessage(std::int32_t player) const;
    void SetPendingPlayerCannedChatMessage(std::int32_t player, std::uint32_t pack, std::uint32_t message);
    void ClearPendingPlayerCannedChatMessages();
    // Also remembers the map as shown.
    void SetMapName(const std::string &name);

    // The first three names become the player's power slots (a name the factory does not know gives an empty
    // slot, 0); the whole list is kept in the player's match record.
    void SetPlayerPowerNames(std::int32_t player, const std::vector<std::string> &names, const CPowerFactory *powers);
    // Back to a fresh pre-match record for the rematch match: the local power loadout is drawn again, the
    // opponent's powers and the rematch answers' "responded" marks stay.
    void ResetForRematch(CGameSystemPointers *pointers, const CLobbyRules *rules, const CMatchData &rematch);

    std::int32_t LocalIndex() const { return 1 - static_cast<std::int32_t>(opponentIndex); }

    CMatchData matchData;
    std::uint8_t opponentIndex = 0;
    bool isPrivate = false;
    std::int32_t lobbyState = -1;
    std::array<bool, 2> playerReady{};
    bool entryCharged = false; // still to be settled if the lobby ends early
    bool watchedAd = false;
    bool usedEntryTicket = false;
    Tournament::STournamentData tournament;
    bool connected = true;
    bool opponentConnected = true;
    bool opponentWasConnected = true; // the opponent's absence now counts as leaving
    bool opponentReconnecting = false;
    bool opponentLobbyLoaded = false;
    bool matchReady = false;
    bool inviteDeclined = false;
    bool localPlayerQuit = false;
    bool opponentSurrendered = false;
    bool hostDataReceived = false;
    bool postMatch = false;
    bool awaitingRematchMatch = false;
    std::int32_t winnerIndex = -1;
    std::array<bool, 2> rematchResponse{};
    std::array<bool, 2> respondedToRematch{};
    std::string rematchMatchID;
    std::string mapName;
    bool mapSkipRequested = false;
    bool randomisingMap = false;
    bool awaitingHostOptions = true;
    bool skippedMapReceived = false;
    std::array<std::int32_t, 2> mapSkipsUsed{};
    std::set<std::string> shownMaps;
    std::array<std::vector<std::int64_t>, 2> towerLoadouts; // slot 3 the lottery tower; 0 an empty slot
    bool loadoutDeclared = false;
    std::int32_t bonusTowerRolls = 0;
    bool spyPurchased = false;
    std::vector<std::string> opponentCards;
    std::array<std::vector<std::uint64_t>, 2> powerLoadouts; // power ids; 0 an empty slot
    std::array<std::pair<std::uint32_t, std::uint32_t>, 2> pendingCannedChat{};
    std::array<bool, 2> hasPendingCannedChat{};
    bool rematchPending = false;
    bool forceDisconnected = false;
    std::int32_t disconnectCount = 0;
    std::int32_t disconnectLimit = kDefaultDisconnectLimit;
    std::array<SPlayerMatchInfo, 2> players;
    std::int32_t winReward = 0;
    std::int32_t extraReward = 0;
};
