/*
 * Pins the byte-for-byte output of the scrambler and checks that Decrypt reverses Encrypt. Both
 * work in place on a pointer and a length and never change the size, so the tests keep a copy of
 * the original to compare with.
 */
#include "Utilities/Checksum/Digest.h"
#include "Utilities/Encryption/DorvaneEncryption.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(DorvaneEncryption, NameAndType)
{
    std::unique_ptr<IEncryption> scrambler = std::make_unique<CDorvaneEncryption>();
    EXPECT_EQ(scrambler->GetName(), "DorvaneEncryption");
    EXPECT_EQ(scrambler->GetType(), 1);
}

// Every stored container was written with this transform: pin its output.
TEST(DorvaneEncryption, ScrambledBytesMatchGolden)
{
    CDorvaneEncryption scrambler;
    std::string text = "{\"version\":1.0}";
    scrambler.Encrypt(text.data(), text.size());
    // Fifteen characters give fifteen scrambled bytes, hence 30 hex digits. A change here means
    // that containers already written could no longer be read.
    EXPECT_EQ(BytesToHex(text.data(), static_cast<unsigned int>(text.size())), "e0528671592f62c2bc1ed7e1233841");

    std::string zeros(8, '\0');
    scrambler.Encrypt(zeros.data(), zeros.size());
    EXPECT_EQ(BytesToHex(zeros.data(), 8), "85e86f2faaf76f8a");
}

TEST(DorvaneEncryption, DecryptUndoesEncryptForAnyLength)
{
    CDorvaneEncryption scrambler;
    for (size_t length : {size_t(0), size_t(1), size_t(2), size_t(15), size_t(256), size_t(4099)})
    {
        SCOPED_TRACE(length);
        std::string original(length, '\0');
        // As 37 is odd, the pattern runs through all 256 byte values before it repeats, so the
        // 256-byte case holds each value once.
        for (size_t i = 0; i < length; ++i)
            original[i] = static_cast<char>((i * 37 + 11) & 0xFF);
        std::string data = original;
        scrambler.Encrypt(data.data(), data.size());
        EXPECT_EQ(data.size(), length);
        // An empty text cannot change, and texts of one or two bytes are not required to; from 15
        // bytes up the result must differ.
        if (length > 2)
        {
            EXPECT_NE(data, original);
        }
        scrambler.Decrypt(data.data(), data.size());
        EXPECT_EQ(data, original);
    }
    // A null pointer with length zero must be accepted; returning normally is the whole check.
    scrambler.Encrypt(nullptr, 0);
    scrambler.Decrypt(nullptr, 0);
}

TEST(DorvaneEncryption, RepeatedPlainBytesDoNotRepeatWhenScrambled)
{
    CDorvaneEncryption scrambler;
    std::string data(64, 'a');
    scrambler.Encrypt(data.data(), data.size());
    // A fixed byte-for-byte substitution, or a pattern with a period of 32 or a divisor of it,
    // would make the two halves equal.
    EXPECT_NE(data.substr(0, 32), data.substr(32));
    EXPECT_NE(data.find_first_not_of(data[0]), std::string::npos);
}
