#pragma once

#include "Networking/QXAPI/QXLoginWebView.h"

#include <string>
#include <vector>

// The login web view where nothing can be shown (no display): it keeps what a real view would show and run,
// and whoever drives it (a test, a headless run) plays the page with LoadPage, Navigate and the others. It
// meets the same contract as a platform view: navigations pass HandleURL first, the close button and load
// failures report errors, and a hide finishes at the next Update.
class C_QXLoginWebViewHeadless : public C_QXLoginWebView
{
public:
    using C_QXLoginWebView::C_QXLoginWebView;

    bool ShowWithQuery(const QXURLQuery &query, uint16_t fromX, uint16_t fromY, uint16_t width,
                       uint16_t height) override;
    void Show() override { m_revealed = true; }
    void Hide() override;
    void Update(const float &dt) override;
    void InjectJavascript(const std::string &script) override { m_scripts.push_back(script); }

    // The page asks for url, as a click or a script would: a message, an account page (loaded), another
    // https page (recorded as opened externally) or anything else (cancelled). Ignored once hidden.
    C_QXLoginWebView::eNavigation Navigate(const std::string &url);
    // The first page answered: loaded on success; another status, or a redirect to another host, is an error.
    void AnswerFirstPage(int status, const std::string &finalURL);
    void PressClose();
    void FailLoad();

    const std::string &GetShownURL() const { return m_shownURL; }
    const std::string &GetPageURL() const { return m_pageURL; }
    const std::vector<std::string> &GetScripts() const { return m_scripts; }
    const std::vector<std::string> &GetOpenedExternally() const { return m_opened; }
    bool IsShowing() const { return m_showing; }
    bool IsRevealed() const { return m_revealed; }
    bool IsHidden() const { return m_hidden; }
    uint16_t GetWidth() const { return m_width; }
    uint16_t GetHeight() const { return m_height; }
    uint16_t GetFromX() const { return m_fromX; }
    uint16_t GetFromY() const { return m_fromY; }

private:
    std::string m_shownURL;
    std::string m_pageURL;
    std::vector<std::string> m_scripts;
    std::vector<std::string> m_opened;
    uint16_t m_fromX = 0;
    uint16_t m_fromY = 0;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    bool m_showing = false;
    bool m_revealed = false;
    bool m_hiding = false;
    bool m_hidden = false;
};
