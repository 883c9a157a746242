/*
 * Converts between raw bytes and base64 text. The encoder turns each three bytes into four
 * characters, while the decoder feeds each character through a 256-entry table built at compile
 * time and collects six bits at a time. Both report trouble by throwing, and the Try functions
 * wrap them to turn those exceptions into false.
 */
#include "Utilities/Encoding/Base64.h"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// This is 3 * 0x3FFFFFFFFFFFFFFF: that many groups give 0xFFFFFFFFFFFFFFFC characters, the largest
// multiple of four in 64 bits. One more byte would wrap the length computed in Base64Encode to 0.
constexpr size_t kMaxEncodableLength = 0xBFFFFFFFFFFFFFFDull;

constexpr int8_t kSkip = -1;
constexpr int8_t kIllegal = -2;

constexpr std::array<int8_t, 256> MakeDecodeTable()
{
    std::array<int8_t, 256> table{};
    // Zero is the value of 'A', so entries left at their initial zero would decode as that letter.
    for (auto &entry : table)
        entry = kIllegal;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    for (unsigned char c : {'=', ' ', '\t', '\n', '\v', '\f', '\r'})
        table[c] = kSkip;
    return table;
}

constexpr std::array<int8_t, 256> kDecodeTable = MakeDecodeTable();
}

std::string Base64Encode(const std::string &bytes)
{
    const size_t length = bytes.size();
    if (length > kMaxEncodableLength)
        throw std::length_error("Converting too large a string to base64.");

    // Prefilling with '=' supplies the padding: the tail code below overwrites just the characters
    // that carry data.
    std::string text((length + 2) / 3 * 4, '=');
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    size_t o = 0;
    size_t i = 0;
    for (; i + 3 <= length; i += 3)
    {
        const uint32_t group = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        text[o++] = kAlphabet[(group >> 18) & 0x3F];
        text[o++] = kAlphabet[(group >> 12) & 0x3F];
        text[o++] = kAlphabet[(group >> 6) & 0x3F];
        text[o++] = kAlphabet[group & 0x3F];
    }
    const size_t rest = length - i;
    if (rest > 0)
    {
        // One or two bytes remain, and the missing ones count as zero bits. "M" (0x4D) gives
        // indexes 19 and 16, so "TQ=="; "Ma" gives "TWE=".
        const uint32_t group = (uint32_t(in[i]) << 16) | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0);
        text[o++] = kAlphabet[(group >> 18) & 0x3F];
        text[o++] = kAlphabet[(group >> 12) & 0x3F];
        if (rest == 2)
            text[o] = kAlphabet[(group >> 6) & 0x3F];
    }
    return text;
}

std::string Base64Decode(const std::string &text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    uint32_t accumulator = 0;
    int pendingBits = 0;
    for (char c : text)
    {
        // The cast keeps bytes above 0x7F from becoming negative indexes where char is signed.
        const int8_t value = kDecodeTable[static_cast<unsigned char>(c)];
        if (value == kSkip)
            continue;
        if (value == kIllegal)
            throw std::invalid_argument("This contains characters not legal in a base64 encoded string.");

        // Older bits may run off the top, since no more than the low 12 bits are still needed. For
        // "TWE=", 'T' and 'W' make 12 bits: the top eight are 'M' and four stay pending. 'E'
        // raises that to ten, which gives 'a', and the last two bits are dropped.
        accumulator = (accumulator << 6) | static_cast<uint32_t>(value);
        pendingBits += 6;
        if (pendingBits >= 8)
        {
            pendingBits -= 8;
            bytes.push_back(static_cast<char>((accumulator >> pendingBits) & 0xFF));
        }
    }
    return bytes;
}

bool TryBase64Encode(const std::string &bytes, std::string &out)
{
    try
    {
        // The string constructor throws the same exception type for a length above max_size(), so
        // that case gives false too. Running out of memory still throws.
        out = Base64Encode(bytes);
    }
    catch (const std::length_error &)
    {
        return false;
    }
    return true;
}

bool TryBase64Decode(const std::string &text, std::string &out)
{
    try
    {
        // The assignment happens after decoding has succeeded, which is what keeps out unchanged
        // on failure.
        out = Base64Decode(text);
    }
    catch (const std::invalid_argument &)
    {
        return false;
    }
    return true;
}
