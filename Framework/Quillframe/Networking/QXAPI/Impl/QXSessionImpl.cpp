/*
 * Queues open, link and show-UI requests as behaviour trees and runs them one at a time, so two
 * requests never change the session together. Update starts the front task on a new blackboard
 * filled from the current session, user and settings, then ticks it until it leaves the running
 * state. The tree works on those copies; its closing leaves call ReportError and then StoreState,
 * which compares the result with the held session, stores it and calls the game back. That
 * callback may re-enter this class to queue tasks or initialise again, which is why the code
 * copies or detaches what it needs before calling out.
 */
#include "Networking/QXAPI/Impl/QXSessionImpl.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BehaviourTree/Action.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionTrees.h"
#include "Platform/Shared/DebugStream.h"

#include <cmath>
#include <limits>

namespace
{
// Analytics group "framework" and the back ends the client reports to.
constexpr int kAnalyticsGroupFramework = 5;
constexpr unsigned kAnalyticsBackEnds = 2;

// Shared by the whole process and not owned: nothing here deletes it, and neither Init nor the
// destructor resets it.
CBaseFileIO *g_fileIO = nullptr;

// Needs both an id and a non-zero expiry. The expiry isn't compared with the clock, so a session
// whose time has passed still counts here.
bool HasSession(const QXMessageSession &session) { return !session.sessionID.empty() && session.expires != 0; }

bool IsBlank(const QXError &error)
{
    return error.code == 0 && error.type.empty() && error.reason.empty() && error.fix.empty();
}

// Truncated toward zero and kept to 16 bits; a product outside the int range counts as 0.
int16_t ScaleCoordinate(uint16_t value, float scale)
{
    // Computed as double, so the product can be range-checked before any narrowing. 100 at scale 2
    // gives 200; 20000 at scale 2 gives 40000, which wraps to -25536 in the 16-bit result.
    const double scaled = std::trunc(static_cast<double>(value) * static_cast<double>(scale));
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0.
    // Converting such a value to an integer would be undefined.
    if (!(scaled >= std::numeric_limits<int32_t>::min() && scaled <= std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(scaled)));
}
}

QXSessionImpl::SSessionTask::~SSessionTask()
{
    // A task dropped while still queued has no blackboard and needs no abort. For a started one
    // the abort runs in the destructor body, while the blackboard member is still alive.
    if (m_Blackboard && m_Root && m_Root->GetState() != BehaviourTree::None)
        m_Root->Abort(m_Blackboard.get());
}

QXSessionImpl::QXSessionImpl(QXSession *facade) : m_facade(facade) {}

QXSessionImpl::~QXSessionImpl()
{
    // Trees abort while the services they may observe still exist.
    m_tasks.clear();
    m_loginServices.clear();
    m_application.reset();
}

// Starts over with no session and no queued tasks, but keeps the registered login services, the
// application adaptor and the UI origin. Safe to call from a session callback, because Update
// holds its own reference to the running task.
void QXSessionImpl::Init(int appID, int skuID, const std::string &appSecret, CEventManager *,
                         int environment, QXSessionCallback_t callback)
{
    // Tasks an earlier initialisation queued (a run of the program before this one in the same process) would
    // answer its callback through its web API; one left running would hold every later task behind it.
    m_tasks.clear();
    m_state = QXSessionStateClosed;
    m_appID = appID;
    m_skuID = skuID;
    m_appSecret = appSecret;
    m_environment = environment;
    m_callback = std::move(callback);
    m_session = QXMessageSession();
    m_user = QXResponseUser();
    // While this is false, Open and ShowUI return without queuing anything and without calling
    // back.
    m_initialised = appID > 0 && skuID > 0 && !appSecret.empty();
}

void QXSessionImpl::SetApplication(I_QXSDKApp *application) { m_application.reset(application); }

void QXSessionImpl::AddLoginService(eQXLoginService type, I_QXLoginService *service)
{
    if (service == nullptr)
        return;
    // Takes ownership. A second service under the same number destroys the first, so pointers
    // obtained earlier from GetLoginService become invalid.
    m_loginServices[type].reset(service);
}

bool QXSessionImpl::HasLoginService(eQXLoginService type) const { return m_loginServices.count(type) != 0; }

I_QXLoginService *QXSessionImpl::GetLoginService(eQXLoginService type) const
{
    const auto found = m_loginServices.find(type);
    return found == m_loginServices.end() ? nullptr : found->second.get();
}

