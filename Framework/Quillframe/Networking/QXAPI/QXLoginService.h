#pragma once

#include <list>
#include <string>

class CEventManager;

// Identity providers a session can sign in with. -2 stands for the value held in the session blackboard,
// -1 for none.
enum eQXLoginService : int
{
    eQXLoginService_InBlackboard = -2,
    eQXLoginService_None = -1,
    eQXLoginService_Cache = 0,
    eQXLoginService_Email = 1,
    eQXLoginService_GameCenter = 2,
    eQXLoginService_SocialNet = 3,
    eQXLoginService_AltMobile = 4,
    eQXLoginService_Desktop = 5,
    eQXLoginService_Apple = 6,
};

// The account call a login request makes; -2 and -1 as for eQXLoginService.
enum eQXServiceActionType : int
{
    eQXServiceActionType_InBlackboard = -2,
    eQXServiceActionType_None = -1,
    eQXServiceActionType_Login = 0,
    eQXServiceActionType_Create = 1,
    eQXServiceActionType_Link = 2,
};

// Login, create or link: the calls a service has a path and a body for.
inline bool IsAccountAction(eQXServiceActionType action)
{
    return action >= eQXServiceActionType_Login && action <= eQXServiceActionType_Link;
}

// The table name, "In Blackboard" for -2, "INVALID" for anything else.
std::string ServiceActionToString(const eQXServiceActionType &action);
std::string LoginServiceToString(const eQXLoginService &service);
// Exact, case-sensitive match of a table name; -1 when none matches.
eQXLoginService LoginServiceFromString(const std::string &name);
// The service whose name or identifier prefix ("gc_", "apl_", ...) starts the stored id; -1 when none does.
eQXLoginService LoginServiceFromID(const std::string &id);

// Told the outcome of a sign-in the observer waits for.
class I_QXLoginServiceObserver
{
public:
    virtual ~I_QXLoginServiceObserver() = default;
    // 0 succeeded, 1 failed.
    virtual void OnLoginServiceResult(const int &result) = 0;
};

// The session's adaptor to one identity provider (main thread only).
class I_QXLoginService
{
public:
    static constexpr int kResultSucceeded = 0;
    static constexpr int kResultFailed = 1;

    explicit I_QXLoginService(CEventManager *eventManager) : m_EventManager(eventManager) {}
    virtual ~I_QXLoginService() = default;
    I_QXLoginService(const I_QXLoginService &) = delete;
    I_QXLoginService &operator=(const I_QXLoginService &) = delete;

    virtual bool IsAuthenticated() const = 0;
    // canShowUI 1 lets the provider show its own interface; the result reaches the observers.
    virtual void Authenticate(const int &canShowUI) = 0;
    virtual eQXLoginService GetServiceType() const = 0;
    virtual bool IsAvailable() const { return true; }
    // Compact JSON text of the account call's "data" object; empty for an unknown action.
    virtual std::string GetRequestBody(const eQXServiceActionType &action) const = 0;
    virtual std::string GetEndpointPath(const eQXServiceActionType &action) const = 0;
    virtual std::string GetServiceUserID() const = 0;
    virtual std::string GetDisplayName() const = 0;
    virtual std::string GetIDPrefix() const = 0;

    // "v2-" + md5(identifier + md5(salt)), the proof the web API checks; empty (and an assertion) without salt.
    std::string GetConfirmation(const std::string &identifier, const std::string &salt) const;

    // Not owned; adding one twice keeps one entry.
    void AddObserver(I_QXLoginServiceObserver *observer);
    void RemoveObserver(I_QXLoginServiceObserver *observer);

protected:
    // Every observer in order; observers may remove themselves meanwhile.
    void NotifyObservers(int result);
    // Sends the named analytics event at once through the event manager, for the game to forward.
    void SendAnalyticsEvent(const char *name) const;

    CEventManager *m_EventManager;
    std::list<I_QXLoginServiceObserver *> m_Observers;
};
