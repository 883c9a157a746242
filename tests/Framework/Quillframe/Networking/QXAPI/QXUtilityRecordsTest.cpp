#include "Networking/QXAPI/Impl/QXMessagesUtility.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/RecordText.h"

#include <gtest/gtest.h>

namespace
{
std::string Located(const std::string &ip, const std::string &distances)
{
    return R"({"country_code":"DE","country_code3":"DEU","country_name":"Germany","continent_code":"EU","found":true)" +
           (ip.empty() ? std::string() : ",\"ip\":\"" + ip + "\"") + ",\"distances\":" + distances + "}";
}
}

TEST(QXUtilityRecords, Time)
{
    struct Case
    {
        const char *text;
        bool result;
        uint64_t time;
        const char *logged;
    };
    const Case cases[] = {
        {R"({"date":{"time":1000}})", true, 1000, nullptr},
        {R"({"date":{}})", false, 0, "object is missing key: time"},
        {R"({"time":5})", false, 0, "object has no member called 'date'"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        CLogCapture log;
        QXResponseUtilityTime response;
        EXPECT_EQ(QXJSON::TryParse(response, RecordObject(c.text)), c.result);
        EXPECT_EQ(response.date.time, c.time);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }
}

TEST(QXUtilityRecords, GeoIP)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool result;
        std::vector<std::string> ips;
    };
    const Case cases[] = {
        {"two located", R"({"geoIP":[)" + Located("1.2.3.4", "{}") + "," + Located("5.6.7.8", R"({"a":1})") +
                            R"(],"licence":"L"})",
         true, {"1.2.3.4", "5.6.7.8"}},
        // Elements that do not read whole are left out; the answer still reads.
        {"first without ip", R"({"geoIP":[)" + Located("", "{}") + "," + Located("5.6.7.8", "{}") + R"(],"licence":"L"})",
         true, {"5.6.7.8"}},
        {"distances as an array", R"({"geoIP":[)" + Located("1.2.3.4", "[]") + R"(],"licence":"L"})", true, {}},
        {"no licence", R"({"geoIP":[)" + Located("1.2.3.4", "{}") + "]}", false, {"1.2.3.4"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        QXResponseUtilityGeoIP response;
        EXPECT_EQ(QXJSON::TryParse(response, RecordObject(c.text)), c.result);
        std::vector<std::string> ips;
        for (const QXResponseUtilityGeoIPGeoI &located : response.geoIP)
            ips.push_back(located.ip);
        EXPECT_EQ(ips, c.ips);
        EXPECT_EQ(response.licence, c.result ? "L" : "");
    }
}

TEST(QXUtilityRecords, Search)
{
    QXResponseUtilitySearch response;
    response.results.push_back(json_spirit::mObject {{"old", 1}});
    EXPECT_TRUE(QXJSON::TryParse(response, RecordObject(R"({"total":0,"next":0,"found":0,"results":[]})")));
    EXPECT_TRUE(response.results.empty());

    EXPECT_TRUE(QXJSON::TryParse(response, RecordObject(R"({"total":2,"next":1,"found":2,"results":[{"a":1},{"b":2}]})")));
    EXPECT_EQ(response.results.size(), 2u);

    EXPECT_FALSE(QXJSON::TryParse(response, RecordObject(R"({"total":2,"next":1,"found":true,"results":[]})")));
    EXPECT_FALSE(QXJSON::TryParse(response, RecordObject(R"({"total":2,"next":1,"found":2,"results":[{"a":1},3]})")));
    EXPECT_EQ(response.results.size(), 1u);
}

TEST(QXUtilityRecords, SaveBufferAnswer)
{
    CLogCapture log;
    QXResponseStorageSaveBuffer response;
    EXPECT_FALSE(QXJSON::TryParse(
        response, RecordObject(R"({"storage":{"filename":"f","data":"d","success":true,"storageOptions":{"isPublic":true,)"
                         R"("compress":true,"decode":false,"reducedRedundancy":false,"expiresIn":3,"render":"r",)"
                         R"("contentType":"c"},"url":"u","etag":"e"}})")));
    EXPECT_EQ(response.storage.url, "u");
    EXPECT_EQ(response.storage.etag, "e");
    EXPECT_TRUE(log.Contains("object is missing key: dorvane"));

    QXResponseStorageSaveBuffer missing;
    EXPECT_FALSE(QXJSON::TryParse(missing, RecordObject(R"({"storage":{"filename":"f","data":"d","success":true}})")));
    EXPECT_EQ(log.Count("object has no member called 'storageOptions'"), 2u);
    EXPECT_FALSE(QXJSON::TryParse(missing, RecordObject("{}")));
    EXPECT_TRUE(log.Contains("object has no member called 'storage'"));
}

TEST(QXUtilityRecords, RequestsWritten)
{
    EXPECT_EQ(RecordText(QXMessageStorageSave {}),
              R"({"data":"","filename":"","options":{"compress":false,"contentType":"","decode":false,"dorvane":false,)"
              R"("expiresIn":0,"isPublic":false,"reducedRedundancy":false,"render":""}})");
    QXMessageStorageSaveBuffer buffer;
    buffer.filename = "save.dat";
    buffer.storageEngine = "CLOUD:OBJ";
    buffer.maximumBufferDuration = 30;
    EXPECT_EQ(RecordText(buffer),
              R"({"data":"","filename":"save.dat","maximumBufferDuration":30,"options":{"compress":false,)"
              R"("contentType":"","decode":false,"dorvane":false,"expiresIn":0,"isPublic":false,)"
              R"("reducedRedundancy":false,"render":""},"storageEngine":"CLOUD:OBJ"})");
    EXPECT_EQ(RecordText(QXMessageStorageLoad {"f", "o", true}), R"({"filename":"f","includeBody":true,"owner":"o"})");
    EXPECT_EQ(RecordText(QXMessageUtilityGeoIP {{"1.2.3.4"}, true, false}),
              R"({"distances":false,"ips":["1.2.3.4"],"ownIP":true})");
    QXMessageUtilitySsSearch search {"h", "i", "q", 10, 20, json_spirit::mObject {{"sort", "asc"}}};
    EXPECT_EQ(RecordText(search), R"({"hint":"h","index":"i","limit":10,"offset":20,"options":{"sort":"asc"},"query":"q"})");
}

TEST(QXUtilityRecords, StorageOptionsReadBackEqual)
{
    const QXMessageStorageOptions cases[] = {
        {},
        {true, true, true, true, ~0ull, "Zo\xC3\xAB", "application/octet-stream", true},
    };
    for (const QXMessageStorageOptions &options : cases)
    {
        json_spirit::mObject out;
        QXJSON::Write(options, out);
        QXResponseStorageSaveBufferStorageStorageOptions back;
        ASSERT_TRUE(QXJSON::TryParse(back, RecordObject(json_spirit::write(json_spirit::mValue(out)))));
        EXPECT_TRUE(back == options);
    }
}
