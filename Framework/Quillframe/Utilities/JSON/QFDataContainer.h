#pragma once

// The QFDATA container of saved JSON documents:
//   "QFDATA" | eight hexadecimal digits ("%08x") of CalculateCRC32 over the
//   plain text | the text scrambled in place by CDorvaneEncryption.
// There is no length field: the text runs to the end of the data.

#include <cstddef>
#include <cstdint>
#include <string>

namespace QFDataContainer
{
constexpr std::size_t kHeaderLength = 14;

enum class eUnwrapResult
{
    Plain,   // no container header: the data is the text
    Valid,   // unscrambled in place, checksum matches; the text starts at kHeaderLength
    Invalid, // header present but digits or checksum wrong
};

// True when the data begins with the six letters "QFDATA".
bool HasPrefix(const std::uint8_t *data, std::size_t length);

// The whole container for a plain text.
std::string Wrap(const std::string &text);

// Checks and unscrambles a container in place. Data shorter than the header
// counts as Plain unless requirePrefixOnly is set, then any data that starts
// with the prefix is taken as a container (and a short one is Invalid).
eUnwrapResult Unwrap(std::uint8_t *data, std::size_t length, bool requirePrefixOnly = false);
}
