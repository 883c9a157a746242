// The local servers' web API routing with the matchmaking and open-tournament handlers behind it. An input that
// starts with "R" is one unsigned request: method, target and header lines are its next lines, the body what
// follows an empty line. Any other input is signed calls (LoopbackHandlerFuzz.h) of the matchmaking and
// tournament paths and a path no one serves. Every request is answered with a status (never an exception), no
// match ever seats more than two players or holds more metadata than its bound, and no match is made or changed
// without a session. The held find is left out: its waits are its unit tests'.
#include "LoopbackHandlerFuzz.h"
#include "servers/WebAPI/LoopbackMatchmaker.h"
#include "servers/WebAPI/LoopbackTournament.h"

#include <cstdlib>
#include <map>

namespace
{
using namespace LoopbackHandlerFuzz;

// The matchmaker's bound on a match's metadata as written, and room for what the matchmaker adds to it.
constexpr size_t kMaxMetadataBytes = 64 * 1024 + 256;

const std::vector<const char *> kPaths = {
    "/matchmaking/anon/create", "/matchmaking/anon/join",        "/matchmaking/update",
    "/matchmaking/remove",      "/matchmaking/anon/leave",       "/matchmaking/start",
    "/matchmaking/invite/set",  "/matchmaking/invite/get",       "/matchmaking/invite/remove",
    "/matchmaking/region",      "/utility/time",                 "/tournament/season/open/join",
    "/tournament/season/open/leave", "/tournament/season/open/view", "/no/such/path",
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

SLoopbackRequest RawRequest(const std::string &text)
{
    SLoopbackRequest request;
    size_t at = 0;
    const auto line = [&] {
        const size_t end = text.find('\n', at);
        const std::string taken = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        return taken;
    };
    request.method = line();
    request.target = line();
    for (std::string header = line(); !header.empty(); header = line())
        request.headerLines.push_back(header);
    request.body = text.substr(at);
    return request;
}

std::string Written(const std::map<std::string, SLoopbackMatch> &matches)
{
    std::string text;
    for (const auto &[id, match] : matches)
        text += id + json_spirit::write(json_spirit::mValue(match.metadata));
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CLoopbackWebAPI &api = Api();
    CLoopbackMatchmaker matchmaker(api);
    CLoopbackTournament tournament(api);
    matchmaker.SetSessionResolver(UserOf);
    tournament.SetSessionResolver(UserOf);
    tournament.AddSeason("season", "open", 2);
    if (size > 0 && data[0] == 'R')
    {
        const SLoopbackResponse response =
            api.Serve(RawRequest(std::string(reinterpret_cast<const char *>(data + 1), size - 1)));
        Check(response.status >= 200 && response.status < 600);
        return 0;
    }
    for (const SWebAPICall &call : ReadCalls(data, size, kPaths))
    {
        const std::string before = Written(matchmaker.GetMatchRecords());
        const SWebAPIReply reply = Send(api, call);
        Check(reply.status >= 200 && reply.status < 600);
        const std::map<std::string, SLoopbackMatch> matches = matchmaker.GetMatchRecords();
        if (call.session.empty())
            Check(Written(matches) == before);
        for (const auto &[id, match] : matches)
            Check(match.players.size() <= 2 &&
                  json_spirit::write(json_spirit::mValue(match.metadata)).size() <= kMaxMetadataBytes);
    }
    return 0;
}
