// The loopback search store's calls through the web API's checks and routing, from two players and clients without a
// session: no call throws, a third player's record keeps every key but its counters, which each player steps
// once at most, and nothing is made or changed without a session.
#include "LoopbackHandlerFuzz.h"
#include "servers/WebAPI/LoopbackSearchStore.h"

#include <cstdlib>

namespace
{
using namespace LoopbackHandlerFuzz;

json_spirit::mObject WithoutCounters(json_spirit::mObject fields)
{
    fields.erase("likes");
    fields.erase("views");
    return fields;
}

int64_t Counter(const json_spirit::mObject &fields, const char *key)
{
    const auto found = fields.find(key);
    return found != fields.end() && found->second.type() == json_spirit::int_type ? found->second.get_int64() : 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CLoopbackWebAPI &api = Api();
    CLoopbackSearchStore store(api);
    store.SetSessionResolver(UserOf);
    json_spirit::mObject record;
    record["id"] = std::string("m-1");
    record["matchID"] = std::string("m-1");
    record["state"] = std::string("finished");
    record["likes"] = int64_t{0};
    record["views"] = int64_t{0};
    store.AddDocument("matches", record, kPlayerC);
    const std::vector<SWebAPICall> calls =
        ReadCalls(data, size, {"/utility/ss/search", "/utility/ss/create", "/utility/ss/update"});
    for (const SWebAPICall &call : calls)
    {
        const SWebAPIReply reply = Send(api, call);
        if (call.path != std::string("/utility/ss/search") && UserOf(call.session).empty() && reply.errorType.empty())
            std::abort();
        const std::optional<json_spirit::mObject> kept = store.GetDocument("matches", "m-1");
        if (!kept || WithoutCounters(*kept) != WithoutCounters(record))
            std::abort();
        for (const char *counter : {"likes", "views"})
            if (Counter(*kept, counter) < 0 || Counter(*kept, counter) > 2)
                std::abort();
    }
    return 0;
}
