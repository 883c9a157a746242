/*
 * Pins the exact results of the string helpers and the GUID byte functions, edge cases above all.
 * Most tests walk a table whose rows hold an input and its expected results; SCOPED_TRACE names
 * the row when a check fails. Empty input has rows of its own in many tables, since the helpers
 * answer it with a value and not with an error. The tests share no state, so their order does not
 * matter.
 */
#include "Utilities/Strings/StringHelper.h"

#include <gtest/gtest.h>
#include <utf8.h>

#include <set>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

TEST(StringHelperTest, Format_FormatsAndReportsEmptyFormat)
{
    EXPECT_EQ(StringHelper::Format("%d-%s-%.2f", 7, "x", 1.5), "7-x-1.50");
    EXPECT_EQ(StringHelper::Format("%s", std::string(5000, 'q').c_str()), std::string(5000, 'q'));
    const char *empty = "";
    const char *none = nullptr;
    // Formats from variables, empty and missing, are the case under test.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    EXPECT_EQ(StringHelper::Format(empty), "Empty format string passed to StringHelper::Format()");
    // A null format gives the same message as an empty one, so it has to be caught before any
    // printf-style formatting sees it.
    EXPECT_EQ(StringHelper::Format(none), "Empty format string passed to StringHelper::Format()");
#pragma GCC diagnostic pop
}

TEST(StringHelperTest, Join_PutsSeparatorBetweenElements)
{
    EXPECT_EQ(StringHelper::Join({}, ","), "");
    EXPECT_EQ(StringHelper::Join({"a"}, ","), "a");
    EXPECT_EQ(StringHelper::Join({"a", "", "c"}, ", "), "a, , c");
}

