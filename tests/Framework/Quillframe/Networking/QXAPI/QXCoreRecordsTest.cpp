#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/Impl/QXMessagesJsonCpp.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/RecordText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
constexpr const char *kFullUser =
    R"({"qxapiID":"u1","shortcode":"SC","displayName":"Zo\u00eb","clan":7,"country":"DE","continent":"EU",)"
    R"("avatar":3,"online":true,"onlineApp":2,"providersAvailable":["gc","apl","gc_123"],"access":4,"age":-5})";

// Masks "zib" while it lives.
class CBlacklist
{
public:
    CBlacklist()
    {
        m_config.blacklist = {"zib"};
        CProfanityFilter::SetDefaultConfig(&m_config);
    }
    ~CBlacklist() { CProfanityFilter::SetDefaultConfig(nullptr); }

private:
    CProfanityFilterConfig m_config;
};
}

TEST(QXCoreRecords, UserReading)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool result;
        const char *logged;
    };
    const Case cases[] = {
        {"full user", kFullUser, true, nullptr},
        {"no shortcode, age or access",
         R"({"qxapiID":"u1","displayName":"n","clan":0,"country":"","continent":"","avatar":0,"online":false,)"
         R"("onlineApp":0,"providersAvailable":[]})",
         true, "object is missing key: access"},
        {"online as a number",
         R"({"qxapiID":"u1","displayName":"n","clan":0,"country":"","continent":"","avatar":0,"online":1,)"
         R"("onlineApp":0,"providersAvailable":[]})",
         false, nullptr},
        {"a provider that is not a string",
         R"({"qxapiID":"u1","displayName":"n","clan":0,"country":"","continent":"","avatar":0,"online":true,)"
         R"("onlineApp":0,"providersAvailable":["gc",3]})",
         false, nullptr},
        {"no qxapiID", R"({"displayName":"n"})", false, "object is missing key: qxapiID"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        QXResponseUser user;
        EXPECT_EQ(QXJSON::TryParse(user, RecordObject(c.text)), c.result);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }

    QXResponseUser user;
    ASSERT_TRUE(QXJSON::TryParse(user, RecordObject(kFullUser)));
    EXPECT_EQ(user.qxapiID, "u1");
    EXPECT_EQ(user.shortcode, "SC");
    EXPECT_EQ(user.displayName, "Zo\xC3\xAB");
    EXPECT_EQ(user.clan, 7u);
    EXPECT_TRUE(user.online);
    EXPECT_EQ(user.providersAvailable, (std::vector<std::string> {"gc", "apl"}));
    EXPECT_EQ(user.access, 4u);
    EXPECT_EQ(user.age, -5);

    CLogCapture log;
    QXResponseUser bare;
    EXPECT_TRUE(QXJSON::TryParse(bare, RecordObject(cases[1].text)));
    EXPECT_EQ(bare.shortcode, "");
    EXPECT_EQ(bare.age, 0);
    EXPECT_EQ(bare.access, 0u);
    EXPECT_TRUE(log.Contains("object is missing key: age"));
    EXPECT_TRUE(log.Contains("object is missing key: access"));
}

TEST(QXCoreRecords, DisplayNameIsCensoredEvenWhenALaterMemberFails)
{
    CBlacklist blacklist;
    QXResponseUser user;
    EXPECT_TRUE(QXJSON::TryParse(user, RecordObject(R"({"qxapiID":"u","displayName":"zib rider","clan":1,"country":"",)"
                                              R"("continent":"","avatar":0,"online":true,"onlineApp":0,)"
                                              R"("providersAvailable":[]})")));
    EXPECT_EQ(user.displayName, "*** rider");

    QXResponseUser failing;
    EXPECT_FALSE(QXJSON::TryParse(failing, RecordObject(R"({"qxapiID":"u","displayName":"zib rider","clan":"x"})")));
    EXPECT_EQ(failing.displayName, "*** rider");
}

TEST(QXCoreRecords, SessionAndLogin)
{
    QXMessageSession session;
    EXPECT_TRUE(QXJSON::TryParse(session, RecordObject(R"({"sessionID":"s","expires":-1})")));
    EXPECT_EQ(session.expires, std::numeric_limits<uint64_t>::max());

    CLogCapture log;
    QXMessageSession missing;
    EXPECT_FALSE(QXJSON::TryParse(missing, RecordObject(R"({"expires":1})")));
    EXPECT_TRUE(log.Contains("object has no member called 'sessionID'"));

    QXResponseLogin login;
    EXPECT_FALSE(QXJSON::TryParse(login, RecordObject(R"({"user":{}})")));
    EXPECT_TRUE(log.Contains("object has no member called 'session'"));
    EXPECT_TRUE(QXJSON::TryParse(login, std::string(R"({"session":{"sessionID":"s","expires":5},"user":)") + kFullUser +
                                            "}"));
    EXPECT_EQ(login.session.sessionID, "s");
    EXPECT_EQ(login.user.qxapiID, "u1");
    EXPECT_FALSE(QXJSON::TryParse(login, std::string()));

    QXResponseCreate create;
    EXPECT_FALSE(QXJSON::TryParse(create, RecordObject("{}")));
    EXPECT_TRUE(log.Contains("object has no member called 'user'"));
}