void QXSessionImpl::Open(bool useWebView, bool allowCreate, bool createFirst)
{
    if (!m_initialised)
        return;
    // Answered within this call, bypassing the queue. A request made while another is still
    // opening is queued instead, and Update answers it once its turn comes.
    if (m_state == QXSessionStateOpen)
    {
        CallBack(QXSessionStateOpen, QXError{});
        return;
    }
    if (!useWebView)
    {
        // The flag is inverted because the service tree asks whether to log in first: createFirst
        // true becomes loginFirst false. The web-view path doesn't use it.
        OpenWithService(eQXLoginService_GameCenter, 0, !createFirst, allowCreate);
        return;
    }
    Enqueue(std::make_shared<SSessionOpenRequest>(QXSessionTrees::BuildWebViewOpenTree(this, allowCreate)));
}

void QXSessionImpl::OpenWithService(eQXLoginService service, int canShowUI, bool loginFirst, bool allowCreate)
{
    Enqueue(std::make_shared<SSessionOpenRequest>(
        QXSessionTrees::BuildServiceOpenTree(this, service, canShowUI, loginFirst, allowCreate)));
}

void QXSessionImpl::Link(eQXLoginService service, int canShowUI)
{
    Enqueue(std::make_shared<SSessionLinkRequest>(QXSessionTrees::BuildLinkTree(this, service, canShowUI)));
}

void QXSessionImpl::ShowUI()
{
    if (!m_initialised)
        return;
    Enqueue(std::make_shared<SSessionShowUIRequest>(QXSessionTrees::BuildShowUITree(this)));
}

void QXSessionImpl::Enqueue(std::shared_ptr<SSessionTask> task) { m_tasks.push_back(std::move(task)); }

void QXSessionImpl::Update(float timeStep)
{
    while (!m_tasks.empty())
    {
        // Held here: a callback inside the tree may queue more tasks.
        const std::shared_ptr<SSessionTask> task = m_tasks.front();
        BehaviourTree::Action &root = *task->m_Root;
        // Running here means the task was started by an earlier call and only needs its next tick.
        if (root.GetState() != BehaviourTree::Running)
        {
            // The request's type is its only mark as an open request. Link and show-UI tasks carry
            // on in any state and leave it alone while they run.
            if (dynamic_cast<SSessionOpenRequest *>(task.get()) != nullptr)
            {
                if (m_state == QXSessionStateOpen)
                {
                    // Told like an Open made while open, so no caller waits for an answer that never comes.
                    m_tasks.pop_front();
                    CallBack(QXSessionStateOpen, QXError{});
                    continue;
                }
                m_state = QXSessionStateOpening;
            }
            // Made at the start rather than when queued, so a task sees the session that the task
            // before it stored.
            task->m_Blackboard = MakeBlackboard();
            root.Start(task->m_Blackboard.get());
        }
        if (root.GetState() == BehaviourTree::Running)
        {
            root.Update(task->m_Blackboard.get(), timeStep);
            // Unfinished: the task stays at the front and later ones wait. A finished one lets the
            // loop go on, and the next task gets the same full timeStep.
            if (root.GetState() == BehaviourTree::Running)
                return;
        }
        root.Abort(task->m_Blackboard.get());
        // An initialisation inside the task's callback has dropped it already, and may have queued others.
        if (!m_tasks.empty() && m_tasks.front() == task)
            m_tasks.pop_front();
    }
}

std::shared_ptr<QXSessionBlackboard> QXSessionImpl::MakeBlackboard()
{
    auto blackboard = std::make_shared<QXSessionBlackboard>();
    blackboard->m_SessionImpl = this;
    blackboard->m_Session = m_session;
    blackboard->m_User = m_user;
    blackboard->m_AppID = m_appID;
    blackboard->m_SkuID = m_skuID;
    blackboard->m_AppSecret = m_appSecret;
    blackboard->m_Environment = m_environment;
    // Authentication is not asked here: a stored user id is enough.
    for (const auto &[type, service] : m_loginServices)
    {
        // A prefix "ab" and a user id "42" give "ab_42". A service lacking either part is left
        // out.
        const std::string prefix = service->GetIDPrefix();
        const std::string userID = service->GetServiceUserID();
        if (!prefix.empty() && !userID.empty())
            blackboard->m_LinkedServiceIDs.push_back(prefix + "_" + userID);
    }
    return blackboard;
}

void QXSessionImpl::SetUIOrigin(uint16_t x, uint16_t y)
{
    m_uiOriginX = x;
    m_uiOriginY = y;
}

