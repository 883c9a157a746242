/*
 * Plays the login web view without a display, as a small state machine whose driver stands in for
 * the page. ShowWithQuery opens it, AnswerFirstPage and Navigate move m_pageURL along, and Hide
 * only marks the end, which the next Update carries out and reports. Page events count only while
 * the view is showing and not yet hidden.
 */
#include "Networking/QXAPI/QXLoginWebViewHeadless.h"

#include "Networking/QXAPI/QXEndpoints.h"
#include "Platform/Shared/DebugStream.h"

namespace
{
constexpr int kFirstSuccessStatus = 200;
constexpr int kLastSuccessStatus = 299;
}

bool C_QXLoginWebViewHeadless::ShowWithQuery(const QXURLQuery &query, uint16_t fromX, uint16_t fromY,
                                             uint16_t width, uint16_t height)
{
    m_shownURL = query.GetText();
    m_fromX = fromX;
    m_fromY = fromY;
    m_width = width;
    m_height = height;
    m_showing = true;
    return true;
}

void C_QXLoginWebViewHeadless::Hide()
{
    m_revealed = false;
    m_hiding = true;
}

void C_QXLoginWebViewHeadless::Update(const float & /*dt*/)
{
    if (!m_hiding)
        return;
    // The flags settle before NotifyHidden, so code called from there already sees a hidden view,
    // and the next Update does not notify again.
    m_hiding = false;
    m_showing = false;
    m_hidden = true;
    NotifyHidden();
}

C_QXLoginWebView::eNavigation C_QXLoginWebViewHeadless::Navigate(const std::string &url)
{
    if (m_hidden || !m_showing)
        return eNavigation::Cancel;
    if (!HandleURL(url, m_pageURL))
        return eNavigation::Cancel;
    // Only Allow moves m_pageURL; after a cancelled or external link the next HandleURL call still
    // gets the old page.
    const eNavigation decision = DecideNavigation(url);
    if (decision == eNavigation::Allow)
        m_pageURL = url;
    else if (decision == eNavigation::OpenExternally)
        m_opened.push_back(url);
    return decision;
}

void C_QXLoginWebViewHeadless::AnswerFirstPage(int status, const std::string &finalURL)
{
    if (m_hidden || !m_showing)
        return;
    // The host is checked before the status, so a redirect elsewhere is an error even with status
    // 200.
    if (!QXEndpoints::IsSameHost(m_shownURL, finalURL))
    {
        QX_PRINT("QXLoginWebView: the account page was redirected to another host");
        NotifyError();
        return;
    }
    // Both ends count as success: 204 loads the page, 304 is an error and leaves m_pageURL as it
    // was.
    if (status < kFirstSuccessStatus || status > kLastSuccessStatus)
    {
        QX_PRINT("QXLoginWebView: the account page answered with status %d", status);
        NotifyError();
        return;
    }
    m_pageURL = finalURL;
}

void C_QXLoginWebViewHeadless::PressClose()
{
    if (!m_hidden && m_showing)
        NotifyError();
}

void C_QXLoginWebViewHeadless::FailLoad()
{
    if (!m_hidden && m_showing)
        NotifyError();
}
