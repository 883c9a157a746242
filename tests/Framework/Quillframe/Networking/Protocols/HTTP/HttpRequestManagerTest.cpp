#include "Networking/Protocols/HTTP/HttpRequestManager.h"

#include "Utilities/Encoding/Base64.h"

#include <gtest/gtest.h>

TEST(HttpRequestTest, FreshRecordIsAPlainGet)
{
    const SHttpRequest request;
    EXPECT_EQ(request.method, HTTP_GET);
    EXPECT_EQ(request.contentType, HTTP_CONTENT_FORM);
    EXPECT_EQ(request.outputMode, HTTP_MEMORY);
    EXPECT_EQ(request.callerValue, -1);
    EXPECT_EQ(request.timeouts.connectTimeout, 0);
    EXPECT_EQ(request.timeouts.lowSpeedTime, 0);
    EXPECT_FALSE(request.failOnError);
    EXPECT_EQ(request.outputStream, nullptr);
    EXPECT_EQ(request.state, HTTP_STATE_QUEUED);
    EXPECT_EQ(request.error, HTTP_ERROR_NONE);
    EXPECT_EQ(request.id, 0);
}

TEST(HttpRequestTest, MethodNames)
{
    EXPECT_STREQ(GetHttpMethodName(HTTP_GET), "GET");
    EXPECT_STREQ(GetHttpMethodName(HTTP_POST), "POST");
    EXPECT_STREQ(GetHttpMethodName(HTTP_HEAD), "HEAD");
    EXPECT_STREQ(GetHttpMethodName(static_cast<HTTP_METHOD>(9)), "UNKNOWN");
}

TEST(HttpRequestTest, ResponseHeadersTextForReports)
{
    SHttpRequest request;
    EXPECT_EQ(request.GetResponseHeadersText(), "");

    request.responseHeaders = {{"x-b", "2"}, {"content-type", "text/plain"}};
    // base64 of "content-type,text/plain,x-b,2,"
    EXPECT_EQ(request.GetResponseHeadersText(), "Y29udGVudC10eXBlLHRleHQvcGxhaW4seC1iLDIs");

    // Cookies and credentials never reach a report.
    request.responseHeaders = {{"set-cookie", "session=secret"},
                               {"authorization", "Bearer secret"},
                               {"proxy-authorization", "Basic secret"},
                               {"authentication-info", "rspauth=secret"},
                               {"etag", "abc"}};
    EXPECT_EQ(Base64Decode(request.GetResponseHeadersText()),
              "authentication-info,REDACTED,authorization,REDACTED,etag,abc,proxy-authorization,REDACTED,"
              "set-cookie,REDACTED,");
}
