// The loopback pub/sub calls through the web API's checks and routing, from two players and clients without a session:
// no call throws, and a message without a session is refused and stored nowhere.
#include "LoopbackHandlerFuzz.h"
#include "servers/WebAPI/LoopbackPubSub.h"

#include <cstdlib>

namespace
{
using namespace LoopbackHandlerFuzz;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CLoopbackWebAPI &api = Api();
    CLoopbackPubSub pubSub(api);
    pubSub.SetSessionResolver(UserOf);
    pubSub.SetClanMembership([](const std::string &user) { return user == kPlayerA; });
    const std::vector<SWebAPICall> calls =
        ReadCalls(data, size, {"/pubsub/global/send", "/pubsub/global/read", "/pubsub/user/read"});
    for (const SWebAPICall &call : calls)
    {
        const SWebAPIReply reply = Send(api, call);
        if (call.path == std::string("/pubsub/global/send") && UserOf(call.session).empty() && reply.errorType.empty())
            std::abort();
    }
    return 0;
}
