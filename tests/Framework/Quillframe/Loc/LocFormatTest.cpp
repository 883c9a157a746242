/*
 * Checks how patterns are matched against argument lists and what the formatted text looks like.
 * The first test only asks whether a pattern fits a number of int arguments. The other three pass
 * typed SArgument lists, and for each row they ask FitsArguments for a verdict and FormatArguments
 * for the text, so the two must agree. In their tables an empty expected text stands for a
 * refusal.
 */
#include "Loc/LocFormat.h"

#include <gtest/gtest.h>

TEST(LocFormat, PatternsCheckedAgainstIntArguments)
{
    struct Case
    {
        const char *pattern;
        size_t count;
        bool fits;
    };
    // Plain conversions may leave arguments unread, so "%d" fits two. Numbered ones may leave
    // unread only what lies past the highest position used: "%1$d %1$d" fits two arguments, but
    // "%2$d" does not, because position 1 is skipped. Widths pass at 999 and fail at 1000.
    const Case cases[] = {
        {"", 1, true},
        {"plain text", 2, true},
        {"%d", 1, true},
        {"%i%%", 1, true},
        {"%d %d", 2, true},
        {"%d", 2, true},
        {"%d %d", 1, false},
        {"%02d/%02d/%04d", 3, true},
        {"%-3d|%+d|% d|%#x|%'d", 5, true},
        {"%.2d %5.3u %o %X %c", 5, true},
        {"%2$d/%1$d/%3$d", 3, true},
        {"%1$d %1$d", 2, true},
        {"%2$d", 2, false},
        {"%3$d", 2, false},
        {"%0$d", 1, false},
        {"%1$d %d", 2, false},
        {"%d %1$d", 2, false},
        {"%s", 1, false},
        {"%n", 1, false},
        {"%d%n", 1, false},
        {"%ld", 1, false},
        {"%hd", 1, false},
        {"%f", 1, false},
        {"%p", 1, false},
        {"%*d", 2, false},
        {"%.*d", 2, false},
        {"%1000d", 1, false},
        {"%.1000d", 1, false},
        {"%999d", 1, true},
        {"100%", 1, false},
        {"%", 0, false},
        {"%%", 0, true},
        {"%d", 0, false},
    };
    for (const Case &testCase : cases)
    {
        SCOPED_TRACE(testCase.pattern);
        EXPECT_EQ(LocFormat::FitsIntArguments(testCase.pattern, testCase.count), testCase.fits);
    }
}

TEST(LocFormat, TextArgumentsAreCheckedAndCopiedNeverFormatted)
{
    using LocFormat::SArgument;
    struct Case
    {
        const char *pattern;
        std::vector<SArgument> args;
        const char *expected; // empty: does not fit
    };
    // Precision counts bytes but never splits a character: "%.2s" keeps the two-byte first letter
    // and "%.1s" keeps nothing. Width counts characters, so "%3s" pads a two-character, three-byte
    // text with one space. In "%05.2d" the precision turns off zero padding, as in printf, giving
    // "   07".
    const Case cases[] = {
        {"Hello %s!", {"Ann"}, "Hello Ann!"},
        {"%s has %d coins", {"Bo", 12}, "Bo has 12 coins"},
        {"%2$d coins for %1$s", {"Bo", 12}, "12 coins for Bo"},
        {"%s", {"100% %s %n %x"}, "100% %s %n %x"},
        {"[%5s|%-5s]", {"ab", "cd"}, "[   ab|cd   ]"},
        {"%.2s", {"\xC3\xA9t\xC3\xA9"}, "\xC3\xA9"},
        {"%.1s", {"\xC3\xA9t\xC3\xA9"}, ""},
        {"%3s|", {"\xC3\xA9t"}, " \xC3\xA9t|"},
        {"%05.2d%%", {7}, "   07%"},
        {"%d", {"text"}, ""},
        {"%s", {3}, ""},
        {"%s %s", {"one"}, ""},
        {"%n", {"x"}, ""},
        {"%1234s", {"x"}, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.pattern);
        // "%.1s" is the one row that fits and still yields an empty text, so the empty marker
        // cannot decide it.
        const bool fits = *c.expected != '\0' || std::string(c.pattern) == "%.1s";
        EXPECT_EQ(LocFormat::FitsArguments(c.pattern, c.args), fits);
        EXPECT_EQ(LocFormat::FormatArguments(c.pattern, c.args), c.expected);
    }
}

TEST(LocFormat, UnsignedWideArgumentsTakeALengthThatNoOtherArgumentTakes)
{
    using LocFormat::SArgument;
    const SArgument big = SArgument::Unsigned(18446744073709551615ull);
    // This is 4294967303; cut to 32 bits it would print as 7.
    const SArgument past = SArgument::Unsigned((std::uint64_t(1) << 32) + 7);
    struct Case
    {
        const char *pattern;
        std::vector<SArgument> args;
        const char *expected; // empty: does not fit
    };
    // An Unsigned value is taken by u, x, X or o with or without a length, but a plain int such as
    // 7 is refused by "%llu".
    const Case cases[] = {
        {"%llu", {big}, "18446744073709551615"},
        {"%llu/%llu", {past, SArgument::Unsigned(100)}, "4294967303/100"},
        {"x%lu REWARD", {SArgument::Unsigned(2)}, "x2 REWARD"},
        {"%u|%05llX|%llo", {SArgument::Unsigned(9), SArgument::Unsigned(255), SArgument::Unsigned(8)},
         "9|000FF|10"},
        {"%2$llu %1$s", {"Bo", past}, "4294967303 Bo"},
        {"%lld", {big}, ""},
        {"%llc", {big}, ""},
        {"%lllu", {big}, ""},
        {"%llu", {7}, ""},
        {"%ls", {"text"}, ""},
        {"%s", {big}, ""},
        {"%llu %llu", {big}, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(LocFormat::FitsArguments(c.pattern, c.args), *c.expected != '\0');
        EXPECT_EQ(LocFormat::FormatArguments(c.pattern, c.args), c.expected);
    }
}

TEST(LocFormat, SignedWideArgumentsTakeDecimalConversionsOnly)
{
    using LocFormat::SArgument;
    // The lowest 64-bit value has no positive counterpart, so code that negates before printing
    // would overflow here.
    const SArgument low = SArgument::Signed(INT64_MIN);
    const SArgument three = SArgument::Signed(3);
    struct Case
    {
        const char *pattern;
        std::vector<SArgument> args;
        const char *expected; // empty: does not fit
    };
    // A Signed value goes with d or i, even without a length, as "%d" shows. Unsigned and
    // hexadecimal conversions refuse it, and a plain int is refused by "%lli".
    const Case cases[] = {
        {"owned: %lli", {three}, "owned: 3"},
        {"%lld", {low}, "-9223372036854775808"},
        {"%li wins remaining", {SArgument::Signed((std::int64_t(1) << 40))}, "1099511627776 wins remaining"},
        {"%d", {three}, "3"},
        {"%llu", {three}, ""},
        {"%llx", {three}, ""},
        {"%s", {three}, ""},
        {"%lli", {3}, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(LocFormat::FitsArguments(c.pattern, c.args), *c.expected != '\0');
        EXPECT_EQ(LocFormat::FormatArguments(c.pattern, c.args), c.expected);
    }
}
