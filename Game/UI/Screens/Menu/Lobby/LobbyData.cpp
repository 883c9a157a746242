/*
 * Keeps the state of a two-player lobby, from the screen data it is built with through to the
 * reset for a rematch. Player and slot indices passed in are checked first; a bad one is reported
 * through the assert, then setters do nothing and getters return zero, false or zero-filled lists.
 * Powers are held twice, as names in players and as flags in powerLoadouts, and
 * SetPlayerPowerNames is what brings the two into line. The constructor and ResetForRematch both
 * go through it.
 */
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/Strings/StringHelper.h"

namespace
{
constexpr const char *kLobbyDataFile = "Game/UI/Screens/Menu/Lobby/LobbyData";

// Reports an index outside [0, count), compared unsigned so negative ones are out too; true when in range.
bool IndexInRange(std::int32_t index, std::size_t count, const char *message, const char *signature, int line)
{
    if (static_cast<std::uint32_t>(index) < count)
        return true;
    // The index is the sole argument, so each message must hold exactly one %d.
    const std::string text = StringHelper::Format(message, index);
    _QXAssert(false, text.c_str(), kLobbyDataFile, signature, line);
    // Still returns false after the assert, so callers skip the access even where the assert lets
    // execution go on.
    return false;
}

// These are macros so that __LINE__ expands in the calling method; inside a function it would give
// the same line for every caller.
#define LOBBY_PLAYER_OK(player, message, signature) IndexInRange((player), 2, (message), (signature), __LINE__)
#define LOBBY_SLOT_OK(slot, count, message, signature) IndexInRange((slot), (count), (message), (signature), __LINE__)

constexpr const char *kTowerPlayer = "SLobbyData::GetPlayerTowerLoadout() - _iPlayerIndex %d is out of bounds";
constexpr const char *kTowerSlot = "SLobbyData::GetPlayerTowerLoadout() - _iSlot %d is out of bounds";
constexpr const char *kPowerPlayer = "SLobbyData::GetPlayerPowerLoadout() - _iPlayerIndex %d is out of bounds";
constexpr const char *kPowerSlot = "SLobbyData::GetPlayerPowerLoadout() - _iSlot %d is out of bounds";
constexpr const char *kChatPlayer =
    "SLobbyData::GetPendingPlayerCannedChatMessage() - _iPlayerIndex %d is out of bounds";

// Looks up reconnect, then lobby_disconnect_limit, and falls back to the default if a level is
// absent or of the wrong type. Types are tested before each get call because json_spirit throws on
// a mismatch.
std::int32_t ReadDisconnectLimit()
{
    const json_spirit::mValue settings = QXSKUSettings::Instance().GetSetting("settings", false);
    if (settings.type() != json_spirit::obj_type)
        return SLobbyData::kDefaultDisconnectLimit;
    const json_spirit::mObject &object = settings.get_obj();
    const auto reconnect = object.find("reconnect");
    if (reconnect == object.end() || reconnect->second.type() != json_spirit::obj_type)
        return SLobbyData::kDefaultDisconnectLimit;
    const auto limit = reconnect->second.get_obj().find("lobby_disconnect_limit");
    // Only an integer is accepted, so a value written as 30.0 gives the default. The number has no
    // range check, so zero or a negative one is passed on.
    if (limit == reconnect->second.get_obj().end() || limit->second.type() != json_spirit::int_type)
        return SLobbyData::kDefaultDisconnectLimit;
    return limit->second.get_int();
}
} // namespace

