/*
 * Checks how the static QXEndpoints functions turn configured settings into URLs, session file
 * names and outgoing requests. The fixture stores numbered test hosts in the shared settings, and
 * the tests then compare the built strings or ask whether a page belongs to the account site. The
 * send test puts a recording HTTP manager behind the same static interface and reads back what
 * would have gone out. Settings and manager are shared state, so teardown must reset both before
 * the next test.
 */
#include "Networking/QXAPI/QXEndpoints.h"

#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Shared/Core.h"

#include "Support/WebAPI/RecordingHttpManager.h"

#include <gtest/gtest.h>

namespace
{
class QXEndpointsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SQXWebAPISettings settings;
        for (int i = 0; i < SQXWebAPISettings::kEnvironmentCount; ++i)
        {
            const std::string n = std::to_string(i);
            settings.baseURL[i] = "https://api" + n + ".test";
            settings.storageURL[i] = "https://files" + n + ".test";
            settings.priorityStorageURL[i] = "https://priority" + n + ".test";
            settings.replayURL[i] = "https://replay" + n + ".test";
        }
        settings.timeURL = "https://time.test/now";
        settings.cacheKeyPrefix = "org.test.webapi/";
        QXEndpoints::SetSettings(settings);
    }
    void TearDown() override
    {
        QXEndpoints::SetSettings(SQXWebAPISettings());
        // The send test registers a recorder that is local to its body, so the pointer must be
        // cleared before another test sends.
        QXEndpoints::SetHttpRequestManager(nullptr);
    }
};
}

TEST_F(QXEndpointsTest, SessionFileNamePerEnvironment)
{
    struct Case
    {
        int environment;
        const char *name;
    };
    // Environments 0 and 1 share the Dev folder. Numbers outside the table, 7 and -1, leave the
    // folder out and still give a usable name.
    const Case cases[] = {
        {0, "org.test.webapi/Dev/current.session"},   {1, "org.test.webapi/Dev/current.session"},
        {2, "org.test.webapi/Staging/current.session"}, {3, "org.test.webapi/Live/current.session"},
        {7, "org.test.webapi/current.session"},       {-1, "org.test.webapi/current.session"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.environment);
        EXPECT_EQ(QXEndpoints::GetSessionFileName(c.environment), c.name);
    }
}

TEST_F(QXEndpointsTest, StorageAndReplayURLs)
{
    // Asking for priority storage takes effect in environments 2 and 3, where the path also gains
    // /storage/static. In 0 and 1 the flag falls back to the normal storage host and the plain
    // path.
    EXPECT_EQ(QXEndpoints::GetStorageBaseURL(3, 1), "https://priority3.test");
    EXPECT_EQ(QXEndpoints::GetStorageBaseURL(3, 0), "https://files3.test");
    EXPECT_EQ(QXEndpoints::GetStorageBaseURL(0, 1), "https://files0.test");
    EXPECT_EQ(QXEndpoints::BuildStorageURL(3, 1, "2", "u", "f"), "https://priority3.test/storage/static/2/u/f");
    EXPECT_EQ(QXEndpoints::BuildStorageURL(2, 1, "2", "u", "f"), "https://priority2.test/storage/static/2/u/f");
    EXPECT_EQ(QXEndpoints::BuildStorageURL(1, 1, "2", "u", "f"), "https://files1.test/2/u/f");
    EXPECT_EQ(QXEndpoints::BuildStorageURL(3, "2", "appdocs", "PublicProfile.save"),
              "https://files3.test/2/appdocs/PublicProfile.save");
    EXPECT_EQ(QXEndpoints::BuildReplayURL(2, "2", "a/b"), "https://replay2.test/2/a/b");
    // An unknown environment has an empty base, so only the path part remains.
    EXPECT_EQ(QXEndpoints::BuildReplayURL(9, "2", "a"), "/2/a");
    EXPECT_EQ(QXEndpoints::GetStorageBaseURL(-3), "");
}

TEST_F(QXEndpointsTest, BaseAndAccountPages)
{
    EXPECT_EQ(QXEndpoints::GetBaseURL(3), "https://api3.test");
    EXPECT_EQ(QXEndpoints::GetBaseURL(4), "");
    EXPECT_EQ(QXEndpoints::GetLoginPageURL(3), "https://api3.test/sdk/");
    EXPECT_EQ(QXEndpoints::GetProfilePageURL(3), "https://api3.test/sdk/profile.html");
    EXPECT_TRUE(QXEndpoints::IsAccountPageURL("https://api3.test/sdk/profile.html?user=1", 3));
    EXPECT_TRUE(QXEndpoints::IsAccountPageURL("https://api3.test/sdk/login", 3));
    // The path alone is not enough: the host must be the one configured for the environment asked
    // about.
    EXPECT_FALSE(QXEndpoints::IsAccountPageURL("https://elsewhere.test/sdk/profile.html", 3));
    EXPECT_FALSE(QXEndpoints::IsAccountPageURL("https://api2.test/sdk/", 3));
    const QXEndpoints::Endpoint time = QXEndpoints::GetTimeEndpoint();
    EXPECT_EQ(time.url, "https://time.test/now");
    EXPECT_TRUE(time.isFullURL);
    EXPECT_EQ(QXEndpoints::GetCacheKeyPrefix(), "org.test.webapi/");
}

