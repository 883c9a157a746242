// Feeds arbitrary "GE" payloads to the lobby's network handler on both seats (host and guest, custom room or
// not) and checks that what it wrote into the lobby stays within what the lobby accepts: loadouts keep their
// slot counts, towers are single known types, powers come from the table and maps from the room's list.
#include "Events/EventManager.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Definitions/Factories/LobbyRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const std::vector<std::string> kFuzzMaps = {"Lagoon", "Canyon"};

// Aborts rather than asserts, so a broken rule stops the run in builds with NDEBUG too.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Exactly one bit set and at most 16: 1, 2, 4, 8 and 16 pass, while 0 and 3 do not, so a caller
// that allows 0 must test for it.
bool KnownTower(std::uint64_t type)
{
    return std::has_single_bit(type) && type <= 16;
}
} // namespace

// The first byte sets up the lobby and the rest is one payload, translated into events before the
// handler's single Process step; the lobby and room are checked only after that.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t seat = data[0];
    CEventManager events;
    SLobbyScreenData screenData;
    SLobbyData lobby(&screenData, nullptr);
    lobby.opponentIndex = (seat & 1) != 0 ? 1 : 0;
    lobby.isPrivate = (seat & 2) != 0;
    // The high four bits give 0 to 15, folded into 0 to 9: a first byte of 0xB0 gives 11 % 10 = 1.
    lobby.lobbyState = static_cast<std::int32_t>((seat >> 4) % 10);
    lobby.mapName = "Lagoon";
    RoomInfo room;
    room.roomTypes = {(seat & 4) != 0 ? "Custom" : "Default"};
    SLobbyRulesInfo info;
    info.shouldForceSameLastTower = (seat & 8) != 0;
    const CLobbyRules rules(info);

    // The lists and tests given here set the same limits as the checks at the end, so a change to
    // one needs the same change in the other.
    SLobbyNetLinks links;
    links.events = &events;
    links.rules = &rules;
    links.mapNames = kFuzzMaps;
    links.isRuleSet = [](const std::string &name) { return name == "Default"; };
    links.isTowerName = [](const std::string &name) { return name == "DartTower"; };
    links.isTowerType = KnownTower;
    links.isPowerType = [](std::uint64_t type) { return type < 40; };
    // links is spent by the move; the lobby, room, rules and event manager are declared earlier
    // and so outlive the handler.
    CLobbyNetHandler handler(std::move(links), &lobby, &room, false);

    // size is at least 1 here, so size - 1 cannot wrap; a one-byte input sends an empty payload.
    const LegacyNet::CGameEventNetworkMessage message(std::string(reinterpret_cast<const char *>(data + 1), size - 1));
    NetworkMessageTranslator(&events, message, LegacyNet::CGameNetTickMessage());
    handler.Process(0.02f);

    for (std::int32_t player = 0; player < 2; ++player)
    {
        const std::vector<std::int64_t> towers = lobby.GetPlayerTowerLoadout(player);
        Check(towers.size() == SLobbyData::kTowerSlots);
        for (std::int64_t tower : towers)
            Check(tower == 0 || KnownTower(static_cast<std::uint64_t>(tower)));
        const std::vector<std::uint64_t> powers = lobby.GetPlayerPowerLoadout(player);
        Check(powers.size() == SLobbyData::kPowerSlots);
        for (std::uint64_t power : powers)
            Check(power < 40);
    }
    // The map starts as "Lagoon", so this holds for a payload that changes nothing as well.
    Check(std::find(kFuzzMaps.begin(), kFuzzMaps.end(), lobby.mapName) != kFuzzMaps.end());
    Check(room.ruleSet.empty() || room.ruleSet == "Default");
    for (const std::string &tower : room.restrictedTowers)
        Check(tower == "DartTower");
    Check(lobby.rematchMatchID.size() <= LobbyNetLimits::kMaxNameBytes);
    return 0;
}