void QXSessionImpl::GetUIOrigin(int16_t &x, int16_t &y) const
{
    const float scale = m_application ? m_application->GetScreenScale() : 1.0f;
    x = ScaleCoordinate(m_uiOriginX, scale);
    y = ScaleCoordinate(m_uiOriginY, scale);
}

std::list<std::string> QXSessionImpl::GetLinkedServiceIDs() const
{
    std::list<std::string> ids;
    for (const auto &[type, service] : m_loginServices)
    {
        // Stricter than the list put on a blackboard: a stored user id isn't enough, the service
        // must be authenticated now.
        if (!service->IsAuthenticated())
            continue;
        const std::string userID = service->GetServiceUserID();
        if (!userID.empty())
            ids.push_back(service->GetIDPrefix() + "_" + userID);
    }
    return ids;
}

std::string QXSessionImpl::GetAvailableServicePrefixes() const
{
    std::string prefixes;
    for (const auto &[type, service] : m_loginServices)
    {
        if (!service->IsAvailable())
            continue;
        if (!prefixes.empty())
            prefixes += ",";
        prefixes += service->GetIDPrefix();
    }
    return prefixes;
}

void QXSessionImpl::SetFileIO(CBaseFileIO *fileIO) { g_fileIO = fileIO; }

CBaseFileIO *QXSessionImpl::GetFileIO() { return g_fileIO; }

void QXSessionImpl::ReportError(const QXError &error)
{
    // Stored before the blank test, so a blank error clears the previous one without logging.
    m_lastError = error;
    if (IsBlank(error))
        return;
    QX_PRINT("QXSessionImpl Last error:\n\tError Type: %s\n\tReason:%s\n\tFix: %s", error.type.c_str(),
             error.reason.c_str(), error.fix.c_str());
}

void QXSessionImpl::StoreState(const BehaviourTree::IBlackboard *blackboard)
{
    // A null blackboard or one of another type changes nothing and makes no callback.
    const auto *session = dynamic_cast<const QXSessionBlackboard *>(blackboard);
    if (session == nullptr)
        return;

    QXSessionState outcome = QXSessionStateClosedLoginFailed;
    if (HasSession(session->m_Session))
    {
        // Must be worked out before m_session is overwritten below. With none held, a new "B" is
        // an open; with "A" held, "A" again is no change and "B" is a switch. As the blackboard
        // began with the held session, a task that leaves it untouched ends as no change, not as a
        // failed login.
        if (!HasSession(m_session))
            outcome = session->m_NewUser ? QXSessionStateOpenNewUser : QXSessionStateOpen;
        else if (session->m_Session.sessionID == m_session.sessionID)
            outcome = QXSessionStateNoChange;
        else
            outcome = session->m_NewUser ? QXSessionStateSwitchedNewUser : QXSessionStateSwitched;
    }

    m_session = session->m_Session;
    m_user = session->m_User;

    if (outcome != QXSessionStateClosedLoginFailed && outcome != QXSessionStateNoChange)
    {
        AnalyticsEventBuilder event("qxSessionStateChange");
        event.AddAnalyticsString("newUser", session->m_NewUser ? "1" : "0");
        event.AddAnalyticsString("service", LoginServiceToString(session->m_SessionService));
        event.AddAnalyticsString("uiWasShown", session->m_UIWasShown ? "1" : "0");
        QFAnalytics::Instance()->LogEvent(event, true, kAnalyticsGroupFramework, kAnalyticsBackEnds);
    }

    // The finer outcomes go only to the callback; the state keeps just open or failed. It is set
    // before calling back, so an Init inside the callback isn't overwritten afterwards.
    m_state = outcome == QXSessionStateClosedLoginFailed ? QXSessionStateClosedLoginFailed : QXSessionStateOpen;
    // A copy: the callback may start a task that reports a new error.
    const QXError lastError = m_lastError;
    CallBack(outcome, lastError);
}

// The error pointer is never null, but it refers to the caller's object, so a callback that needs
// it later must copy it.
void QXSessionImpl::CallBack(QXSessionState outcome, const QXError &error)
{
    // A copy: the callback may initialise the session again.
    const QXSessionCallback_t callback = m_callback;
    if (callback)
        callback(m_facade, outcome, &error);
}

bool QXSessionImpl::IsLinkRequested(BehaviourTree::IBlackboard *blackboard)
{
    const auto *session = dynamic_cast<const QXSessionBlackboard *>(blackboard);
    return session != nullptr && session->m_ActionType == eQXServiceActionType_Link;
}
