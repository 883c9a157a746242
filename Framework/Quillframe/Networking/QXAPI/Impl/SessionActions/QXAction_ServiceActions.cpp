#include "Networking/QXAPI/Impl/SessionActions/QXAction_ServiceActions.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"

#include <stdexcept>

namespace
{
// Analytics group "framework" and the back ends the client reports to.
constexpr int kAnalyticsGroupFramework = 5;
constexpr unsigned kAnalyticsBackEnds = 2;

eQXLoginService ResolveService(eQXLoginService service, const QXSessionBlackboard *blackboard)
{
    if (service != eQXLoginService_InBlackboard)
        return service;
    return blackboard != nullptr ? blackboard->m_LoginService : eQXLoginService_None;
}

eQXServiceActionType ResolveAction(eQXServiceActionType action, const QXSessionBlackboard *blackboard)
{
    if (action != eQXServiceActionType_InBlackboard)
        return action;
    return blackboard != nullptr ? blackboard->m_ActionType : eQXServiceActionType_None;
}

I_QXLoginService *LookUpService(eQXLoginService service, const QXSessionBlackboard *blackboard)
{
    if (blackboard == nullptr || blackboard->m_SessionImpl == nullptr)
        return nullptr;
    return blackboard->m_SessionImpl->GetLoginService(ResolveService(service, blackboard));
}

void SetDeveloperError(eQXLoginService service, QXSessionBlackboard *blackboard)
{
    if (blackboard != nullptr)
        blackboard->error =
            QXError(7, "Developer Error", "", "The App isn't set up to use " + LoginServiceToString(service), -1);
}

void AddTrace(QXSessionBlackboard *blackboard, const std::string &line)
{
    if (blackboard != nullptr)
        blackboard->m_Log.push_back(line);
}

const char *SucceededOrFailed(bool succeeded) { return succeeded ? "Succeeded" : "Failed"; }

json_spirit::mObject ReadDataObject(const std::string &data, const char *failure)
{
    json_spirit::mValue value;
    if (!QXReading::ParseObjectText(data, value))
        throw std::runtime_error(failure);
    return value.get_obj();
}
}

BA_ServiceAction::BA_ServiceAction(const eQXLoginService &service, const eQXServiceActionType &action)
      : m_Action(action), m_Service(service)
{
}

eQXServiceActionType BA_ServiceAction::ResolvedAction() const { return ResolveAction(m_Action, m_Blackboard); }

eQXLoginService BA_ServiceAction::ResolvedService() const { return ResolveService(m_Service, m_Blackboard); }

void BA_ServiceAction::Start(BehaviourTree::IBlackboard *blackboard)
{
    BA_HttpRequestAction::Start(blackboard);
    m_pLoginService = LookUpService(m_Service, m_Blackboard);
    const std::string serviceName = LoginServiceToString(ResolvedService());
    AddTrace("Trying to " + ServiceActionToString(ResolvedAction()) + " " + serviceName + " account..");
    if (m_pLoginService == nullptr)
    {
        SetDeveloperError(ResolvedService(), m_Blackboard);
        m_state = BehaviourTree::Failure;
        return;
    }
    if (!m_pLoginService->IsAuthenticated())
    {
        AddTrace("Couldn't proceed, user is not logged in to " + serviceName);
        m_state = BehaviourTree::Failure;
        return;
    }
    SendHttpRequest();
}

std::unique_ptr<BehaviourTree::Action> BA_ServiceAction::Clone() const
{
    return std::make_unique<BA_ServiceAction>(*this);
}

std::string BA_ServiceAction::Describe() const
{
    return LoginServiceToString(m_Service) + " : " + ServiceActionToString(m_Action);
}

std::string BA_ServiceAction::GetCallbackKey() const
{
    const eQXLoginService type = m_pLoginService != nullptr ? m_pLoginService->GetServiceType() : ResolvedService();
    return "QX-" + ServiceActionToString(ResolvedAction()) + "-" + LoginServiceToString(type);
}

QXMessageRequest BA_ServiceAction::BuildRequest() const
{
    return MakeSignedRequest(m_pLoginService->GetRequestBody(ResolvedAction()));
}

std::string BA_ServiceAction::GetURL() const
{
    return QXEndpoints::GetBaseURL(m_Blackboard->m_Environment) + m_pLoginService->GetEndpointPath(ResolvedAction());
}

void BA_ServiceAction::HandleResponse(const QXMessageResponse &response)
{
    const eQXServiceActionType action = ResolvedAction();
    const eQXLoginService service = ResolvedService();
    switch (action)
    {
    case eQXServiceActionType_Link:
    {
        ReadDataObject(response.data, "Failed to parse QXResponseLink");
        AnalyticsEventBuilder event("QXAccountLinked");
        event.AddAnalyticsString("loginService", LoginServiceToString(service));
        QFAnalytics::Instance()->LogEvent(event, true, kAnalyticsGroupFramework, kAnalyticsBackEnds);
        break;
    }
    case eQXServiceActionType_Create:
    {
        QXResponseCreate create;
        if (!QXJSON::TryParse(create, ReadDataObject(response.data, "Failed to parse QXResponseCreate")))
            throw std::runtime_error("Failed to parse QXResponseCreate");
        m_Blackboard->m_User = create.user;
        m_Blackboard->m_NewUser = true;
        break;
    }
    case eQXServiceActionType_Login:
    {
        QXResponseLogin login;
        if (!QXJSON::TryParse(login, response.data))
            throw std::runtime_error("Failed to parse QXResponseLogin");
        m_Blackboard->m_Session = login.session;
        m_Blackboard->m_User = login.user;
        m_Blackboard->m_SessionService = service;
        break;
    }
    default:
        break;
    }
    AddTrace(LoginServiceToString(service) + " " + ServiceActionToString(action) + " succeeded.");
}

