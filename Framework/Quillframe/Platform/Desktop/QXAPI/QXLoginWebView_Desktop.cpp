/*
 * Shows the account page in a WebKitGTK view inside a GTK window and drives both from the game's
 * frame. Update pumps GTK, whose signals reach the static callbacks below; these cast their data
 * pointer back to the object and call its On... methods. A navigation goes through OnDecidePolicy
 * to the base class's HandleURL and DecideNavigation, and OnLoadChanged then follows the load.
 * Error paths meet in Fail, which stops the load and calls NotifyError, while Hide leaves its
 * notice for Update. The first-page, loading and retry flags tie these steps together, so their
 * order matters.
 */
#include "Platform/Desktop/QXAPI/QXLoginWebView_Desktop.h"

#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>

namespace
{
// Both bounds are inclusive: 204 passes, 304 and 404 do not.
constexpr int kFirstSuccessStatus = 200;
constexpr int kLastSuccessStatus = 299;
// Bounds one frame's pumping, so a busy page cannot hold the frame.
constexpr int kMaxEventsPerFrame = 1000;
// These styles belong to one document and vanish with it, so OnLoadChanged runs them again after a
// page finishes.
constexpr const char *kDisableSelection[] = {"document.documentElement.style.webkitUserSelect='none';",
                                             "document.documentElement.style.webkitTouchCallout='none';"};

// Built on first use, so a call from another file's static initialiser still finds a constructed
// string.
std::string &ExtraCAFile()
{
    static std::string file;
    return file;
}

// The authority set for the view, else the one the web API's settings add (the servers the program talks to).
std::string TrustedCAFile()
{
    // Looked up at each certificate check, so a changed setting counts from the next check on.
    // Empty means no extra authority.
    return !ExtraCAFile().empty() ? ExtraCAFile() : QXEndpoints::GetSettings().extraCAFile;
}

// WebKit's getters return null for a missing address or title, and a std::string must not be built
// from null.
std::string Text(const char *text) { return text != nullptr ? std::string(text) : std::string(); }

// WebKit writes "http://close" as "http://close/": the message form has no slash before the query.
std::string AsPageMessage(const std::string &url, const std::string &prefix)
{
    if (url.compare(0, prefix.size(), prefix) != 0)
        return url;
    const size_t slash = url.find('/', prefix.size());
    if (slash != std::string::npos && (slash + 1 == url.size() || url[slash + 1] == '?') &&
        url.find('?') >= slash)
        return url.substr(0, slash) + url.substr(slash + 1);
    return url;
}

// The certificate chains to the extra authority and names the URL's host.
bool TrustedByExtraCA(GTlsCertificate *certificate, const std::string &url)
{
    QXEndpoints::SURLOrigin origin;
    const std::string authority = TrustedCAFile();
    // No authority, no certificate or an address that cannot be parsed all count as not trusted.
    if (authority.empty() || certificate == nullptr || !QXEndpoints::ParseURLOrigin(url, origin))
        return false;
    GError *error = nullptr;
    // The database holds the authorities of this file alone, so the chain must end at one of them.
    // A file that cannot be read gives null and a refusal.
    GTlsDatabase *database = g_tls_file_database_new(authority.c_str(), &error);
    if (database == nullptr)
    {
        g_clear_error(&error);
        return false;
    }
    const auto port = static_cast<guint16>(origin.port.empty() ? 443 : std::stoi(origin.port));
    // The identity makes the check compare the host name too. Without it, a certificate the
    // authority issued for another host would pass.
    GSocketConnectable *identity = g_network_address_new(origin.host.c_str(), port);
    const GTlsCertificateFlags flags =
        g_tls_database_verify_chain(database, certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER, identity,
                                    nullptr, G_TLS_DATABASE_VERIFY_NONE, nullptr, &error);
    g_clear_error(&error);
    g_object_unref(identity);
    g_object_unref(database);
    // Any flag refuses the certificate, be it an expired date, an unknown issuer or a wrong host.
    return flags == 0;
}

// TRUE tells WebKit that the decision has been answered; FALSE leaves it to WebKit's default
// handling.
gboolean DecidePolicy(WebKitWebView *, WebKitPolicyDecision *decision, WebKitPolicyDecisionType type, gpointer self)
{
    return static_cast<C_QXLoginWebView_Desktop *>(self)->OnDecidePolicy(decision, static_cast<int>(type)) ? TRUE
                                                                                                           : FALSE;
}

void LoadChanged(WebKitWebView *, WebKitLoadEvent event, gpointer self)
{
    static_cast<C_QXLoginWebView_Desktop *>(self)->OnLoadChanged(static_cast<int>(event));
}

// Sorts load errors before they reach OnLoadFailed. A refused response or navigation comes back as
// a policy error, and a stopped load as a cancelled one. Returning TRUE keeps WebKit's own error
// page from showing.
gboolean LoadFailed(WebKitWebView *, WebKitLoadEvent, gchar *uri, GError *error, gpointer self)
{
    // Cancelled loads are the ones this view refused or replaced; they are not failures.
    const bool cancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
                           (error != nullptr && error->domain == WEBKIT_POLICY_ERROR);
    static_cast<C_QXLoginWebView_Desktop *>(self)->OnLoadFailed(Text(uri), cancelled);
    return TRUE;
}

gboolean TlsErrors(WebKitWebView *, gchar *uri, GTlsCertificate *certificate, GTlsCertificateFlags, gpointer self)
{
    return static_cast<C_QXLoginWebView_Desktop *>(self)->OnTlsErrors(Text(uri), certificate) ? TRUE : FALSE;
}

void TitleChanged(WebKitWebView *, GParamSpec *, gpointer self)
{
    static_cast<C_QXLoginWebView_Desktop *>(self)->OnTitleChanged();
}

// Handles the close button by reporting an error through CloseWindow. With FALSE, GTK would
// destroy the window while SWidgets still pointed to it.
gboolean DeleteEvent(GtkWidget *, GdkEvent *, gpointer self)
{
    static_cast<C_QXLoginWebView_Desktop *>(self)->CloseWindow();
    // The window stays until the engine object goes.
    return TRUE;
}
}

