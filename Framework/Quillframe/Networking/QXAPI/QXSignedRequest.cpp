/*
 * Wraps data in a signed envelope and hands it to QXEndpoints::SendRequest with time and size
 * limits. The BuildSignedRequest overloads all end in the first one, which takes the session id
 * from QXSession and the secret and ids from QXManager. WriteSignedEnvelope turns the record made
 * by SignRequest into text. For answers, VerifyResponseSignature checks an HMAC instead of the MD5
 * used for requests.
 */
#include "Networking/QXAPI/QXSignedRequest.h"

#include "Analytics/QFAnalytics.h"
#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/Core.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/Strings/StringHelper.h"

#include <atomic>

namespace
{
constexpr int64_t kUseDefault = -1;
constexpr int64_t kDefaultTimeout = 15;      // seconds
constexpr int64_t kDefaultLowSpeedTime = 10; // seconds
constexpr int64_t kLowSpeedLimit = 1024;     // bytes per second
constexpr unsigned int kSha1BlockSize = 64;

// Shared by the whole process and atomic, so two callers at once still draw different numbers. It
// is not stored: the start time in the nonce tells one run from the next.
std::atomic<uint64_t> g_nonceCounter {0};
}

int32_t BuildSignedRequest(const std::string &url, const std::string &data, int method, IHttpCallback *callback,
                           int64_t timeout, int64_t lowSpeedTime, uint64_t maxAnswerBytes)
{
    QXManager *manager = QXManager::Instance();
    const std::string body = WriteSignedEnvelope(QXSession::Instance()->GetSessionID(), manager->GetAppSecret(),
                                                 manager->GetAppID(), manager->GetSkuID(), data);

    SHttpTimeoutOptions options;
    options.connectTimeout = 0;
    // Only -1 selects the default; 0 and other values go through unchanged.
    options.timeout = timeout == kUseDefault ? kDefaultTimeout : timeout;
    options.lowSpeedLimit = kLowSpeedLimit;
    options.lowSpeedTime = lowSpeedTime == kUseDefault ? kDefaultLowSpeedTime : lowSpeedTime;
    return QXEndpoints::SendRequest(url, {}, body, std::string(), method, callback, options, maxAnswerBytes);
}

int32_t BuildSignedRequest(const std::string &url, const std::string &data, int method, IHttpCallback *callback,
                           int64_t timeout)
{
    // The single value is resolved twice: 30 gives 30 s for both limits, while -1 gives 15 s for
    // the transfer and 10 s for low speed.
    return BuildSignedRequest(url, data, method, callback, timeout, timeout);
}

int32_t BuildSignedRequest(const QXEndpoints::Endpoint &endpoint, const std::string &data, int method,
                           IHttpCallback *callback, int64_t timeout, uint64_t maxAnswerBytes)
{
    // The base URL and the path are joined as they stand, with no slash added between them.
    const std::string url = endpoint.isFullURL
                                ? endpoint.url
                                : QXEndpoints::GetBaseURL(QXSession::Instance()->GetEnvironment()) + endpoint.url;
    return BuildSignedRequest(url, data, method, callback, timeout, timeout, maxAnswerBytes);
}

QXMessageRequest SignRequest(const std::string &session, const std::string &secret, int32_t appID, int32_t skuID,
                             const std::string &data)
{
    QXMessageRequest request;
    request.session = session;
    request.device = QFAnalytics::Instance()->GetUnlinkedUserID();
    request.appID = appID;
    request.skuID = skuID;
    request.data = data;
    request.nonce = MakeNonce(static_cast<uint64_t>(QXManager::Instance()->GetStartTime()),
                              static_cast<uint64_t>(CCore::GetBootTimeMS()));
    // Must come after the nonce and the data are filled in, because the signature covers both;
    // changing either afterwards invalidates it. The secret goes into the hash but not into the
    // record.
    request.sig = MakeRequestSignature(request.session, secret, request.data, request.nonce);
    return request;
}

std::string WriteSignedEnvelope(const std::string &session, const std::string &secret, int32_t appID, int32_t skuID,
                                const std::string &data)
{
    return WriteRequestEnvelopeText(SignRequest(session, secret, appID, skuID, data));
}

std::string MakeNonce(uint64_t startTime, uint64_t bootTimeMS)
{
    // fetch_add returns the value before the increment: with start 1000 and boot time 52 the first
    // nonce is "0:1000:52", and the next begins with 1.
    const uint64_t counter = g_nonceCounter.fetch_add(1);
    return StringHelper::Format("%llu:%llu:%llu", static_cast<unsigned long long>(counter),
                                static_cast<unsigned long long>(startTime), static_cast<unsigned long long>(bootTimeMS));
}

std::string MakeRequestSignature(const std::string &session, const std::string &secret, const std::string &data,
                                 const std::string &nonce)
{
    return Md5Hex(session + secret + data + nonce);
}

bool VerifyResponseSignature(const std::string & /*session*/, const std::string &secret, const std::string &data,
                             const std::string &sig)
{
    const std::string expected = HmacSha1Hex(secret, data, kSha1BlockSize);
    // The comparison is case-sensitive, so the same digest in upper case is refused, as is an
    // empty sig.
    return sig.size() == expected.size() && sig == expected;
}
