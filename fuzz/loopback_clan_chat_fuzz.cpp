// The local servers' clan chat on arbitrary requests as any client may send them: the first byte picks the verb,
// whether the room is the clan's own and which session (a member's, a stranger's or none) asks; the rest is the
// body, signed with the service's key when the second byte says so. Every request is answered with a status,
// nothing waits, and no event a member reads back breaks the event format or names another sender.
#include "servers/WebAPI/LoopbackChat.h"
#include "Utilities/Checksum/Digest.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// A made-up key of the right form, for fuzzing only.
constexpr const char *kFuzzKey = "fuzz-chat-key";
constexpr const char *kClan = "000000010000000000000001";
constexpr const char *kMember = "member-1";
constexpr std::array kVerbs = {"send", "poll", "history", "other"};
constexpr std::array kSessions = {"s-member", "s-stranger", ""};

CLoopbackChat &FuzzChat()
{
    static CLoopbackChat chat(kFuzzKey);
    static const bool ready = [] {
        chat.SetRecording(false);
        chat.SetMembership([](const std::string &session, const std::string &group)
                           { return session == "s-member" && group == kClan ? kMember : ""; });
        std::uint64_t time = 1000;
        chat.SetClock([time]() mutable { return ++time; });
        return true;
    }();
    (void)ready;
    return chat;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CLoopbackChat &chat = FuzzChat();
    if (size < 2)
        return 0;
    const std::string verb = kVerbs[data[0] % kVerbs.size()];
    const bool ownRoom = (data[0] / kVerbs.size()) % 2 == 0;
    const std::string session = kSessions[(data[0] / (2 * kVerbs.size())) % kSessions.size()];
    const std::string body(reinterpret_cast<const char *>(data + 2), size - 2);
    SLoopbackRequest request;
    request.method = verb == "history" ? "GET" : "POST";
    // A poll that waits no time: the fuzzer never holds.
    request.target = std::string("/clanchat/") + verb + "/" + kClan + "/" + (ownRoom ? kClan : "other") +
                     ":main/anyone" + (verb == "poll" ? "/0/0" : "");
    if (!session.empty())
        request.headerLines.push_back("qx-sessionid: " + session);
    if (data[1] % 2 == 0)
        request.headerLines.push_back("sig: " + Md5Hex(std::string(kFuzzKey) + ":" + body));
    request.body = body;
    const SLoopbackResponse response = chat.Serve(request);
    if (response.status < 200 || response.status >= 600)
        std::abort();
    // What members read: six fields each, sent by the member.
    for (const std::string &event : chat.GetEvents(std::string(kClan) + ":main"))
    {
        size_t bars = 0;
        for (const char c : event)
            bars += c == '|' ? 1 : 0;
        const size_t from = event.find('|', event.find('|', event.find('|') + 1) + 1) + 1;
        if (bars != 5 || event.compare(from, std::string(kMember).size() + 1, std::string(kMember) + "|") != 0)
            std::abort();
    }
    return 0;
}
