// Feeds outside text to the public-profile reader: whatever reads must write and read back to the same record.
#include "Game/Profile/PlayerStats.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    SPlayerStats stats("asked");
    if (!NPlayerStats::ReadDocument(input, stats))
        return 0;
    std::string written;
    if (!NPlayerStats::WriteDocument(stats, written))
        __builtin_trap();
    SPlayerStats again;
    if (!NPlayerStats::ReadDocument(written, again) || !(again == stats))
        __builtin_trap();
    return 0;
}