// Keeps the GTK and WebKit types out of the header. Both pointers are null until ShowWithQuery;
// the window contains the view, so destroying the window takes the view with it.
struct C_QXLoginWebView_Desktop::SWidgets
{
    GtkWidget *window = nullptr;
    WebKitWebView *view = nullptr;
};

void C_QXLoginWebView_Desktop::Register() { C_QXLoginWebView::SetPlatformFactory(&CreateIfDisplay); }

bool C_QXLoginWebView_Desktop::HasDisplay()
{
    // GTK is initialised on the first call, and the answer then holds for the rest of the process.
    static const bool opened = gtk_init_check(nullptr, nullptr) != FALSE;
    return opened;
}

C_QXLoginWebView *C_QXLoginWebView_Desktop::CreateIfDisplay(int applicationId, int skuId,
                                                            const std::string &applicationSecret,
                                                            const QXMessageSession &session,
                                                            const QXResponseUser &user,
                                                            const std::list<std::string> &providers)
{
    if (!HasDisplay())
        return nullptr;
    return new C_QXLoginWebView_Desktop(applicationId, skuId, applicationSecret, session, user, providers);
}

void C_QXLoginWebView_Desktop::SetExtraTrustedCAFile(const std::string &pemFile) { ExtraCAFile() = pemFile; }

// Makes no window yet. m_widgets itself is set for the object's whole life, so the methods test
// its members and not the pointer.
C_QXLoginWebView_Desktop::C_QXLoginWebView_Desktop(int applicationId, int skuId, const std::string &applicationSecret,
                                                   const QXMessageSession &session, const QXResponseUser &user,
                                                   const std::list<std::string> &providers)
    : C_QXLoginWebView(applicationId, skuId, applicationSecret, session, user, providers), m_widgets(new SWidgets)
{
}

C_QXLoginWebView_Desktop::~C_QXLoginWebView_Desktop()
{
    if (m_widgets->view != nullptr)
    {
        // Disconnecting comes first because stopping the load can itself raise signals, which
        // would call into an object being destroyed.
        g_signal_handlers_disconnect_by_data(m_widgets->view, this);
        webkit_web_view_stop_loading(m_widgets->view);
    }
    if (m_widgets->window != nullptr)
    {
        g_signal_handlers_disconnect_by_data(m_widgets->window, this);
        gtk_widget_destroy(m_widgets->window);
    }
    delete m_widgets;
    m_widgets = nullptr;
}

