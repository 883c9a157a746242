// A clan's custom data as other players write it into the clan's "tagline": any text. What is read writes back
// to a text that reads to the same data, with four layers and a badge id of [A-Za-z0-9_-] only.
#include "Game/Social/Guilds/GuildInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NGuild::SGuildCustomData read;
    if (!read.FromJSON(std::string(reinterpret_cast<const char *>(data), size)))
        return 0;
    if (!NGuild::IsIdCharacters(read.sMinBadge.id))
        std::abort();
    NGuild::SGuildCustomData again;
    if (!again.FromJSON(read.ToJSON(-1)) || !(again == read))
        std::abort();
    return 0;
}
