// Feeds arbitrary text as a power definition, a "LobbyRules" layer, the server's room array, a limited-time
// event and a power the opponent sent: nothing escapes as an exception or reads out of bounds, the room list
// holds no more rooms than it was given, and a received power outside its ranges is refused.
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Factories/LobbyRuleFactory.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// Reads a power from the first bytes: type, offset, sides and seed.
void FireReceived(CPowerFactory &powers, const uint8_t *data, size_t size)
{
    struct SReceived
    {
        std::uint64_t type;
        float x;
        float y;
        std::int32_t player;
        std::int32_t side;
        std::uint32_t seed;
    } received {};
    if (size < sizeof(received))
        return;
    std::memcpy(&received, data, sizeof(received));
    SPowerMatch match;
    powers.SetMatch(&match);
    const bool fired = powers.FireReceivedPower(received.type, {received.x, received.y}, received.player,
                                                received.side, received.seed);
    if (fired)
        std::abort();
    powers.SetMatch(nullptr);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CPowerFactory powers;
    FireReceived(powers, data, size);
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        return 0;
    json_spirit::mArray rooms;
    if (value.type() == json_spirit::obj_type)
    {
        const json_spirit::mObject &object = value.get_obj();
        std::unique_ptr<SPowerInstance> instance(powers.Instantiate(powers.GetInfo(object, "Power.power")));
        CLobbyRuleFactory lobby;
        std::unique_ptr<CLobbyRules> rules(lobby.InstantiateFromObject(object, "Layer"));
        if (rules == nullptr)
            std::abort();
        CVornSpecialEvents::LimitedTimeRoomEvent event;
        event.ReadEntry(object);
        if (event.forcedPowers.size() > CVornSpecialEvents::LimitedTimeRoomEvent::kForcedPowerCount)
            std::abort();
        rooms.push_back(value);
    }
    else if (value.type() == json_spirit::array_type)
    {
        rooms = value.get_array();
    }
    CRoomDataList list;
    list.SetServerClock({[] { return std::int64_t {0}; }, [] { return false; }});
    list.RebuildCache(rooms, false);
    if (list.GetCount() > rooms.size())
        std::abort();
    for (std::uint32_t position = 0; position <= list.GetCount(); ++position)
        list.GetRoomCRC(position);
    return 0;
}
