// A tournament match's metadata as its host wrote it (the bytes after the first two: a JSON object), with the
// match id and the loser's place from the first two bytes: the servers' relay result names a plain channel, a
// place inside the bracket and one win and one loss, or nothing.

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/WebAPI/LoopbackTournament.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::int32_t loser = static_cast<std::int32_t>(data[0] % 4) - 1;
    const std::string matchID = data[1] % 2 == 0 ? std::string("match-1") : std::string("match 1");
    const std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
    json_spirit::mValue metadata;
    if (!json_spirit::read(text, metadata) || metadata.type() != json_spirit::obj_type)
        return 0;
    const std::optional<CLoopbackTournament::SRelayResult> result =
        CLoopbackTournament::RelayResult(metadata.get_obj(), matchID, loser);
    if (!result)
        return 0;
    if (result->channel.rfind("tournament_", 0) != 0 || result->channel.size() <= 11 ||
        result->channel.find_first_of(" /\\\"") != std::string::npos || (loser != 0 && loser != 1) ||
        matchID != "match-1")
        std::abort();
    json_spirit::mValue payload;
    if (!json_spirit::read(result->payload, payload) || payload.type() != json_spirit::obj_type)
        std::abort();
    const json_spirit::mArray &results = payload.get_obj().at("results").get_array();
    if (results.size() != 2 || results[0].get_int() + results[1].get_int() != 1 ||
        results[static_cast<std::size_t>(loser)].get_int() != 0)
        std::abort();
    for (const char *key : {"round", "match", "map"})
    {
        const std::int64_t value = payload.get_obj().at("position").get_obj().at(key).get_int64();
        if (value < 0 || value > 15)
            std::abort();
    }
    return 0;
}
