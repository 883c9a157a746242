/*
 * Builds the account page's address and start-up scripts, and turns the page's navigations into
 * listener calls. A navigation goes to HandleURL first; only when that returns true is
 * DecideNavigation asked what to do with it. Messages reach the listeners through the Notify
 * functions, which share one list that stays unchanged while it is walked: additions and removals
 * made meanwhile wait until the outermost notification ends. The environment and the documents
 * flag decide which pages count as account pages, so set both before the page can send messages.
 */
#include "Networking/QXAPI/QXLoginWebView.h"

#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXLoginService.h"
#include "Networking/QXAPI/QXLoginWebViewHeadless.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <map>
#include <memory>

namespace
{
constexpr char kSeparator = '?';

// A function-local static is constructed on first use, so a platform layer may register its
// factory even during static initialisation.
C_QXLoginWebView::tPlatformFactory &PlatformFactory()
{
    static C_QXLoginWebView::tPlatformFactory factory;
    return factory;
}

// The query's pairs: split at '&', key before the first '=', value after it; pairs without '=' or with an
// empty key are dropped, a later key replaces an earlier one. Nothing is decoded.
std::map<std::string, std::string> ReadQuery(const std::string &query)
{
    std::map<std::string, std::string> values;
    size_t start = 0;
    // The last piece ends at the text's length, which moves start to size + 1 and ends the loop;
    // an empty query takes one pass over an empty piece and yields no pairs.
    while (start <= query.size())
    {
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string piece = query.substr(start, end - start);
        const size_t equals = piece.find('=');
        // Splitting at the first '=' keeps base64 padding in the value: "new=true&data=QUI=" gives
        // new = "true" and data = "QUI=". A piece such as "=x" has its '=' at 0 and is dropped.
        if (equals != std::string::npos && equals > 0)
            values[piece.substr(0, equals)] = piece.substr(equals + 1);
        start = end + 1;
    }
    return values;
}

std::string Quoted(const std::string &text) { return "\"" + C_QXLoginWebView::EscapeScriptString(text) + "\""; }

bool IsHttps(const std::string &url)
{
    QXEndpoints::SURLOrigin origin;
    return QXEndpoints::ParseURLOrigin(url, origin) && origin.scheme == "https";
}
}

QXURLQuery::QXURLQuery(const std::string &pageURL)
{
    m_stream << pageURL;
    // Counts the parameters the page URL already carries, so that Add picks the right separator:
    // "page?a=1&b=2" gives 1 + 1 = 2 and the next pair follows '&', while "page" gives 0 and the
    // first pair follows '?'.
    const size_t separators = (pageURL.find(kSeparator) != std::string::npos ? 1u : 0u) +
                              static_cast<size_t>(std::count(pageURL.begin(), pageURL.end(), '&'));
    m_count = static_cast<uint16_t>(std::min<size_t>(separators, UINT16_MAX));
}

void QXURLQuery::Add(const std::string &key, const std::string &value)
{
    if (m_count != 0)
        m_stream << '&';
    else
        m_stream << kSeparator;
    m_stream << C_QXLoginWebView::PercentEncode(key) << '=' << C_QXLoginWebView::PercentEncode(value);
    // The count stops at 65535 instead of wrapping to 0, which would make the next Add write a
    // second '?'.
    if (m_count < UINT16_MAX)
        ++m_count;
}

void QXURLQuery::Add(const std::string &key, int value) { Add(key, std::to_string(value)); }

// Session id, expiry and user are copied here, so a session that changes later does not alter what
// this view tells its page.
C_QXLoginWebView::C_QXLoginWebView(int applicationId, int skuId, const std::string &applicationSecret,
                                   const QXMessageSession &session, const QXResponseUser &user,
                                   const std::list<std::string> &providers)
    : m_applicationId(applicationId), m_skuId(skuId), m_applicationSecret(applicationSecret),
      m_providers(providers), m_sessionId(session.sessionID), m_sessionExpiry(session.expires), m_user(user)
{
    CDebugStream::Instance()->PrintRaw("C_QXLoginWebView()");
}

C_QXLoginWebView::~C_QXLoginWebView() { CDebugStream::Instance()->PrintRaw("~C_QXLoginWebView()"); }

