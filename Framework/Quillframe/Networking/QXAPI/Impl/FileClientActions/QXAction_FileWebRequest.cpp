/*
 * Carries out one HTTP exchange for a file task. Start collects headers and, where wanted, a
 * signed body from the derived leaf's hooks, then sends the request with a small delivery object
 * as its receiver. That object passes the completion on only while the leaf still exists. The
 * answer is matched to its key, decoded into the blackboard's response and given to the derived
 * HandleMessage, while failures become an error code in the blackboard. A handled completion ends
 * by waking the task, so nothing of the leaf may be used after that.
 */
#include "Networking/QXAPI/Impl/FileClientActions/QXAction_FileWebRequest.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXSignedRequest.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Utilities/Encoding/Base64.h"
#include "Utilities/Encoding/PackedText.h"

#include <stdexcept>
#include <string>

namespace
{
constexpr bool kNamedEvent = true;
constexpr int kFrameworkGroup = 5;
constexpr unsigned kBackEndFlags = 2;
constexpr int64_t kNotModified = 304;
constexpr int64_t kForbidden = 403;
constexpr int64_t kFirstServerError = 500;

void LogAnalytics(const AnalyticsEventBuilder &event)
{
    QFAnalytics::Instance()->LogEvent(event, kNamedEvent, kFrameworkGroup, kBackEndFlags);
}

// The envelope's error texts replace the error's where they are not empty.
void TakeEnvelopeError(QXError &error, const QXMessageResponse &envelope)
{
    if (!envelope.error.type.empty())
        error.type = envelope.error.type;
    if (!envelope.error.details.reason.empty())
        error.reason = envelope.error.details.reason;
    if (!envelope.error.details.fix.empty())
        error.fix = envelope.error.details.fix;
}
}

// Handed to the HTTP manager in place of the leaf, so a completion that arrives after the leaf is gone (its task
// torn down at shutdown) reaches nothing. Deletes itself once the completion is delivered or dropped.
class BA_FileWebRequest::CDelivery : public IHttpCallback
{
public:
    explicit CDelivery(BA_FileWebRequest *leaf) : m_leaf(leaf) {}

    void HttpComplete(const SHttpRequest &request) override { Deliver(request, true); }
    void HttpFailed(const SHttpRequest &request) override { Deliver(request, false); }
    // The manager went away with the request undelivered: nothing will come.
    void HttpDropped() override
    {
        // The leaf must forget this object before it is deleted, or a later Detach would write to
        // freed memory.
        if (m_leaf != nullptr)
            m_leaf->m_delivery = nullptr;
        delete this;
    }
    void Detach() { m_leaf = nullptr; }

private:
    void Deliver(const SHttpRequest &request, bool completed)
    {
        BA_FileWebRequest *leaf = m_leaf;
        if (leaf != nullptr)
        {
            // The leaf lets go of this object before it is called, because the call may destroy
            // the leaf or start it again. From here on the object belongs to no leaf and is
            // deleted below.
            leaf->m_delivery = nullptr;
            if (completed)
                leaf->HttpComplete(request);
            else
                leaf->HttpFailed(request);
        }
        delete this;
    }

    BA_FileWebRequest *m_leaf;
};

BA_FileWebRequest::BA_FileWebRequest() = default;

// The copy's m_delivery stays null: a pending request remains with the original, so two leaves
// never share one delivery object.
BA_FileWebRequest::BA_FileWebRequest(const BA_FileWebRequest &other)
    : Leaf(other), IHttpCallback(other), m_blackboard(other.m_blackboard)
{
}

BA_FileWebRequest::~BA_FileWebRequest()
{
    Detach();
}

void BA_FileWebRequest::Detach()
{
    // The request itself is not cancelled. Only its way back to the leaf is cut, and the delivery
    // object deletes itself when the completion arrives.
    if (m_delivery != nullptr)
        m_delivery->Detach();
    m_delivery = nullptr;
}

