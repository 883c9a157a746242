#pragma once

#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXModules.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

class HttpCallbackFunctor;
class QXModuleScheduler;
struct QXError;

// A web-API callback: runs exactly once per request that was not disarmed, on the main thread. The error is
// null on success and valid only during the call; a record read only in part arrives with a null error.
template <typename TResponse> using QXResponseCallback = std::function<void(const QXError *error, TResponse response)>;

// One outstanding request.
struct RequestContext
{
    // The module's response handler; it holds the caller's typed callback, so the callback lives exactly as
    // long as the request.
    using tHandler = std::function<void(const QXError *error, const QXMessageResponse &response,
                                        const RequestContext &context)>;

    QXEndpoints::Endpoint endpoint;
    // The request data as JSON text; the sender builds the signed envelope around it.
    std::string payload;
    HTTP_METHOD method = HTTP_POST;
    tHandler handler;
    // Lets the module disarm the completion of the transfer.
    std::weak_ptr<HttpCallbackFunctor> functor;
    // Seconds; -1 for the sender's defaults.
    int64_t timeout = -1;
    // Re-sends so far because the server answered "ERR_API_IS_NOT_AVAILABLE".
    int32_t retries = 0;
    // The largest answer taken; 0 for the settings' limit of web-API answers.
    uint64_t maxAnswerBytes = 0;
};

// Base of the web-API service modules: sends one signed request per call, keeps it until its transfer has
// ended, turns the outcome into a QXError (code 2 no transfer, 3 an HTTP status other than 200, 8 a status of
// 200 whose signature does not match) and reports networking failures to analytics. An answer
// "ERR_API_IS_NOT_AVAILABLE" is re-sent up to kMaxResends times after a growing pause. Several instances may
// coexist, each with its own requests. Main thread only.
class QXModule : public IQXModule
{
public:
    static constexpr int kErrorTransfer = 2;
    static constexpr int kErrorStatus = 3;
    static constexpr int kErrorSignature = 8;
    static constexpr int32_t kMaxResends = 10;
    static constexpr const char *kReasonUnavailable = "ERR_API_IS_NOT_AVAILABLE";
    static constexpr int64_t kDefaultTimeout = -1;

    // A null scheduler means QXModuleScheduler::Instance(); it must outlive the module.
    explicit QXModule(QXModuleScheduler *scheduler = nullptr);
    // Disarms every outstanding request: none of their callbacks runs, also when a transfer ends later.
    ~QXModule() override;
    QXModule(const QXModule &) = delete;
    QXModule &operator=(const QXModule &) = delete;

    // The path goes under the base URL of the session's environment.
    void Request(const std::string &path, const std::string &payload, HTTP_METHOD method,
                 RequestContext::tHandler handler, int64_t timeout, int32_t retries);
    // The outcome always arrives through the handler, on a later frame at the earliest, unless disarmed. An answer
    // past maxAnswerBytes (0: the settings' limit of web-API answers) fails the request.
    void Request(const QXEndpoints::Endpoint &endpoint, const std::string &payload, HTTP_METHOD method,
                 RequestContext::tHandler handler, int64_t timeout, int32_t retries, uint64_t maxAnswerBytes = 0);
    // Disarms every outstanding request, also one waiting to be re-sent; returns how many.
    uint32_t CancelAllRequests();
    // Requests in flight or waiting to be re-sent or failed.
    size_t GetOutstandingCount() const { return m_requests.size() + m_waiting.size(); }
    // Where this module's deferred work runs; a sibling module made on it shares the frame's clock.
    QXModuleScheduler *GetScheduler() const { return m_scheduler; }

protected:
    // Reads an answer's data text into a record; false when it was read only in part.
    template <typename TResponse> using tReader = bool (*)(TResponse &record, const std::string &data);

    // The common request: payload sent with method POST and retry count 0; the answer of a successful call
    // read into a default record and handed to the callback when it is set. A failed call gets the default
    // record: the data of an answer whose signature does not match is never read.
    template <typename TResponse>
    void Send(const QXEndpoints::Endpoint &endpoint, const std::string &payload, QXResponseCallback<TResponse> callback,
              tReader<TResponse> read, int64_t timeout = kDefaultTimeout)
    {
        auto shared = std::make_shared<QXResponseCallback<TResponse>>(std::move(callback));
        Request(endpoint, payload, HTTP_POST,
                [shared, read](const QXError *error, const QXMessageResponse &response, const RequestContext &context) {
                    TResponse record {};
                    if (error == nullptr && !response.data.empty() && !read(record, response.data))
                        LogPartialAnswer(context);
                    if (*shared)
                        (*shared)(error, std::move(record));
                },
                timeout, 0);
    }

    // The common request to a path under the base URL of the session's environment.
    template <typename TResponse>
    void Send(const char *path, const std::string &payload, QXResponseCallback<TResponse> callback,
              tReader<TResponse> read, int64_t timeout = kDefaultTimeout)
    {
        Send(QXEndpoints::Endpoint {path, false}, payload, std::move(callback), read, timeout);
    }

    // One line per answer read in part; the answer itself is never logged (it may carry the session).
    static void LogPartialAnswer(const RequestContext &context);

private:
    struct SLife
    {
        QXModule *module;
    };

    // Called by the completion of one of this module's transfers.
    void ProcessResponse(const SHttpRequest &request);
    void ResendRequest(const RequestContext &context);
    // Holds context until the scheduler runs it after delayMS: as a re-send, or as a failed transfer.
    void Defer(RequestContext context, int64_t delayMS, bool resend);
    void RunDeferred(uint64_t ticket, bool resend);

    std::shared_ptr<SLife> m_life;
    QXModuleScheduler *m_scheduler;
    // Keyed by the HTTP manager's request id.
    std::map<int32_t, RequestContext> m_requests;
    // Requests not in flight: waiting for their re-send, or for their failure to be delivered.
    std::map<uint64_t, RequestContext> m_waiting;
    uint64_t m_nextTicket = 1;
};
