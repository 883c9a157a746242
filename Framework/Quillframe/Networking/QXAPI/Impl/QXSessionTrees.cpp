#include "Networking/QXAPI/Impl/QXSessionTrees.h"

#include "BehaviourTree/Conditional.h"
#include "BehaviourTree/ForceState.h"
#include "BehaviourTree/Loop.h"
#include "BehaviourTree/LoopOnCondition.h"
#include "BehaviourTree/NotDecorator.h"
#include "BehaviourTree/Parallel.h"
#include "BehaviourTree/Selector.h"
#include "BehaviourTree/Sequence.h"
#include "BehaviourTree/Wait.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_CacheSession.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_CheckOnline.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_OpenSessionUsingToken.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_ServiceActions.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_SessionChecks.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_ShowWebView.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXSDKApp.h"

#include <cmath>

namespace
{
using BehaviourTree::Action;
using tNode = std::unique_ptr<Action>;

constexpr const char *kErrorNotLoggedIn = "ERR_NOT_LOGGED_IN";
constexpr const char *kErrorNoAccount = "ERR_USER_CANNOT_FIND_VELO";
// How long a service may take to sign the player in, in seconds of summed update time.
constexpr float kAuthenticationTimeout = 15.0f;
// Share of the screen the account page covers.
constexpr float kWebViewScreenShare = 0.85f;
constexpr eQXLoginService kRequested = eQXLoginService_InBlackboard;
constexpr eQXServiceActionType kRequestedAction = eQXServiceActionType_InBlackboard;

template <typename TComposite, typename... TChildren> tNode Composite(TChildren... children)
{
    auto composite = std::make_unique<TComposite>(BehaviourTree::eLoopMode_None);
    (composite->AddChild(std::move(children)), ...);
    return composite;
}

template <typename... TChildren> tNode Sequence(TChildren... children)
{
    return Composite<BehaviourTree::Sequence>(std::move(children)...);
}

template <typename... TChildren> tNode Selector(TChildren... children)
{
    return Composite<BehaviourTree::Selector>(std::move(children)...);
}

// Ends as soon as one child succeeds or one fails.
tNode FirstToFinish(tNode first, tNode second)
{
    auto parallel = std::make_unique<BehaviourTree::Parallel>(BehaviourTree::eLoopMode_None, true, true);
    parallel->AddChild(std::move(first));
    parallel->AddChild(std::move(second));
    return parallel;
}

tNode Force(tNode child, BehaviourTree::eState state)
{
    return std::make_unique<BehaviourTree::ForceState>(std::move(child), state);
}

tNode Not(tNode child) { return std::make_unique<BehaviourTree::NotDecorator>(std::move(child)); }

tNode RepeatUntilSuccess(tNode child)
{
    return std::make_unique<BehaviourTree::Loop>(std::move(child), BehaviourTree::eLoopMode_OnFailure, 0);
}

tNode Flag(bool value) { return std::make_unique<BehaviourTree::Conditional<BehaviourTree::ABool>>(value); }

tNode Account(eQXLoginService service, eQXServiceActionType action)
{
    return std::make_unique<BA_ServiceAction>(service, action);
}

tNode CacheSession() { return Force(std::make_unique<BA_CacheSession>(QXSessionImpl::GetFileIO()), BehaviourTree::Success); }

// The work always counts as done, so the error report and the outcome always follow.
std::shared_ptr<Action> Finish(QXSessionImpl *session, tNode work)
{
    auto report =
        std::make_unique<BA_ReportErrorCallback>([session](const QXError &error) { session->ReportError(error); });
    auto store = std::make_unique<BA_StoreStateCallback>([session](const BehaviourTree::IBlackboard *blackboard)
                                                         { session->StoreState(blackboard); });
    return Sequence(Force(std::move(work), BehaviourTree::Success), std::move(report), std::move(store));
}

// Signed in already, or sign in now.
tNode SignIn(eQXLoginService service, int canShowUI)
{
    return Selector(std::make_unique<BA_IsServiceAuthenticated>(service),
                    std::make_unique<BA_AuthenticateService>(service, canShowUI));
}

// After a login answered "no account": the account is made, then logged in to. The answer is then settled and
// no longer the session's error.
tNode CreateAfterNoAccount(eQXLoginService service)
{
    return Sequence(std::make_unique<BA_CheckErrorType>(kErrorNoAccount), Account(service, eQXServiceActionType_Create),
                    Account(service, eQXServiceActionType_Login), std::make_unique<BA_SetError>(QXError()));
}

// Log in; an identity without an account gets one, then logs in, only when creating is allowed.
tNode LogInOrCreate(eQXLoginService service, bool allowCreate)
{
    return Selector(Account(service, eQXServiceActionType_Login),
                    Sequence(Flag(allowCreate), CreateAfterNoAccount(service)));
}

// The cached token, kept unless the server rejects it; a rejected one is forgotten with its file.
tNode ResumeCachedSession()
{
    CBaseFileIO *fileIO = QXSessionImpl::GetFileIO();
    return Sequence(std::make_unique<BA_OpenSessionUsingToken>(fileIO),
                    Force(std::make_unique<BA_GetUser>(), BehaviourTree::Success),
                    Selector(Not(std::make_unique<BA_CheckErrorType>(kErrorNotLoggedIn)),
                             Force(std::make_unique<BA_ClearSession>(fileIO), BehaviourTree::Failure)));
}

// The service's sign-in, failed with "AUTH_TIMEOUT" when the service has not answered in time.
tNode SignInWithin(eQXLoginService service, int canShowUI)
{
    const QXError timeout(1, "Service Authentication Timeout", "AUTH_TIMEOUT", "", -1);
    auto expire = Force(Sequence(std::make_unique<BehaviourTree::Wait>(kAuthenticationTimeout, 0.0f),
                                 std::make_unique<BA_SetError>(timeout)),
                        BehaviourTree::Failure);
    return Selector(std::make_unique<BA_IsServiceAuthenticated>(service),
                    FirstToFinish(std::move(expire), std::make_unique<BA_AuthenticateService>(service, canShowUI)));
}

// One provider request of the account page, served or answered with an error tool-tip on the page.
tNode ServePageRequest(tNode accept, tNode account)
{
    return Sequence(std::make_unique<BA_WebviewRequestListener>(),
                    Not(std::make_unique<BA_CheckLoginServiceType>(eQXLoginService_None)), std::move(accept),
                    Selector(Sequence(SignIn(kRequested, 1), std::move(account)),
                             Force(std::make_unique<BA_WebViewErrorToolTip>(), BehaviourTree::Failure)));
}

// The page beside the loop that serves it; a page login or a served request ends both, then the page hides
// and, on success, the token is written.
tNode AccountPage(QXSessionImpl *session, const std::string &pageURL, tNode serve)
{
    I_QXSDKApp *app = session->GetApplication();
    int width = 0;
    int height = 0;
    if (app != nullptr)
    {
        const float scale = app->GetScreenScale();
        width = static_cast<int>(scale * std::trunc(static_cast<float>(app->GetScreenWidth()) * kWebViewScreenShare));
        height = static_cast<int>(scale * std::trunc(static_cast<float>(app->GetScreenHeight()) * kWebViewScreenShare));
    }
    auto page = std::make_unique<BA_ShowWebView>(app, pageURL, width, height);
    return Sequence(std::make_unique<BA_CheckOnline>(app),
                    Selector(Sequence(FirstToFinish(std::move(page), std::move(serve)),
                                      std::make_unique<BA_HideWebView>(), CacheSession()),
                             std::make_unique<BA_HideWebView>()));
}
}

