/*
 * Checks the digest helpers against published vectors: MD5, SHA-1, HMAC-SHA1, a salted file digest
 * and the hex conversions. Each MD5 and SHA-1 vector goes through a wrapper twice, once whole
 * through HashString and once through HashInSlices, which drives Reset, Update and ComputeHash by
 * hand, so both routes must give the same digest. One wrapper object serves a whole table, so
 * state left over from one case would spoil the next. A subclass with a false expected digest
 * shows how SelfTest fails.
 */
#include "Utilities/Checksum/Digest.h"
#include "Utilities/Checksum/md5wrapper.h"
#include "Utilities/Checksum/sha1wrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char kTestText[] = "The quick brown fox jumps over the lazy dog";

std::string Repeat(const std::string &unit, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

// Feeds the text in uneven slices to exercise the running state.
std::string HashInSlices(hashwrapper &hash, const std::string &text)
{
    // Callers hand in a wrapper that has just run HashString, so the state must start afresh here.
    hash.Reset();
    size_t offset = 0;
    // Slice sizes run 1, 4, 13, 40, 121 and so on, so updates end at odd places within the 64-byte
    // blocks. The 43 bytes of kTestText are taken as 1, 4, 13 and 25, the last one cut by min. An
    // empty text skips the loop, and ComputeHash then runs without any Update.
    for (size_t slice = 1; offset < text.size(); slice = slice * 3 + 1)
    {
        const size_t take = std::min(slice, text.size() - offset);
        hash.Update(reinterpret_cast<const unsigned char *>(text.data() + offset), static_cast<unsigned int>(take));
        offset += take;
    }
    return hash.ComputeHash();
}
}

TEST(Digest, Md5MatchesRfc1321Suite)
{
    struct Case
    {
        std::string text;
        std::string digest;
    };
    // The 62-byte alphabet text leaves no room in its block for the padding byte and the 8-byte
    // length (62 + 1 + 8 = 71), so padding spills into a second block. The 80-byte text crosses a
    // block border with its data.
    const std::vector<Case> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {Repeat("1234567890", 8), "57edf4a22be3c955ac49da2e2107b67a"},
        {kTestText, "9e107d9d372bb6826bd81d3542a419d6"},
    };
    md5wrapper wrapper;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Md5Hex(c.text), c.digest);
        EXPECT_EQ(wrapper.HashString(c.text), c.digest);
        EXPECT_EQ(HashInSlices(wrapper, c.text), c.digest);
    }
}

