#pragma once

// The loopback web API's checks and request routing for one family of handlers, as a fuzz target drives it: the
// input is calls, one a line, each "<caller><path><data>": the caller a digit (0 no session, 1 and 2 the sessions
// of kPlayerA and kPlayerB, anything else a session no one holds), the path a character indexing the family's
// paths, then the call's data text, signed as a client signs it. One web API for the process (it starts a TLS
// server); the family's service is made fresh per input, so every input starts from the same state.
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace LoopbackHandlerFuzz
{
constexpr const char *kPlayerA = "player-a";
constexpr const char *kPlayerB = "player-b";
// A player with state of its own that the others' calls must not reach.
constexpr const char *kPlayerC = "player-c";
constexpr const char *kSessionA = "session-a";
constexpr const char *kSessionB = "session-b";

// A made-up secret of the right form, for fuzzing only.
constexpr const char *kSecret = "F00DFACE12345678";

// The web API's clock, and the start every call's nonce names: within the servers' time window.
constexpr int64_t kClockMS = 1700000000000;
constexpr const char *kNonceRun = ":1700000000:1";

inline CLoopbackWebAPI &Api()
{
    static CLoopbackWebAPI api(kSecret);
    // Nothing of a call is kept: the state stays small across inputs.
    static const bool quiet = (api.SetRecording(false), api.SetClock([] { return kClockMS; }), true);
    (void)quiet;
    return api;
}

// The user of a session, as the login's table would answer it.
inline std::string UserOf(const std::string &session)
{
    if (session == kSessionA)
        return kPlayerA;
    if (session == kSessionB)
        return kPlayerB;
    return std::string();
}

// The calls of an input, at most kMaxCalls.
inline std::vector<SWebAPICall> ReadCalls(const uint8_t *data, size_t size, const std::vector<const char *> &paths)
{
    constexpr size_t kMaxCalls = 64;
    std::vector<SWebAPICall> calls;
    const std::string text(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    while (start < text.size() && calls.size() < kMaxCalls && !paths.empty())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() < 2)
            continue;
        SWebAPICall call;
        const char caller = line[0];
        call.session = caller == '0'   ? std::string()
                       : caller == '1' ? kSessionA
                       : caller == '2' ? kSessionB
                                       : "s-" + std::string(1, caller);
        call.path = paths[static_cast<unsigned char>(line[1]) % paths.size()];
        call.data = line.substr(2);
        call.appID = 2;
        call.skuID = 5;
        calls.push_back(call);
    }
    return calls;
}
// The call signed and sent through the web API's checks and routing: the handler's reply as the answer carries it
// (status, error type and data).
inline SWebAPIReply Send(CLoopbackWebAPI &api, const SWebAPICall &call)
{
    static uint64_t counter = 0;
    const std::string nonce = std::to_string(++counter) + kNonceRun;
    json_spirit::mObject auth;
    auth["session"] = call.session.empty() ? json_spirit::mValue() : json_spirit::mValue(call.session);
    auth["device"] = "fuzz-device";
    auth["appID"] = int64_t{2};
    auth["skuID"] = int64_t{5};
    json_spirit::mObject envelope;
    envelope["auth"] = auth;
    envelope["data"] = call.data;
    envelope["nonce"] = nonce;
    envelope["sig"] = Md5Hex(call.session + kSecret + call.data + nonce);
    SLoopbackRequest request;
    request.method = "POST";
    request.target = call.path;
    request.headerLines = {"Content-type:application/json", "Pragma:no-cache", "qx-locale: en_GB"};
    request.body = json_spirit::write(json_spirit::mValue(envelope));
    const SLoopbackResponse response = api.Serve(request);
    SWebAPIReply reply;
    reply.status = response.status;
    json_spirit::mValue answer;
    if (!json_spirit::read(response.body, answer) || answer.type() != json_spirit::obj_type)
        return reply;
    const json_spirit::mObject &fields = answer.get_obj();
    const auto data = fields.find("data");
    if (data != fields.end() && data->second.type() == json_spirit::str_type)
        reply.data = data->second.get_str();
    const auto error = fields.find("error");
    if (error != fields.end() && error->second.type() == json_spirit::obj_type)
    {
        const auto type = error->second.get_obj().find("type");
        reply.errorType = type != error->second.get_obj().end() && type->second.type() == json_spirit::str_type
                              ? type->second.get_str()
                              : std::string("?");
    }
    return reply;
}
} // namespace LoopbackHandlerFuzz

// The web API's state lives across runs (the replay checks remember every signature up to their bound), so every
// run would end in a full leak scan, most of its time: the leak check is off for these targets.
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