SLobbyData::SLobbyData(const SLobbyScreenData *screenData, const CPowerFactory *powers)
{
    // Stands in for a null screenData, so the copying below needs no further null tests. It must
    // outlive data, which may refer to it.
    const SLobbyScreenData defaults;
    const SLobbyScreenData &data = screenData != nullptr ? *screenData : defaults;
    matchData = data.matchData;
    opponentIndex = data.opponentIndex;
    isPrivate = data.isPrivate;
    watchedAd = data.watchedAd;
    usedEntryTicket = data.usedEntryTicket;
    tournament = data.tournament;
    opponentConnected = data.opponentConnected;
    // A lobby opened after a match counts the opponent as having been connected, even if that
    // player is gone by now.
    opponentWasConnected = data.opponentConnected || data.postMatch;
    postMatch = data.postMatch;
    winnerIndex = data.winnerIndex;
    mapName = data.mapName;
    players = data.players;
    winReward = data.winReward;
    extraReward = data.extraReward;
    for (std::int32_t player = 0; player < 2; ++player)
    {
        // The tower accessors check the slot against kTowerSlots, not the vector's size, so the
        // vector must have its full length before any of them runs.
        towerLoadouts[player].assign(kTowerSlots, 0);
        // Must follow the copy of players above, since it writes the names into that member again
        // while filling the flags.
        SetPlayerPowerNames(player, data.players[player].powerLoadout, powers);
    }
    disconnectLimit = ReadDisconnectLimit();
}

void SLobbyData::SetLobbyState(std::int32_t state)
{
    // Accepts 0 to 9; for anything else the previous state stays.
    if (IndexInRange(state, 10, "SLobbyData::SetLobbyState() - _iLobbyState %d is out of bounds",
                     "void SLobbyData::SetLobbyState(int32)", __LINE__))
        lobbyState = state;
}

bool SLobbyData::GetPlayerReady(std::int32_t player) const
{
    // The check comes first in the && so that a bad index never reaches the array.
    return LOBBY_PLAYER_OK(player, "SLobbyData::GetPlayerReady() - _iPlayerIndex %d is out of bounds",
                           "bool SLobbyData::GetPlayerReady(int32) const") &&
           playerReady[player];
}

void SLobbyData::SetPlayerReady(std::int32_t player, bool ready)
{
    if (LOBBY_PLAYER_OK(player, "SLobbyData::SetPlayerReady() - _iPlayerIndex %d is out of bounds",
                        "void SLobbyData::SetPlayerReady(int32, bool)"))
        playerReady[player] = ready;
}

bool SLobbyData::GetPlayerRematchResponse(std::int32_t player) const
{
    return LOBBY_PLAYER_OK(player, "SLobbyData::GetPlayerRematchResponse() - _iPlayerIndex %d is out of bounds",
                           "bool SLobbyData::GetPlayerRematchResponse(int32) const") &&
           rematchResponse[player];
}

// Tells a refusal from silence: GetPlayerRematchResponse is false for both, while this turns true
// once an answer has been stored.
bool SLobbyData::GetPlayerDidRespondToRematch(std::int32_t player) const
{
    return LOBBY_PLAYER_OK(player, "SLobbyData::GetPlayerDidRespondToRematch() - _iPlayerIndex %d is out of bounds",
                           "bool SLobbyData::GetPlayerDidRespondToRematch(int32) const") &&
           respondedToRematch[player];
}

void SLobbyData::SetPlayerRematchResponse(std::int32_t player, bool accepted)
{
    if (!LOBBY_PLAYER_OK(player, "SLobbyData::SetPlayerRematchResponse() - _iPlayerIndex %d is out of bounds",
                         "void SLobbyData::SetPlayerRematchResponse(int32, bool)"))
        return;
    // Both flags are written together, so a refusal is recorded as an answer as well.
    rematchResponse[player] = accepted;
    respondedToRematch[player] = true;
}

std::int32_t SLobbyData::GetPlayerMapSkipsUsed(std::int32_t player) const
{
    // A bad index reads the same as a player who has used no skips; the assert is the one sign of
    // the difference.
    if (!LOBBY_PLAYER_OK(player, "SLobbyData::GetPlayerMapSkipsUsed() - _iPlayerIndex %d is out of bounds",
                         "int32 SLobbyData::GetPlayerMapSkipsUsed(int32) const"))
        return 0;
    return mapSkipsUsed[player];
}

// Counts up without a cap, so any limit on skips has to be applied by the caller.
void SLobbyData::AddPlayerMapSkips(std::int32_t player)
{
    if (LOBBY_PLAYER_OK(player, "SLobbyData::AddPlayerMapSkips() - _iPlayerIndex %d is out of bounds",
                        "void SLobbyData::AddPlayerMapSkips(int32)"))
        ++mapSkipsUsed[player];
}

