#include "Networking/QXAPI/Impl/SessionActions/QXAction_SessionChecks.h"

#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"

namespace
{
QXSessionBlackboard *AsSession(BehaviourTree::IBlackboard *blackboard)
{
    return dynamic_cast<QXSessionBlackboard *>(blackboard);
}

// Sets the leaf's result and logs "<what><name><dots>True|False".
BehaviourTree::eState Check(QXSessionBlackboard *session, bool holds, const std::string &what, const std::string &name,
                            const char *dots)
{
    if (session != nullptr)
        session->m_Log.push_back(what + name + dots + (holds ? "True" : "False"));
    return holds ? BehaviourTree::Success : BehaviourTree::Failure;
}
}

void BA_SetError::Start(BehaviourTree::IBlackboard *blackboard)
{
    if (auto *errors = dynamic_cast<SQXErrorBlackboard *>(blackboard))
        errors->error = m_Error;
    m_state = BehaviourTree::Success;
}

std::unique_ptr<BehaviourTree::Action> BA_SetError::Clone() const { return std::make_unique<BA_SetError>(*this); }

void BA_CheckLoginServiceType::Start(BehaviourTree::IBlackboard *blackboard)
{
    QXSessionBlackboard *session = AsSession(blackboard);
    const bool holds = session != nullptr && session->m_LoginService == m_LoginService;
    m_state = Check(session, holds, "Checking service type == ", LoginServiceToString(m_LoginService), "... ");
}

std::unique_ptr<BehaviourTree::Action> BA_CheckLoginServiceType::Clone() const
{
    return std::make_unique<BA_CheckLoginServiceType>(*this);
}

void BA_CheckServiceActionType::Start(BehaviourTree::IBlackboard *blackboard)
{
    QXSessionBlackboard *session = AsSession(blackboard);
    const bool holds = session != nullptr && session->m_ActionType == m_ActionType;
    m_state = Check(session, holds, "Checking action type == ", ServiceActionToString(m_ActionType), "... ");
}

std::unique_ptr<BehaviourTree::Action> BA_CheckServiceActionType::Clone() const
{
    return std::make_unique<BA_CheckServiceActionType>(*this);
}

void BA_CheckErrorType::Start(BehaviourTree::IBlackboard *blackboard)
{
    QXSessionBlackboard *session = AsSession(blackboard);
    const bool holds = session != nullptr && session->error.type == m_ErrorType;
    m_state = Check(session, holds, "Checking error type == ", m_ErrorType, ".. ");
}

std::unique_ptr<BehaviourTree::Action> BA_CheckErrorType::Clone() const
{
    return std::make_unique<BA_CheckErrorType>(*this);
}

void BA_StoreStateCallback::Start(BehaviourTree::IBlackboard *blackboard)
{
    if (m_Callback)
        m_Callback(blackboard);
    m_state = BehaviourTree::Success;
}

std::unique_ptr<BehaviourTree::Action> BA_StoreStateCallback::Clone() const
{
    return std::make_unique<BA_StoreStateCallback>(*this);
}

void BA_ReportErrorCallback::Start(BehaviourTree::IBlackboard *blackboard)
{
    const QXSessionBlackboard *session = AsSession(blackboard);
    if (m_Callback && session != nullptr)
        m_Callback(session->error);
    m_state = BehaviourTree::Success;
}

std::unique_ptr<BehaviourTree::Action> BA_ReportErrorCallback::Clone() const
{
    return std::make_unique<BA_ReportErrorCallback>(*this);
}