namespace QXSessionTrees
{
std::shared_ptr<Action> BuildServiceOpenTree(QXSessionImpl *session, eQXLoginService service, int canShowUI,
                                             bool loginFirst, bool allowCreate)
{
    tNode account = loginFirst ? LogInOrCreate(service, allowCreate)
                               : Sequence(Flag(allowCreate), Account(service, eQXServiceActionType_Create),
                                          Account(service, eQXServiceActionType_Login));
    auto signIn = Sequence(SignInWithin(service, canShowUI), std::move(account));
    return Finish(session, Sequence(Selector(ResumeCachedSession(), std::move(signIn)), CacheSession()));
}

std::shared_ptr<Action> BuildWebViewOpenTree(QXSessionImpl *session, bool allowCreate)
{
    auto serve = ServePageRequest(std::make_unique<BA_CheckServiceActionType>(eQXServiceActionType_Login),
                                  LogInOrCreate(kRequested, allowCreate));
    return Finish(session, AccountPage(session, QXEndpoints::GetLoginPageURL(session->GetEnvironment()),
                                       RepeatUntilSuccess(std::move(serve))));
}

std::shared_ptr<Action> BuildLinkTree(QXSessionImpl *session, eQXLoginService service, int canShowUI)
{
    return Finish(session, Sequence(SignIn(service, canShowUI), Account(service, eQXServiceActionType_Link),
                                    Force(std::make_unique<BA_GetUser>(), BehaviourTree::Success)));
}

std::shared_ptr<Action> BuildShowUITree(QXSessionImpl *session)
{
    // Any named action with the named provider; a login that finds no account creates one.
    auto account = Selector(Sequence(Account(kRequested, kRequestedAction)),
                            Sequence(std::make_unique<BA_CheckServiceActionType>(eQXServiceActionType_Login),
                                     CreateAfterNoAccount(kRequested)));
    auto serve = ServePageRequest(Not(std::make_unique<BA_CheckServiceActionType>(eQXServiceActionType_None)),
                                  std::move(account));
    // A served link keeps the page open for the next request.
    auto keepServing = std::make_unique<BehaviourTree::LoopOnCondition>(RepeatUntilSuccess(std::move(serve)),
                                                                         QXSessionImpl::IsLinkRequested);
    return Finish(session, AccountPage(session, QXEndpoints::GetProfilePageURL(session->GetEnvironment()),
                                       std::move(keepServing)));
}
}
