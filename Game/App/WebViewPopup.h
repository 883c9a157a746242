#pragma once

#include "Game/App/WebPopupInterface.h"
#include "Networking/QXAPI/QXLoginWebView.h"

#include <cstdint>
#include <memory>
#include <string>

// One of the web API's application documents (the terms and privacy pages) in the engine's web view (on the
// desktop a WebKitGTK window above the game). The view shows that environment's documents only: an address
// elsewhere is refused, a link elsewhere leaves for the system browser, and no page speaks to the game or
// learns the session. Blocking from Show until the player closes the page or it fails to load, which is the
// way back to the screen that opened it. Main thread only.
class CWebViewPopup : public C_WebPopupInterface, private I_QXLoginWebviewListener
{
public:
    // Null where the platform has no web view or it cannot show (a headless run, no display).
    static std::unique_ptr<CWebViewPopup> Create(int environment, std::uint16_t width, std::uint16_t height);
    ~CWebViewPopup() override;
    CWebViewPopup(const CWebViewPopup &) = delete;
    CWebViewPopup &operator=(const CWebViewPopup &) = delete;

    // Once per popup; false for an address outside the environment's application documents.
    bool Show(const std::string &url, float x, float y) override;
    bool IsBlocking() const override { return m_open; }
    void Update(float dt) override;
    void Close() override;

    C_QXLoginWebView *GetView() const { return m_view.get(); }

private:
    CWebViewPopup(std::unique_ptr<C_QXLoginWebView> view, int environment, std::uint16_t width,
                  std::uint16_t height);

    void WebviewClosed() override { m_open = false; }
    void WebviewHidden() override { m_open = false; }
    void WebviewError() override { m_open = false; }

    std::unique_ptr<C_QXLoginWebView> m_view;
    int m_environment;
    std::uint16_t m_width;
    std::uint16_t m_height;
    bool m_shown = false;
    bool m_open = false;
};
