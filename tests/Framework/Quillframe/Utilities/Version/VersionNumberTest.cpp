/*
 * Checks how a version is packed into one integer, major * 10000 + minor * 100 + patch.
 * SVersionNumber splits such a value into parts and text, and the static ValueFromText goes the
 * other way; one check chains the two.
 */
#include "Utilities/Version/VersionNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(VersionNumber, SplitsTheValue)
{
    struct Case
    {
        int32_t value;
        int major, minor, patch;
        const char *text;
        const char *majorMinor;
    };
    // The text drops a zero patch but keeps a zero minor: 10200 reads "1.2" and 20000 reads "2.0".
    // In 73899 the major is 7, and the remaining 3899 gives 38 and 99.
    const Case cases[] = {
        {10203, 1, 2, 3, "1.2.3", "1.2"},
        {10200, 1, 2, 0, "1.2", "1.2"},
        {0, 0, 0, 0, "0.0", "0.0"},
        {20000, 2, 0, 0, "2.0", "2.0"},
        {73899, 7, 38, 99, "7.38.99", "7.38"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.value);
        const SVersionNumber version(c.value);
        EXPECT_EQ(version.major, c.major);
        EXPECT_EQ(version.minor, c.minor);
        EXPECT_EQ(version.patch, c.patch);
        EXPECT_EQ(version.value, c.value);
        EXPECT_EQ(version.GetValue(), c.value);
        EXPECT_EQ(version.text, c.text);
        EXPECT_EQ(version.ToString(), c.text);
        EXPECT_EQ(version.GetMajorMinorString(), c.majorMinor);
    }
}

TEST(VersionNumber, DefaultIsEmpty)
{
    const SVersionNumber version;
    EXPECT_EQ(version.major, 0);
    EXPECT_EQ(version.GetValue(), 0);
    EXPECT_TRUE(version.text.empty());
}

TEST(VersionNumber, ValueFromBundleText)
{
    struct Case
    {
        const char *text;
        int32_t value;
    };
    const Case cases[] = {
        {"3.1", 30100}, {"3.1.0", 30100}, {"1.2.3", 10203}, {"7", 70000}, {"", 0},
        {"1.x.3", 10003}, {"2.5.1.9", 20501}, {"1..3", 10003},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SVersionNumber::ValueFromText(c.text), c.value);
    }
    EXPECT_EQ(SVersionNumber(SVersionNumber::ValueFromText("3.1")).text, "3.1");
}

TEST(VersionNumber, ValuesOrderAsVersions)
{
    // Compared as text, "1.10.0" would sort before "1.9.9"; as values they are 11000 and 10909.
    std::vector<int32_t> values = {SVersionNumber::ValueFromText("1.10.0"), SVersionNumber::ValueFromText("1.9.9"),
                                   SVersionNumber::ValueFromText("2.0"), SVersionNumber::ValueFromText("1.9.10")};
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int32_t>{10909, 10910, 11000, 20000}));
}
