#include "Networking/QXAPI/Impl/SessionActions/QXAction_ShowWebView.h"

#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/QXError.h"

void BA_ShowWebView::Start(BehaviourTree::IBlackboard *blackboard)
{
    if (auto *session = dynamic_cast<QXSessionBlackboard *>(blackboard))
        session->error = QXError(7, "Developer Error", "", "The App isn't set up to show the account page", -1);
    m_state = BehaviourTree::Failure;
}

std::unique_ptr<BehaviourTree::Action> BA_ShowWebView::Clone() const { return std::make_unique<BA_ShowWebView>(*this); }

void BA_HideWebView::Start(BehaviourTree::IBlackboard * /*blackboard*/) { m_state = BehaviourTree::Success; }

std::unique_ptr<BehaviourTree::Action> BA_HideWebView::Clone() const { return std::make_unique<BA_HideWebView>(*this); }

void BA_WebviewRequestListener::Start(BehaviourTree::IBlackboard * /*blackboard*/) { m_state = BehaviourTree::Running; }

std::unique_ptr<BehaviourTree::Action> BA_WebviewRequestListener::Clone() const
{
    return std::make_unique<BA_WebviewRequestListener>(*this);
}

void BA_WebViewErrorToolTip::Start(BehaviourTree::IBlackboard * /*blackboard*/) { m_state = BehaviourTree::Success; }

std::unique_ptr<BehaviourTree::Action> BA_WebViewErrorToolTip::Clone() const
{
    return std::make_unique<BA_WebViewErrorToolTip>(*this);
}
