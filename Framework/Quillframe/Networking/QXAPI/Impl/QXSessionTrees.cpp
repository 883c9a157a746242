#include "Networking/QXAPI/Impl/QXSessionTrees.h"

#include "BehaviourTree/Conditional.h"
#include "BehaviourTree/ForceState.h"
#include "BehaviourTree/NotDecorator.h"
#include "BehaviourTree/Selector.h"
#include "BehaviourTree/Sequence.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_CacheSession.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_CheckOnline.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_OpenSessionUsingToken.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_SessionChecks.h"

namespace
{
using BehaviourTree::Action;

constexpr const char *kErrorNotLoggedIn = "ERR_NOT_LOGGED_IN";

template <typename TComposite> std::unique_ptr<TComposite> Composite(std::vector<std::unique_ptr<Action>> children)
{
    auto composite = std::make_unique<TComposite>(BehaviourTree::eLoopMode_None);
    for (std::unique_ptr<Action> &child : children)
        composite->AddChild(std::move(child));
    return composite;
}

std::vector<std::unique_ptr<Action>> Children(std::unique_ptr<Action> a, std::unique_ptr<Action> b,
                                              std::unique_ptr<Action> c = nullptr)
{
    std::vector<std::unique_ptr<Action>> children;
    children.push_back(std::move(a));
    children.push_back(std::move(b));
    if (c)
        children.push_back(std::move(c));
    return children;
}

std::unique_ptr<Action> Force(std::unique_ptr<Action> child, BehaviourTree::eState state)
{
    return std::make_unique<BehaviourTree::ForceState>(std::move(child), state);
}

// A branch that is not built yet.
std::unique_ptr<Action> NotBuilt() { return std::make_unique<BehaviourTree::Conditional<BehaviourTree::ABool>>(false); }

// The work always counts as done, so the error report and the outcome always follow.
std::shared_ptr<Action> Finish(QXSessionImpl *session, std::unique_ptr<Action> work)
{
    auto report =
        std::make_unique<BA_ReportErrorCallback>([session](const QXError &error) { session->ReportError(error); });
    auto store = std::make_unique<BA_StoreStateCallback>([session](const BehaviourTree::IBlackboard *blackboard)
                                                         { session->StoreState(blackboard); });
    return Composite<BehaviourTree::Sequence>(
        Children(Force(std::move(work), BehaviourTree::Success), std::move(report), std::move(store)));
}

// The cached token, kept unless the server rejects it; a rejected one is forgotten with its file.
std::unique_ptr<Action> ResumeCachedSession()
{
    CBaseFileIO *fileIO = QXSessionImpl::GetFileIO();
    auto keep = std::make_unique<BehaviourTree::NotDecorator>(std::make_unique<BA_CheckErrorType>(kErrorNotLoggedIn));
    auto forget = Force(std::make_unique<BA_ClearSession>(fileIO), BehaviourTree::Failure);
    return Composite<BehaviourTree::Sequence>(
        Children(std::make_unique<BA_OpenSessionUsingToken>(fileIO),
                 Composite<BehaviourTree::Selector>(Children(std::move(keep), std::move(forget)))));
}
}

namespace QXSessionTrees
{
std::shared_ptr<Action> BuildServiceOpenTree(QXSessionImpl *session, eQXLoginService /*service*/, int /*canShowUI*/,
                                             bool /*loginFirst*/, bool /*allowCreate*/)
{
    auto signIn = Composite<BehaviourTree::Selector>(Children(ResumeCachedSession(), NotBuilt()));
    auto cache = Force(std::make_unique<BA_CacheSession>(QXSessionImpl::GetFileIO()), BehaviourTree::Success);
    return Finish(session, Composite<BehaviourTree::Sequence>(Children(std::move(signIn), std::move(cache))));
}

std::shared_ptr<Action> BuildWebViewOpenTree(QXSessionImpl *session, bool /*allowCreate*/)
{
    return Finish(session, Composite<BehaviourTree::Sequence>(
                               Children(std::make_unique<BA_CheckOnline>(session->GetApplication()), NotBuilt())));
}

std::shared_ptr<Action> BuildLinkTree(QXSessionImpl *session, eQXLoginService /*service*/, int /*canShowUI*/)
{
    return Finish(session, NotBuilt());
}

std::shared_ptr<Action> BuildShowUITree(QXSessionImpl *session) { return BuildWebViewOpenTree(session, true); }
}