TEST(Digest, Sha1MatchesRfc3174Suite)
{
    struct Case
    {
        std::string text;
        std::string digest;
    };
    // The 56-byte text is the shortest length whose padding needs a second block (56 + 1 + 8 =
    // 65). The million bytes and the 640 bytes are whole multiples of 64, so their last block
    // holds padding alone.
    const std::vector<Case> cases = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {Repeat("0123456701234567012345670123456701234567012345670123456701234567", 10),
         "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
        {kTestText, "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
    };
    sha1wrapper wrapper;
    for (const Case &c : cases)
    {
        // The trace is cut to 20 characters because one of the texts is a million bytes long;
        // substr accepts shorter texts as they are.
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(wrapper.HashString(c.text), c.digest);
        EXPECT_EQ(HashInSlices(wrapper, c.text), c.digest);
    }
}

TEST(Digest, WrappersPassSelfTestAndReportTheirTestHash)
{
    md5wrapper md5;
    sha1wrapper sha1;
    // Both values are the digests of kTestText that the tables above use.
    EXPECT_EQ(md5.ExpectedTestHash(), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(sha1.ExpectedTestHash(), "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");
    EXPECT_NO_THROW(md5.SelfTest());
    EXPECT_NO_THROW(sha1.SelfTest());
}

namespace
{
// A wrapper whose digest is wrong, to see SelfTest report it.
class BrokenWrapper : public md5wrapper
{
public:
    // Only the expected value is replaced. The hashing is inherited, so SelfTest still computes
    // the true MD5 digest and finds that it differs from "00".
    std::string ExpectedTestHash() override { return "00"; }
};
}

TEST(Digest, SelfTestThrowsNumberTwoWithBothDigests)
{
    BrokenWrapper broken;
    try
    {
        broken.SelfTest();
        // The other checks sit in the catch block, so without this line a SelfTest that returned
        // normally would pass.
        FAIL() << "SelfTest did not throw";
    }
    catch (const hashException &error)
    {
        EXPECT_EQ(error.error_number(), 2);
        // The computed digest is quoted first, the expected one second.
        EXPECT_EQ(error.error_message(),
                  "hash test-error: \"9e107d9d372bb6826bd81d3542a419d6\" is not \"00\" as supposed to be.");
    }
}

TEST(Digest, HmacSha1MatchesRfc2202Suite)
{
    struct Case
    {
        std::string key;
        std::string message;
        std::string mac;
    };
    std::string key4;
    // Builds the 25 bytes 0x01 to 0x19.
    for (char c = 1; c <= 25; ++c)
        key4.push_back(c);
    // HMAC pads a key shorter than the block with zeros and replaces a longer one by its hash. The
    // 80-byte keys exceed the 64-byte block and so take the second way.
    const std::vector<Case> cases = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {key4, std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        // The case number is traced, counted from 1, since most keys here are unprintable bytes.
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(HmacSha1Hex(cases[i].key, cases[i].message, 64), cases[i].mac);
    }
}

TEST(Digest, HmacSha1WithOtherBlockSizesFollowsRfc2104Steps)
{
    // Goldens from the RFC 2104 construction with the given block size.
    EXPECT_EQ(HmacSha1Hex("key", kTestText, 32), "57688522ac3482d791fbc276860ae4bd0da7bb42");
    // A 100-byte key fits into a 128-byte block and is only padded; with a block of 64 it would be
    // hashed first, giving another result.
    EXPECT_EQ(HmacSha1Hex(std::string(100, 'k'), "message", 128), "b00c8745ae255f646a46c5812d029a0a0923df86");
}

TEST(Digest, SaltedFileDigestIsFixedAndDependsOnContent)
{
    // Cached files on devices carry these digests: they must never change.
    EXPECT_EQ(SaltedFileDigest("abc"), "fcf452ffbd0edb8f4259f523ac17403f");
    EXPECT_EQ(SaltedFileDigest(""), "da5c49dd778d9298f73494e71122ec82");
    // If this were equal, the salt would have no effect.
    EXPECT_NE(SaltedFileDigest("abc"), Md5Hex("abc"));
}

TEST(Digest, HexConversions)
{
    const unsigned char bytes[] = {0x00, 0xAB, 0x0F, 0xF0};
    // The count limits the output to the first two bytes, and each byte gives two lowercase
    // digits, with a leading zero where needed.
    EXPECT_EQ(BytesToHex(bytes, 2), "00ab");
    EXPECT_EQ(BytesToHex(bytes, 4), "00ab0ff0");
    EXPECT_EQ(BytesToHex(bytes, 0), "");

    struct Case
    {
        std::string hex;
        std::string bytes;
    };
    // The byte strings are built with explicit lengths because a plain literal would end at its
    // first zero byte.
    const std::vector<Case> cases = {
        {"00ab0ff0", std::string("\x00\xab\x0f\xf0", 4)},
        {"00AB", std::string("\x00\xab", 2)},
        {"abc", std::string("\xab\x0c", 2)},  // a final single digit stands alone
        {"zz41", std::string("\x00\x41", 2)}, // a bad pair gives a zero byte
        {"4z", std::string("\x04", 1)},       // parsing stops at the bad digit
        {"", ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(HexToBytes(c.hex), c.bytes);
    }

    EXPECT_EQ(HexToUInt64("ff"), 255u);
    // Sixteen digits fill all 64 bits, the largest value that fits.
    EXPECT_EQ(HexToUInt64("FFFFFFFFFFFFFFFF"), UINT64_MAX);
    EXPECT_EQ(HexToUInt64("1a2b3c4d5e6f7081"), 0x1a2b3c4d5e6f7081u);
    // Reading stops at the first character that is not a hex digit. Text without any leading digit
    // gives 0, so a caller cannot tell it from a real zero.
    EXPECT_EQ(HexToUInt64("14ada6d0 trailing"), 0x14ada6d0u);
    EXPECT_EQ(HexToUInt64("xyz"), 0u);
    EXPECT_EQ(HexToUInt64(""), 0u);
}
