// The loopback bank's calls through the web API's checks and routing, from two players and clients without a session:
// no call throws, every balance stays within 0..kMaxBalance, a wallet of a third player is never spent or credited by
// the others (its public counter of views moves by at most one per viewer), nothing is changed without a session, and
// no call credits the offer provider's wallet.
#include "LoopbackHandlerFuzz.h"
#include "servers/WebAPI/LoopbackBank.h"

#include <cstdlib>

namespace
{
using namespace LoopbackHandlerFuzz;

bool InRange(int64_t value) { return value >= 0 && value <= CLoopbackBank::kMaxBalance; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CLoopbackWebAPI &api = Api();
    CLoopbackBank bank(api);
    bank.SetSessionResolver(UserOf, [](const std::string &holder) { return holder.rfind("player-", 0) == 0; });
    bank.SetClock([] { return int64_t{1} << 40; });
    for (const char *player : {kPlayerA, kPlayerB, kPlayerC})
        bank.SetValue(player, "main", "coins", 100);
    const std::vector<SWebAPICall> calls =
        ReadCalls(data, size, {"/bank/balances", "/bank/update", "/bank/global/update"});
    for (const SWebAPICall &call : calls)
    {
        const std::vector<std::string> before = bank.GetAppliedData(call.path);
        const SWebAPIReply reply = Send(api, call);
        if (UserOf(call.session).empty() && (reply.errorType.empty() || bank.GetAppliedData(call.path) != before))
            std::abort();
        for (const char *player : {kPlayerA, kPlayerB, kPlayerC})
            for (const char *wallet : {"main", "w", "QX_OPEN", "replay_stats"})
                for (const char *currency : {"coins", "c", "Tokens", "views"})
                    if (!InRange(bank.GetValue(player, wallet, currency)))
                        std::abort();
        if (bank.GetValue(kPlayerC, "main", "coins") != 100 || bank.GetValue(kPlayerC, "replay_stats", "views") > 2)
            std::abort();
        for (const char *player : {kPlayerA, kPlayerB, kPlayerC})
            if (bank.GetValue(player, CLoopbackBank::kProviderWallet, "medallions") != 0)
                std::abort();
    }
    return 0;
}
