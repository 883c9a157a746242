/*
 * Packs texts with zlib, unpacks them and compares the result, first through the string helpers
 * and then through the calls that fill a caller's buffer. Data runs from a plain string through
 * CompressBuffer, in one test through Base64 and back, and into DecompressBuffer. Several outputs
 * start with a marker text, which shows whether a call replaced them: success overwrites the
 * marker and failure must leave it. The closing tests check raw zlib result codes and the size
 * rules of ByteBuffer.
 */
#include "Utilities/Encoding/MemoryBufferCompression.h"
#include "Utilities/Encoding/Base64.h"
#include "Utilities/Encoding/ByteBuffer.h"
#include "Utilities/Encoding/PackedText.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace
{
// The standard fixes what std::mt19937 yields for a given seed, so the same seed gives the same
// bytes on every run. Such bytes hardly compress, which keeps the packed size close to the length.
std::string RandomBytes(size_t length, unsigned seed)
{
    std::mt19937 engine(seed);
    std::string bytes(length, '\0');
    for (char &c : bytes)
        c = static_cast<char>(engine() & 0xFF);
    return bytes;
}

std::string Compress(const std::string &plain)
{
    std::string packed;
    // The ASSERT macros return without a value and so cannot be used in a function that returns a
    // string. After a failure here the caller carries on with whatever packed holds.
    EXPECT_TRUE(CompressBuffer(plain.data(), plain.data() + plain.size(), packed));
    return packed;
}
}

TEST(PackedText, RoundTripsSmallAndEmptyTexts)
{
    for (const std::string plain : {"", "a", "hello hello hello hello", "{\"version\":1.0}"})
    {
        SCOPED_TRACE(plain);
        const std::string packed = Compress(plain);
        EXPECT_EQ(packed.substr(0, 1), "\x78"); // a zlib stream, not raw deflate
        // The old text must be gone afterwards, even when the unpacked text is empty.
        std::string out = "stale";
        ASSERT_TRUE(DecompressBuffer(packed.data(), packed.size(), out));
        EXPECT_EQ(out, plain);
    }
}

TEST(PackedText, EmptyRangesAndNothingToDecompress)
{
    std::string packed;
    ASSERT_TRUE(CompressBuffer(nullptr, nullptr, packed));
    std::string out = "stale";
    ASSERT_TRUE(DecompressBuffer(packed.data(), packed.size(), out));
    EXPECT_EQ(out, "");

    out = "stale";
    // Zero input bytes count as an empty text and succeed, unlike a stream cut down to its two
    // header bytes, which fails.
    EXPECT_TRUE(DecompressBuffer(nullptr, 0, out));
    EXPECT_EQ(out, "");

    const char text[] = "abc";
    packed = "unchanged";
    // The end lies two bytes before the start, so the range is refused and packed keeps its value.
    EXPECT_FALSE(CompressBuffer(text + 2, text, packed));
    EXPECT_EQ(packed, "unchanged");
}

TEST(PackedText, ReadsStreamsWrittenByOtherZlibUsers)
{
    // zlib at level 9 of "hello hello hello hello".
    const unsigned char stream[] = {0x78, 0xda, 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x57,
                                    0xc8, 0x40, 0x27, 0x01, 0x68, 0x03, 0x08, 0xb1};
    std::string out;
    ASSERT_TRUE(DecompressBuffer(stream, sizeof(stream), out));
    EXPECT_EQ(out, "hello hello hello hello");
}

TEST(PackedText, OutputsLargerThanTheFirstBufferSucceed)
{
    // Random bytes compress to more than 8 KiB; zeros expand to far more than 8 KiB.
    for (const std::string &plain : {RandomBytes(20000, 1), std::string(3u << 20, '\0')})
    {
        SCOPED_TRACE(plain.size());
        const std::string packed = Compress(plain);
        std::string out;
        ASSERT_TRUE(DecompressBuffer(packed.data(), packed.size(), out));
        EXPECT_EQ(out, plain);
    }
}

TEST(PackedText, MegabyteSurvivesCompressBase64DecodeDecompress)
{
    const std::string plain = RandomBytes(1u << 20, 42);
    std::string packed;
    ASSERT_TRUE(CompressBuffer(plain.data(), plain.data() + plain.size(), packed));
    std::string text;
    // Base64 writes 4 characters for every 3 bytes, so the mebibyte becomes about 1.4 million
    // characters.
    ASSERT_TRUE(TryBase64Encode(packed, text));

    std::string decoded;
    ASSERT_TRUE(TryBase64Decode(text, decoded));
    std::string out;
    ASSERT_TRUE(DecompressBuffer(decoded.data(), decoded.size(), out));
    EXPECT_EQ(out, plain);
}

