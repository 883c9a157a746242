#pragma once

#include "BehaviourTree/Leaf.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXLoginService.h"

#include <functional>
#include <string>

// Small leaves of the session trees. Each decides in Start; the checks compare whole values (no case folding)
// and log one trace line; the others always succeed.

// Writes its error over the blackboard's.
class BA_SetError : public BehaviourTree::Leaf
{
public:
    explicit BA_SetError(const QXError &error) : m_Error(error) {}
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;
    std::string Describe() const override { return m_Error.type; }

private:
    QXError m_Error;
};

// Succeeds when the blackboard's requested service is the given one.
class BA_CheckLoginServiceType : public BehaviourTree::Leaf
{
public:
    explicit BA_CheckLoginServiceType(eQXLoginService service) : m_LoginService(service) {}
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;
    std::string Describe() const override { return LoginServiceToString(m_LoginService); }

private:
    eQXLoginService m_LoginService;
};

// Succeeds when the blackboard's requested account call is the given one.
class BA_CheckServiceActionType : public BehaviourTree::Leaf
{
public:
    explicit BA_CheckServiceActionType(eQXServiceActionType action) : m_ActionType(action) {}
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;
    std::string Describe() const override { return ServiceActionToString(m_ActionType); }

private:
    eQXServiceActionType m_ActionType;
};

// Succeeds when the blackboard error's type is exactly the given text.
class BA_CheckErrorType : public BehaviourTree::Leaf
{
public:
    explicit BA_CheckErrorType(std::string errorType) : m_ErrorType(std::move(errorType)) {}
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;
    std::string Describe() const override { return m_ErrorType; }

private:
    std::string m_ErrorType;
};

// Hands the blackboard, as it is, to the callable (may be empty).
class BA_StoreStateCallback : public BehaviourTree::Leaf
{
public:
    using tCallback = std::function<void(const BehaviourTree::IBlackboard *)>;
    explicit BA_StoreStateCallback(tCallback callback) : m_Callback(std::move(callback)) {}
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;

private:
    tCallback m_Callback;
};

// Hands the session blackboard's error to the callable (may be empty).
class BA_ReportErrorCallback : public BehaviourTree::Leaf
{
public:
    using tCallback = std::function<void(const QXError &)>;
    explicit BA_ReportErrorCallback(tCallback callback) : m_Callback(std::move(callback)) {}
    void Start(BehaviourTree::IBlackboard *blackboard) override;
    std::unique_ptr<BehaviourTree::Action> Clone() const override;

private:
    tCallback m_Callback;
};
