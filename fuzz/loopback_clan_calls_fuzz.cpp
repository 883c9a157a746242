// The clan calls of the local servers through the web API's checks and routing, on arbitrary data: the first
// byte picks the call and which of two players' sessions (or none) signs it, the rest is the call's data. Every
// call is answered with a status (never an exception), and no player is ever a member of two clans.
#include "servers/WebAPI/LoopbackGuild.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// A made-up secret of the right form, for fuzzing only.
constexpr const char *kFuzzSecret = "0F1E2D3C4B5A6978";

constexpr std::array kPaths = {
    "/guild/create",          "/guild/update",         "/guild/search",
    "/guild/get/id/multi",    "/guild/get/member",     "/guild/valid/name",
    "/guild/owner/update",    "/guild/members/join",   "/guild/members/find",
    "/guild/members/list",    "/guild/members/remove", "/guild/members/accept",
    "/guild/members/accept/multi", "/guild/members/permissions", "/guild/members/permissions/remove",
    "/guild/migrate/status",  "/guild/migrate/create",
};
constexpr std::array kSessions = {"s-a", "s-b", ""};
constexpr std::array kUsers = {"user-a", "user-b"};

struct SFuzzServers
{
    SFuzzServers() : guild(api)
    {
        // Nothing of a call is kept: the inputs' state stays small. The nonces' start is the clock's.
        api.SetRecording(false);
        api.SetClock([] { return int64_t {1700000000000}; });
        guild.SetSessionResolver(
            [](const std::string &session) { return session == "s-a" ? "user-a" : session == "s-b" ? "user-b" : ""; });
        // Ids the inputs can name: 00000001 and a count from 1.
        guild.SetClockSeconds(1);
        guild.AddClan("Open", "owner-1", "OPEN");
        guild.AddClan("ByRequest", "owner-2", "FILTERED");
    }
    CLoopbackWebAPI api {kFuzzSecret};
    CLoopbackGuild guild;
    uint64_t counter = 0;
};

SLoopbackRequest SignedCall(SFuzzServers &servers, const std::string &path, const std::string &session,
                            const std::string &data)
{
    const std::string nonce = std::to_string(++servers.counter) + ":1700000000:1";
    json_spirit::mObject auth;
    auth["session"] = session.empty() ? json_spirit::mValue() : json_spirit::mValue(session);
    auth["device"] = "fuzz-device";
    auth["appID"] = int64_t {2};
    auth["skuID"] = int64_t {5};
    json_spirit::mObject envelope;
    envelope["auth"] = auth;
    envelope["data"] = data;
    envelope["nonce"] = nonce;
    envelope["sig"] = Md5Hex(session + kFuzzSecret + data + nonce);
    SLoopbackRequest request;
    request.method = "POST";
    request.target = path;
    request.headerLines = {"Content-type:application/json", "Pragma:no-cache", "qx-locale: en_GB"};
    request.body = json_spirit::write(json_spirit::mValue(envelope));
    return request;
}
} // namespace

// The servers' state lives across runs and grows with each call (the replay checks remember every signature up to
// their bound), so every run would end in a full leak scan, about fifteen times the call itself: the leak check is
// off for this target.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static std::vector<char *> arguments(*argv, *argv + *argc);
    static char noLeakCheck[] = "-detect_leaks=0";
    arguments.push_back(noLeakCheck);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size()) - 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SFuzzServers servers;
    if (size == 0)
        return 0;
    const std::string path = kPaths[data[0] % kPaths.size()];
    const std::string session = kSessions[(data[0] / kPaths.size()) % kSessions.size()];
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    const SLoopbackResponse response = servers.api.Serve(SignedCall(servers, path, session, text));
    if (response.status < 200 || response.status >= 600)
        std::abort();
    // The clans the inputs make get the next ids; the first few are enough to see a second membership.
    for (const char *user : kUsers)
    {
        const int memberships = servers.api.WithState(
            [&]
            {
                int count = 0;
                for (int n = 1; n <= 8; ++n)
                    count += servers.guild.IsMemberOfLocked(user, "00000001" + std::string(15, '0') + std::to_string(n))
                                 ? 1
                                 : 0;
                return count;
            });
        if (memberships > 1)
            std::abort();
    }
    return 0;
}