C_QXLoginWebView *C_QXLoginWebView::Create(int applicationId, int skuId, const std::string &applicationSecret,
                                           const QXMessageSession &session, const QXResponseUser &user,
                                           const std::list<std::string> &providers)
{
    // A registered factory may still return null when it cannot show a view; both that case and an
    // empty factory fall through to the headless view. The caller receives a bare pointer that
    // nothing here deletes.
    if (const tPlatformFactory &factory = PlatformFactory())
    {
        if (C_QXLoginWebView *view = factory(applicationId, skuId, applicationSecret, session, user, providers))
            return view;
    }
    return new C_QXLoginWebViewHeadless(applicationId, skuId, applicationSecret, session, user, providers);
}

C_QXLoginWebView *C_QXLoginWebView::CreatePlatformView(int applicationId, int skuId,
                                                       const std::string &applicationSecret,
                                                       const QXMessageSession &session, const QXResponseUser &user,
                                                       const std::list<std::string> &providers)
{
    const tPlatformFactory &factory = PlatformFactory();
    return factory ? factory(applicationId, skuId, applicationSecret, session, user, providers) : nullptr;
}

void C_QXLoginWebView::SetPlatformFactory(tPlatformFactory factory) { PlatformFactory() = std::move(factory); }

bool C_QXLoginWebView::HasPlatformView() { return static_cast<bool>(PlatformFactory()); }

void C_QXLoginWebView::AddListener(I_QXLoginWebviewListener *listener)
{
    if (m_notifying)
    {
        if (std::find(m_pendingAdditions.begin(), m_pendingAdditions.end(), listener) == m_pendingAdditions.end())
            m_pendingAdditions.push_back(listener);
        return;
    }
    // The flag is raised around the change and ApplyPendingChanges lowers it again, so each change
    // to the list ends by draining whatever is still queued.
    m_notifying = true;
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
    ApplyPendingChanges();
}

void C_QXLoginWebView::RemoveListener(I_QXLoginWebviewListener *listener)
{
    if (m_notifying)
    {
        // The listener stays in the list until the outermost notification ends and can still be
        // called before then, so it must outlive that notification. Queuing it twice does no more
        // than once, as the second removal finds nothing.
        m_pendingRemovals.push_back(listener);
        return;
    }
    m_notifying = true;
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
    ApplyPendingChanges();
}

void C_QXLoginWebView::ApplyPendingChanges()
{
    // The flag must drop first, or the calls below would queue their listener again instead of
    // changing the list.
    m_notifying = false;
    while (!m_pendingAdditions.empty())
    {
        I_QXLoginWebviewListener *listener = m_pendingAdditions.front();
        // The entry leaves the queue before AddListener runs, because that call comes back into
        // this function and drains the rest itself. Additions go before removals, so a listener
        // queued in both ends up outside the list.
        m_pendingAdditions.erase(m_pendingAdditions.begin());
        AddListener(listener);
    }
    while (!m_pendingRemovals.empty())
    {
        I_QXLoginWebviewListener *listener = m_pendingRemovals.front();
        m_pendingRemovals.erase(m_pendingRemovals.begin());
        RemoveListener(listener);
    }
}

template <typename TCall> void C_QXLoginWebView::Notify(const TCall &call)
{
    // A notification from inside a notification only queues its listener changes with the outer one.
    const bool outer = !m_notifying;
    m_notifying = true;
    // While the flag is set, adding and removing only fill the queues, so the count and the
    // indices hold even when a listener changes its registration or triggers another notification.
    const size_t count = m_listeners.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (m_listeners[i] != nullptr && call(*m_listeners[i]))
            break;
    }
    if (outer)
        ApplyPendingChanges();
}

void C_QXLoginWebView::NotifyClosed()
{
    // The comma expression makes the call and then yields false, so no listener can stop this
    // notification; the other Notify functions do the same, except NotifyLogout, which passes on
    // the listener's own answer.
    Notify([](I_QXLoginWebviewListener &l) { return l.WebviewClosed(), false; });
}

void C_QXLoginWebView::NotifyLoaded()
{
    Notify([](I_QXLoginWebviewListener &l) { return l.WebviewLoaded(), false; });
}

void C_QXLoginWebView::NotifyHidden()
{
    Notify([](I_QXLoginWebviewListener &l) { return l.WebviewHidden(), false; });
}

void C_QXLoginWebView::NotifyError()
{
    Notify([](I_QXLoginWebviewListener &l) { return l.WebviewError(), false; });
}

