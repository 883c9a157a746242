#pragma once

#include "Events/EventManager.h"
#include "Networking/QXAPI/QXLoginService.h"

#include <map>
#include <string>
#include <vector>

// One friend as the friend list hands it to screens.
struct SFriendRecord
{
    std::string m_AccountID;  // the friend's game account; empty until the lookup matched it
    std::string m_Name;       // the service's name, then the account's display name once matched
    std::string m_ServiceID;  // id prefix of the service the friend came from ("gc")
    bool m_Online = false;
    bool m_Duplicate = false; // another record already stands for the same account
    std::map<std::string, std::string> m_Identifiers; // service id prefix -> identifier ("gc" -> "gc_" + id)
};

// A login service finished authenticating (m_Result 0) or failed (1). Queued; nobody need observe it.
class CServiceAuthenticateUserResult : public IEvent
{
public:
    CServiceAuthenticateUserResult(int result, eQXLoginService service) : m_Result(result), m_Service(service) {}
    int m_Result;
    eQXLoginService m_Service;
};

// A platform social service the friend list gathers friends from. Main thread only.
class IFriendService
{
public:
    virtual ~IFriendService() = default;
    virtual bool IsAuthenticated() const = 0;
    // May show the service's own interface.
    virtual void Authenticate() = 0;
    virtual std::string GetLocalPlayerID() const = 0;
    // Drops the friends loaded before and asks for them again.
    virtual void RequestFriends() = 0;
    virtual bool IsFriendListLoaded() const = 0;
    // Player ids of the loaded friends, in the service's order.
    virtual std::vector<std::string> GetFriendIDs() const = 0;
    virtual SFriendRecord GetFriendInfo(const std::string &id) const = 0;
};