void BA_FileWebRequest::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Running;
    m_blackboard = dynamic_cast<SQXFileClientBlackboard *>(blackboard);
    if (m_blackboard == nullptr)
    {
        m_state = BehaviourTree::Failure;
        return;
    }
    SQXFileClientBlackboard &board = *m_blackboard;

    std::map<std::string, std::string> headers;
    // The hooks get no blackboard argument, so m_blackboard has to be set before the first of them
    // runs.
    AddHeaders(headers);
    std::string body;
    if (UsesEnvelope())
    {
        std::string data;
        WriteRequestData(data);
        // WriteRequestData may have recorded an error instead of writing data; then nothing is
        // signed, and the send below is skipped too.
        if (board.error.code == 0)
            body = WriteSignedEnvelope(board.m_Session.sessionID, board.m_AppSecret, board.m_AppID, board.m_SkuID,
                                       data);
    }

    // An error left by an earlier leaf of the task also stops the request.
    if (board.error.code == 0)
    {
        // A request left from an earlier run of this leaf must not answer the new one.
        Detach();
        // Owned here until the request has a valid ID. With ID 0 the unique_ptr deletes it at the
        // end of the block; otherwise it is released and deletes itself after delivery.
        auto delivery = std::make_unique<CDelivery>(this);
        const uint64_t limit = CarriesFile() ? QXEndpoints::GetSettings().GetMaxFileBytes() : 0;
        const int32_t id = QXEndpoints::SendRequest(GetURL(), headers, body, GetCallbackKey(), GetMethod(),
                                                    delivery.get(), board.m_TimeoutOptions, limit);
        if (id == 0)
            SetError(1, "Sending a message gave an invalid request ID");
        else
            m_delivery = delivery.release();
    }
    // Without an error the state stays Running. Nothing in this class sets Success, so the derived
    // HandleMessage has to settle the state when the answer comes.
    if (board.error.code != 0)
        m_state = BehaviourTree::Failure;
    WakeFileTask(m_blackboard);
}

BA_FileWebRequest::STaskHold BA_FileWebRequest::HoldTask() const
{
    if (m_blackboard == nullptr)
        return {};
    // The blackboard must already be owned by a shared_ptr for shared_from_this to work. An empty
    // hold tells the callers there is no blackboard to report to, and they return.
    return STaskHold {m_blackboard->m_Tree.lock(), m_blackboard->shared_from_this()};
}

bool BA_FileWebRequest::FailUnlessRunning()
{
    if (m_state == BehaviourTree::Running)
        return false;
    SetError(1, "Invalid task state");
    m_state = BehaviourTree::Failure;
    return true;
}

void BA_FileWebRequest::HttpComplete(const SHttpRequest &request)
{
    const STaskHold hold = HoldTask();
    if (!hold.board)
        return;
    if (!FailUnlessRunning())
        Complete(request);
    WakeFileTask(hold.board.get());
}

void BA_FileWebRequest::Complete(const SHttpRequest &request)
{
    // GetCallbackKey must give the same text now as when the request was sent, so it may not
    // depend on anything that changes in between.
    if (request.tag != GetCallbackKey())
    {
        SetError(1, "Request callback key didn't match");
        m_state = BehaviourTree::Failure;
        return;
    }
    try
    {
        // Decoding goes into a local first, so an exception leaves the blackboard's earlier
        // response untouched.
        SQXFileResponse response;
        DecodeResponse(request, response);
        m_blackboard->m_Response = std::move(response);
    }
    catch (const std::exception &failure)
    {
        ReportNetworkingError("HTTP:Parse", failure.what(), request.url);
        SetError(4, failure.what());
        m_state = BehaviourTree::Failure;
    }
    // DecodeResponse can also fail without throwing, by setting the state, so the catch above is
    // not enough to keep HandleMessage from running on a bad answer.
    if (m_state != BehaviourTree::Failure)
        HandleGuarded(request);
}

void BA_FileWebRequest::HttpFailed(const SHttpRequest &request)
{
    const STaskHold hold = HoldTask();
    if (!hold.board)
        return;
    if (!FailUnlessRunning())
        Fail(request);
    WakeFileTask(hold.board.get());
}