TEST(StringHelperTest, Tokenize_SkipsEmptyPiecesAndAppends)
{
    struct Case
    {
        const char *text;
        // Each character is a delimiter of its own: " \t" cuts "a b\tc" at the space and at the
        // tab. With no delimiters the whole text is one piece.
        const char *delimiters;
        Strings pieces;
    };
    const Case cases[] = {
        {",a,,b,", ",", {"a", "b"}},
        {"a b\tc", " \t", {"a", "b", "c"}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"a;b", "", {"a;b"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        // The element already present proves that Tokenize appends. Its return value counts only
        // the new pieces: ",a,,b," returns 2 while the vector ends with 3 elements.
        Strings out {"kept"};
        EXPECT_EQ(StringHelper::Tokenize(c.text, c.delimiters, out), c.pieces.size());
        Strings expected {"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected);

        Strings split;
        StringHelper::Split(c.text, c.delimiters, split);
        EXPECT_EQ(split, c.pieces);
    }
}

TEST(StringHelperTest, SplitToInts_ConvertsEveryNonEmptyPiece)
{
    std::vector<int32_t> out;
    // The empty piece between the semicolons is skipped, but "x" is converted to 0 and counted, so
    // a 0 in the output may stand for text that is no number.
    EXPECT_EQ(StringHelper::SplitToInts("1;;2;x", ';', out), 3u);
    EXPECT_EQ(out, (std::vector<int32_t> {1, 2, 0}));
    out.clear();
    EXPECT_EQ(StringHelper::SplitToInts("-5, 7,12abc", ',', out), 3u);
    EXPECT_EQ(out, (std::vector<int32_t> {-5, 7, 12}));
}

TEST(StringHelperTest, ReplaceAndCount_ScanLeftToRightWithoutOverlap)
{
    struct Case
    {
        const char *text, *find, *replacement, *result;
        size_t count;
    };
    // The scan goes on behind each match and does not search replaced text again. In "aaa" the
    // match at 0 moves it to 2, where a lone "a" is left, giving "ba" and a count of 1. An empty
    // search text matches nothing.
    const Case cases[] = {
        {"aaaa", "aa", "b", "bb", 2},
        {"aaa", "aa", "b", "ba", 1},
        {"abc", "b", "bb", "abbc", 1},
        {"a.b.c", ".", "", "abc", 2},
        {"xyz", "q", "r", "xyz", 0},
        {"", "a", "b", "", 0},
        {"abc", "", "x", "abc", 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " / " + c.find);
        EXPECT_EQ(StringHelper::Replace(c.text, c.find, c.replacement), c.result);
        EXPECT_EQ(StringHelper::CountOccurrences(c.text, c.find), c.count);
    }
}

TEST(StringHelperTest, BlankAndTrim)
{
    struct Case
    {
        const char *text;
        bool blank;
        const char *left, *right, *both;
    };
    // IsBlank and the trims go by different character sets: a lone carriage return is not blank,
    // yet Trim removes it. A text that Trim empties is therefore not always one that IsBlank
    // accepts.
    const Case cases[] = {
        {"", true, "", "", ""},
        {" \t\n", true, "", "", ""},
        {"\r", false, "", "", ""},
        {"  a b \r\n", false, "a b \r\n", "  a b", "a b"},
        {"\v\fx\f", false, "x\f", "\v\fx", "x"},
        {"x", false, "x", "x", "x"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(StringHelper::IsBlank(c.text), c.blank);
        EXPECT_EQ(StringHelper::TrimLeft(c.text), c.left);
        EXPECT_EQ(StringHelper::TrimRight(c.text), c.right);
        EXPECT_EQ(StringHelper::Trim(c.text), c.both);
    }
}

TEST(StringHelperTest, CaseConversionAndOrdering)
{
    // Only the ASCII letters change; the bytes C3 89, one UTF-8 letter, pass through untouched.
    EXPECT_EQ(StringHelper::ToLower("AbC-1\xC3\x89"), "abc-1\xC3\x89");
    EXPECT_EQ(StringHelper::ToUpper("AbC-1z"), "ABC-1Z");

    struct Case
    {
        const char *a, *b;
        bool less;
    };
    // "_" before "a" shows that letters are compared in lower case: "a" is 0x61, above "_" at
    // 0x5F, while "A" at 0x41 would sort below it. Equal texts give false both ways, as std::set
    // requires.
    const Case cases[] = {
        {"abc", "ABD", true}, {"ABD", "abc", false}, {"ab", "AB", false}, {"AB", "ab", false},
        {"ab", "abc", true},  {"ABC", "ab", false},  {"", "a", true},     {"", "", false},
        {"_", "a", true},     {"Z", "a", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        EXPECT_EQ(StringHelper::LessNoCase(c.a, c.b), c.less);
    }
    // The set takes two names as the same when neither is less, so "ALPHA" is dropped because
    // "Alpha" went in first.
    std::set<std::string, bool (*)(const std::string &, const std::string &)> names(StringHelper::LessNoCase);
    names.insert({"beta", "Alpha", "ALPHA", "gamma"});
    EXPECT_EQ(Strings(names.begin(), names.end()), (Strings {"Alpha", "beta", "gamma"}));
}

TEST(StringHelperTest, Utf8Substring_CountsCodePoints)
{
    // The literal is broken up because a hex escape swallows all hex digits that follow it, and b
    // and c are hex digits. The text has 8 bytes but 5 code points.
    const std::string text = "a\xC3\xA9" "b\xE2\x82\xAC" "c"; // a é b € c
    struct Case
    {
        size_t first, count;
        std::string result;
    };
    // A count that reaches past the end is cut to what is there, and a start at or past the end
    // gives an empty string, not an exception.
    const Case cases[] = {
        {0, std::string::npos, text},
        {1, 1, "\xC3\xA9"},
        {1, 2, "\xC3\xA9" "b"},
        {2, 2, "b\xE2\x82\xAC"},
        {3, 100, "\xE2\x82\xAC" "c"},
        {4, std::string::npos, "c"},
        {5, 1, ""},
        {99, 1, ""},
        {0, 0, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << "," << c.count);
        EXPECT_EQ(StringHelper::Utf8Substring(text, c.first, c.count), c.result);
    }
    EXPECT_EQ(StringHelper::Utf8Substring("", 0), "");
}

TEST(StringHelperTest, Utf8Substring_PassesDecoderErrorsOn)
{
    // Only the valid first character is asked for, yet the call throws: bytes beyond the wanted
    // range are decoded too. C3 opens a two-byte sequence that the end of the text cuts short; FF
    // never occurs in UTF-8.
    EXPECT_THROW(StringHelper::Utf8Substring("ab\xC3", 0, 1), utf8::not_enough_room);
    EXPECT_THROW(StringHelper::Utf8Substring("a\xFF" "b", 0, 1), utf8::invalid_utf8);
}

TEST(StringHelperTest, SplitPath_SplitsAtLastSeparator)
{
    struct Case
    {
        const char *path, *directory, *file;
    };
    // Both kinds of slash separate, and the one split at is in neither part. A file directly under
    // the root gives the same empty directory as a bare file name.
    const Case cases[] = {
        {"a/b\\c.png", "a/b", "c.png"},
        {"c.png", "", "c.png"},
        {"/root.txt", "", "root.txt"},
        {"dir/", "dir", ""},
        {"", "", ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.path);
        // Filled beforehand to show that both outputs are overwritten, even with an empty part.
        std::string directory = "old", file = "old";
        StringHelper::SplitPath(c.path, directory, file);
        EXPECT_EQ(directory, c.directory);
        EXPECT_EQ(file, c.file);
    }
}

TEST(StringHelperTest, NumberGrouping)
{
    struct Case
    {
        const char *text, *grouped;
    };
    // Groups are counted from the right and the minus is no digit, so "-123" does not become
    // "-,123".
    const Case cases[] = {
        {"", ""},           {"1", "1"},           {"123", "123"},           {"-123", "-123"},
        {"1234", "1,234"},  {"-1234", "-1,234"},  {"12345", "12,345"},      {"123456", "123,456"},
        {"1234567", "1,234,567"}, {"-123456789", "-123,456,789"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringHelper::GroupDigits(c.text, ","), c.grouped);
    }
    EXPECT_EQ(StringHelper::GroupDigits("1234567", " "), "1 234 567");

    struct Number
    {
        uint32_t value;
        const char *text;
    };
    const Number numbers[] = {
        {0, "0"},           {999, "999"},           {1000, "1,000"},
        {1001, "1,001"},    {1000000, "1,000,000"}, {1234567, "1,234,567"},
        {4294967295u, "4,294,967,295"},
    };
    for (const Number &n : numbers)
    {
        SCOPED_TRACE(n.text);
        EXPECT_EQ(StringHelper::FormatThousands(n.value, ","), n.text);
    }
    EXPECT_EQ(StringHelper::FormatThousands(1234567, "."), "1.234.567");
}

TEST(StringHelperTest, FormatFloat_TrimsFractionZeros)
{
    struct Case
    {
        int decimals;
        bool withSign;
        float value;
        const char *text;
    };
    // Rounding comes before trimming: 1.999 with two decimals becomes "2.00" and then "2". Zeros
    // before the point must survive, so 100 with no decimals stays "100". Decimals of -1 act like
    // 0 here.
    const Case cases[] = {
        {2, false, 2.0f, "2"},     {2, true, 0.25f, "+0.25"}, {2, false, 1.5f, "1.5"},
        {2, false, 3.0f, "3"},     {2, false, 100.0f, "100"}, {2, true, -1.25f, "-1.25"},
        {2, false, 0.004f, "0"},   {2, false, 1.999f, "2"},   {3, false, 10.5f, "10.5"},
        {0, false, 100.0f, "100"}, {-1, false, 20.0f, "20"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringHelper::FormatFloat(c.decimals, c.withSign, c.value), c.text);
    }
}

TEST(StringHelperTest, Hashes_GoldenValuesWithSignedBytes)
{
    constexpr uint32_t kBasis = 2166136261u;
    constexpr uint32_t kPrime = 16777619u;
    struct Case
    {
        const char *text;
        uint32_t fnv1a, djb;
    };
    // The empty text returns the start value untouched: the basis passed in for FNV-1a, 0 for
    // HashDJB. The single byte FF enters HashDJB as -1, hence 0xffffffff.
    const Case cases[] = {
        {"", 0x811c9dc5u, 0u},
        {"a", 0xe40c292cu, 0x61u},
        {"foobar", 0xbf9cf968u, 0xf030b397u},
        {"Hello, World!", 0x5aecf734u, 0x0731a82du},
        // Bytes of 128 and above are sign-extended (unsigned FNV-1a would give 0x7a0b824e).
        {"\xFF", 0xf9f3a14eu, 0xffffffffu},
        {"caf\xC3\xA9", 0x7572c049u, 0x06ebd80eu},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(StringHelper::HashFNV1a(c.text, kBasis, kPrime), c.fnv1a);
        EXPECT_EQ(StringHelper::HashDJB(c.text), c.djb);
    }
}

TEST(StringHelperTest, CharacterClasses)
{
    struct Case
    {
        uint32_t c;
        bool newline, tab, whitespace, breakable;
    };
    // The arguments are code points, not bytes, hence 12288. Newline and tab count as whitespace
    // too, and each whitespace row is also breakable; the hyphen, 45, is breakable only.
    const Case cases[] = {
        {10, true, false, true, true},     {9, false, true, true, true},     {32, false, false, true, true},
        {160, false, false, true, true},   {12288, false, false, true, true}, {45, false, false, false, true},
        {13, false, false, false, false},  {65, false, false, false, false}, {0x2014, false, false, false, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(StringHelper::IsNewline(c.c), c.newline);
        EXPECT_EQ(StringHelper::IsTab(c.c), c.tab);
        EXPECT_EQ(StringHelper::IsWhitespace(c.c), c.whitespace);
        EXPECT_EQ(StringHelper::IsBreakable(c.c), c.breakable);
    }
}

TEST(GUIDTest, BytesToStringIsLowerCaseHexInByteOrder)
{
    EXPECT_EQ(GUIDBytesToString(GUIDBytes {}), std::string(32, '0'));
    const GUIDBytes bytes {0x00, 0x01, 0x0a, 0x7f, 0x80, 0xff, 0x10, 0xab,
                           0xcd, 0xef, 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc};
    // Each byte takes two digits, so 0x0a keeps its zero, and high bytes must not be
    // sign-extended: 0xff gives just "ff".
    EXPECT_EQ(GUIDBytesToString(bytes), "00010a7f80ff10abcdef123456789abc");
}

TEST(GUIDTest, CreateMakesDistinctVersion4Identifiers)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i)
    {
        const GUIDBytes bytes = CreateGUIDBytes();
        // Version 4 fixes the high four bits of byte 6 and the top two bits of byte 8; the masks
        // keep the other bits out of the comparison.
        EXPECT_EQ(bytes[6] & 0xF0, 0x40);
        EXPECT_EQ(bytes[8] & 0xC0, 0x80);
        seen.insert(GUIDBytesToString(bytes));
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(StringHelperTest, StringToUInt64_ReadsTheLeadingNumberOrZero)
{
    // Leading spaces and trailing text are tolerated, but a sign is not, even a plus. A number too
    // large gives 0 instead of the maximum, so a real 0 and a failure look alike to the caller.
    const struct
    {
        const char *text;
        std::uint64_t value;
    } cases[] = {
        {"42", 42}, {"  7", 7}, {"12abc", 12}, {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", 0}, {"", 0}, {"abc", 0}, {"-3", 0}, {"+3", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringHelper::StringToUInt64(c.text), c.value) << c.text;
    EXPECT_EQ(StringHelper::StringToUInt("4294967295"), UINT32_MAX);
    EXPECT_EQ(StringHelper::StringToUInt("4294967296"), 0u);
}
