/*
 * Turns a text into printable characters and back. Encoding compresses it, cuts the bytes into
 * six-bit units and puts the bit count in front; decoding undoes those steps in reverse order.
 * Both directions go through RegroupBits with the widths swapped. The bit count travels with the
 * payload because the last character may be only partly filled.
 */
#include "Game/Profile/CompressedText.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/Encoding/PackedText.h"

namespace
{
constexpr unsigned kByteBits = 8;
constexpr unsigned kCharacterBits = 6;
constexpr int kFirstCharacter = '0';
constexpr const char *kMarker = "xa";
constexpr std::size_t kMarkerLength = 2;
}

std::vector<std::uint8_t> RegroupBits(const std::uint8_t *units, std::size_t unitCount, unsigned inputBits,
                                      unsigned outputBits, std::size_t bitCount, int subtract, int add, int divide,
                                      int multiply)
{
    if (inputBits == 0 || inputBits > kByteBits || outputBits == 0 || outputBits > kByteBits || divide == 0)
        return {};
    // Rounds up so a partial unit gets a place: the single byte 193 has 8 bits, and 8 / 6 = 1 plus
    // 1 gives two units. Its low six bits make 1 and its top two make 3, which become the
    // characters "13".
    std::vector<std::uint8_t> out(bitCount / outputBits + (bitCount % outputBits != 0 ? 1 : 0), 0);
    for (std::size_t bit = 0; bit < bitCount; ++bit)
    {
        const std::size_t unitIndex = bit / inputBits;
        // The index only grows, so no later bit can have input either; the zeros set above stand
        // for the rest.
        if (unitIndex >= unitCount || units == nullptr)
            break;
        // The mask wraps negative results: '/' is 47 - 48 = -1, which counts as 255.
        const unsigned value = static_cast<unsigned>((static_cast<int>(units[unitIndex]) - subtract) / divide) & 0xffu;
        if ((value >> (bit % inputBits)) & 1u)
            out[bit / outputBits] = static_cast<std::uint8_t>(out[bit / outputBits] | (1u << (bit % outputBits)));
    }
    for (std::uint8_t &unit : out)
        unit = static_cast<std::uint8_t>(unit * multiply + add);
    return out;
}

std::string EncodeCompressedText(const std::string &text)
{
    // Every profile save encodes its text again, mostly unchanged: the last encoding of the thread is kept
    // (setting up the compressor alone takes a quarter of a megabyte).
    thread_local std::string lastText;
    thread_local std::string lastEncoded;
    // Needed because lastText starts out empty: without the flag, a first call with an empty text
    // would return the unset lastEncoded.
    thread_local bool encodedBefore = false;
    if (encodedBefore && text == lastText)
        return lastEncoded;
    std::string compressed;
    // A failed compression is written as no bits at all, "0xa".
    if (!CompressBuffer(text.data(), text.data() + text.size(), compressed))
        compressed.clear();
    const std::size_t bitCount = compressed.size() * kByteBits;
    const std::vector<std::uint8_t> payload =
        RegroupBits(reinterpret_cast<const std::uint8_t *>(compressed.data()), compressed.size(), kByteBits,
                    kCharacterBits, bitCount, 0, kFirstCharacter, 1, 1);
    lastEncoded = std::to_string(bitCount) + kMarker + std::string(payload.begin(), payload.end());
    lastText = text;
    encodedBefore = true;
    return lastEncoded;
}

std::string DecodeCompressedText(const std::string &encoded)
{
    const std::size_t cross = encoded.find('x');
    if (cross == std::string::npos || cross + 1 >= encoded.size() || encoded[cross + 1] != 'a')
        return {};
    const std::size_t payloadStart = cross + kMarkerLength;
    const std::size_t payloadLength = encoded.size() - payloadStart;

    // The bit count is outside input: it may ask for at most the payload's bits and one missing character's.
    const std::size_t bitLimit = (payloadLength + 1) * kCharacterBits;
    std::size_t bitCount = 0;
    // Checking after each digit stops a long number before it can wrap around. With 4 payload
    // characters the limit is (4 + 1) * 6 = 30, so "24" passes and "31" is refused.
    for (std::size_t index = 0; index < cross && encoded[index] >= '0' && encoded[index] <= '9'; ++index)
    {
        bitCount = bitCount * 10 + static_cast<std::size_t>(encoded[index] - '0');
        if (bitCount > bitLimit)
        {
            QX_PRINT("Compressed text refused: its bit count exceeds its %zu payload characters", payloadLength);
            return {};
        }
    }

    const std::vector<std::uint8_t> bytes =
        RegroupBits(reinterpret_cast<const std::uint8_t *>(encoded.data() + payloadStart), payloadLength,
                    kCharacterBits, kByteBits, bitCount, kFirstCharacter, 0, 1, 1);
    std::string text;
    if (!DecompressBuffer(bytes.data(), bytes.size(), text))
        return {};
    return text;
}