void C_QXLoginWebView::NotifyLoginSuccess(const std::string &data, bool isNew, const std::string &url)
{
    Notify([&](I_QXLoginWebviewListener &l) { return l.WebviewLoginSuccess(data, isNew, url), false; });
}

void C_QXLoginWebView::NotifyUserUpdated(const std::string &data)
{
    Notify([&](I_QXLoginWebviewListener &l) { return l.WebviewUserUpdated(data), false; });
}

void C_QXLoginWebView::NotifyServiceRequested(const int &loginService, const int &serviceAction)
{
    Notify([&](I_QXLoginWebviewListener &l) { return l.WebviewServiceRequested(loginService, serviceAction), false; });
}

void C_QXLoginWebView::NotifyLogout()
{
    Notify([](I_QXLoginWebviewListener &l) { return l.WebviewLogout(); });
}

std::string C_QXLoginWebView::EscapeScriptString(const std::string &text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Work on the unsigned value: with a signed char, bytes from 0x80 up would be negative,
        // pass the control-character test below and give negative indices into kHex.
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\'': out += "\\u0027"; break;
        case '<': out += "\\u003c"; break;
        case '>': out += "\\u003e"; break;
        default:
            if (c < 0x20 || c == 0x7f)
            {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xf];
            }
            // U+2028 and U+2029 end a line in older script engines: E2 80 A8 / E2 80 A9.
            else if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                     (static_cast<unsigned char>(text[i + 2]) == 0xa8 ||
                      static_cast<unsigned char>(text[i + 2]) == 0xa9))
            {
                out += static_cast<unsigned char>(text[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
                // Skips the two continuation bytes just consumed; the loop's own increment steps
                // over the lead byte.
                i += 2;
            }
            else
                out += static_cast<char>(c);
            break;
        }
    }
    return out;
}

std::string C_QXLoginWebView::PercentEncode(const std::string &text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text)
    {
        const auto c = static_cast<unsigned char>(ch);
        // Spelled out as ASCII ranges so that the result does not depend on the locale. '&', '='
        // and '?' fall outside them, so a value cannot add pairs of its own to the address; a
        // space becomes "%20" and the two bytes C3 A9 become "%C3%A9".
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved)
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

std::vector<std::string> C_QXLoginWebView::BuildLoadedScripts(const std::string &sourceURL) const
{
    // The secret signs requests: only the account page over https may have it.
    const std::string secret = IsHttps(sourceURL) ? m_applicationSecret : std::string();
    std::vector<std::string> scripts;
    scripts.push_back("$.api.app.setAppInfo( [ " + std::to_string(m_applicationId) + " , " +
                      std::to_string(m_skuId) + " , " + Quoted(secret) + " ] );");
    std::string providers;
    // The comma goes before each provider but the first, so email and apple give "email","apple"
    // and an empty list leaves the script's array empty.
    for (const std::string &provider : m_providers)
        providers += (providers.empty() ? "" : ",") + Quoted(provider);
    scripts.push_back("$.api.app.setCurrentProviders( [ " + providers + " ] );");
    // An expiry of 0 counts as no session. The value is not compared with the current time, so a
    // session whose time has passed is still handed to the page.
    if (!m_sessionId.empty() && m_sessionExpiry != 0)
    {
        scripts.push_back("$.api.app.userDetailsBackup(" + Quoted(m_user.qxapiID) + ", " +
                          Quoted(m_user.displayName) + ");");
        // The session id must be set before the two sessionIsAvailable calls that announce it; the
        // caller injects the scripts in this order.
        scripts.push_back("$.api.app.setSession( " + Quoted(m_sessionId) + " );");
        scripts.push_back("$.api.user.login.sessionIsAvailable();");
        scripts.push_back("$.api.user.update.sessionIsAvailable();");
    }
    return scripts;
}

