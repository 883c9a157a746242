#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Networking/QXAPI/QXEndpoints.h"

#include <gtest/gtest.h>

TEST(QXFileCacheIndex, WritesEntriesSortedWithDataBeforeEtag)
{
    const std::unordered_map<std::string, SCachedFileInfo> entries = {
        {"p/u1/b.save", {"\"e2\"", "d2"}},
        {"p/u1/a.save", {"\"e1\"", "d1"}},
        {"p/9/x", {"", "d3"}},
    };
    EXPECT_EQ(WriteCacheIndex(entries), "{\"p/9/x\":{\"Data\":\"d3\",\"Etag\":\"\"},"
                                        "\"p/u1/a.save\":{\"Data\":\"d1\",\"Etag\":\"\\\"e1\\\"\"},"
                                        "\"p/u1/b.save\":{\"Data\":\"d2\",\"Etag\":\"\\\"e2\\\"\"}}");
    EXPECT_EQ(WriteCacheIndex({}), "{}");
}

TEST(QXFileCacheIndex, MalformedEntryDropsOnlyItself)
{
    struct Case
    {
        const char *text;
        bool parses;
        std::map<std::string, SCachedFileInfo> entries;
    };
    const Case cases[] = {
        {"{\"a\":{\"Data\":\"d\",\"Etag\":\"e\"},\"b\":{\"Data\":\"d2\"}}", true, {{"a", {"e", "d"}}}},
        {"{\"a\":{\"Data\":\"d\",\"Etag\":7},\"b\":{\"Data\":\"d2\",\"Etag\":\"e2\"}}", true, {{"b", {"e2", "d2"}}}},
        {"{\"a\":[],\"b\":{\"Etag\":\"e2\"},\"c\":{\"Data\":\"d3\",\"Etag\":\"e3\"}}", true, {{"c", {"e3", "d3"}}}},
        {"{}", true, {}},
        {"[1,2]", false, {}},
        {"not json", false, {}},
        {"", false, {}},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.text);
        std::map<std::string, SCachedFileInfo> entries;
        EXPECT_EQ(ParseCacheIndex(test.text, entries), test.parses);
        EXPECT_EQ(entries, test.entries);
    }
}

TEST(QXFileCacheIndex, CachePathsThatCouldLeaveTheFolderAreRefused)
{
    struct Case
    {
        std::string path;
        bool safe;
    };
    const Case cases[] = {
        {"org.quillframe.webapi/u100/Profile.save", true},
        {"org.quillframe.webapi/qxapi/u1/lb.json", true},
        {"org.quillframe.webapi/../x/f", false},
        {"org.quillframe.webapi/u1/..", false},
        {"org.quillframe.webapi/./f", false},
        {"/etc/passwd", false},
        {"org.quillframe.webapi//f", false},
        {"org.quillframe.webapi/..\\x/f", false},
        {std::string("org.quillframe.webapi/u1/f") + '\0' + "x", false},
        {"", false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.path);
        EXPECT_EQ(IsSafeCachePath(test.path), test.safe);
    }
}

TEST(QXFileCacheIndex, URLDirectoriesShareOnlyUpToTheLastSlash)
{
    const std::string prefix = QXEndpoints::GetCacheKeyPrefix();
    EXPECT_EQ(QXFileClientImpl::MakeURLCacheDirectory("no-slash"), prefix);
    EXPECT_EQ(QXFileClientImpl::MakeURLCacheDirectory("https://h/a/x.png"),
              QXFileClientImpl::MakeURLCacheDirectory("https://h/a/y.png"));
    EXPECT_NE(QXFileClientImpl::MakeURLCacheDirectory("https://h/a/x.png"),
              QXFileClientImpl::MakeURLCacheDirectory("https://h/b/x.png"));
}
