#include "Networking/QXAPI/Impl/QXMessages.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
QXMessageRequest MakeRequest()
{
    QXMessageRequest request;
    request.appID = 2;
    request.skuID = 5;
    request.data = "{\"a\":1}";
    request.nonce = "0:1700000000:1699990000000";
    request.sig = "0123abcd";
    return request;
}
}

TEST(QXMessages, EnvelopeWrittenByteForByte)
{
    QXMessageRequest request = MakeRequest();
    EXPECT_EQ(WriteRequestEnvelopeText(request),
              "{\"auth\":{\"appID\":2,\"device\":null,\"session\":null,\"skuID\":5},\"data\":\"{\\\"a\\\":1}\","
              "\"nonce\":\"0:1700000000:1699990000000\",\"sig\":\"0123abcd\"}");

    request.device = "NO_VELOvendor-1";
    request.session = "s1";
    EXPECT_EQ(WriteRequestEnvelopeText(request),
              "{\"auth\":{\"appID\":2,\"device\":\"NO_VELOvendor-1\",\"session\":\"s1\",\"skuID\":5},"
              "\"data\":\"{\\\"a\\\":1}\",\"nonce\":\"0:1700000000:1699990000000\",\"sig\":\"0123abcd\"}");
}

TEST(QXMessages, NonAsciiDataStaysRawUtf8)
{
    QXMessageRequest request = MakeRequest();
    request.data = "{\"displayName\":\"Zo\xC3\xAB \xE5\x90\x8D\xE5\x89\x8D\"}";
    const std::string text = WriteRequestEnvelopeText(request);
    EXPECT_NE(text.find("Zo\xC3\xAB \xE5\x90\x8D\xE5\x89\x8D"), std::string::npos) << text;
    EXPECT_EQ(text.find("\\u"), std::string::npos) << text;
}

TEST(QXMessages, ResponseReaderCases)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool result;
        std::string type, reason, fix, data, sig;
        const char *logged; // a line that must be logged, or null for none at all
    };
    const Case cases[] = {
        {"typed error without data or sig",
         R"({"error":{"type":"BAD","details":{"reason":"r","fix":"f"}}})", true, "BAD", "r", "f", "", "", nullptr},
        {"data and sig without error", R"({"data":"{}","sig":"abc"})", true, "", "", "", "{}", "abc",
         "object has no member called 'error'"},
        {"null error, data, no sig", R"({"error":null,"data":"{}"})", false, "", "", "", "", "",
         "object has no member called 'sig'"},
        {"null error, no data", R"({"error":null,"sig":"abc"})", false, "", "", "", "", "",
         "object has no member called 'data'"},
        {"null error, data and sig", R"({"error":null,"data":"{\"x\":1}","sig":"abc"})", true, "", "", "", "{\"x\":1}",
         "abc", nullptr},
        {"data not a string", R"({"error":null,"data":{},"sig":"abc"})", false, "", "", "", "", "", nullptr},
        {"error of another type", R"({"error":3,"data":"d","sig":"s"})", true, "", "", "", "d", "s", nullptr},
        {"error without type reads on", R"({"error":{"details":{"reason":"r","fix":"f"}},"data":"d","sig":"s"})",
         true, "", "r", "f", "d", "s", "object has no member called 'type'"},
        {"error details without reason", R"({"error":{"type":"T","details":{"fix":"f"}}})", true, "T", "", "f", "",
         "", "object has no member called 'reason'"},
        {"empty text", "", false, "", "", "", "", "", nullptr},
        {"not JSON", "<html>busy</html>", false, "", "", "", "", "", nullptr},
        {"an array", "[1,2]", false, "", "", "", "", "", nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        QXMessageResponse response;
        EXPECT_EQ(QXJSON::TryParse(response, c.text), c.result);
        EXPECT_EQ(response.error.type, c.type);
        EXPECT_EQ(response.error.details.reason, c.reason);
        EXPECT_EQ(response.error.details.fix, c.fix);
        EXPECT_EQ(response.data, c.data);
        EXPECT_EQ(response.sig, c.sig);
        if (c.logged != nullptr)
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        else
            EXPECT_EQ(log.Count("object has no member called"), 0u) << log.Text();
    }
}

TEST(QXMessages, EmptyOrNonJsonBodyLogsNothing)
{
    for (const std::string &text : {std::string(), std::string("not json at all"), std::string("{\"a\":")})
    {
        SCOPED_TRACE(text);
        CLogCapture log;
        QXMessageResponse response;
        EXPECT_FALSE(QXJSON::TryParse(response, text));
        EXPECT_TRUE(log.Empty()) << log.Text();
    }
}
