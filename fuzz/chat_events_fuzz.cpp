// The chat client's reader of history and poll answers on arbitrary bytes: each answer reads or fails
// without fault, no text it keeps is longer than the cap, and the last event only moves forward.

#include "Networking/QXAPI/Modules/QXChatClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string body(reinterpret_cast<const char *>(data), size);
    std::vector<QXChat::SChatMessage> read;
    QXChat::CChatClient::ReadEvents(body, read);
    for (const QXChat::SChatMessage &message : read)
    {
        if (message.body.size() > QXChat::CChatClient::kMaxBodyBytes)
            std::abort();
    }
    constexpr uint64_t kStart = 5;
    if (QXChat::CChatClient::AdvanceLastEvent(kStart, read) < kStart)
        std::abort();
    return 0;
}
