/*
 * Checks Base64 encoding and decoding in two forms. Base64Decode returns its result and throws on
 * an illegal character, while TryBase64Decode returns false and leaves its output alone. Decoding
 * is lenient about padding and white space only.
 */
#include "Utilities/Encoding/Base64.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

TEST(Base64, MatchesRfc4648VectorsBothWays)
{
    struct Case
    {
        std::string plain;
        std::string encoded;
    };
    // Three bytes become four characters. One byte left over gives two characters and "==", two
    // give three and "=". The last case brings in "+" and "/" and needs its explicit length
    // because of the zero byte.
    const std::vector<Case> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"a", "YQ=="},
        {"abc", "YWJj"},
        {std::string("\x00\xff\xfe\x80", 4), "AP/+gA=="},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(Base64Encode(c.plain), c.encoded);
        EXPECT_EQ(Base64Decode(c.encoded), c.plain);
        std::string out;
        EXPECT_TRUE(TryBase64Encode(c.plain, out));
        EXPECT_EQ(out, c.encoded);
        EXPECT_TRUE(TryBase64Decode(c.encoded, out));
        EXPECT_EQ(out, c.plain);
    }
}

TEST(Base64, DecodeSkipsPaddingAndWhiteSpaceAnywhere)
{
    struct Case
    {
        std::string encoded;
        std::string plain;
    };
    // Skipped characters do not count, so "Zm=9v" decodes as "Zm9v". "YQ" holds 12 bits: one byte
    // and four bits that are dropped.
    const std::vector<Case> cases = {
        {"YQ", "a"},
        {"Y Q = =", "a"},
        {"Zm9v\r\nYmFy\n", "foobar"},
        {"Zm=9v", "foo"},
        {"\tZm8", "fo"},
        {"Y", ""}, // six leftover bits are dropped
        {"====", ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(Base64Decode(c.encoded), c.plain);
    }
}

TEST(Base64, IllegalCharactersThrowOrReturnFalse)
{
    // The "-" and "_" of the URL-safe alphabet are refused too, and so is a byte outside ASCII.
    for (const std::string text : {"YQ-", "YQ_", "Y\x80Q", "Zm9v!"})
    {
        SCOPED_TRACE(text);
        try
        {
            Base64Decode(text);
            // Unlike FAIL, this does not leave the test, so the Try form and the remaining texts
            // are still checked.
            ADD_FAILURE() << "no exception";
        }
        catch (const std::invalid_argument &error)
        {
            EXPECT_STREQ(error.what(), "This contains characters not legal in a base64 encoded string.");
        }
        std::string out = "unchanged";
        EXPECT_FALSE(TryBase64Decode(text, out));
        EXPECT_EQ(out, "unchanged");
    }
    std::string out = "unchanged";
    // The explicit length keeps the zero byte in the text, where it is an illegal character and
    // not an end mark.
    EXPECT_FALSE(TryBase64Decode(std::string("YQ\0", 3), out));
    EXPECT_EQ(out, "unchanged");
}

TEST(Base64, EveryByteValueRoundTrips)
{
    // Steps of 7 give lengths with each remainder modulo 3, so all padding forms occur.
    for (size_t length = 0; length < 300; length += 7)
    {
        std::string bytes(length, '\0');
        // As 151 is odd, 256 successive bytes take each value once, so the lengths from 259 up
        // contain every byte value.
        for (size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<char>((i * 151 + length) & 0xFF);
        const std::string encoded = Base64Encode(bytes);
        // Rounds up to whole groups of three: 7 bytes give 9 / 3 * 4 = 12 characters.
        EXPECT_EQ(encoded.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(Base64Decode(encoded), bytes);
    }
}
