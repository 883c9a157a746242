#include "Networking/QXAPI/Impl/SessionActions/QXAction_ShowWebView.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_ServiceActions.h"
#include "Networking/QXAPI/QXLoginService.h"
#include "Networking/QXAPI/QXSDKApp.h"
#include "Networking/QXAPI/QXSignedRequest.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Encoding/Base64.h"

#include <stdexcept>

namespace
{
constexpr int kAnalyticsGroupFramework = 5;
constexpr unsigned kAnalyticsBackEnds = 2;

QXError MakeWebviewError(int code, const std::string &reason, const std::string &fix)
{
    return QXError(code, reason, "", fix, -1);
}

// The message URL without its query: the login data never goes to analytics.
std::string WithoutQuery(const std::string &url) { return url.substr(0, url.find('?')); }
}

void BA_WebViewListenerLeaf::Abort(BehaviourTree::IBlackboard *blackboard)
{
    BehaviourTree::Leaf::Abort(blackboard);
    StopListening();
}

void BA_WebViewListenerLeaf::Listen(const std::shared_ptr<C_QXLoginWebView> &view)
{
    StopListening();
    view->AddListener(this);
    m_ListeningTo = view;
}

void BA_WebViewListenerLeaf::StopListening()
{
    if (const std::shared_ptr<C_QXLoginWebView> view = m_ListeningTo.lock())
        view->RemoveListener(this);
    m_ListeningTo.reset();
}

void BA_WebViewListenerLeaf::AddTrace(const std::string &line) const
{
    if (m_Blackboard != nullptr)
        m_Blackboard->m_Log.push_back(line);
}

void BA_WebViewListenerLeaf::SetError(const QXError &error) const
{
    if (m_Blackboard != nullptr)
        m_Blackboard->error = error;
}

BA_ShowWebView::BA_ShowWebView(I_QXSDKApp *app, std::string pageURL, int width, int height)
    : m_App(app), m_PageURL(std::move(pageURL)), m_Width(width), m_Height(height)
{
}

BA_ShowWebView::BA_ShowWebView(const BA_ShowWebView &other)
    : BA_WebViewListenerLeaf(other), m_App(other.m_App), m_PageURL(other.m_PageURL), m_Width(other.m_Width),
      m_Height(other.m_Height), m_TimeLeft(other.m_TimeLeft), m_Loaded(other.m_Loaded)
{
    m_Blackboard = other.m_Blackboard;
}

BA_ShowWebView::~BA_ShowWebView() = default;

std::unique_ptr<BehaviourTree::Action> BA_ShowWebView::Clone() const { return std::make_unique<BA_ShowWebView>(*this); }

void BA_ShowWebView::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Running;
    m_TimeLeft = kFailSafeSeconds;
    m_Loaded = false;
    m_Refetch.reset();
    m_CloseAfterRefetch = false;
    m_Blackboard = dynamic_cast<QXSessionBlackboard *>(blackboard);
    if (m_Blackboard == nullptr)
    {
        m_state = BehaviourTree::Failure;
        return;
    }
    AddTrace("Showing Web View..");
    m_Blackboard->m_UIWasShown = true;
    m_Blackboard->m_WebView.reset(C_QXLoginWebView::Create(m_Blackboard->m_AppID, m_Blackboard->m_SkuID,
                                                           m_Blackboard->m_AppSecret, m_Blackboard->m_Session,
                                                           m_Blackboard->m_User, m_Blackboard->m_LinkedServiceIDs));
    if (!m_Blackboard->m_WebView)
    {
        m_state = BehaviourTree::Failure;
        return;
    }
    const std::shared_ptr<C_QXLoginWebView> view = m_Blackboard->m_WebView;
    view->SetEnvironment(m_Blackboard->m_Environment);
    Listen(view);

    QXURLQuery query(m_PageURL);
    query.Add("platform", "ios");
    query.Add("locale", m_App != nullptr ? m_App->GetLocale() : std::string());
    query.Add("version", m_App != nullptr ? static_cast<int>(m_App->GetVersion()) : 0);
    query.Add("supports",
              m_Blackboard->m_SessionImpl != nullptr ? m_Blackboard->m_SessionImpl->GetAvailableServicePrefixes()
                                                     : std::string());
    query.Add("agegate", m_App != nullptr ? static_cast<int>(m_App->GetAgeGate()) : 0);
    int16_t x = 0;
    int16_t y = 0;
    if (m_Blackboard->m_SessionImpl != nullptr)
        m_Blackboard->m_SessionImpl->GetUIOrigin(x, y);
    view->ShowWithQuery(query, static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(m_Width),
                        static_cast<uint16_t>(m_Height));
}

