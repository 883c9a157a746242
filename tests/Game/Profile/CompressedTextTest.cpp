/*
 * Checks the text form of compressed strings: a decimal bit count, the marker "xa", then the
 * compressed bytes regrouped into six-bit units, each stored as a character from 48 up. Tests pin
 * known encodings, send samples through encoding and back, and accept two older ways of storing
 * the last character. Malformed input must decode to an empty string, and RegroupBits, the bit
 * packing step, is tested by itself.
 */
#include "Game/Profile/CompressedText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace compressed_text_test
{
// The payload of an encoded text: what follows "xa".
std::string Payload(const std::string &encoded) { return encoded.substr(encoded.find("xa") + 2); }

// The binary sample passes its length of 10 because the literal starts with a zero byte, which
// would otherwise end the string at once.
const std::vector<std::string> kSampleTexts = {
    "",
    "abc",
    "m1;m2;m3;",
    std::string(1000, 'z'),
    std::string("\0\x01\xff\x80 bytes", 10),
    "5f1c2a;9e0b44;0012ff;5f1c2a;9e0b44;0012ff;",
};
} // namespace compressed_text_test

using namespace compressed_text_test;

TEST(CompressedTextTest, GoldenEncodings)
{
    EXPECT_EQ(EncodeCompressedText(""), "64xahai00000040");

    const std::string abc = EncodeCompressedText("abc");
    // For this text only the start and the length are pinned: 88 bits need (88 + 5) / 6 = 15
    // characters.
    EXPECT_EQ(abc.rfind("88xahai", 0), 0u) << abc;
    EXPECT_EQ(Payload(abc).size(), 15u);
}

TEST(CompressedTextTest, EncodingsRoundTripWithPayloadInRange)
{
    for (const std::string &text : kSampleTexts)
    {
        SCOPED_TRACE(text);
        const std::string encoded = EncodeCompressedText(text);
        // stoul stops at the x, so it reads just the leading bit count.
        const std::size_t bits = std::stoul(encoded);
        const std::string payload = Payload(encoded);
        EXPECT_EQ(bits % 8, 0u);
        EXPECT_EQ(payload.size(), (bits + 5) / 6);
        for (char character : payload)
        {
            // Six bits give 0 to 63, and 48 + 63 = 111 is the letter o.
            EXPECT_GE(character, '0');
            EXPECT_LE(character, 'o');
        }
        EXPECT_EQ(DecodeCompressedText(encoded), text);
    }
}

TEST(CompressedTextTest, OlderLastCharactersStillDecode)
{
    std::size_t shortened = 0;
    // Growing the text step by step varies the compressed size, so that different fillings of the
    // last character turn up.
    for (int index = 0; index < 64; ++index)
    {
        std::string text;
        for (int repeat = 0; repeat < index; ++repeat)
            text += "id";
        text += ";";
        SCOPED_TRACE(text);
        std::string encoded = EncodeCompressedText(text);
        const std::size_t bits = std::stoul(encoded);
        if (bits % 6 != 0)
        {
            // The partial last character stored as its raw bits, without the added 48.
            std::string raw = encoded;
            raw.back() = static_cast<char>(raw.back() - '0');
            EXPECT_EQ(DecodeCompressedText(raw), text);
        }
        // A last character of '0' carries only zero bits, so a text stored without it must decode
        // the same.
        if (encoded.back() == '0')
        {
            encoded.pop_back();
            EXPECT_EQ(DecodeCompressedText(encoded), text);
            ++shortened;
        }
    }
    // Guards against the loop passing without ever having met a text whose last character could be
    // dropped.
    EXPECT_GE(shortened, 3u);
}

TEST(CompressedTextTest, NonEncodedTextsDecodeToEmpty)
{
    struct Case
    {
        std::string input;
    };
    // The rows break the marker, the count, the payload or the stream inside it. The long count
    // does not fit in 64 bits and must still end in an empty result. In the last row 11 characters
    // hold 66 bits, 72 with one missing, which is less than 90. Since an encoded empty text also
    // decodes to empty, callers cannot tell the two apart by the result.
    const Case cases[] = {
        {""},
        {"abc"},
        {"64xbhai00000040"},
        {"64x"},
        {"64xa"},
        {"xa"},
        {"64xahai0000004z"},   // not a zlib stream
        {"16xahai0000000000"}, // a stream cut short
        {"1000000000xahai00000040"},
        {"99999999999999999999999999999xahai00000040"},
        {"90xahai00000040"}, // more bits than the payload and one missing character hold
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.input);
        EXPECT_EQ(DecodeCompressedText(entry.input), "");
    }
}

TEST(CompressedTextTest, RegroupBits_LowBitFirstWithOffsets)
{
    const std::uint8_t bytes[] = {0xff, 0x01};
    // 16 bits, six at a time: 0b111111, 0b000111 | 0b01 << 2 ... low bit first.
    const std::vector<std::uint8_t> six = RegroupBits(bytes, 2, 8, 6, 16, 0, 48, 1, 1);
    ASSERT_EQ(six.size(), 3u);
    EXPECT_EQ(six[0], 48 + 0x3f);
    EXPECT_EQ(six[1], 48 + 0x07);
    EXPECT_EQ(six[2], 48 + 0x00);

    // The way back subtracts the 48 on input: 0x3f plus the two low bits of 7 make 0xff, and the
    // remaining bit of 7 makes 0x01.
    const std::vector<std::uint8_t> back = RegroupBits(six.data(), six.size(), 6, 8, 16, 48, 0, 1, 1);
    EXPECT_EQ(back, std::vector<std::uint8_t>({0xff, 0x01}));
    // Units past the end count as zero bits.
    EXPECT_EQ(RegroupBits(six.data(), 1, 6, 8, 16, 48, 0, 1, 1), std::vector<std::uint8_t>({0x3f, 0x00}));
}
