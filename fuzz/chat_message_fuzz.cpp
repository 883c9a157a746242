// A clan chat message's body as another member's device wrote it: any bytes. A body that reads writes back to
// a text that reads to the same message.
#include "Game/Social/Guilds/ChatMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CChatMessage message(CChatMessage::eInvalid, "", "", "", 0, false);
    if (!message.FromJSON(std::string(reinterpret_cast<const char *>(data), size)))
        return 0;
    CChatMessage again(CChatMessage::eInvalid, "", "", "", 0, false);
    if (!again.FromJSON(message.ToJSON()) || again.eType != message.eType || again.sName != message.sName ||
        again.sText != message.sText || again.iRank != message.iRank)
        std::abort();
    return 0;
}
