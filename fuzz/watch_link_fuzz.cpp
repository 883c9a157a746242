// Opened links on arbitrary text: a link is either refused or yields a match text of the allowed form.

#include "Game/App/WatchLink.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string url(reinterpret_cast<const char *>(data), size);
    const std::string match = ParseWatchLink(url, {"watch.example.org"});
    if (match.size() > kMaxWatchLinkMatch)
        std::abort();
    for (char c : match)
    {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                             c == '-' || c == '_';
        if (!allowed)
            std::abort();
    }
    return 0;
}