// Opens the window and starts the first page. It works once per object: the window lives until the
// destructor, also when hidden, so a later call returns false. The start position is not used.
bool C_QXLoginWebView_Desktop::ShowWithQuery(const QXURLQuery &query, uint16_t /*fromX*/, uint16_t /*fromY*/,
                                             uint16_t width, uint16_t height)
{
    if (m_widgets->window != nullptr)
        return false;
    m_widgets->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // A zero width or height is raised to 1.
    gtk_window_set_default_size(GTK_WINDOW(m_widgets->window), std::max<int>(width, 1), std::max<int>(height, 1));
    m_widgets->view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(m_widgets->window), GTK_WIDGET(m_widgets->view));
    // The handlers are connected before the load starts, so that the first page's policy decision
    // already passes through them.
    g_signal_connect(m_widgets->view, "decide-policy", G_CALLBACK(DecidePolicy), this);
    g_signal_connect(m_widgets->view, "load-changed", G_CALLBACK(LoadChanged), this);
    g_signal_connect(m_widgets->view, "load-failed", G_CALLBACK(LoadFailed), this);
    g_signal_connect(m_widgets->view, "load-failed-with-tls-errors", G_CALLBACK(TlsErrors), this);
    g_signal_connect(m_widgets->view, "notify::title", G_CALLBACK(TitleChanged), this);
    g_signal_connect(m_widgets->window, "delete-event", G_CALLBACK(DeleteEvent), this);
    // A document page is read over the game, which waits for it: it stays above the game's window.
    if (ShowsDocuments())
        gtk_window_set_keep_above(GTK_WINDOW(m_widgets->window), TRUE);
    gtk_widget_show_all(m_widgets->window);

    // The first-page state is set before the load begins, as the status and redirect checks depend
    // on it.
    m_originalURL = query.GetText();
    m_firstPage = true;
    m_loading = true;
    m_loadTime = 0.0f;
    webkit_web_view_load_uri(m_widgets->view, m_originalURL.c_str());
    return true;
}

// Also brings back a window that Hide has hidden, but does not restart the load that Hide stopped.
void C_QXLoginWebView_Desktop::Show()
{
    if (m_widgets->window != nullptr)
        gtk_window_present(GTK_WINDOW(m_widgets->window));
}

void C_QXLoginWebView_Desktop::Hide()
{
    if (m_widgets->view != nullptr)
        webkit_web_view_stop_loading(m_widgets->view);
    if (m_widgets->window != nullptr)
        gtk_widget_hide(m_widgets->window);
    m_loading = false;
    // The notice is left to Update, so the caller is not notified from inside its own call. If a
    // page event calls Hide during the pump, the same Update reports it.
    m_hidePending = true;
}

void C_QXLoginWebView_Desktop::Update(const float &dt)
{
    // The FALSE makes an iteration return at once when nothing is waiting, so the frame is not
    // blocked.
    for (int i = 0; i < kMaxEventsPerFrame && gtk_events_pending(); ++i)
        gtk_main_iteration_do(FALSE);
    if (m_hidePending)
    {
        // Cleared before the notice, so that one Hide gives one notice and a Hide made during it
        // is kept for the next Update.
        m_hidePending = false;
        NotifyHidden();
        return;
    }
    if (!m_loading)
        return;
    // Sums frame time, not wall time: at 0.02 seconds a frame the limit is reached after about
    // 15000 frames. A newly started load begins again at 0.
    m_loadTime += dt;
    if (m_loadTime >= kLoadTimeoutSeconds)
    {
        QX_PRINT("QXLoginWebView: the page timed out at %ds", static_cast<int>(kLoadTimeoutSeconds));
        // Fail clears m_loading, so the time-out is reported once.
        Fail();
    }
}

// Sends the script without a callback, so its result and errors are dropped. Before ShowWithQuery
// the call does nothing.
void C_QXLoginWebView_Desktop::InjectJavascript(const std::string &script)
{
    if (m_widgets->view != nullptr)
        webkit_web_view_evaluate_javascript(m_widgets->view, script.c_str(), static_cast<gssize>(script.size()),
                                            nullptr, nullptr, nullptr, nullptr, nullptr);
}

void C_QXLoginWebView_Desktop::CloseWindow() { Fail(); }

// The request comes back as a delete-event in a later pump, and so reaches CloseWindow by the same
// path as a click.
void C_QXLoginWebView_Desktop::RequestWindowClose()
{
    if (m_widgets->window != nullptr)
        gtk_window_close(GTK_WINDOW(m_widgets->window));
}

// The common end of the error paths. The load is stopped and marked as over before NotifyError,
// which comes last. The cancelled load this may cause is ignored by OnLoadFailed, so it adds no
// second error.
void C_QXLoginWebView_Desktop::Fail()
{
    if (m_widgets->view != nullptr)
        webkit_web_view_stop_loading(m_widgets->view);
    m_loading = false;
    NotifyError();
}

