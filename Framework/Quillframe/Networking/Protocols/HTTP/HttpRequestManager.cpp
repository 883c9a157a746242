#include "Networking/Protocols/HTTP/HttpRequestManager.h"

#include "Utilities/Encoding/Base64.h"

#include <array>

namespace
{
// Response headers whose values may hold cookies or credentials; they never reach reports.
constexpr std::array<const char *, 7> kRedactedHeaders = {
    "authentication-info", "authorization", "cookie", "proxy-authentication-info",
    "proxy-authorization", "set-cookie", "set-cookie2",
};

bool IsRedacted(const std::string &name)
{
    for (const char *redacted : kRedactedHeaders)
    {
        if (name == redacted)
            return true;
    }
    return false;
}
}

const char *GetHttpMethodName(HTTP_METHOD method)
{
    switch (method)
    {
    case HTTP_GET:
        return "GET";
    case HTTP_POST:
        return "POST";
    case HTTP_HEAD:
        return "HEAD";
    }
    return "UNKNOWN";
}

std::string SHttpRequest::GetResponseBody() const
{
    return std::string(responseData.begin(), responseData.end());
}

std::string SHttpRequest::GetResponseHeadersText() const
{
    std::string text;
    for (const auto &[name, value] : responseHeaders)
    {
        text += name;
        text += ',';
        text += IsRedacted(name) ? std::string("REDACTED") : value;
        text += ',';
    }
    std::string encoded;
    if (!TryBase64Encode(text, encoded))
        return "FAILED TO TRANSLATE HEADERS";
    return encoded;
}