void BA_ShowWebView::Abort(BehaviourTree::IBlackboard *blackboard)
{
    BehaviourTree::Leaf::Abort(blackboard);
    m_Refetch.reset();
    if (m_Blackboard != nullptr && m_Blackboard->m_WebView)
        m_Blackboard->m_WebView->Update(0.0f);
    StopListening();
}

void BA_ShowWebView::Update(BehaviourTree::IBlackboard * /*blackboard*/, const float &timeStep)
{
    if (!IsRunning() || m_Blackboard == nullptr)
        return;
    if (const std::shared_ptr<C_QXLoginWebView> view = m_Blackboard->m_WebView)
        view->Update(timeStep);
    if (IsRunning() && m_Refetch && m_Refetch->GetState() != BehaviourTree::Running)
        FinishRefetch();
    if (!IsRunning() || m_Loaded)
        return;
    m_TimeLeft -= timeStep;
    if (m_TimeLeft <= 0.0f)
    {
        QX_PRINT("BA_ShowWebView: hit timeout fail-safe (%fs)", static_cast<double>(kFailSafeSeconds));
        SetError(MakeWebviewError(2, "Webview Error", "hit timeout fail-safe"));
        AddTrace("hit timeout fail-safe");
        m_state = BehaviourTree::Failure;
    }
}

void BA_ShowWebView::LogLoad(int success) const
{
    AnalyticsEventBuilder event("QXWebviewLoad");
    event.AddAnalyticsInt("timePassed", static_cast<int>(kFailSafeSeconds - m_TimeLeft));
    event.AddAnalyticsString("url", m_PageURL);
    event.AddAnalyticsInt("success", success);
    QFAnalytics::Instance()->LogEvent(event, true, kAnalyticsGroupFramework, kAnalyticsBackEnds);
}

void BA_ShowWebView::WebviewLoaded()
{
    if (!IsRunning())
        return;
    LogLoad(1);
    m_Loaded = true;
}

void BA_ShowWebView::WebviewError()
{
    if (!IsRunning())
        return;
    LogLoad(0);
    SetError(MakeWebviewError(2, "Webview Error", "Webview: Login failed"));
    AddTrace("Webview: Login failed");
    m_state = BehaviourTree::Failure;
}

void BA_ShowWebView::WebviewClosed()
{
    if (!IsRunning() || m_Blackboard == nullptr || !m_Blackboard->m_CloseCancels)
        return;
    // The page closes right after a user update: the close waits for the signed user.
    if (m_Refetch)
    {
        m_CloseAfterRefetch = true;
        return;
    }
    Close();
}

void BA_ShowWebView::Close()
{
    AddTrace("Webview: Will CLose");
    SetError(MakeWebviewError(9, "Webview Closed", "Webview: Manual Close"));
    AddTrace("Webview: Manual Close");
    m_state = BehaviourTree::Failure;
}

