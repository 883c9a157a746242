#pragma once

#include "servers/WebAPI/LoopbackWebAPI.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One push registration the loopback web API kept.
struct SLoopbackPushRegistration
{
    std::string accessToken;
    std::map<std::string, int64_t> cohort;
    std::string identifier;
    std::string data; // the request's data text as sent
};

// "/push/register" of the loopback web API: keeps the token, cohort and identifier of each registration under
// its session and answers {"success":true}. A request whose data does not read (a token or identifier that is
// not text, a cohort member that is not an integer) is answered "ERR_INVALID_INPUT" and kept nowhere.
// RefuseNext makes the next registrations answer {"success":false} and keep nothing; transport faults go
// through the API's SetFault. State is read under its family's lock.
class CLoopbackPush
{
public:
    static constexpr const char *kPath = "/push/register";

    // Registers the handler on api, which must outlive this.
    explicit CLoopbackPush(CLoopbackWebAPI &api);

    // The registrations kept for a session ("" for a null session), oldest first.
    std::vector<SLoopbackPushRegistration> GetRegistrations(const std::string &session);
    // Every registration kept, oldest first.
    std::vector<SLoopbackPushRegistration> GetAllRegistrations();
    void RefuseNext(int count);

private:
    SWebAPIReply Register(const SWebAPICall &call);

    CLoopbackWebAPI::CFamily m_api;
    std::map<std::string, std::vector<SLoopbackPushRegistration>> m_bySession;
    std::vector<SLoopbackPushRegistration> m_all;
    int m_refusals = 0;
};
