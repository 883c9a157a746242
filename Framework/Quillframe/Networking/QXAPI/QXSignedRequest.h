#pragma once

#include "Networking/QXAPI/QXEndpoints.h"

#include <cstdint>
#include <string>

struct QXMessageRequest;

class IHttpCallback;

// Signs data into a request envelope and sends it (main thread only). A timeout of -1 means the defaults:
// 15 s for the whole transfer, 10 s below 1024 bytes per second. The answer is refused past maxAnswerBytes (0:
// the settings' limit for web-API answers). Returns the request id, 0 when nothing was sent.
int32_t BuildSignedRequest(const std::string &url, const std::string &data, int method, IHttpCallback *callback,
                           int64_t timeout, int64_t lowSpeedTime, uint64_t maxAnswerBytes = 0);
// timeout stands for both timeout and lowSpeedTime.
int32_t BuildSignedRequest(const std::string &url, const std::string &data, int method, IHttpCallback *callback,
                           int64_t timeout);
// A path endpoint goes to the session environment's base URL; a full-URL endpoint as it is.
int32_t BuildSignedRequest(const QXEndpoints::Endpoint &endpoint, const std::string &data, int method,
                           IHttpCallback *callback, int64_t timeout, uint64_t maxAnswerBytes = 0);

// The request record of data, with a fresh nonce and its signature; the device is the analytics hub's
// device-based id.
QXMessageRequest SignRequest(const std::string &session, const std::string &secret, int32_t appID, int32_t skuID,
                             const std::string &data);
// SignRequest's record as envelope text.
std::string WriteSignedEnvelope(const std::string &session, const std::string &secret, int32_t appID, int32_t skuID,
                                const std::string &data);

// "counter:startTime:bootTimeMS"; the counter starts at 0 and grows by one for every nonce of the process.
std::string MakeNonce(uint64_t startTime, uint64_t bootTimeMS);
// MD5 (lower-case hex) of session + secret + data + nonce; data as it is, before JSON escaping.
std::string MakeRequestSignature(const std::string &session, const std::string &secret, const std::string &data,
                                 const std::string &nonce);
// sig must equal the lower-case hex HMAC-SHA1 of data keyed with the secret; the session is not used.
bool VerifyResponseSignature(const std::string &session, const std::string &secret, const std::string &data,
                             const std::string &sig);
