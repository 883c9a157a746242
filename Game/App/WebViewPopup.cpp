/*
 * The popup passes one document page to the platform's web view and listens to it to learn when
 * the page is gone. Create builds the view, Show opens a page in it, and the listener callbacks
 * end the blocking.
 */
#include "Game/App/WebViewPopup.h"

#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>

std::unique_ptr<CWebViewPopup> CWebViewPopup::Create(int environment, std::uint16_t width, std::uint16_t height)
{
    // A document page gets no application, session or user: nothing the account pages are told.
    std::unique_ptr<C_QXLoginWebView> view(
        C_QXLoginWebView::CreatePlatformView(0, 0, std::string(), QXMessageSession(), QXResponseUser(), {}));
    if (!view)
        return nullptr;
    return std::unique_ptr<CWebViewPopup>(new CWebViewPopup(std::move(view), environment, width, height));
}

CWebViewPopup::CWebViewPopup(std::unique_ptr<C_QXLoginWebView> view, int environment, std::uint16_t width,
                             std::uint16_t height)
    : m_view(std::move(view)), m_environment(environment), m_width(std::max<std::uint16_t>(width, 1)),
      m_height(std::max<std::uint16_t>(height, 1))
{
    m_view->SetEnvironment(environment);
    m_view->SetShowsDocuments(true);
    m_view->AddListener(this);
}

CWebViewPopup::~CWebViewPopup()
{
    m_view->RemoveListener(this);
}

bool CWebViewPopup::Show(const std::string &url, float x, float y)
{
    if (m_shown)
        return false;
    // A refused address leaves m_shown unset, so Show may still be called with another one.
    if (!QXEndpoints::IsAppDocumentURL(url, m_environment))
    {
        QX_PRINT("The web view shows only the game's own documents; the page is not opened");
        return false;
    }
    m_shown = true;
    // Clamping comes before the cast, since converting a float outside the 16-bit range is
    // undefined: -5 becomes 0.
    const auto unit = [](float value) { return static_cast<std::uint16_t>(std::clamp(value, 0.0f, 65535.0f)); };
    m_open = m_view->ShowWithQuery(QXURLQuery(url), unit(x), unit(y), m_width, m_height);
    return m_open;
}

void CWebViewPopup::Update(float dt)
{
    m_view->Update(dt);
}

void CWebViewPopup::Close()
{
    // m_open is not cleared here; it falls when the view reports back through the listener.
    if (m_open)
        m_view->Hide();
}