TEST_F(QXEndpointsTest, DefaultPortIsTheSameOriginAsNone)
{
    struct Case
    {
        const char *url;
        bool accountPage;
    };
    // Host case and leading zeros in the port do not matter, so 0443 equals 443, the https
    // default. Another scheme, another port, a port above 65535 or a colon without digits makes
    // the page foreign.
    const Case cases[] = {
        {"https://api3.test:443/sdk/", true},
        {"https://API3.test:0443/sdk/profile.html", true},
        {"https://api3.test:8443/sdk/", false},
        {"http://api3.test:80/sdk/", false},
        {"https://api3.test:65536/sdk/", false},
        {"https://api3.test:/sdk/", false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.url);
        EXPECT_EQ(QXEndpoints::IsAccountPageURL(test.url, 3), test.accountPage);
    }

    // A base URL written with its default port matches pages written without one.
    SQXWebAPISettings settings = QXEndpoints::GetSettings();
    settings.baseURL[3] = "https://api3.test:443";
    QXEndpoints::SetSettings(settings);
    EXPECT_TRUE(QXEndpoints::IsAccountPageURL("https://api3.test/sdk/", 3));
    EXPECT_TRUE(QXEndpoints::IsSameHost("http://host:80/a", "http://host/b"));
    // Both sides come to port 443 here, yet the schemes differ, so they do not match.
    EXPECT_FALSE(QXEndpoints::IsSameHost("http://host:443/a", "https://host/b"));
}

TEST_F(QXEndpointsTest, PathsOfTheTable)
{
    EXPECT_STREQ(QXEndpoints::kPathPubsubUserRead, "/pubsub/user/read");
    EXPECT_STREQ(QXEndpoints::kPathStorageSaveBuffer, "/storage/save/buffer");
    EXPECT_STREQ(QXEndpoints::kPathUserLinkGamecenterMerge, "/user/link/gamecenter/merge");
    EXPECT_STREQ(QXEndpoints::kPathMatchmakingFind, "/matchmaking/find");
    EXPECT_STREQ(QXEndpoints::kPathGuildMembersPermissionsRemove, "/guild/members/permissions/remove");
    EXPECT_STREQ(QXEndpoints::kPathUtilityGeoIP, "/utility/geoIP");
    EXPECT_STREQ(QXEndpoints::kPathUtilitySsUpdate, "/utility/ss/update");
}

TEST_F(QXEndpointsTest, SendRequestFillsDefaultsAndLocale)
{
    SHttpTimeoutOptions options;
    // With no manager registered nothing can be sent, and the call returns 0.
    EXPECT_EQ(QXEndpoints::SendRequest("https://api3.test/x", {}, "{}", "", HTTP_POST, nullptr, options), 0);

    CRecordingHttpManager http;
    QXEndpoints::SetHttpRequestManager(&http);
    // The caller's qx-locale is there to be overwritten by the preferred language, while x-extra
    // must pass through unchanged.
    const std::map<std::string, std::string> headers = {{"qx-locale", "xx"}, {"x-extra", "1"}};
    EXPECT_EQ(QXEndpoints::SendRequest("https://api3.test/x", headers, "{\"a\":1}", "QX-User", HTTP_POST, nullptr,
                                       options),
              1);
    // The defaults are written back into the caller's own options as well as into the request; the
    // overall timeout stays 0.
    EXPECT_EQ(options.connectTimeout, 15);
    EXPECT_EQ(options.timeout, 0);
    EXPECT_EQ(options.lowSpeedLimit, 1024);
    EXPECT_EQ(options.lowSpeedTime, 10);

    ASSERT_EQ(http.sent.size(), 1u);
    // This reference points into the recorder's list, so it is read only before the next send adds
    // an element.
    const SHttpRequest &sent = http.sent[0];
    EXPECT_EQ(sent.timeouts.connectTimeout, 15);
    EXPECT_EQ(sent.timeouts.timeout, 0);
    EXPECT_EQ(sent.timeouts.lowSpeedLimit, 1024);
    EXPECT_EQ(sent.timeouts.lowSpeedTime, 10);
    EXPECT_EQ(sent.headers.at("qx-locale"), CCore::GetPreferredLanguage());
    EXPECT_EQ(sent.headers.at("x-extra"), "1");
    EXPECT_EQ(sent.tag, "QX-User");
    EXPECT_EQ(sent.postData, "{\"a\":1}");
    EXPECT_EQ(sent.contentType, HTTP_CONTENT_JSON);
    EXPECT_EQ(sent.callerValue, 60);
    // The answer is bounded by the settings' limit.
    EXPECT_EQ(sent.maxResponseBytes, SQXWebAPISettings().GetMaxAnswerBytes());

    // A bodiless download has the limit its caller gives.
    QXEndpoints::SendRequest("https://files3.test/f", {}, "", "QX-load-public", HTTP_GET, nullptr, options, 99);
    EXPECT_EQ(http.sent.back().maxResponseBytes, 99u);
    // Dropping the download puts the next request at index 1, where the checks below look for it.
    http.sent.pop_back();

    // Values that are already set must win over the defaults 15, 1024 and 10.
    SHttpTimeoutOptions given {3, 4, 5, 6};
    QXEndpoints::SendRequest("https://api3.test/x", {}, "{}", "", HTTP_POST, nullptr, given);
    EXPECT_EQ(http.sent[1].timeouts.connectTimeout, 3);
    EXPECT_EQ(http.sent[1].timeouts.timeout, 4);
    EXPECT_EQ(http.sent[1].timeouts.lowSpeedLimit, 5);
    EXPECT_EQ(http.sent[1].timeouts.lowSpeedTime, 6);
}
