// The session's request leaves on arbitrary answers: the bytes as the whole answer body (completed, and
// failed with a server status), and as the data of a correctly signed envelope, so the login, create, link
// and current-user readers behind the signature check see them too. Each must end without fault.

#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_ServiceActions.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
// Made up for the fuzzer.
constexpr const char *kFuzzSecret = "0123456789ABCDEF";
constexpr unsigned int kSha1BlockSize = 64;

// Keeps the callback of the one request sent.
class CHeldHttpManager : public IHttpRequestManager
{
public:
    void SetUserAgent(const std::string &) override {}
    void SetProxy(const std::string &, const int32_t &) override {}
    void ProcessCompletedRequests() override {}
    int32_t SendRequest(const SHttpRequest &request, IHttpCallback *held) override
    {
        sent = request;
        callback = held;
        return 1;
    }

    SHttpRequest sent;
    IHttpCallback *callback = nullptr;
};

// Signed in, with a body and a path for every call.
class CFuzzService : public I_QXLoginService
{
public:
    CFuzzService() : I_QXLoginService(nullptr) {}
    bool IsAuthenticated() const override { return true; }
    void Authenticate(const int &) override {}
    eQXLoginService GetServiceType() const override { return eQXLoginService_Desktop; }
    std::string GetRequestBody(const eQXServiceActionType &) const override { return "{}"; }
    std::string GetEndpointPath(const eQXServiceActionType &) const override { return "/fuzz"; }
    std::string GetServiceUserID() const override { return "fuzz"; }
    std::string GetDisplayName() const override { return "fuzz"; }
    std::string GetIDPrefix() const override { return "fz"; }
};

QXSessionImpl &Session()
{
    static QXSessionImpl *session = []
    {
        auto *made = new QXSessionImpl(nullptr);
        made->AddLoginService(eQXLoginService_Desktop, new CFuzzService());
        return made;
    }();
    return *session;
}

std::string SignedEnvelope(const std::string &data)
{
    json_spirit::mObject envelope;
    envelope["data"] = data;
    envelope["error"] = json_spirit::mValue();
    envelope["sig"] = HmacSha1Hex(kFuzzSecret, data, kSha1BlockSize);
    return json_spirit::write(json_spirit::mValue(envelope));
}

void Answer(BA_HttpRequestAction &action, const std::string &body, int status)
{
    CHeldHttpManager http;
    QXEndpoints::SetHttpRequestManager(&http);
    QXSessionBlackboard blackboard;
    blackboard.m_SessionImpl = &Session();
    blackboard.m_AppSecret = kFuzzSecret;
    action.Start(&blackboard);
    QXEndpoints::SetHttpRequestManager(nullptr);
    if (http.callback == nullptr)
        return;
    SHttpRequest answer = http.sent;
    answer.responseCode = status;
    answer.responseData.assign(body.begin(), body.end());
    answer.state = status < 400 ? HTTP_STATE_COMPLETE : HTTP_STATE_FAILED;
    if (answer.state == HTTP_STATE_COMPLETE)
        http.callback->HttpComplete(answer);
    else
        http.callback->HttpFailed(answer);
    action.Abort(&blackboard);
}

void AnswerEveryLeaf(const std::string &body, int status)
{
    for (const eQXServiceActionType call :
         {eQXServiceActionType_Login, eQXServiceActionType_Create, eQXServiceActionType_Link})
    {
        BA_ServiceAction action(eQXLoginService_Desktop, call);
        Answer(action, body, status);
    }
    BA_GetUser user;
    Answer(user, body, status);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    AnswerEveryLeaf(bytes, 200);
    AnswerEveryLeaf(bytes, 503);
    AnswerEveryLeaf(SignedEnvelope(bytes), 200);
    return 0;
}
