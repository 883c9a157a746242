#include "Networking/QXAPI/Impl/SessionActions/QXAction_HttpRequest.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSignedRequest.h"
#include "Platform/Shared/Core.h"

#include <stdexcept>

namespace
{
// Analytics group "framework" and the back ends the client reports to.
constexpr int kAnalyticsGroupFramework = 5;
constexpr unsigned kAnalyticsBackEnds = 2;
constexpr int64_t kRequestTimeoutSeconds = 15;
constexpr int64_t kFirstServerErrorStatus = 500;
// The server found no account for the identity: an expected answer, not reported.
constexpr const char *kNoAccountError = "ERR_USER_CANNOT_FIND_VELO";

// The answer's own texts replace the record's where they are not empty.
void CopyServerTexts(const QXMessageError &from, QXError &to)
{
    if (!from.type.empty())
        to.type = from.type;
    if (!from.details.reason.empty())
        to.reason = from.details.reason;
    if (!from.details.fix.empty())
        to.fix = from.details.fix;
}

std::string ServerErrorTrace(const QXMessageError &error)
{
    return "HttpRequest: Server reported an error: \n\t Type: " + error.type + "\n\t Reason: " + error.details.reason +
           "\n\t Fix: " + error.details.fix;
}

std::string ParseFailureTrace(const std::string &key)
{
    return "HttpRequest: Couldn't parse response (Callback Key: " + key + ")";
}
}

void LogQXNetworkingError(const std::string &type, const std::string &info, const std::string &url)
{
    AnalyticsEventBuilder event("QXNetworkingError");
    event.AddAnalyticsString("type", type);
    event.AddAnalyticsString("info", info);
    event.AddAnalyticsString("url", url);
    QFAnalytics::Instance()->LogEvent(event, true, kAnalyticsGroupFramework, kAnalyticsBackEnds);
}

std::shared_ptr<HttpCallbackFunctor> HttpCallbackFunctor::Create(tFunction function)
{
    std::shared_ptr<HttpCallbackFunctor> functor(new HttpCallbackFunctor(std::move(function)));
    functor->m_Self = functor;
    return functor;
}

void HttpCallbackFunctor::Deliver(const SHttpRequest &request)
{
    // Held across the call: releasing the self-reference may destroy this.
    const std::shared_ptr<HttpCallbackFunctor> self = std::move(m_Self);
    const tFunction function = m_Function;
    if (function)
        function(request);
}

void HttpCallbackFunctor::HttpDropped()
{
    m_Function = nullptr;
    // Releasing the self-reference may destroy this; nothing is touched after it.
    const std::shared_ptr<HttpCallbackFunctor> self = std::move(m_Self);
}

BA_HttpRequestAction::~BA_HttpRequestAction() { Disarm(); }

void BA_HttpRequestAction::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Running;
    m_Blackboard = dynamic_cast<QXSessionBlackboard *>(blackboard);
}

void BA_HttpRequestAction::Abort(BehaviourTree::IBlackboard *blackboard)
{
    BehaviourTree::Leaf::Abort(blackboard);
    Disarm();
}

void BA_HttpRequestAction::Disarm()
{
    if (const std::shared_ptr<HttpCallbackFunctor> pending = m_PendingCallback.lock())
        pending->Disarm();
    m_PendingCallback.reset();
}

QXMessageRequest BA_HttpRequestAction::MakeSignedRequest(const std::string &data) const
{
    return SignRequest(m_Blackboard->m_Session.sessionID, m_Blackboard->m_AppSecret, m_Blackboard->m_AppID,
                       m_Blackboard->m_SkuID, data);
}

void BA_HttpRequestAction::AddTrace(const std::string &line) const
{
    if (m_Blackboard != nullptr)
        m_Blackboard->m_Log.push_back(line);
}

void BA_HttpRequestAction::SetError(const QXError &error) const
{
    if (m_Blackboard != nullptr)
        m_Blackboard->error = error;
}

void BA_HttpRequestAction::SendHttpRequest()
{
    if (m_Blackboard == nullptr)
    {
        m_state = BehaviourTree::Failure;
        return;
    }
    const QXMessageRequest envelope = BuildRequest();
    const std::map<std::string, std::string> headers = GetHeaders();
    const std::string url = GetURL();
    const int method = GetMethod();
    const std::string body = WriteRequestEnvelopeText(envelope);

    Disarm();
    const std::shared_ptr<HttpCallbackFunctor> functor = HttpCallbackFunctor::Create(
        [this](const SHttpRequest &request)
        {
            if (request.state == HTTP_STATE_COMPLETE)
                HandleHttpComplete(request);
            else
                HandleHttpFailed(request);
        });
    m_PendingCallback = functor;

    const std::string key = GetCallbackKey();
    SHttpTimeoutOptions options;
    options.timeout = kRequestTimeoutSeconds;
    if (QXEndpoints::SendRequest(url, headers, body, key, method, functor.get(), options) != 0)
        return;

    // Nothing was queued: no completion will come to release the functor's hold on itself, so deliver an
    // empty one to the disarmed functor.
    Disarm();
    functor->HttpFailed(SHttpRequest());
    AddTrace("Failed sending message to " + url);
    SetError(QXError(2, "Http Request Error", "", "Couldn't send Http request", -1));
    m_state = BehaviourTree::Failure;
}

