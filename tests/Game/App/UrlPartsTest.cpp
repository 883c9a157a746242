/*
 * Checks how ParseUrl cuts a text into scheme, host, path and query, including texts with missing
 * parts, and how the path is split into segments.
 */
#include "Game/App/UrlParts.h"

#include <gtest/gtest.h>

namespace
{
TEST(UrlParts, CutsUrlsIntoTheirParts)
{
    struct Case
    {
        const char *url;
        const char *scheme;
        const char *host;
        const char *path;
        const char *query;
    } cases[] = {
        {"https://example.org/watch/ABC?x=1&y=2", "https", "example.org", "/watch/ABC", "?x=1&y=2"},
        {"vorntv://match/ABC", "vorntv", "match", "/ABC", ""},
        {"example.org/a/b", "", "example.org", "/a/b", ""},
        {"example.org:8080/a", "", "example.org:8080", "/a", ""},
        {"https://", "", "https:", "//", ""},
        {"https://example.org", "https", "example.org", "", ""},
        {"https://example.org?q=1", "https", "example.org?q=1", "", "?q=1"},
        // A "?" before the first "/" belongs to no path: this is no watch link.
        {"https://x?/watch/abc", "https", "x?", "", "?/watch/abc"},
        {"", "", "", "", ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.url);
        const SUrlParts parts = ParseUrl(c.url);
        EXPECT_EQ(parts.scheme, c.scheme);
        EXPECT_EQ(parts.host, c.host);
        EXPECT_EQ(parts.path, c.path);
        EXPECT_EQ(parts.query, c.query);
    }
}

TEST(UrlParts, PathSegmentsDropEmptyPieces)
{
    // Cut at its slashes, "/a//b/" gives empty pieces at the start, in the middle and at the end;
    // a and b remain.
    EXPECT_EQ(ParseUrl("https://h/a//b/").GetPathSegments(), (std::vector<std::string> {"a", "b"}));
    EXPECT_TRUE(ParseUrl("https://x?/watch/abc").GetPathSegments().empty());
}
} // namespace
