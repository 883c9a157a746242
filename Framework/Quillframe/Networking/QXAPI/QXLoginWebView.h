#pragma once

#include "Networking/QXAPI/Impl/QXMessages.h"

#include <cstdint>
#include <functional>
#include <list>
#include <sstream>
#include <string>
#include <vector>

// Told by the login web view what the account page asks for. Every operation does nothing by default.
class I_QXLoginWebviewListener
{
public:
    virtual ~I_QXLoginWebviewListener() = default;
    virtual void WebviewClosed() {}
    virtual void WebviewLoaded() {}
    virtual void WebviewHidden() {}
    virtual void WebviewError() {}
    // data: the page's base64 text; url: the whole message URL.
    virtual void WebviewLoginSuccess(const std::string & /*data*/, bool /*isNew*/, std::string /*url*/) {}
    virtual void WebviewUserUpdated(const std::string & /*data*/) {}
    virtual void WebviewServiceRequested(const int & /*loginService*/, const int & /*serviceAction*/) {}
    // True stops the notification at this listener.
    virtual bool WebviewLogout() { return false; }
};

// The account page's address: the page URL and its parameters, each value percent-encoded.
class QXURLQuery
{
public:
    explicit QXURLQuery(const std::string &pageURL);
    void Add(const std::string &key, const std::string &value);
    void Add(const std::string &key, int value);
    std::string GetText() const { return m_stream.str(); }
    uint16_t GetCount() const { return m_count; }

private:
    std::ostringstream m_stream;
    uint16_t m_count = 0;
};

// The engine side of the account web view: what the page is told about the application, the session and the
// user, and the page's messages (navigations to "http://" + message path) passed on to the listeners. The
// platform's subclass shows the page and calls HandleURL for every navigation the page starts. Main thread
// only.
class C_QXLoginWebView
{
public:
    // What the platform view does with a navigation that is not a page message.
    enum class eNavigation
    {
        Cancel,
        Allow,
        // Cancelled here and opened in the system browser.
        OpenExternally,
    };

    // Makes the platform's view, or null when it cannot show one (no display).
    using tPlatformFactory = std::function<C_QXLoginWebView *(
        int applicationId, int skuId, const std::string &applicationSecret, const QXMessageSession &session,
        const QXResponseUser &user, const std::list<std::string> &providers)>;

    C_QXLoginWebView(int applicationId, int skuId, const std::string &applicationSecret,
                     const QXMessageSession &session, const QXResponseUser &user,
                     const std::list<std::string> &providers);
    virtual ~C_QXLoginWebView();
    C_QXLoginWebView(const C_QXLoginWebView &) = delete;
    C_QXLoginWebView &operator=(const C_QXLoginWebView &) = delete;

    // The platform's view when one is registered and can show; the headless view otherwise. Never null.
    static C_QXLoginWebView *Create(int applicationId, int skuId, const std::string &applicationSecret,
                                    const QXMessageSession &session, const QXResponseUser &user,
                                    const std::list<std::string> &providers);
    // The platform's view only: null when none is registered or it cannot show (no display).
    static C_QXLoginWebView *CreatePlatformView(int applicationId, int skuId, const std::string &applicationSecret,
                                                const QXMessageSession &session, const QXResponseUser &user,
                                                const std::list<std::string> &providers);
    // Set once at start-up by the platform layer; an empty function leaves only the headless view.
    static void SetPlatformFactory(tPlatformFactory factory);
    // Whether the platform shows the account pages to the player (a view of its own is registered).
    static bool HasPlatformView();

    virtual bool ShowWithQuery(const QXURLQuery &query, uint16_t fromX, uint16_t fromY, uint16_t width,
                               uint16_t height) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Update(const float & /*dt*/) {}
    virtual void InjectJavascript(const std::string &script) = 0;
    virtual std::string GetURLScheme() { return "http:/"; }

    void AddListener(I_QXLoginWebviewListener *listener);
    void RemoveListener(I_QXLoginWebviewListener *listener);

    // url: a navigation the page at sourceURL starts. False: it was a page message (acted on only when the
    // source is an account page) and the navigation is cancelled; true: it was not.
    bool HandleURL(const std::string &url, const std::string &sourceURL);
    // What to do with a navigation HandleURL let through: account pages (in a documents view the environment's
    // application documents) stay, https pages go to the system browser, everything else is cancelled.
    eNavigation DecideNavigation(const std::string &url) const;
    // The web-API environment whose account pages may speak to the game; the session facade's until set.
    void SetEnvironment(int environment) { m_environment = environment; }
    // A view that shows the web API's application documents (terms, privacy) instead of account pages: no page
    // counts as an account page, so none speaks to the game or gets the session's scripts.
    void SetShowsDocuments(bool documents) { m_documents = documents; }
    bool ShowsDocuments() const { return m_documents; }

    // Script string content, JSON-encoded: quotes, backslashes, '/', control characters, U+2028 and U+2029
    // are escaped, so the text can neither end the string nor the script element around it.
    static std::string EscapeScriptString(const std::string &text);
    // Unreserved characters stay, every other byte becomes %XX.
    static std::string PercentEncode(const std::string &text);

    void NotifyClosed();
    void NotifyLoaded();
    void NotifyHidden();
    void NotifyError();
    void NotifyLoginSuccess(const std::string &data, bool isNew, const std::string &url);
    void NotifyUserUpdated(const std::string &data);
    void NotifyServiceRequested(const int &loginService, const int &serviceAction);
    void NotifyLogout();

protected:
    // The scripts the page gets once it has loaded, in order; the secret only for an https account page.
    std::vector<std::string> BuildLoadedScripts(const std::string &sourceURL) const;

private:
    template <typename TCall> void Notify(const TCall &call);
    void ApplyPendingChanges();
    void HandleLogin(const std::string &url, const std::string &query, bool linking);

    bool IsAccountPage(const std::string &url) const;

    std::vector<I_QXLoginWebviewListener *> m_listeners;
    std::vector<I_QXLoginWebviewListener *> m_pendingAdditions;
    std::vector<I_QXLoginWebviewListener *> m_pendingRemovals;
    bool m_notifying = false;
    int m_applicationId;
    int m_skuId;
    std::string m_applicationSecret;
    std::list<std::string> m_providers;
    std::string m_sessionId;
    uint64_t m_sessionExpiry;
    QXResponseUser m_user;
    static constexpr int kFacadeEnvironment = -1;
    int m_environment = kFacadeEnvironment;
    bool m_documents = false;
};
