#include "Networking/QXAPI/Impl/SessionActions/QXAction_CheckOnline.h"

#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/QXSDKApp.h"

void BA_CheckOnline::Start(BehaviourTree::IBlackboard *blackboard)
{
    const bool online = m_App != nullptr && m_App->IsOnline();
    m_state = online ? BehaviourTree::Success : BehaviourTree::Failure;
    if (auto *session = dynamic_cast<QXSessionBlackboard *>(blackboard))
        session->m_Log.push_back(std::string("Checking if app is online: ") + (online ? "True" : "False"));
}

std::unique_ptr<BehaviourTree::Action> BA_CheckOnline::Clone() const { return std::make_unique<BA_CheckOnline>(*this); }
