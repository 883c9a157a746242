// A clan's public file as the storage hands it back: any bytes. What is read is a clan with an id of
// [A-Za-z0-9_-]{1,64} whose custom data writes back to a text that reads to the same data.
#include "Game/Social/Guilds/GuildSearchQuery.h"
#include "Game/Social/Guilds/GuildWebCalls.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NGuild::SGuildInfo guild;
    if (!NGuild::ReadGuildFile(std::string(reinterpret_cast<const char *>(data), size), guild))
        return 0;
    if (!NGuild::IsValidGuildID(guild.sGuildID))
        std::abort();
    NGuild::SGuildCustomData again;
    if (!again.FromJSON(guild.sCustomData.ToJSON(-1)) || !(again == guild.sCustomData))
        std::abort();
    return 0;
}
