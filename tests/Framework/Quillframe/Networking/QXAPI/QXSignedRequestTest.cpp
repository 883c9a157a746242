#include "Networking/QXAPI/QXSignedRequest.h"

#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Support/WebAPI/RecordingHttpManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// A made-up secret of the right form, for tests only.
const std::string kSecret = "00112233AABBCCDD";

std::vector<std::string> SplitNonce(const std::string &nonce)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t colon = nonce.find(':'); colon != std::string::npos; colon = nonce.find(':', start))
    {
        parts.push_back(nonce.substr(start, colon - start));
        start = colon + 1;
    }
    parts.push_back(nonce.substr(start));
    return parts;
}

class QXSignedRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QXManager::Instance()->Init(2, 5, kSecret, 3, nullptr, nullptr, nullptr, "iphoneos", {});
        QXEndpoints::SetHttpRequestManager(&m_http);
    }
    void TearDown() override { QXEndpoints::SetHttpRequestManager(nullptr); }

    json_spirit::mObject SentEnvelope(size_t index) const
    {
        json_spirit::mValue value;
        EXPECT_TRUE(json_spirit::read(m_http.sent.at(index).postData, value));
        return value.get_obj();
    }

    CRecordingHttpManager m_http;
};
}

TEST(QXSignatures, RequestSignatureIsMd5OfTheRawConcatenation)
{
    const std::string data = "{\"name\":\"say \\\"hi\\\"\"}";
    EXPECT_EQ(MakeRequestSignature("", kSecret, data, "0:1:2"), Md5Hex(kSecret + data + "0:1:2"));
    EXPECT_EQ(MakeRequestSignature("sess", kSecret, data, "0:1:2"), Md5Hex("sess" + kSecret + data + "0:1:2"));
    EXPECT_EQ(MakeRequestSignature("", "", "", ""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(QXSignatures, ResponseSignatureCheck)
{
    // RFC 2202, HMAC-SHA1 test case 2.
    const std::string key = "Jefe";
    const std::string data = "what do ya want for nothing?";
    const std::string good = "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79";
    struct Case
    {
        const char *name;
        std::string sig;
        bool valid;
    };
    const Case cases[] = {
        {"lower-case hex", good, true},
        {"upper-case hex", "EFFCDF6AE5EB2FA2D27416D5F184DF9C259A7C79", false},
        {"empty", "", false},
        {"39 characters", good.substr(0, 39), false},
        {"41 characters", good + "0", false},
        {"another digest", std::string(40, '0'), false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VerifyResponseSignature("ignored session", key, data, c.sig), c.valid);
    }
}

TEST(QXSignatures, NoncesCountUpWithinARun)
{
    const std::vector<std::string> first = SplitNonce(MakeNonce(1700000000, 1699990000000));
    const std::vector<std::string> second = SplitNonce(MakeNonce(1700000000, 1699990000000));
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(std::stoull(second[0]), std::stoull(first[0]) + 1);
    EXPECT_EQ(first[1], "1700000000");
    EXPECT_EQ(first[2], "1699990000000");
    EXPECT_EQ(first[1], second[1]);
    EXPECT_EQ(first[2], second[2]);
}

TEST_F(QXSignedRequestTest, EnvelopeCarriesIdentityAndSignsTheUnescapedData)
{
    const std::string data = "{\"text\":\"say \\\"hi\\\"\"}";
    ASSERT_EQ(BuildSignedRequest("https://example.test/user/search", data, HTTP_POST, nullptr, -1), 1);

    const json_spirit::mObject envelope = SentEnvelope(0);
    const json_spirit::mObject &auth = envelope.at("auth").get_obj();
    EXPECT_EQ(auth.at("appID").get_int(), 2);
    EXPECT_EQ(auth.at("skuID").get_int(), 5);
    EXPECT_TRUE(auth.at("session").is_null());
    EXPECT_EQ(envelope.at("data").get_str(), data);
    // The body escapes the quotes; the signature covers the text without the escapes.
    EXPECT_NE(m_http.sent[0].postData.find("say \\\\\\\"hi"), std::string::npos) << m_http.sent[0].postData;
    EXPECT_EQ(envelope.at("sig").get_str(), Md5Hex(kSecret + data + envelope.at("nonce").get_str()));
    EXPECT_EQ(m_http.sent[0].url, "https://example.test/user/search");
    EXPECT_EQ(m_http.sent[0].method, HTTP_POST);
    EXPECT_EQ(m_http.sent[0].contentType, HTTP_CONTENT_JSON);
    EXPECT_EQ(m_http.sent[0].tag, "");
    EXPECT_EQ(m_http.sent[0].callerValue, 60);
    EXPECT_FALSE(m_http.sent[0].failOnError);
}

TEST_F(QXSignedRequestTest, TimeoutsOfEachOverload)
{
    struct Case
    {
        const char *name;
        int64_t timeout;
        int64_t lowSpeedTime; // -2: the single-timeout overload
        int64_t expectTimeout;
        int64_t expectLowSpeedTime;
    };
    const Case cases[] = {
        {"defaults", -1, -2, 15, 10},
        {"one timeout of 120", 120, -2, 120, 120},
        {"both given", 30, 5, 30, 5},
        {"low-speed default only", 30, -1, 30, 10},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_http.sent.clear();
        if (c.lowSpeedTime == -2)
            BuildSignedRequest("https://example.test/x", "{}", HTTP_POST, nullptr, c.timeout);
        else
            BuildSignedRequest("https://example.test/x", "{}", HTTP_POST, nullptr, c.timeout, c.lowSpeedTime);
        ASSERT_EQ(m_http.sent.size(), 1u);
        const SHttpTimeoutOptions &options = m_http.sent[0].timeouts;
        EXPECT_EQ(options.connectTimeout, 15);
        EXPECT_EQ(options.timeout, c.expectTimeout);
        EXPECT_EQ(options.lowSpeedLimit, 1024);
        EXPECT_EQ(options.lowSpeedTime, c.expectLowSpeedTime);
    }
}

TEST_F(QXSignedRequestTest, PathEndpointsGoToTheSessionEnvironment)
{
    SQXWebAPISettings settings;
    settings.baseURL[3] = "https://live.test";
    QXEndpoints::SetSettings(settings);
    BuildSignedRequest(QXEndpoints::Endpoint {QXEndpoints::kPathMatchmakingFind, false}, "{}", HTTP_POST, nullptr, 120);
    BuildSignedRequest(QXEndpoints::Endpoint {"https://time.test/now", true}, "{}", HTTP_POST, nullptr, -1);
    QXEndpoints::SetSettings(SQXWebAPISettings());

    ASSERT_EQ(m_http.sent.size(), 2u);
    EXPECT_EQ(m_http.sent[0].url, "https://live.test/matchmaking/find");
    EXPECT_EQ(m_http.sent[1].url, "https://time.test/now");
}

TEST_F(QXSignedRequestTest, NothingSentWithoutAnHttpManager)
{
    QXEndpoints::SetHttpRequestManager(nullptr);
    EXPECT_EQ(BuildSignedRequest("https://example.test/x", "{}", HTTP_POST, nullptr, -1), 0);
    EXPECT_TRUE(m_http.sent.empty());
}
