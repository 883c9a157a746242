#pragma once

#include "Networking/QXAPI/QXLoginWebView.h"

#include <string>

// The desktop account web view: a WebKitGTK view in its own window, pumped from the frame by Update on the
// main thread (no UI thread of its own). Every navigation passes HandleURL first; the first page must answer
// 200-299 on the host it was asked of (a redirect elsewhere is an error at once); a page that does not
// finish loading within 300 seconds of summed frame time, a failed load and closing the window report an
// error, as the close button of the account page does.
class C_QXLoginWebView_Desktop : public C_QXLoginWebView
{
public:
    static constexpr float kLoadTimeoutSeconds = 300.0f;

    // Installs the desktop view as the platform's web view; without a display Create keeps the headless one.
    static void Register();
    // Null when no display can be opened.
    static C_QXLoginWebView *CreateIfDisplay(int applicationId, int skuId, const std::string &applicationSecret,
                                             const QXMessageSession &session, const QXResponseUser &user,
                                             const std::list<std::string> &providers);
    static bool HasDisplay();
    // A certificate authority the view trusts besides the system's (for a test server); "" for the one the web
    // API's settings name (extraCAFile), if any.
    static void SetExtraTrustedCAFile(const std::string &pemFile);

    C_QXLoginWebView_Desktop(int applicationId, int skuId, const std::string &applicationSecret,
                             const QXMessageSession &session, const QXResponseUser &user,
                             const std::list<std::string> &providers);
    // Disconnects every callback before the window goes, so nothing reaches this object afterwards.
    ~C_QXLoginWebView_Desktop() override;

    bool ShowWithQuery(const QXURLQuery &query, uint16_t fromX, uint16_t fromY, uint16_t width,
                       uint16_t height) override;
    void Show() override;
    void Hide() override;
    // Runs the pending window-system and page work, then the load time-out and a finished hide.
    void Update(const float &dt) override;
    void InjectJavascript(const std::string &script) override;

    // The window's close button, as the window system sends it.
    void CloseWindow();
    // Asks the window system to close the window, as the user's click would.
    void RequestWindowClose();
    bool IsLoading() const { return m_loading; }
    const std::string &GetCurrentURL() const { return m_currentURL; }

    // Signal entry points (C callbacks forward here).
    bool OnDecidePolicy(void *decision, int type);
    void OnLoadChanged(int event);
    void OnLoadFailed(const std::string &url, bool cancelled);
    bool OnTlsErrors(const std::string &url, void *certificate);
    // The page's title became the window's: the window system names the account page by it.
    void OnTitleChanged();

private:
    void Fail();

    struct SWidgets;
    SWidgets *m_widgets = nullptr;
    std::string m_originalURL;
    std::string m_currentURL;
    float m_loadTime = 0.0f;
    bool m_loading = false;
    bool m_firstPage = true;
    bool m_hidePending = false;
    // The first load stopped for the extra authority's check and was started again.
    bool m_retryingAfterTls = false;
};
