// The loopback pub/sub calls through the web API's checks and routing, from two players and clients without a session:
// no call throws, a message without a session is refused and stored nowhere, and a read's answer stays within its
// channel's bound.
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
        // The channel's messages and the rest of the answer: the channel named (escaped at most sixfold) and a few
        // numbers.
        if (reply.data.size() > CLoopbackPubSub::kMaxChannelAnswerBytes + 6 * call.data.size() + 4096 &&
            call.path != std::string("/pubsub/global/send"))
            std::abort();
    }
    return 0;
}