void BA_FileWebRequest::Fail(const SHttpRequest &request)
{
    SQXFileClientBlackboard *board = m_blackboard;
    const int status = static_cast<int>(request.responseCode);
    m_state = BehaviourTree::Failure;
    // Code 2 is the starting value: a 404 keeps it, a 503 changes it to 3, and a 403 on an
    // unsigned request clears it again.
    board->error = QXError(2, GetHttpErrorString(request), "", "", status);

    QXMessageResponse envelope;
    // The body of a failed request may be anything; its texts are used only when it parses as an
    // envelope and names an error type.
    const bool typedError =
        QXJSON::TryParse(envelope, request.GetResponseBody()) && !envelope.error.type.empty();
    if (status >= kFirstServerError)
    {
        board->error.code = 3;
        if (typedError)
        {
            ReportNetworkingError("HTTP:Velo", ":" + std::to_string(status) + " : " + envelope.error.type, request.url);
            TakeEnvelopeError(board->error, envelope);
        }
        else
        {
            ReportNetworkingError("HTTP:Velo", std::to_string(status), request.url);
        }
    }
    else if (status == kForbidden && !UsesEnvelope())
    {
        // Only a public read may take 403 as "no such file"; a signed call refused is an error.
        board->error = QXError();
        // A fresh response drops the data and ETag of an earlier exchange. The state then goes
        // back to Running, so that HandleMessage decides what a missing file means for this leaf.
        SQXFileResponse response;
        response.filename = board->m_FileName;
        response.url = GetURL();
        board->m_Response = std::move(response);
        m_state = BehaviourTree::Running;
        HandleGuarded(request);
    }
    else
    {
        if (typedError)
            TakeEnvelopeError(board->error, envelope);
        // An error kind that is neither HTTP_ERROR_NONE nor at least HTTP_ERROR_OTHER still fails
        // the leaf, but sends no event.
        if (request.error == HTTP_ERROR_NONE)
            ReportNetworkingError("HTTP:Request", std::to_string(status), request.url);
        else if (request.error >= HTTP_ERROR_OTHER)
            ReportNetworkingError("HTTP:Error", board->error.reason, request.url);
    }
}

void BA_FileWebRequest::HandleGuarded(const SHttpRequest &request)
{
    // An exception that got out of here would skip both the waking of the task and the deletion of
    // the delivery object.
    try
    {
        HandleMessage();
    }
    catch (const std::exception &failure)
    {
        ReportNetworkingError("HTTP:Parse", failure.what(), request.url);
        SetError(4, failure.what());
        m_state = BehaviourTree::Failure;
    }
}

void BA_FileWebRequest::DecodeResponse(const SHttpRequest &request, SQXFileResponse &response)
{
    response.filename = m_blackboard->m_FileName;
    response.url = GetURL();

    // A 304 answer has no body, so it must return before the envelope and decoding steps, which
    // need one. The notModified flag tells HandleMessage why there is no data.
    if (request.responseCode == kNotModified)
    {
        response.success = true;
        response.etag = GetResponseETag(request);
        response.notModified = true;
        return;
    }

    const std::string body = request.GetResponseBody();
    if (IsResponseEnvelope())
    {
        QXMessageResponse envelope;
        if (!QXJSON::TryParse(envelope, body) || !envelope.error.type.empty())
        {
            if (!envelope.error.type.empty())
                ReportNetworkingError("HTTP:Velo", envelope.error.type, request.url);
            else
                ReportNetworkingError("HTTP:Parse", request.url, request.url);
            // Code 4 covers both unreadable text and an envelope that names an error; in the
            // second case the envelope's own texts fill the empty ones.
            m_blackboard->error = QXError(4, "", "", "", -1);
            TakeEnvelopeError(m_blackboard->error, envelope);
            m_state = BehaviourTree::Failure;
            return;
        }
        // The signature is checked against the data text as received, so this has to come before
        // that text is parsed or decoded.
        if (!VerifyResponseSignature(m_blackboard->m_Session.sessionID, m_blackboard->m_AppSecret, envelope.data,
                                     envelope.sig))
        {
            ReportNetworkingError("HTTP:Security", "Invalid Payload", request.url);
            SetError(5, "Signatures don't match");
            m_state = BehaviourTree::Failure;
            return;
        }
        // With encoded file data, the envelope's data is itself JSON text that fills the storage
        // part of the response. Otherwise it is taken as the content, and the ETag comes from the
        // HTTP header.
        if (HasEncodedFileData())
        {
            if (!ParseFileResponse(response, envelope.data))
                throw std::runtime_error("Failed to parse QXMessageResponseFile");
        }
        else
        {
            response.success = true;
            response.etag = GetResponseETag(request);
            response.data = envelope.data;
            if (response.etag.empty())
                ReportMissingEtag(request, response.url);
        }
    }
    else
    {
        response.success = true;
        response.etag = GetResponseETag(request);
        response.data = body;
        if (response.etag.empty())
            ReportMissingEtag(request, response.url);
    }
    // This applies to both branches, since an answer without an envelope can hold encoded data as
    // well.
    if (HasEncodedFileData())
        DecodeFileData(response);
}