void BA_ShowWebView::WebviewLoginSuccess(const std::string &data, bool isNew, std::string url)
{
    if (!IsRunning() || m_Blackboard == nullptr)
        return;
    AddTrace("Webview: Reported a successful login");
    const std::string eventURL = WithoutQuery(url);
    std::string decoded;
    if (!TryBase64Decode(data, decoded))
    {
        LogQXNetworkingError("HTTP:Parse", "Couldn't decode session token", eventURL);
        AddTrace("Webview: Couldn't decode session token");
        SetError(MakeWebviewError(4, "Http Response parse error", "Couldn't decode session token"));
        m_state = BehaviourTree::Failure;
        return;
    }
    try
    {
        QXMessageResponse response;
        const bool parsed = QXJSON::TryParse(response, decoded);
        if (!response.error.type.empty())
        {
            QXError error(3, "", "", "", -1);
            error.type = response.error.type;
            if (!response.error.details.reason.empty())
                error.reason = response.error.details.reason;
            if (!response.error.details.fix.empty())
                error.fix = response.error.details.fix;
            SetError(error);
            const std::string message = "Server reported an error: \n\t Type: " + response.error.type +
                                        "\n\t Reason: " + response.error.details.reason +
                                        "\n\t Fix: " + response.error.details.fix;
            AddTrace("Webview: " + message);
            LogQXNetworkingError("HTTP:Velo", "WebviewLoginSuccess: " + message, eventURL);
            m_state = BehaviourTree::Failure;
            return;
        }
        if (!parsed)
        {
            SetError(QXError(3, "", "", "", -1));
            AddTrace("Webview: Couldn't parse response");
            LogQXNetworkingError("HTTP:Parse", "WebviewLoginSuccess: Couldn't parse response", eventURL);
            m_state = BehaviourTree::Failure;
            return;
        }
        if (!VerifyResponseSignature(m_Blackboard->m_Session.sessionID, m_Blackboard->m_AppSecret, response.data,
                                     response.sig))
        {
            const std::string message = "Couldn't verify response signature: " + response.sig;
            LogQXNetworkingError("HTTP:Security", "WebviewLoginSuccess: " + message, eventURL);
            AddTrace("Webview: " + message);
            SetError(MakeWebviewError(5, "Security Error", "Couldn't verify response signature"));
            m_state = BehaviourTree::Failure;
            return;
        }
        QXResponseLogin login;
        if (!QXJSON::TryParse(login, response.data))
            throw std::runtime_error("Failed to parse QXResponseLogin");
        m_Blackboard->m_Session = login.session;
        m_Blackboard->m_User = login.user;
        m_Blackboard->m_NewUser = isNew;
        m_Blackboard->m_SessionService = eQXLoginService_Email;
        m_state = BehaviourTree::Success;
    }
    catch (const std::exception &failure)
    {
        LogQXNetworkingError("HTTP:Parse", failure.what(), eventURL);
        AddTrace(std::string("Webview: ") + failure.what());
        SetError(MakeWebviewError(4, "Http Response parse error", failure.what()));
        m_state = BehaviourTree::Failure;
    }
}

void BA_ShowWebView::WebviewUserUpdated(const std::string &data)
{
    if (!IsRunning() || m_Blackboard == nullptr)
        return;
    AddTrace("Webview: Requested User details be updated");
    std::string decoded;
    if (!TryBase64Decode(data, decoded))
    {
        AddTrace("Webview: Couldn't decode session token");
        return;
    }
    QXResponseUserCurrent current;
    if (!QXJSON::TryParse(current, decoded))
    {
        AddTrace("Webview: Failed to parse QXResponseUserCurrent");
        return;
    }
    if (m_Refetch && m_Refetch->GetState() == BehaviourTree::Running)
        return;
    // The refetch's own failure is only traced: the task's error stays what it was.
    m_ErrorBeforeRefetch = m_Blackboard->error;
    m_Refetch = std::make_unique<BA_GetUser>();
    m_Refetch->Start(m_Blackboard);
}

void BA_ShowWebView::FinishRefetch()
{
    m_Refetch.reset();
    m_Blackboard->error = m_ErrorBeforeRefetch;
    if (m_CloseAfterRefetch)
    {
        m_CloseAfterRefetch = false;
        Close();
    }
}

void BA_HideWebView::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Running;
    m_Blackboard = dynamic_cast<QXSessionBlackboard *>(blackboard);
    AddTrace("Hiding WebView..");
    if (m_Blackboard == nullptr || !m_Blackboard->m_WebView)
    {
        AddTrace("No webview currently exists!");
        m_state = BehaviourTree::Failure;
        return;
    }
    const std::shared_ptr<C_QXLoginWebView> view = m_Blackboard->m_WebView;
    view->Update(0.0f);
    Listen(view);
    view->Hide();
}