void BA_HttpRequestAction::HandleHttpComplete(const SHttpRequest &request)
{
    if (m_state != BehaviourTree::Running || request.tag != GetCallbackKey())
        return;
    QXMessageResponse response;
    try
    {
        const bool parsed = QXJSON::TryParse(response, request.GetResponseBody());
        if (!response.error.type.empty())
        {
            // An error envelope is not signed; its texts are kept as data only.
            AddTrace(ServerErrorTrace(response.error));
            LogQXNetworkingError("HTTP:Velo", response.error.type, request.url);
        }
        else if (!parsed)
        {
            AddTrace(ParseFailureTrace(request.tag));
            LogQXNetworkingError("HTTP:Parse", "couldn't parse response", request.url);
        }
        else if (m_Blackboard != nullptr &&
                 VerifyResponseSignature(m_Blackboard->m_Session.sessionID, m_Blackboard->m_AppSecret, response.data,
                                         response.sig))
        {
            HandleResponse(response);
            m_state = BehaviourTree::Success;
            return;
        }
        else
        {
            AddTrace("HttpRequest: Couldn't verify response signature (Callback Key: " + request.tag +
                     ", Signature: " + response.sig + ")");
            SetError(QXError(5, "Security Error", "", "Couldn't verify response signature", -1));
            LogQXNetworkingError("HTTP:Security", "Invalid Payload", request.url);
            m_state = BehaviourTree::Failure;
            return;
        }
        QXError error(3, "", "", "", -1);
        CopyServerTexts(response.error, error);
        SetError(error);
        m_state = BehaviourTree::Failure;
    }
    catch (const std::runtime_error &failure)
    {
        LogQXNetworkingError("HTTP:Parse", failure.what(), request.url);
        AddTrace(std::string("HttpRequest: ") + failure.what());
        SetError(QXError(4, "Http Response parse error", "", failure.what(), -1));
        m_state = BehaviourTree::Failure;
    }
    catch (const std::exception &failure)
    {
        LogQXNetworkingError("HTTP:Parse", failure.what(), request.url);
        SetError(QXError(4, "Http Response parse error", "", failure.what(), -1));
        m_state = BehaviourTree::Failure;
    }
}

void BA_HttpRequestAction::HandleHttpFailed(const SHttpRequest &request)
{
    if (m_state != BehaviourTree::Running)
        return;
    const std::string transferError = GetHttpErrorString(request);
    AddTrace("HttpRequest Failed. Error = " + transferError);
    const int status = static_cast<int>(request.responseCode);
    QXError error(2, "Http Error", "", transferError, status);

    if (request.responseCode >= kFirstServerErrorStatus)
    {
        error.code = 3;
        const std::string statusText = std::to_string(request.responseCode);
        try
        {
            QXMessageResponse response;
            const bool parsed = QXJSON::TryParse(response, request.GetResponseBody());
            if (!response.error.type.empty())
            {
                if (response.error.type != kNoAccountError)
                    LogQXNetworkingError("HTTP:Velo", statusText + " : " + response.error.type, request.url);
                CopyServerTexts(response.error, error);
                AddTrace(ServerErrorTrace(response.error));
            }
            else
            {
                if (!parsed)
                    AddTrace(ParseFailureTrace(request.tag));
                LogQXNetworkingError("HTTP:Velo", statusText, request.url);
            }
        }
        catch (const std::runtime_error &)
        {
            LogQXNetworkingError("HTTP:Velo", statusText, request.url);
        }
    }
    else
    {
        switch (request.error)
        {
        case HTTP_ERROR_RESOLVE_PROXY:
        case HTTP_ERROR_RESOLVE_HOST:
        case HTTP_ERROR_CONNECT:
            // The device is offline: nothing worth reporting.
            break;
        case HTTP_ERROR_NONE:
            LogQXNetworkingError("HTTP:Request", std::to_string(request.responseCode), request.url);
            break;
        default:
            LogQXNetworkingError("HTTP:Error", transferError, request.url);
            break;
        }
    }
    SetError(error);
    m_state = BehaviourTree::Failure;
}
