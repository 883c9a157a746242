/*
 * Checks helpers for HTTP text: removing the weak mark from an ETag, and parsing a URL's query
 * into a map that LookupQueryValue reads.
 */
#include "Utilities/Encoding/HttpText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

TEST(HttpText, StripWeakETag)
{
    EXPECT_EQ(StripWeakETag("W/abc"), "abc");
    EXPECT_EQ(StripWeakETag("W/\"33a64df5\""), "\"33a64df5\"");
    // Only an exact, uppercase "W/" at the start is removed; other text comes back as it was.
    EXPECT_EQ(StripWeakETag("abc"), "abc");
    EXPECT_EQ(StripWeakETag("W"), "W");
    EXPECT_EQ(StripWeakETag("w/abc"), "w/abc");
    EXPECT_EQ(StripWeakETag(""), "");
}

TEST(HttpText, ParseQueryString)
{
    using Values = std::map<std::string, std::string>;
    struct Case
    {
        std::string url;
        Values values;
    };
    // The first "?" starts the query, and the first "=" in a pair ends its name. Pairs without a
    // name or without "=" are dropped, and a repeated name keeps its last value. Broken escapes
    // such as "%zz" stay as written, and "+" is not turned into a space.
    const std::vector<Case> cases = {
        {"page?a=1&b=&=3&c", {{"a", "1"}, {"b", ""}}},
        {"page", {}},
        {"page?", {}},
        {"?a=1&a=2", {{"a", "2"}}},
        {"x?a=b=c", {{"a", "b=c"}}},
        {"x?a=1?b=2", {{"a", "1?b=2"}}},
        {"x?&&a=1&", {{"a", "1"}}},
        // Values arrive percent-encoded; an encoded "&" or "=" stays in its value.
        {"cb?token=a%2Bb%3D%3D&next=%2Fhome%3Fx%3D1%26y%3D2", {{"next", "/home?x=1&y=2"}, {"token", "a+b=="}}},
        {"cb?na%6De=J%C3%BCrgen", {{"name", "J\xC3\xBCrgen"}}},
        {"cb?q=100%&r=%zz&s=%4", {{"q", "100%"}, {"r", "%zz"}, {"s", "%4"}}},
        {"cb?plus=a+b", {{"plus", "a+b"}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ParseQueryString(c.url), c.values);
    }
}

TEST(HttpText, LookupQueryValue)
{
    const auto values = ParseQueryString("login?code=x%20y&state=");
    std::string out = "unchanged";
    EXPECT_FALSE(LookupQueryValue(values, "missing", out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(LookupQueryValue(values, "code", out));
    EXPECT_EQ(out, "x y");
    // An empty value counts as found, unlike a missing name.
    EXPECT_TRUE(LookupQueryValue(values, "state", out));
    EXPECT_EQ(out, "");
}
