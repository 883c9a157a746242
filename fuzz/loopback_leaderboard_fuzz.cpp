// The loopback leaderboards' calls through the web API's checks and routing, from two players and clients without a
// session: no call throws or stores a score above kMaxScore, a third player's score and a clan's board that
// only the first player belongs to are never set by the others, and nothing is set without a session.
#include "LoopbackHandlerFuzz.h"
#include "servers/WebAPI/LoopbackLeaderboard.h"

#include <cstdlib>

namespace
{
using namespace LoopbackHandlerFuzz;
constexpr const char *kClanBoard = "guild:agg:raw:1:clan-1";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CLoopbackWebAPI &api = Api();
    CLoopbackLeaderboard boards(api);
    boards.SetSessionResolver(UserOf);
    boards.SetClanMembership([](const std::string &user, const std::string &clan)
                             { return user == kPlayerA && clan == "clan-1"; });
    boards.SetCurrentPeriod(3000);
    boards.SetScore("b", kPlayerC, 50);
    const std::vector<SWebAPICall> calls =
        ReadCalls(data, size, {"/leaderboard/set/multi", "/leaderboard/ranks/multi", "/leaderboard/epoch"});
    for (const SWebAPICall &call : calls)
    {
        const SWebAPIReply reply = Send(api, call);
        if (call.path == std::string("/leaderboard/set/multi") && UserOf(call.session).empty() &&
            reply.errorType.empty())
            std::abort();
        for (const char *board : {"b", "", kClanBoard, "guild:compiled:1"})
            for (const char *player : {kPlayerA, kPlayerB, kPlayerC, ""})
                if (boards.GetScore(board, player) > CLoopbackLeaderboard::kMaxScore)
                    std::abort();
        if (boards.GetScore("b", kPlayerC) != 50 || boards.GetScore(kClanBoard, kPlayerB) != 0 ||
            boards.GetScore("guild:compiled:1", "clan-1") != 0)
            std::abort();
    }
    return 0;
}
