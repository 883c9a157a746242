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
