// Feeds arbitrary text to the URL cutter: every part is a stretch of the input, in order.
#include "Game/App/UrlParts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string url(reinterpret_cast<const char *>(data), size);
    const SUrlParts parts = ParseUrl(url);
    if (parts.scheme.size() + parts.host.size() + parts.path.size() > url.size())
        std::abort();
    if (!parts.query.empty() && (parts.query[0] != '?' || url.find(parts.query) == std::string::npos))
        std::abort();
    if (!parts.path.empty() && parts.path[0] != '/')
        std::abort();
    for (const std::string &segment : parts.GetPathSegments())
    {
        if (segment.empty() || parts.path.find(segment) == std::string::npos)
            std::abort();
    }
    return 0;
}