// Answers WebKit's question whether to go on with a navigation, a new window or a response. True
// means the decision was answered here.
bool C_QXLoginWebView_Desktop::OnDecidePolicy(void *decisionPointer, int type)
{
    auto *decision = static_cast<WebKitPolicyDecision *>(decisionPointer);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
    {
        auto *response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        // The status matters for the first page's main document alone; images, frames and later
        // pages keep WebKit's default handling.
        if (!m_firstPage || !webkit_response_policy_decision_is_main_frame_main_resource(response))
            return false;
        const guint status = webkit_uri_response_get_status_code(webkit_response_policy_decision_get_response(response));
        if (status < kFirstSuccessStatus || status > kLastSuccessStatus)
        {
            QX_PRINT("QXLoginWebView: the account page answered with status %u", status);
            webkit_policy_decision_ignore(decision);
            Fail();
            return true;
        }
        return false;
    }
    // Responses have returned above, so the decision is a navigation or a new window, and this
    // cast fits both.
    WebKitNavigationAction *action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string url =
        AsPageMessage(Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action))), GetURLScheme() + "/");
    // False means the address is not to be loaded. m_currentURL is still the page last committed,
    // the one the request came from.
    if (!HandleURL(url, m_currentURL))
    {
        webkit_policy_decision_ignore(decision);
        return true;
    }
    switch (DecideNavigation(url))
    {
    case eNavigation::Allow:
        // A new-window request that is allowed falls through to the ignore below, so no second
        // window opens.
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        {
            webkit_policy_decision_use(decision);
            return true;
        }
        break;
    case eNavigation::OpenExternally: CCore::OpenURL(url); break;
    case eNavigation::Cancel: break;
    }
    webkit_policy_decision_ignore(decision);
    return true;
}

// Follows a load from start to finish. The address is read at the event, so after a redirect it is
// already the new one.
void C_QXLoginWebView_Desktop::OnLoadChanged(int event)
{
    const std::string url = Text(webkit_web_view_get_uri(m_widgets->view));
    switch (event)
    {
    case WEBKIT_LOAD_STARTED:
        m_loading = true;
        m_loadTime = 0.0f;
        break;
    case WEBKIT_LOAD_REDIRECTED:
        // Later pages may redirect to other hosts; the first must stay on the one it was asked of.
        if (m_firstPage && !QXEndpoints::IsSameHost(m_originalURL, url))
        {
            QX_PRINT("QXLoginWebView: the account page was redirected to another host");
            Fail();
        }
        break;
    case WEBKIT_LOAD_COMMITTED:
        // Set at commit and not at start, so a navigation still being decided sees the page it
        // leaves.
        m_currentURL = url;
        break;
    case WEBKIT_LOAD_FINISHED:
        // The load stopped for the certificate's check ends here; its second try is still the first page.
        if (m_retryingAfterTls)
        {
            // Leaving early keeps m_loading and m_firstPage set, so the time-out and the
            // first-page checks cover the second try.
            m_retryingAfterTls = false;
            break;
        }
        m_loading = false;
        m_firstPage = false;
        for (const char *script : kDisableSelection)
            InjectJavascript(script);
        break;
    default: break;
    }
}

void C_QXLoginWebView_Desktop::OnTitleChanged()
{
    const std::string title = Text(webkit_web_view_get_title(m_widgets->view));
    // A page without a title leaves the window's previous title in place.
    if (m_widgets->window != nullptr && !title.empty())
        gtk_window_set_title(GTK_WINDOW(m_widgets->window), title.c_str());
}

void C_QXLoginWebView_Desktop::OnLoadFailed(const std::string & /*url*/, bool cancelled)
{
    if (cancelled)
        return;
    QX_PRINT("QXLoginWebView: the page failed to load");
    Fail();
}

// Called when WebKit's own check refuses a certificate; gives it a second chance against the extra
// authority.
bool C_QXLoginWebView_Desktop::OnTlsErrors(const std::string &url, void *certificate)
{
    auto *tls = static_cast<GTlsCertificate *>(certificate);
    QXEndpoints::SURLOrigin origin;
    if (TrustedByExtraCA(tls, url) && QXEndpoints::ParseURLOrigin(url, origin))
    {
        // The exception covers this certificate on this host and must exist before the reload,
        // which would otherwise fail in the same way.
        webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(m_widgets->view), tls,
                                                          origin.host.c_str());
        // Set before the reload, so that the end of the stopped load is not taken for the end of
        // the page.
        m_retryingAfterTls = true;
        webkit_web_view_load_uri(m_widgets->view, url.c_str());
        return true;
    }
    // Refused: the load-failed that follows reports the error.
    return false;
}
