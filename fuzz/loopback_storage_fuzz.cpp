// The loopback storage's save and load calls through the web API's checks and routing, from two players and
// clients without a session: no call throws, a save is taken only within its bounds (the name, the decoded size)
// and reads back, and every answer stays within the game's answer cap.
#include "LoopbackHandlerFuzz.h"
#include "servers/WebAPI/LoopbackStorage.h"

#include <cstdlib>

namespace
{
using namespace LoopbackHandlerFuzz;

// The game's answer cap (4 MiB).
constexpr size_t kAnswerCap = 4 * 1024 * 1024;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string FileName(const std::string &data)
{
    json_spirit::mValue value;
    if (!json_spirit::read(data, value) || value.type() != json_spirit::obj_type)
        return std::string();
    const auto name = value.get_obj().find("filename");
    return name != value.get_obj().end() && name->second.type() == json_spirit::str_type ? name->second.get_str()
                                                                                          : std::string();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CLoopbackWebAPI &api = Api();
    CLoopbackStorage storage(api, "/files");
    storage.SetSessionResolver(UserOf);
    const std::vector<SWebAPICall> calls = ReadCalls(data, size, {"/storage/save", "/storage/load"});
    int saved = 0;
    for (const SWebAPICall &call : calls)
    {
        const SWebAPIReply reply = Send(api, call);
        Check(reply.data.size() < kAnswerCap);
        if (call.path != std::string("/storage/save") || !reply.errorType.empty() || reply.status != 200 ||
            storage.GetSaveCount() == saved)
            continue;
        saved = storage.GetSaveCount();
        const std::string name = FileName(call.data);
        const std::optional<SLoopbackStoredFile> file = storage.Get(call.appID, UserOf(call.session), name);
        Check(!UserOf(call.session).empty() && file.has_value());
        Check(name.size() <= CLoopbackStorage::kMaxFileNameBytes && file->bytes.size() <= CLoopbackStorage::kMaxFileBytes);
    }
    return 0;
}