TEST(PackedText, TruncatedOrCorruptStreamsFailAndLeaveOutputAlone)
{
    // The 3000 random bytes barely shrink and the 30000 repeated ones almost vanish, so the middle
    // of the stream falls inside the random part.
    const std::string plain = RandomBytes(3000, 7) + std::string(30000, 'x');
    const std::string packed = Compress(plain);
    ASSERT_GT(packed.size(), 100u);

    struct Case
    {
        const char *name;
        std::string data;
    };
    std::vector<Case> cases = {
        {"header only", packed.substr(0, 2)},
        {"first half", packed.substr(0, packed.size() / 2)},
        {"missing checksum byte", packed.substr(0, packed.size() - 1)},
        {"not zlib at all", "this is plain text, not a zlib stream"},
        {"bad header", "\x78\x00" + packed.substr(2)},
    };
    std::string flipped = packed;
    flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x20);
    cases.push_back({"flipped byte", flipped});
    std::string badChecksum = packed;
    // The last byte belongs to the Adler-32 checksum of the plain text. All the data unpacks
    // before the mismatch shows, so the output may be handed over only after that final check.
    badChecksum.back() = static_cast<char>(badChecksum.back() ^ 1);
    cases.push_back({"wrong checksum", badChecksum});

    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string out = "unchanged";
        EXPECT_FALSE(DecompressBuffer(c.data.data(), c.data.size(), out));
        EXPECT_EQ(out, "unchanged");
    }
}


// A bound on the output: a stream up to it reads whole, one past it is too long (never expanded further), and a
// broken stream is broken, not too long.
TEST(PackedText, ABoundedDecompressTellsATooLongStreamFromABrokenOne)
{
    constexpr size_t kBound = 64 * 1024;
    const std::string atBound = Compress(std::string(kBound, 'a'));
    const std::string pastBound = Compress(std::string(kBound + 1, 'a'));
    // 64 MiB is 1024 times the bound, yet it packs into a small stream because zeros compress so
    // well.
    const std::string bomb = Compress(std::string(64u << 20, '\0'));
    struct Case
    {
        const char *name;
        std::string data;
        bool read;
        bool tooLong;
    };
    const Case cases[] = {
        {"exactly the bound", atBound, true, false},
        {"one byte past it", pastBound, false, true},
        {"64 MiB of zeros", bomb, false, true},
        {"random bytes under it", Compress(RandomBytes(20000, 3)), true, false},
        {"a broken stream", atBound.substr(0, atBound.size() / 2), false, false},
        {"not zlib", "plain text", false, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string out = "unchanged";
        // Starting from the opposite of the expected value forces the call to set the flag in
        // every case, on success as well as on failure.
        bool tooLong = !c.tooLong;
        EXPECT_EQ(DecompressBuffer(c.data.data(), c.data.size(), out, kBound, tooLong), c.read);
        EXPECT_EQ(tooLong, c.tooLong);
        if (!c.read)
            EXPECT_EQ(out, "unchanged");
        else
            EXPECT_LE(out.size(), kBound);
    }
}
TEST(MemoryBufferCompression, ReportsZlibCodesAndNeededLengths)
{
    const std::string plain = RandomBytes(4000, 3);
    std::vector<unsigned char> small(64);
    size_t reported = 0;
    EXPECT_EQ(CompressMemoryBuffer(plain.data(), plain.size(), small.data(), small.size(), reported), Z_BUF_ERROR);
    // When the target is too small, the reported length is zlib's worst case for this input, which
    // is enough room for a second try.
    EXPECT_EQ(reported, compressBound(plain.size()));

    std::vector<unsigned char> packed(reported);
    ASSERT_EQ(CompressMemoryBuffer(plain.data(), plain.size(), packed.data(), packed.size(), reported), Z_OK);
    // On success the reported length is the real size, so the unused tail is cut off before the
    // stream is inflated.
    packed.resize(reported);

    std::vector<unsigned char> out(100);
    EXPECT_EQ(InflateMemoryBuffer(packed.data(), packed.size(), out.data(), out.size(), reported), Z_BUF_ERROR);
    // Unlike compression, a short inflate reports the bytes it wrote, here 100, and not the length
    // it would need.
    EXPECT_EQ(reported, out.size());

    out.resize(plain.size());
    ASSERT_EQ(InflateMemoryBuffer(packed.data(), packed.size(), out.data(), out.size(), reported), Z_OK);
    EXPECT_EQ(reported, plain.size());
    EXPECT_EQ(std::string(out.begin(), out.end()), plain);

    // With twice the room needed, lack of space cannot be the cause, so the cut stream must give
    // Z_DATA_ERROR instead of Z_BUF_ERROR.
    out.assign(plain.size() * 2, 0);
    EXPECT_EQ(InflateMemoryBuffer(packed.data(), packed.size() - 10, out.data(), out.size(), reported), Z_DATA_ERROR);
}

TEST(ByteBuffer, GrowsOnDemandAndNeverShrinks)
{
    ByteBuffer buffer;
    EXPECT_EQ(buffer.Size(), 0);
    unsigned char *data = buffer.Resize(100);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(buffer.Size(), 100);
    EXPECT_EQ(buffer.Capacity(), 100);

    // Shrinking keeps the same block and its capacity, so the pointer from the first call stays
    // valid. Growing past the capacity gives no such promise.
    EXPECT_EQ(buffer.Resize(10), data);
    EXPECT_EQ(buffer.Size(), 10);
    EXPECT_EQ(buffer.Capacity(), 100);

    ASSERT_NE(buffer.Resize(5000), nullptr);
    EXPECT_EQ(buffer.Size(), 5000);
    EXPECT_EQ(buffer.Capacity(), 5000);
    EXPECT_EQ(buffer.Resize(-1), nullptr);
}
