#pragma once

#include "servers/WebAPI/LoopbackWebAPI.h"

#include <set>
#include <string>
#include <vector>

// The payment calls of the loopback web API:
// - "/payment/verify/ios": {"receipt":{"valid":true}} for a receipt registered as valid, false for any other;
//   a receipt registered as unavailable is answered 503 "ERR_API_IS_NOT_AVAILABLE" every time;
// - "/payment/apple/attribution": "{}", keeping the token.
// State is read and changed under its family's lock (LoopbackWebAPI.h).
class CLoopbackPayment
{
public:
    static constexpr const char *kUnavailable = "ERR_API_IS_NOT_AVAILABLE";

    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackPayment(CLoopbackWebAPI &api);

    void AddValidReceipt(const std::string &receipt);
    void AddUnavailableReceipt(const std::string &receipt);
    std::vector<std::string> GetAttributionTokens();

private:
    SWebAPIReply Verify(const SWebAPICall &call);
    SWebAPIReply Attribution(const SWebAPICall &call);

    CLoopbackWebAPI::CFamily m_api;
    std::set<std::string> m_valid;
    std::set<std::string> m_unavailable;
    std::vector<std::string> m_tokens;
};