std::vector<std::int64_t> SLobbyData::GetPlayerTowerLoadout(std::int32_t player) const
{
    // The fallback has the full number of slots, so a caller that indexes the result by slot stays
    // within bounds.
    if (!LOBBY_PLAYER_OK(player, kTowerPlayer, "std::vector<int64> SLobbyData::GetPlayerTowerLoadout(int32) const"))
        return std::vector<std::int64_t>(kTowerSlots, 0);
    return towerLoadouts[player];
}

std::int64_t SLobbyData::GetPlayerTower(std::int32_t player, std::int32_t slot) const
{
    constexpr const char *signature = "int64 SLobbyData::GetPlayerTower(int32, int32) const";
    // The player is checked before the slot and the || stops at the first failure, so one call
    // reports at most one bad index.
    if (!LOBBY_PLAYER_OK(player, kTowerPlayer, signature) || !LOBBY_SLOT_OK(slot, kTowerSlots, kTowerSlot, signature))
        return 0;
    return towerLoadouts[player][slot];
}

std::int64_t SLobbyData::GetPlayerLotteryTower(std::int32_t player) const
{
    if (!LOBBY_PLAYER_OK(player, kTowerPlayer, "int64 SLobbyData::GetPlayerLotteryTower(int32) const"))
        return 0;
    // This slot skips the range check because it is a constant; it has to stay below kTowerSlots.
    return towerLoadouts[player][kLotteryTowerSlot];
}

void SLobbyData::SetPlayerTower(std::int32_t player, std::int32_t slot, std::int64_t tower)
{
    constexpr const char *signature = "void SLobbyData::SetPlayerTower(int32, int32, int64)";
    if (LOBBY_PLAYER_OK(player, kTowerPlayer, signature) && LOBBY_SLOT_OK(slot, kTowerSlots, kTowerSlot, signature))
        towerLoadouts[player][slot] = tower;
}

// Hands out a copy, so changes to the result do not reach the lobby; use SetPlayerPower for that.
std::vector<std::uint64_t> SLobbyData::GetPlayerPowerLoadout(std::int32_t player) const
{
    if (!LOBBY_PLAYER_OK(player, kPowerPlayer, "std::vector<uint64> SLobbyData::GetPlayerPowerLoadout(int32) const"))
        return std::vector<std::uint64_t>(kPowerSlots, 0);
    return powerLoadouts[player];
}

std::uint64_t SLobbyData::GetPlayerPower(std::int32_t player, std::int32_t slot) const
{
    constexpr const char *signature = "uint64 SLobbyData::GetPlayerPower(int32, int32) const";
    if (!LOBBY_PLAYER_OK(player, kPowerPlayer, signature) || !LOBBY_SLOT_OK(slot, kPowerSlots, kPowerSlot, signature))
        return 0;
    return powerLoadouts[player][slot];
}

// Changes the flag alone. The names in players stay as they were, so use SetPlayerPowerNames when
// both must agree.
void SLobbyData::SetPlayerPower(std::int32_t player, std::int32_t slot, std::uint64_t power)
{
    constexpr const char *signature = "void SLobbyData::SetPlayerPower(int32, int32, uint64)";
    if (LOBBY_PLAYER_OK(player, kPowerPlayer, signature) && LOBBY_SLOT_OK(slot, kPowerSlots, kPowerSlot, signature))
        powerLoadouts[player][slot] = power;
}

// A result of two zeros can also mean a bad index, so ask GetHasPendingPlayerCannedChatMessage
// whether a message is waiting.
std::pair<std::uint32_t, std::uint32_t> SLobbyData::GetPendingPlayerCannedChatMessage(std::int32_t player) const
{
    if (!LOBBY_PLAYER_OK(player, kChatPlayer,
                         "std::pair<uint32, uint32> SLobbyData::GetPendingPlayerCannedChatMessage(int32) const"))
        return {0, 0};
    return pendingCannedChat[player];
}