void C_QXLoginWebView::HandleLogin(const std::string &url, const std::string &query, bool linking)
{
    const std::map<std::string, std::string> values = ReadQuery(query);
    const auto provider = values.find("provider");
    // A provider takes precedence over data: the page then asks the game to sign in natively. For
    // example "provider=gamecenter" on "/linking" reports service 2 with action 2, and a name
    // missing from the table is reported as an error.
    if (provider != values.end())
    {
        const eQXLoginService service = LoginServiceFromString(provider->second);
        if (service == eQXLoginService_None)
            NotifyError();
        else
            NotifyServiceRequested(service, linking ? eQXServiceActionType_Link : eQXServiceActionType_Login);
        return;
    }
    const auto data = values.find("data");
    // Without a provider the page must have finished the login itself and carry its result in
    // data; linking has no such form, so it ends in an error even when data is present.
    if (linking || data == values.end())
    {
        NotifyError();
        return;
    }
    const auto isNew = values.find("new");
    // Only the exact text "true" marks a new account. The data goes on as it stood in the URL,
    // with no percent-decoding.
    NotifyLoginSuccess(data->second, isNew != values.end() && isNew->second == "true", url);
}

bool C_QXLoginWebView::HandleURL(const std::string &url, const std::string &sourceURL)
{
    // A message is the prefix and one of the paths exactly, then nothing or a query.
    const std::string prefix = GetURLScheme() + "/";
    if (url.compare(0, prefix.size(), prefix) != 0)
        return true;
    const size_t queryStart = url.find('?', prefix.size());
    const std::string path = "/" + url.substr(prefix.size(), queryStart == std::string::npos
                                                                ? std::string::npos
                                                                : queryStart - prefix.size());
    const std::string query = queryStart == std::string::npos ? std::string() : url.substr(queryStart + 1);
    static const char *const kMessages[] = {"/loaded", "/restored", "/close", "/login", "/onlylogin",
                                            "/linking", "/linked", "/user/update", "/logout"};
    // A new message needs an entry in kMessages as well as a branch below; without the entry its
    // URL returns true and is treated as an ordinary navigation.
    if (std::find_if(std::begin(kMessages), std::end(kMessages), [&](const char *m) { return path == m; }) ==
        std::end(kMessages))
        return true;
    // Only the account pages speak to the game; a message from any other page is dropped.
    if (!IsAccountPage(sourceURL))
    {
        QX_PRINT("QXLoginWebView: ignored a page message from outside the account pages");
        return false;
    }

    if (path == "/loaded")
    {
        // Listeners hear of the load before any script runs, and the view is shown only after all
        // scripts have been injected, so the page has its application and session data by then.
        NotifyLoaded();
        for (const std::string &script : BuildLoadedScripts(sourceURL))
            InjectJavascript(script);
        Show();
    }
    else if (path == "/close")
        NotifyClosed();
    else if (path == "/login" || path == "/onlylogin")
        HandleLogin(url, query, false);
    else if (path == "/linking")
        HandleLogin(url, query, true);
    else if (path == "/linked" || path == "/user/update")
    {
        const std::map<std::string, std::string> values = ReadQuery(query);
        const auto data = values.find("data");
        if (data == values.end())
            NotifyError();
        else
        {
            // Both messages deliver the new user data, but only "/user/update" also closes; after
            // "/linked" the view stays open.
            NotifyUserUpdated(data->second);
            if (path == "/user/update")
                NotifyClosed();
        }
    }
    else if (path == "/logout")
    {
        // These are three separate rounds: a listener that returns true from WebviewLogout ends
        // only the first, and the closed and error calls still go to every listener.
        NotifyLogout();
        NotifyClosed();
        NotifyError();
    }
    return false;
}

bool C_QXLoginWebView::IsAccountPage(const std::string &url) const
{
    // Tested before the address, so in a documents view even a genuine account page is refused and
    // HandleURL drops its messages.
    if (m_documents)
        return false;
    return m_environment == kFacadeEnvironment ? QXEndpoints::IsAccountPageURL(url)
                                               : QXEndpoints::IsAccountPageURL(url, m_environment);
}

C_QXLoginWebView::eNavigation C_QXLoginWebView::DecideNavigation(const std::string &url) const
{
    if (IsAccountPage(url))
        return eNavigation::Allow;
    if (m_documents)
    {
        // IsAppDocumentURL needs a concrete environment, so the placeholder -1 is replaced by the
        // session's current one at each call.
        const int environment =
            m_environment == kFacadeEnvironment ? QXSession::Instance()->GetEnvironment() : m_environment;
        if (QXEndpoints::IsAppDocumentURL(url, environment))
            return eNavigation::Allow;
    }
    // With the allowed pages dealt with, an https address leaves for the system browser, while
    // plain http, other schemes and text that does not parse as a URL are cancelled.
    return IsHttps(url) ? eNavigation::OpenExternally : eNavigation::Cancel;
}