void BA_FileWebRequest::DecodeFileData(SQXFileResponse &response) const
{
    // Base64 is the outer layer and compression the inner one, so the order is fixed. Either throw
    // ends as error 4 in Complete, and response.data is replaced only after both steps worked.
    std::string compressed;
    if (!TryBase64Decode(response.data, compressed))
        throw std::runtime_error("Failed to b64 decode file data");
    std::string plain;
    if (!DecompressBuffer(compressed.data(), compressed.size(), plain))
        throw std::runtime_error("Failed to decompress file data");
    response.data = std::move(plain);
}

void BA_FileWebRequest::ReportMissingEtag(const SHttpRequest &request, const std::string &url) const
{
    // Header values may carry cookies or tokens: only the names go out.
    std::string names;
    // Each name is followed by a comma, the last one too: "date" and "etag" give "date,etag,".
    for (const auto &header : request.responseHeaders)
        names += header.first + ",";
    std::string encoded;
    if (!TryBase64Encode(names, encoded))
        encoded = "FAILED TO TRANSLATE HEADERS";
    LogAnalytics(AnalyticsEventBuilder("MissingEtag")
                     .AddAnalyticsString("url", url)
                     .AddAnalyticsString("headers", encoded)
                     .AddAnalyticsString("method", GetHttpMethodName(request.method)));
}

std::string BA_FileWebRequest::GetResponseETag(const SHttpRequest &request)
{
    const auto found = request.responseHeaders.find("etag");
    // Empty text does not fail the exchange: DecodeResponse still marks it a success and only
    // reports the missing ETag.
    return found == request.responseHeaders.end() ? std::string() : found->second;
}

bool BA_FileWebRequest::ParseFileResponse(SQXFileResponse &record, const std::string &text)
{
    json_spirit::mValue value;
    // This check has to pass first, because get_obj throws when the value is not a JSON object.
    if (!QXReading::ParseObjectText(text, value))
        return false;
    QXMessageResponseFile file;
    if (!QXJSON::TryParse(file, value.get_obj()))
        return false;
    // Only the storage base is assigned; the members SQXFileResponse adds to it keep their values.
    static_cast<QXMessageResponseFileStorage &>(record) = std::move(file.storage);
    return true;
}

void BA_FileWebRequest::UpdateCacheEntry(const std::string &cachePath, const SQXFileResponse &response,
                                         const std::string &digest)
{
    if (m_blackboard != nullptr && m_blackboard->m_Client != nullptr)
        m_blackboard->m_Client->UpdateCacheEntry(cachePath, response.etag, digest);
}

void BA_FileWebRequest::SetError(int code, const std::string &reason)
{
    // The -1 takes the place where Fail puts the HTTP status, as these errors do not come from
    // one.
    if (m_blackboard != nullptr)
        m_blackboard->error = QXError(code, reason, "", "", -1);
}

// Sends the event only and leaves the blackboard alone, so callers record the error and set the
// state themselves.
void BA_FileWebRequest::ReportNetworkingError(const std::string &type, const std::string &info, const std::string &url)
{
    LogAnalytics(AnalyticsEventBuilder("QXNetworkingError")
                     .AddAnalyticsString("type", type)
                     .AddAnalyticsString("info", info)
                     .AddAnalyticsString("url", url));
}