void BA_HideWebView::Update(BehaviourTree::IBlackboard * /*blackboard*/, const float &timeStep)
{
    if (!IsRunning() || m_Blackboard == nullptr)
        return;
    if (const std::shared_ptr<C_QXLoginWebView> view = m_Blackboard->m_WebView)
        view->Update(timeStep);
}

std::unique_ptr<BehaviourTree::Action> BA_HideWebView::Clone() const { return std::make_unique<BA_HideWebView>(*this); }

void BA_HideWebView::WebviewHidden()
{
    if (IsRunning())
        m_state = BehaviourTree::Success;
}

void BA_WebviewRequestListener::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Running;
    m_Blackboard = dynamic_cast<QXSessionBlackboard *>(blackboard);
    if (m_Blackboard == nullptr)
    {
        m_state = BehaviourTree::Failure;
        return;
    }
    AddTrace("Listening for webview app requests..");
    m_Blackboard->m_ActionType = eQXServiceActionType_None;
    m_Blackboard->m_LoginService = eQXLoginService_None;
    if (m_Blackboard->m_WebView)
    {
        Listen(m_Blackboard->m_WebView);
        return;
    }
    SetError(MakeWebviewError(7, "Webview Request Listener Error", "No webview to listen to?"));
    AddTrace("No webview to listen to?");
    m_state = BehaviourTree::Failure;
}

std::unique_ptr<BehaviourTree::Action> BA_WebviewRequestListener::Clone() const
{
    return std::make_unique<BA_WebviewRequestListener>(*this);
}

void BA_WebviewRequestListener::WebviewServiceRequested(const int &loginService, const int &serviceAction)
{
    if (!IsRunning() || m_Blackboard == nullptr)
        return;
    const auto service = static_cast<eQXLoginService>(loginService);
    const auto action = static_cast<eQXServiceActionType>(serviceAction);
    AddTrace("Webview Listener: " + LoginServiceToString(service) + " " + ServiceActionToString(action) +
             " requested.");
    m_Blackboard->m_ActionType = action;
    m_Blackboard->m_LoginService = service;
    m_state = BehaviourTree::Success;
}

std::string BA_WebViewErrorToolTip::ElementID(int loginService)
{
    switch (loginService)
    {
    case eQXLoginService_GameCenter: return "optional_login_ios";
    case eQXLoginService_SocialNet: return "login_socialnet";
    case eQXLoginService_AltMobile: return "optional_login_altmobile";
    case eQXLoginService_Desktop: return "optional_login_desktop";
    case eQXLoginService_Apple: return "optional_login_apple";
    default: return "";
    }
}

void BA_WebViewErrorToolTip::Start(BehaviourTree::IBlackboard *blackboard)
{
    m_state = BehaviourTree::Running;
    auto *session = dynamic_cast<QXSessionBlackboard *>(blackboard);
    if (session == nullptr)
    {
        m_state = BehaviourTree::Failure;
        return;
    }
    const std::string script = "$.api.user.login.showToolTipWithText(\"#" +
                               C_QXLoginWebView::EscapeScriptString(ElementID(session->m_LoginService)) + "\", \"" +
                               C_QXLoginWebView::EscapeScriptString(session->error.reason) + "\", \"" +
                               C_QXLoginWebView::EscapeScriptString(session->error.fix) + "\");";
    session->m_Log.push_back("Showing tooltip using JavaScript: " + script);
    if (session->m_WebView)
    {
        session->m_WebView->InjectJavascript(script);
        m_state = BehaviourTree::Success;
        return;
    }
    session->error = MakeWebviewError(7, "Webview Javascript Inject Error", "No webview to inject JavaScript into?");
    session->m_Log.push_back("No webview to inject JavaScript into?");
    m_state = BehaviourTree::Failure;
}

std::unique_ptr<BehaviourTree::Action> BA_WebViewErrorToolTip::Clone() const
{
    return std::make_unique<BA_WebViewErrorToolTip>(*this);
}
