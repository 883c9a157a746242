// The loopback clan service's search query, as any client may send it: any text parses or is refused, and a
// parsed query matches any clan without failing.
#include "servers/WebAPI/LoopbackGuildQuery.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    CLoopbackGuildQuery query;
    if (!query.Parse(text))
        return 0;
    // The query's own text as every field, and a plain clan.
    query.Matches([&](const std::string &) { return text; });
    query.Matches([](const std::string &field) { return field == "name" ? std::string("Red Fox") : std::string("OPEN"); });
    return 0;
}
