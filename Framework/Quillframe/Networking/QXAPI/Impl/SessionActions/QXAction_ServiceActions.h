#pragma once

#include "Networking/QXAPI/Impl/SessionActions/QXAction_HttpRequest.h"
#include "Networking/QXAPI/QXLoginService.h"

#include "BehaviourTree/Leaf.h"

// The session leaves that use a login service. A service or action of -2 is read from the blackboard each
// time it is needed. A service type nobody registered fails with the developer error (code 7).

// One account call of a service: log in with its identity, create an account from it, or link it to the
// open account. A login stores the session and user, a create the user and the new-user flag.
class BA_ServiceAction : public BA_HttpRequestAction
{
public:
    BA_ServiceAction(const eQXLoginService &service, const eQXServiceActionType &action);
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;
    std::string Describe() const override;

protected:
    std::string GetCallbackKey() const override;
    QXMessageRequest BuildRequest() const override;
    std::map<std::string, std::string> GetHeaders() const override { return {}; }
    std::string GetURL() const override;
    void HandleResponse(const QXMessageResponse &response) override;

private:
    eQXServiceActionType ResolvedAction() const;
    eQXLoginService ResolvedService() const;

    I_QXLoginService *m_pLoginService = nullptr;
    eQXServiceActionType m_Action;
    eQXLoginService m_Service;
};

// Fetches the signed-in user of the blackboard's session.
class BA_GetUser : public BA_HttpRequestAction
{
public:
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;

protected:
    std::string GetCallbackKey() const override { return "QX-User"; }
    QXMessageRequest BuildRequest() const override;
    std::map<std::string, std::string> GetHeaders() const override { return {}; }
    std::string GetURL() const override;
    void HandleResponse(const QXMessageResponse &response) override;
};

// Succeeds when the player is signed in with the service.
class BA_IsServiceAuthenticated : public BehaviourTree::Leaf
{
public:
    explicit BA_IsServiceAuthenticated(const eQXLoginService &service) : m_Service(service) {}
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;
    std::string Describe() const override { return LoginServiceToString(m_Service); }

private:
    I_QXLoginService *m_pLoginService = nullptr;
    eQXLoginService m_Service;
};

// Signs the player in with the service and waits for its answer, without a time limit of its own.
class BA_AuthenticateService : public BehaviourTree::Leaf, public I_QXLoginServiceObserver
{
public:
    BA_AuthenticateService(const eQXLoginService &service, const int &canShowUI);
    // A copy does not observe the service.
    BA_AuthenticateService(const BA_AuthenticateService &other);
    ~BA_AuthenticateService() override;

    void Start(BehaviourTree::IBlackboard *blackboard) override;
    void Abort(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;
    std::string Describe() const override { return LoginServiceToString(m_Service); }
    // Only while running: 0 succeeds, 1 fails, anything else changes nothing.
    void OnLoginServiceResult(const int &result) override;

private:
    void StopObserving();

    I_QXLoginService *m_pLoginService = nullptr;
    eQXLoginService m_Service;
    int m_CanShowUI;
    QXSessionBlackboard *m_Blackboard = nullptr;
    bool m_Observing = false;
};
