#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IFile;

enum HTTP_METHOD : int32_t
{
    HTTP_GET = 0,
    HTTP_POST = 1,
    HTTP_HEAD = 2,
};

// "GET", "POST", "HEAD"; "UNKNOWN" for any other value.
const char *GetHttpMethodName(HTTP_METHOD method);

// Any other value sends no content-type header.
enum HTTP_CONTENT_TYPE : int32_t
{
    HTTP_CONTENT_FORM = 0,
    HTTP_CONTENT_ATOM = 1,
    HTTP_CONTENT_JSON = 2,
    HTTP_CONTENT_TEXT = 3,
};

enum HTTP_OUTPUT_TYPE : int32_t
{
    // The body is collected in responseData.
    HTTP_MEMORY = 0,
    // The body is written to outputStream.
    HTTP_FILE = 1,
};

// 1 and 2 are not used.
enum HTTP_REQUEST_STATE : int32_t
{
    HTTP_STATE_QUEUED = 0,
    HTTP_STATE_IN_PROGRESS = 3,
    HTTP_STATE_COMPLETE = 4,
    HTTP_STATE_FAILED = 5,
};

enum HTTP_ERROR : int32_t
{
    HTTP_ERROR_NONE = 0,
    HTTP_ERROR_RESOLVE_PROXY = 1,
    HTTP_ERROR_RESOLVE_HOST = 2,
    HTTP_ERROR_CONNECT = 3,
    HTTP_ERROR_OTHER = 4,
    // A redirect to another origin (scheme, host or port): nothing is sent to its target.
    HTTP_ERROR_REDIRECT = 5,
    // The answer's body is larger than the request's limit; the transfer was stopped.
    HTTP_ERROR_TOO_LARGE = 6,
};

// 0 leaves the library's default.
struct SHttpTimeoutOptions
{
    int64_t connectTimeout = 0; // seconds
    int64_t timeout = 0;        // whole transfer, seconds
    int64_t lowSpeedLimit = 0;  // bytes per second
    int64_t lowSpeedTime = 0;   // seconds
};

// Library state of one transfer, shared by every copy of its request.
class IHttpRequestData
{
public:
    virtual ~IHttpRequestData() = default;
    virtual std::shared_ptr<IHttpRequestData> Clone() const = 0;
};

template <typename TConcrete>
class IHttpRequestData_CRTP : public IHttpRequestData
{
public:
    std::shared_ptr<IHttpRequestData> Clone() const override
    {
        return std::make_shared<TConcrete>(static_cast<const TConcrete &>(*this));
    }
};

// One HTTP request and, once it has run, its result. A plain record copied by value;
// copies share transferData.
struct SHttpRequest
{
    std::string userAgent; // replaced by the manager's user agent when sent
    std::string tag;       // the caller's label; the manager never reads it
    std::string url;
    HTTP_METHOD method = HTTP_GET;
    HTTP_CONTENT_TYPE contentType = HTTP_CONTENT_FORM;
    HTTP_OUTPUT_TYPE outputMode = HTTP_MEMORY;
    int64_t callerValue = -1; // the caller's; the manager neither reads nor changes it
    SHttpTimeoutOptions timeouts;
    bool failOnError = false; // a response of 400 or more becomes a transfer error
    // Most body bytes taken (after decoding); 0 means the manager's default limit.
    uint64_t maxResponseBytes = 0;
    // Target of HTTP_FILE transfers. Once sent, the manager's copy owns it and deletes it
    // before the request reaches its callback (the file is closed by then) or when the
    // request is dropped.
    IFile *outputStream = nullptr;
    std::map<std::string, std::string> headers; // sent in key order as "name:value"

    int32_t id = 0;
    int64_t startClock = 0; // clock() when queued
    HTTP_REQUEST_STATE state = HTTP_STATE_QUEUED;
    int64_t responseCode = 0; // 0 when no response arrived
    HTTP_ERROR error = HTTP_ERROR_NONE;
    std::vector<uint8_t> responseData;
    // Names lower-cased, values with every white-space character removed.
    std::map<std::string, std::string> responseHeaders;
    std::string postData;
    std::shared_ptr<IHttpRequestData> transferData;

    std::string GetResponseBody() const;
    // Base64 of "name,value," for every response header in key order, for error reports.
    // Values of headers that carry cookies or credentials are replaced by "REDACTED".
    // "FAILED TO TRANSLATE HEADERS" when the text cannot be encoded.
    std::string GetResponseHeadersText() const;
};

class IHttpCallback
{
public:
    virtual ~IHttpCallback() = default;
    virtual void HttpComplete(const SHttpRequest &request) = 0;
    virtual void HttpFailed(const SHttpRequest &request) = 0;
    // The manager is destroyed before the request was delivered: no completion will come. Nothing may be
    // sent from here.
    virtual void HttpDropped() {}
};

// The HTTP client. Every call is made on the owner's thread, and SendRequest and
// ProcessCompletedRequests on the same one.
class IHttpRequestManager
{
public:
    virtual ~IHttpRequestManager() = default;
    virtual void SetUserAgent(const std::string &userAgent) = 0;
    // Port -1 means none.
    virtual void SetProxy(const std::string &host, const int32_t &port) = 0;
    // Hands finished requests to their callbacks, in the order they were sent.
    virtual void ProcessCompletedRequests() = 0;
    // Returns the request id, never 0. The callback may be null.
    virtual int32_t SendRequest(const SHttpRequest &request, IHttpCallback *callback) = 0;
};
