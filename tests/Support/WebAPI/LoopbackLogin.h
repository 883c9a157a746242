#pragma once

#include "Support/WebAPI/LoopbackWebAPI.h"

#include <cstdint>
#include <map>
#include <string>

// The provider login calls of the loopback web API ("/user/login/gamecenter", "/user/login/apple"). Each
// checks the call's confirmation like the real service: "v2-" + md5(identifier + md5(salt)); a tampered or
// missing one is refused with 403 "ERR_INVALID_CONFIRMATION". A known identifier gets a new session and its
// user, an unknown one "ERR_USER_CANNOT_FIND_VELO". State is read and changed under the API's lock.
class CLoopbackLogin
{
public:
    static constexpr const char *kRefusedConfirmation = "ERR_INVALID_CONFIRMATION";
    static constexpr const char *kNoAccount = "ERR_USER_CANNOT_FIND_VELO";

    // Registers the handlers on api, which must outlive this.
    CLoopbackLogin(CLoopbackWebAPI &api, std::string salt);

    // An account reached by the provider's identifier ("gc" or "apl" and the identifier).
    void AddAccount(const std::string &provider, const std::string &identifier, const std::string &userID);
    // Expiry of the sessions handed out, in ms since 1970.
    void SetSessionExpiry(uint64_t expiresMS);

private:
    SWebAPIReply Login(const std::string &provider, const SWebAPICall &call);

    CLoopbackWebAPI &m_api;
    std::string m_salt;
    // provider + ":" + identifier -> user id.
    std::map<std::string, std::string> m_accounts;
    uint64_t m_expiresMS = 0;
    int m_sessionCount = 0;
};
