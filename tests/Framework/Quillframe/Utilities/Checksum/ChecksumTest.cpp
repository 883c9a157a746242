/*
 * Pins the results of two CRC functions, a string hash and a block reversal to fixed values,
 * including empty, null and high-byte input.
 */
#include "Utilities/Checksum/Checksum.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace
{
std::string AllBytes()
{
    std::string bytes(256, '\0');
    // Counts through all 256 byte values. Where char is signed, the count runs from 127 on to
    // -128, which still gives the bytes 0x80 to 0xFF.
    std::iota(bytes.begin(), bytes.end(), '\0');
    return bytes;
}
}

// Goldens from an independent model of the engine's arithmetic; saved files and
// match fingerprints break if any of these drift.
TEST(Checksum, CrcVariantsMatchGoldenValues)
{
    struct Case
    {
        std::string text;
        uint32_t crcA;
        uint32_t crcB;
    };
    const std::vector<Case> cases = {
        {"", 0x00000000u, 0x00000000u},
        {"a", 0x04B551CEu, 0x26D930ACu},
        {"abc", 0x14ADA6D0u, 0x2631AEA1u},
        {"123456789", 0xEE37352Du, 0x76B835FFu},
        {"The quick brown fox jumps over the lazy dog", 0x17A863FDu, 0x67DD96C4u},
        {AllBytes(), 0xE75744F5u, 0xF4D71107u},
        {"{\"version\":1.0,\"\":{}}", 0x18576EA1u, 0x40FBC91Au},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(CalculateCRC32(c.text.data(), c.text.size()), c.crcA);
        EXPECT_EQ(CalculateCRC32B(c.text.data(), static_cast<unsigned int>(c.text.size())), c.crcB);
    }
}

TEST(Checksum, CrcOfNullDataIsZero)
{
    // Null data gives 0 even with a length of 10, so the length alone must not cause a read.
    EXPECT_EQ(CalculateCRC32(nullptr, 10), 0u);
    EXPECT_EQ(CalculateCRC32B(nullptr, 10), 0u);
    EXPECT_EQ(CalculateCRC32("abc", 0), 0u);
}

TEST(Checksum, CrcVariantADiffersFromCommonCrc32)
{
    // The common CRC-32 of "123456789" is 0xCBF43926; the engine's is its own.
    EXPECT_NE(CalculateCRC32("123456789", 9), 0xCBF43926u);
}

TEST(Checksum, HashDJB2CountsHighBytesAsNegative)
{
    struct Case
    {
        std::string text;
        uint64_t hash;
    };
    // The hash starts at 5381, multiplies by 33 and adds each character as a signed value. "a"
    // gives 5381 * 33 + 97 = 177670, while the byte 0xFF counts as -1 and gives 177573 - 1 =
    // 177572.
    const std::vector<Case> cases = {
        {"", 5381u},
        {"\xFF", 177572u},
        {"a", 177670u},
        {"abc", 193485963u},
        {"123456789", 249811310476114818u},
        {"The quick brown fox jumps over the lazy dog", 3950289020261251294u},
        {AllBytes(), 6406383242368455813u},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(HashDJB2(c.text), c.hash);
    }
}

TEST(Checksum, ReverseByteBlocksOnlyForMultiplesOf256)
{
    const std::string original = AllBytes() + AllBytes();

    // None of these sizes is a positive multiple of 256, so the call has to leave the data alone.
    for (unsigned int blockSize : {0u, 1u, 32u, 100u, 255u})
    {
        SCOPED_TRACE(blockSize);
        std::string data = original;
        ReverseByteBlocks(data.data(), blockSize, 2);
        EXPECT_EQ(data, original);
    }

    std::string data = original;
    ReverseByteBlocks(data.data(), 256, 0);
    EXPECT_EQ(data, original);

    // Two blocks of 256 bytes: in each half the bytes 0 to 255 become 255 to 0.
    ReverseByteBlocks(data.data(), 256, 2);
    const std::string block = AllBytes();
    const std::string reversedBlock(block.rbegin(), block.rend());
    EXPECT_EQ(data, reversedBlock + reversedBlock);

    data = original;
    // A larger multiple is accepted too, with all 512 bytes reversed as one block.
    ReverseByteBlocks(data.data(), 512, 1);
    EXPECT_EQ(data, std::string(original.rbegin(), original.rend()));
}
