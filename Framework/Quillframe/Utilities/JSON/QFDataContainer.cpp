/*
 * Wrap puts a checksum of the plain text ahead of the scrambled text, and Unwrap undoes this in
 * the caller's buffer, testing prefix, length and digits before it changes a byte. The checksum
 * covers the plain text, so it can be compared only after unscrambling.
 */
#include "Utilities/JSON/QFDataContainer.h"

#include "Utilities/Checksum/Checksum.h"
#include "Utilities/Encryption/DorvaneEncryption.h"
#include "Utilities/Strings/StringHelper.h"

#include <cstring>

namespace QFDataContainer
{
namespace
{
constexpr char kPrefix[] = "QFDATA";
// Leaves out the terminating zero that sizeof counts: 7 - 1 = 6, which with the eight digits makes
// kHeaderLength, 14.
constexpr std::size_t kPrefixLength = sizeof(kPrefix) - 1;
constexpr std::size_t kDigitCount = 8;

// Exactly eight hexadecimal digits of either case.
bool ReadChecksum(const std::uint8_t *digits, std::uint32_t &checksum)
{
    checksum = 0;
    for (std::size_t i = 0; i < kDigitCount; ++i)
    {
        const char c = static_cast<char>(digits[i]);
        std::uint32_t nibble = 0;
        if (c >= '0' && c <= '9')
            nibble = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            nibble = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            nibble = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return false;
        // The first digit ends up highest: "1a" takes checksum from 0 to 1 to 0x1a.
        checksum = (checksum << 4) | nibble;
    }
    return true;
}
}

bool HasPrefix(const std::uint8_t *data, std::size_t length)
{
    return data != nullptr && length >= kPrefixLength && std::memcmp(data, kPrefix, kPrefixLength) == 0;
}

std::string Wrap(const std::string &text)
{
    std::string container = StringHelper::Format("%s%08x", kPrefix, CalculateCRC32(text.data(), text.size()));
    const std::size_t start = container.size();
    container += text;
    // The header stays unscrambled, since Unwrap reads it first.
    CDorvaneEncryption().Encrypt(container.data() + start, container.size() - start);
    return container;
}

eUnwrapResult Unwrap(std::uint8_t *data, std::size_t length, bool requirePrefixOnly)
{
    if (!HasPrefix(data, length))
        return eUnwrapResult::Plain;
    // With 6 to 13 bytes, the digit reads and the subtraction below would run out of range.
    if (length < kHeaderLength)
        return requirePrefixOnly ? eUnwrapResult::Invalid : eUnwrapResult::Plain;

    std::uint32_t expected = 0;
    if (!ReadChecksum(data + kPrefixLength, expected))
        return eUnwrapResult::Invalid;
    std::uint8_t *text = data + kHeaderLength;
    const std::size_t textLength = length - kHeaderLength;
    // From here the buffer is changed, even when the result is Invalid.
    CDorvaneEncryption().Decrypt(text, textLength);
    return CalculateCRC32(text, textLength) == expected ? eUnwrapResult::Valid : eUnwrapResult::Invalid;
}
}
