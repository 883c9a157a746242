#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Texts of received bytes for the network logs. Raw bytes may hold session identifiers and player data, so
// release builds (NDEBUG) log only the byte count.
namespace FrameLog
{
// Each byte as lowercase hex followed by separator.
std::string Hex(const uint8_t *bytes, size_t count, const char *separator);
// Each byte as itself when printable ASCII, else ".", followed by separator.
std::string Chars(const uint8_t *bytes, size_t count, const char *separator);
}