void BA_GetUser::Start(BehaviourTree::IBlackboard *blackboard)
{
    BA_HttpRequestAction::Start(blackboard);
    AddTrace("Trying to get user information for this session");
    SendHttpRequest();
}

std::unique_ptr<BehaviourTree::Action> BA_GetUser::Clone() const { return std::make_unique<BA_GetUser>(*this); }

QXMessageRequest BA_GetUser::BuildRequest() const { return MakeSignedRequest("{}"); }

std::string BA_GetUser::GetURL() const
{
    return QXEndpoints::GetBaseURL(m_Blackboard->m_Environment) + QXEndpoints::kPathUserCurrent;
}

void BA_GetUser::HandleResponse(const QXMessageResponse &response)
{
    QXResponseUserCurrent current;
    if (!QXJSON::TryParse(current, response.data))
        throw std::runtime_error("Failed to parse QXResponseUserCurrent");
    m_Blackboard->m_User = current.user;
    AddTrace("Success.");
}

void BA_IsServiceAuthenticated::Start(BehaviourTree::IBlackboard *blackboard)
{
    auto *session = dynamic_cast<QXSessionBlackboard *>(blackboard);
    const eQXLoginService type = ResolveService(m_Service, session);
    m_pLoginService = LookUpService(m_Service, session);
    if (m_pLoginService == nullptr)
        SetDeveloperError(type, session);
    const bool authenticated = m_pLoginService != nullptr && m_pLoginService->IsAuthenticated();
    m_state = authenticated ? BehaviourTree::Success : BehaviourTree::Failure;
    AddTrace(session, "Checking " + LoginServiceToString(type) + " is Authenticated.. " +
                          (authenticated ? "True" : "False"));
}

std::unique_ptr<BehaviourTree::Action> BA_IsServiceAuthenticated::Clone() const
{
    return std::make_unique<BA_IsServiceAuthenticated>(*this);
}

BA_AuthenticateService::BA_AuthenticateService(const eQXLoginService &service, const int &canShowUI)
      : m_Service(service), m_CanShowUI(canShowUI)
{
}

BA_AuthenticateService::BA_AuthenticateService(const BA_AuthenticateService &other)
      : BehaviourTree::Leaf(other), I_QXLoginServiceObserver(other), m_pLoginService(other.m_pLoginService),
        m_Service(other.m_Service), m_CanShowUI(other.m_CanShowUI), m_Blackboard(other.m_Blackboard)
{
}

BA_AuthenticateService::~BA_AuthenticateService() { StopObserving(); }

std::unique_ptr<BehaviourTree::Action> BA_AuthenticateService::Clone() const
{
    return std::make_unique<BA_AuthenticateService>(*this);
}

void BA_AuthenticateService::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Running;
    m_Blackboard = dynamic_cast<QXSessionBlackboard *>(blackboard);
    const eQXLoginService type = ResolveService(m_Service, m_Blackboard);
    const std::string name = LoginServiceToString(type);
    m_pLoginService = LookUpService(m_Service, m_Blackboard);
    AddTrace(m_Blackboard, "Authenticating " + name + ".. (Can show UI : " + (m_CanShowUI == 1 ? "True" : "False") + ")");
    if (m_CanShowUI == 1 && m_Blackboard != nullptr)
        m_Blackboard->m_CloseCancels = false;

    if (m_pLoginService == nullptr)
    {
        SetDeveloperError(type, m_Blackboard);
        m_state = BehaviourTree::Failure;
    }
    else if (m_pLoginService->IsAuthenticated())
    {
        m_state = BehaviourTree::Success;
    }
    else
    {
        m_pLoginService->AddObserver(this);
        m_Observing = true;
        // The answer may come inside this call.
        m_pLoginService->Authenticate(m_CanShowUI);
        if (m_state == BehaviourTree::Running)
            return;
    }
    AddTrace(m_Blackboard, name + " Authentication " + SucceededOrFailed(m_state == BehaviourTree::Success));
}

void BA_AuthenticateService::OnLoginServiceResult(const int &result)
{
    if (m_state != BehaviourTree::Running)
        return;
    const std::string name = LoginServiceToString(ResolveService(m_Service, m_Blackboard));
    AddTrace(m_Blackboard, name + " Authentication " + SucceededOrFailed(result == I_QXLoginService::kResultSucceeded));
    if (result == I_QXLoginService::kResultSucceeded)
    {
        m_state = BehaviourTree::Success;
    }
    else if (result == I_QXLoginService::kResultFailed)
    {
        if (m_Blackboard != nullptr)
            m_Blackboard->error = QXError(1, name + " Authentication Failed", "", "Please try again.", -1);
        m_state = BehaviourTree::Failure;
    }
    else
    {
        return;
    }
    StopObserving();
}

void BA_AuthenticateService::Abort(BehaviourTree::IBlackboard *blackboard)
{
    BehaviourTree::Leaf::Abort(blackboard);
    if (m_Blackboard != nullptr)
        m_Blackboard->m_CloseCancels = true;
    StopObserving();
}

void BA_AuthenticateService::StopObserving()
{
    if (!m_Observing)
        return;
    m_Observing = false;
    // Only a service still registered: one replaced meanwhile has been deleted.
    if (m_pLoginService != nullptr && LookUpService(m_Service, m_Blackboard) == m_pLoginService)
        m_pLoginService->RemoveObserver(this);
}
