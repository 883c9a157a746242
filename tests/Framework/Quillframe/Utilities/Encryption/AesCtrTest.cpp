/*
 * Checks AES in counter mode against known vectors and against its own rules for the counter. Hex
 * text is turned into binary strings, a context is set up from key and counter, and the data is
 * transformed in place. The context carries the counter from one call to the next, so tests that
 * look at it keep their own context, while Xcrypt builds a new one for each message.
 */
#include "Utilities/Checksum/Digest.h"
#include "Utilities/Encryption/AesCtr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
std::string Bytes(const std::string &hex)
{
    return HexToBytes(hex);
}

// The pointer is borrowed from the string and is valid only while that string lives unchanged.
const unsigned char *U(const std::string &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

std::string Hex(const std::string &bytes)
{
    return BytesToHex(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

// The data is taken by value, so the in-place transform works on a copy and the caller's text
// survives. Counter mode XORs with a keystream, so the same call both encrypts and decrypts.
std::string Xcrypt(const std::string &key, const std::string &counter, std::string data)
{
    AesCtrContext context;
    AesCtrInit(context, U(key), U(counter));
    AesCtrXcrypt(context, reinterpret_cast<unsigned char *>(data.data()), static_cast<unsigned int>(data.size()));
    return data;
}

const std::string kNistKey = Bytes("2b7e151628aed2a6abf7158809cf4f3c");
}

TEST(AesCtr, MatchesNistSp800_38aF51)
{
    const std::string counter = Bytes("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    const std::string plain = Bytes("6bc1bee22e409f96e93d7e117393172a"
                                    "ae2d8a571e03ac9c9eb76fac45af8e51"
                                    "30c81c46a35ce411e5fbc1191a0a52ef"
                                    "f69f2445df4f9b17ad2b417be66c3710");
    const std::string cipher = "874d6191b620e3261bef6864990db6ce"
                               "9806f66b7970fdff8617187bb9fffdff"
                               "5ae4df3edbd5d35e5b4f09020db03eab"
                               "1e031dda2fbe03d1792170a0f3009cee";
    EXPECT_EQ(Hex(Xcrypt(kNistKey, counter, plain)), cipher);
    EXPECT_EQ(Xcrypt(kNistKey, counter, Bytes(cipher)), plain);

    AesCtrContext context;
    AesCtrInit(context, U(kNistKey), U(counter));
    std::string data = plain;
    AesCtrXcrypt(context, reinterpret_cast<unsigned char *>(data.data()), static_cast<unsigned int>(data.size()));
    // The 64 bytes use four blocks, and the counter counts as one big-endian number: the ending
    // feff plus 4 carries into ff03.
    EXPECT_EQ(BytesToHex(context.counter, 16), "f0f1f2f3f4f5f6f7f8f9fafbfcfdff03");
}

TEST(AesCtr, CounterOfAllOnesWrapsToZero)
{
    const std::string ones(16, '\xff');
    AesCtrContext context;
    AesCtrInit(context, U(kNistKey), U(ones));
    std::string data(32, '\0');
    AesCtrXcrypt(context, reinterpret_cast<unsigned char *>(data.data()), 16);
    // These are 32 hex digits '0', standing for 16 zero bytes: the carry out of the top byte is
    // dropped.
    EXPECT_EQ(BytesToHex(context.counter, 16), std::string(32, '0'));

    // The keystream is AES(FF..FF) then AES(00..00).
    EXPECT_EQ(Hex(Xcrypt(kNistKey, ones, std::string(32, '\0'))),
              "8af2860142f786f409307c1a3f7eaaac7df76b0c1ab899b33e42f047b91b546f");
}

TEST(AesCtr, SeventeenBytesUseTwoBlocksAndEachCallStartsAFreshBlock)
{
    const std::string zero(16, '\0');
    AesCtrContext context;
    AesCtrInit(context, U(kNistKey), U(zero));
    std::string whole(17, '\0');
    AesCtrXcrypt(context, reinterpret_cast<unsigned char *>(whole.data()), 17);
    // A partly used block still advances the counter, so 17 bytes move it from 0 to 2.
    EXPECT_EQ(BytesToHex(context.counter, 16), "00000000000000000000000000000002");
    EXPECT_EQ(Hex(whole.substr(0, 16)), "7df76b0c1ab899b33e42f047b91b546f");

    // One byte, then sixteen: the second call skips the rest of the first block.
    AesCtrInit(context, U(kNistKey), U(zero));
    std::string split(17, '\0');
    AesCtrXcrypt(context, reinterpret_cast<unsigned char *>(split.data()), 1);
    AesCtrXcrypt(context, reinterpret_cast<unsigned char *>(split.data()) + 1, 16);
    EXPECT_EQ(split[0], whole[0]);
    // The other 15 keystream bytes of block one are discarded, so byte 1 of the split text matches
    // byte 16 of the whole. To get the result of a single call, every piece but the last must be a
    // multiple of 16 bytes.
    EXPECT_EQ(split.substr(1, 1), whole.substr(16, 1));
    EXPECT_EQ(BytesToHex(context.counter, 16), "00000000000000000000000000000002");
}

TEST(AesCtr, ApplyingTwiceRestoresLongBuffers)
{
    // The low byte starts at ff, so the carry into the next byte comes right after the first
    // block. The 5000 bytes make 312 full blocks and a rest of 8.
    const std::string counter = Bytes("000102030405060708090a0b0c0d0eff");
    std::string plain(5000, '\0');
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<char>(i * 7);
    const std::string once = Xcrypt(kNistKey, counter, plain);
    EXPECT_NE(once, plain);
    EXPECT_EQ(Xcrypt(kNistKey, counter, once), plain);
    // Batching must not change the keystream: the first blocks equal a short call's.
    EXPECT_EQ(once.substr(0, 40), Xcrypt(kNistKey, counter, plain.substr(0, 40)));
}

TEST(AesCtr, RandomCountersComeFromTheSystemSource)
{
    // Both arrays start out equal, so a call that reports success without writing anything fails
    // the comparison. Two random 128-bit values practically never match.
    unsigned char first[16] = {};
    unsigned char second[16] = {};
    ASSERT_TRUE(AesCtrRandomCounter(first));
    ASSERT_TRUE(AesCtrRandomCounter(second));
    EXPECT_NE(std::memcmp(first, second, 16), 0);
}
