#include "Networking/QXAPI/Modules/QXModule.h"

#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_HttpRequest.h"
#include "Networking/QXAPI/Modules/QXModuleScheduler.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSignedRequest.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

namespace
{
constexpr int64_t kStatusOK = 200;
constexpr int kNoStatus = -1;

// The envelope's reason, or fallback when the server gave none.
std::string ReasonOr(const QXMessageResponse &response, const std::string &fallback)
{
    return response.error.details.reason.empty() ? fallback : response.error.details.reason;
}

// The error of a finished transfer, or null when the call succeeded; reports networking failures.
std::unique_ptr<QXError> JudgeTransfer(const SHttpRequest &request, const QXMessageResponse &response)
{
    const std::string &type = response.error.type;
    if (request.error != HTTP_ERROR_NONE)
    {
        const std::string text = GetHttpErrorString(request);
        // No route to the server is expected on the move and not worth a report; anything else is.
        const bool unreachable = request.error == HTTP_ERROR_RESOLVE_PROXY ||
                                 request.error == HTTP_ERROR_RESOLVE_HOST || request.error == HTTP_ERROR_CONNECT;
        if (!unreachable)
            LogQXNetworkingError("HTTP:Error", text, request.url);
        // The libcurl code stands in for the status no response gave, so callers can tell the failures apart.
        return std::make_unique<QXError>(QXModule::kErrorTransfer, ReasonOr(response, "HTTP Error: " + text), type,
                                         std::string(), GetHttpResultCode(request));
    }
    if (request.responseCode == kStatusOK)
    {
        if (VerifyResponseSignature(std::string(), QXManager::Instance()->GetAppSecret(), response.data, response.sig))
            return nullptr;
        const std::string reason = ReasonOr(response, "Invalid Payload");
        LogQXNetworkingError("HTTP:Security", reason, request.url);
        return std::make_unique<QXError>(QXModule::kErrorSignature, reason, type, std::string(), kNoStatus);
    }
    const std::string status = std::to_string(request.responseCode);
    const std::string &reason = response.error.details.reason;
    if (!reason.empty())
        LogQXNetworkingError("HTTP:Velo", type.empty() ? status : status + " : " + type, request.url);
    else
        LogQXNetworkingError("HTTP:Request", status, request.url);
    return std::make_unique<QXError>(QXModule::kErrorStatus, ReasonOr(response, "Request Error: Http Code " + status),
                                     type, std::string(), kNoStatus);
}
}

QXModule::QXModule(QXModuleScheduler *scheduler)
    : m_life(std::make_shared<SLife>(SLife {this})),
      m_scheduler(scheduler != nullptr ? scheduler : &QXModuleScheduler::Instance())
{
}

QXModule::~QXModule()
{
    CancelAllRequests();
}

void QXModule::Request(const std::string &path, const std::string &payload, HTTP_METHOD method,
                       RequestContext::tHandler handler, int64_t timeout, int32_t retries)
{
    Request(QXEndpoints::Endpoint {path, false}, payload, method, std::move(handler), timeout, retries);
}

void QXModule::Request(const QXEndpoints::Endpoint &endpoint, const std::string &payload, HTTP_METHOD method,
                       RequestContext::tHandler handler, int64_t timeout, int32_t retries, uint64_t maxAnswerBytes)
{
    // The functor outlives the module while its transfer runs; it reaches the module only while it lives.
    const std::weak_ptr<SLife> life = m_life;
    const std::shared_ptr<HttpCallbackFunctor> functor = HttpCallbackFunctor::Create(
        [life](const SHttpRequest &request)
        {
            if (const std::shared_ptr<SLife> alive = life.lock())
                alive->module->ProcessResponse(request);
        });

    RequestContext context;
    context.endpoint = endpoint;
    context.payload = payload;
    context.method = method;
    context.handler = std::move(handler);
    context.functor = functor;
    context.timeout = timeout;
    context.retries = retries;
    context.maxAnswerBytes = maxAnswerBytes;

    const int32_t id = BuildSignedRequest(endpoint, payload, method, functor.get(), timeout, maxAnswerBytes);
    if (id == 0)
    {
        // Nothing was queued: release the functor's hold on itself, and fail the request on a later frame.
        functor->Disarm();
        functor->HttpFailed(SHttpRequest());
        context.functor.reset();
        Defer(std::move(context), 0, false);
        return;
    }
    m_requests[id] = std::move(context);
}

uint32_t QXModule::CancelAllRequests()
{
    uint32_t disarmed = 0;
    for (auto &[id, context] : m_requests)
    {
        if (const std::shared_ptr<HttpCallbackFunctor> functor = context.functor.lock())
        {
            functor->Disarm();
            ++disarmed;
        }
    }
    // A disarmed transfer never reaches ProcessResponse, so nothing would ever remove its record.
    m_requests.clear();
    disarmed += static_cast<uint32_t>(m_waiting.size());
    m_waiting.clear();
    return disarmed;
}

void QXModule::LogPartialAnswer(const RequestContext &context)
{
    QX_PRINT("The answer of %s was read in part; the missing members keep their defaults", context.endpoint.url.c_str());
}

void QXModule::ProcessResponse(const SHttpRequest &request)
{
    RequestContext context;
    const auto found = m_requests.find(request.id);
    if (found != m_requests.end())
    {
        context = std::move(found->second);
        m_requests.erase(found);
    }
    if (!QXAssert(!context.functor.expired(), "Expected valid HTTP functor when processing response"))
        return;

    QXMessageResponse response;
    // A body that is not an envelope leaves the fields empty: the signature check then fails.
    QXJSON::TryParse(response, request.GetResponseBody());
    const std::unique_ptr<QXError> error = JudgeTransfer(request, response);

    if (error != nullptr && error->reason == kReasonUnavailable && context.retries < kMaxResends)
    {
        ++context.retries;
        const int64_t pause = m_scheduler->ResendPauseMS(context.retries);
        Defer(std::move(context), pause, true);
        return;
    }
    // The handler may destroy this module: nothing of it is touched afterwards.
    const RequestContext::tHandler handler = context.handler;
    if (handler)
        handler(error.get(), response, context);
}

void QXModule::ResendRequest(const RequestContext &context)
{
    Request(context.endpoint, context.payload, context.method, context.handler, context.timeout, context.retries,
            context.maxAnswerBytes);
}

void QXModule::Defer(RequestContext context, int64_t delayMS, bool resend)
{
    const uint64_t ticket = m_nextTicket++;
    m_waiting[ticket] = std::move(context);
    m_scheduler->Post(delayMS, m_life, [this, ticket, resend] { RunDeferred(ticket, resend); });
}

void QXModule::RunDeferred(uint64_t ticket, bool resend)
{
    const auto found = m_waiting.find(ticket);
    if (found == m_waiting.end())
        return;
    const RequestContext context = std::move(found->second);
    m_waiting.erase(found);
    if (resend)
    {
        ResendRequest(context);
        return;
    }
    const QXError error(kErrorTransfer, "HTTP Error: no HTTP request manager", std::string(), std::string(), 0);
    if (context.handler)
        context.handler(&error, QXMessageResponse(), context);
}