bool SLobbyData::GetHasPendingPlayerCannedChatMessage(std::int32_t player) const
{
    return LOBBY_PLAYER_OK(player, kChatPlayer, "bool SLobbyData::GetHasPendingPlayerCannedChatMessage(int32) const") &&
           hasPendingCannedChat[player];
}

void SLobbyData::SetPendingPlayerCannedChatMessage(std::int32_t player, std::uint32_t pack, std::uint32_t message)
{
    if (!LOBBY_PLAYER_OK(player, "SLobbyData::SetPendingPlayerCannedChatMessage() - _iPlayerIndex %d is out of bounds",
                         "void SLobbyData::SetPendingPlayerCannedChatMessage(int32, uint32, uint32)"))
        return;
    // There is room for one message per player, so a second one replaces the first if it was not
    // cleared in between.
    pendingCannedChat[player] = {pack, message};
    hasPendingCannedChat[player] = true;
}

void SLobbyData::ClearPendingPlayerCannedChatMessages()
{
    // Messages and flags are reset together for both players; a flag left set would announce a
    // message that is no longer there.
    pendingCannedChat = {};
    hasPendingCannedChat = {};
}

void SLobbyData::SetMapName(const std::string &name)
{
    mapName = name;
    // Names are added to shownMaps here and not in the constructor, so the map a lobby starts with
    // is absent until it is set through this method.
    shownMaps.insert(name);
}

void SLobbyData::SetPlayerPowerNames(std::int32_t player, const std::vector<std::string> &names,
                                     const CPowerFactory *powers)
{
    if (!LOBBY_PLAYER_OK(player, kPowerPlayer, "std::vector<uint64> SLobbyData::GetPlayerPowerLoadout(int32) const"))
        return;
    // SetPlayerPower writes straight into the vector, so it needs its full length first. Old
    // values left by the resize are all overwritten in the loop.
    powerLoadouts[player].resize(kPowerSlots);
    for (std::size_t slot = 0; slot < kPowerSlots; ++slot)
    {
        // Slots beyond the list get 0, which also clears powers from a longer earlier list.
        // Without a factory every slot becomes 0.
        const std::uint64_t power = slot < names.size() && powers != nullptr
                                        ? powers->StringToFlag(FlagNames::kPowerTable_PowerName, names[slot])
                                        : 0;
        SetPlayerPower(player, static_cast<std::int32_t>(slot), power);
    }
    // Stores the list whole, so names beyond kPowerSlots are kept here although they have no flag.
    players[player].powerLoadout = names;
}

void SLobbyData::ResetForRematch(CGameSystemPointers *pointers, const CLobbyRules *rules, const CMatchData &rematch)
{
    postMatch = false;
    // Player indices start at 0, so -1 is used to say that nobody has won yet.
    winnerIndex = -1;
    rematchMatchID.clear();
    // From here on the lobby describes the new match; the caller's rematch is copied, so it need
    // not outlive this call.
    matchData = rematch;
    connected = true;
    opponentWasConnected = false;
    playerReady = {};
    rematchPending = false;
    loadoutDeclared = false;
    opponentCards.clear();
    opponentLobbyLoaded = false;
    matchReady = false;
    for (std::int32_t player = 0; player < 2; ++player)
    {
        mapSkipsUsed[player] = 0;
        players[player].deck.clear();
        // Using assign instead of resize sets existing slots to 0 as well, so no tower from the
        // last match remains.
        towerLoadouts[player].assign(kTowerSlots, 0);
        rematchResponse[player] = false;
    }
    // Fetched for the new match's id, and for the local player alone; the opponent's power names
    // and flags are not touched here.
    const SLocalPowerLoadout loadout = LobbyPowers::GetLocalPowerLoadout(pointers, rules, rematch.matchId);
    SPlayerMatchInfo &local = players[LocalIndex()];
    local.powerLoadout = loadout.names;
    local.powersChanged = loadout.changed;
    // Turns the names into flags, which the assignment above does not do. With null pointers there
    // is no factory, so the names are kept and the flags become 0.
    SetPlayerPowerNames(LocalIndex(), loadout.names, pointers != nullptr ? pointers->m_pPowerFactory : nullptr);
}