TEST(QXCoreRecords, FileStorage)
{
    QXMessageResponseFile file;
    EXPECT_TRUE(QXJSON::TryParse(file, RecordObject(R"({"storage":{"filename":"f","success":false}})")));
    EXPECT_EQ(file.storage.filename, "f");
    EXPECT_EQ(file.storage.data, "");
    EXPECT_EQ(file.storage.url, "");
    EXPECT_EQ(file.storage.etag, "");

    CLogCapture log;
    QXMessageResponseFile partial;
    EXPECT_FALSE(QXJSON::TryParse(
        partial, RecordObject(R"({"storage":{"filename":"f","success":true,"data":null,"url":"https://x","etag":null,)"
                        R"("storageOptions":{"isPublic":true,"compress":true,"decode":false}}})")));
    EXPECT_TRUE(log.Contains("object has no member called 'reducedRedundancy'"));
    EXPECT_EQ(partial.storage.url, "https://x");
    EXPECT_TRUE(partial.storage.storageOptions.isPublic);

    QXMessageResponseFile complete;
    EXPECT_TRUE(QXJSON::TryParse(
        complete, RecordObject(R"({"storage":{"filename":"f","success":true,"data":"ZGF0YQ==","url":"u","etag":"e",)"
                         R"("storageOptions":{"isPublic":false,"compress":true,"decode":true,"reducedRedundancy":true}}})")));
    EXPECT_EQ(complete.storage.data, "ZGF0YQ==");
    EXPECT_TRUE(complete.storage.storageOptions.reducedRedundancy);

    EXPECT_FALSE(QXJSON::TryParse(complete, RecordObject("{}")));
    EXPECT_TRUE(log.Contains("object has no member called 'storage'"));
}

TEST(QXCoreRecords, HexPrefix)
{
    struct Case
    {
        const char *text;
        uint64_t value;
    };
    const Case cases[] = {
        {"0012abcd-9", 0x12abcd}, {"abc", 0},           {"FFFFFFFFFF", 0xFFFFFFFF},
        {"12g45678", 0x12},       {"x1234567", 0},      {"", 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseHexPrefix8(c.text), c.value);
    }
}

TEST(QXCoreRecords, LoginServiceRequestsWritten)
{
    EXPECT_EQ(RecordText(QXMessageUserLoginApple {"i", "c"}), R"({"confirmation":"c","identifier":"i"})");
    EXPECT_EQ(RecordText(QXMessageUserCreateGameCenter {"n", "i", "c"}),
              R"({"confirmation":"c","identifier":"i","username":"n"})");
    EXPECT_EQ(RecordText(QXMessageUserLinkGameCenterMerge {"a", "b"}), R"({"identifiers":["a","b"]})");
    EXPECT_EQ(RecordText(QXMessageUserLinkProviderSession {"apple", "i", ""}),
              R"({"confirmation":"","identifier":"i","provider":"apple"})");
    EXPECT_EQ(RecordText(QXMessageUserLoginGameCenter {"i", "c"}), R"({"confirmation":"c","identifier":"i"})");
    EXPECT_EQ(RecordText(QXMessageUserLinkGameCenterSession {"i", "c"}), R"({"confirmation":"c","identifier":"i"})");
    EXPECT_EQ(RecordText(QXMessageUserCreateApple {"n", "i", "c"}), R"({"confirmation":"c","identifier":"i","username":"n"})");
}

TEST(QXCoreRecords, WrittenRecordsReadBackEqual)
{
    QXResponseLogin login;
    login.session = {"sess", std::numeric_limits<uint64_t>::max()};
    login.user.qxapiID = "u";
    login.user.displayName = "Zo\xC3\xAB";
    login.user.clan = 1ull << 40;
    login.user.online = true;
    login.user.providersAvailable = {"gc", "apl"};
    login.user.access = 9;
    login.user.age = -3;

    QXResponseLogin back;
    ASSERT_TRUE(QXJSON::TryParse(back, RecordText(login)));
    EXPECT_TRUE(back == login);

    QXResponseLogin empty;
    QXResponseLogin emptyBack;
    ASSERT_TRUE(QXJSON::TryParse(emptyBack, RecordText(empty)));
    EXPECT_TRUE(emptyBack == empty);
}

TEST(QXCoreRecords, SearchIndexCreateWithTheSecondReader)
{
    QXMessageUtilitySsCreate request;
    request.index = "players";
    request.payload["name"] = "Zo\xC3\xAB";
    request.payload["level"] = 3;
    Json::Value out;
    QXJSONCPP::Write(request, out);
    EXPECT_EQ(out["index"].asString(), "players");
    EXPECT_EQ(out["payload"], request.payload);

    std::string text = "kept";
    EXPECT_FALSE(QXJSONCPP::TryGetString(text, Json::Value(5)));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(QXJSONCPP::TryGetString(text, Json::Value("read")));
    EXPECT_EQ(text, "read");
}
