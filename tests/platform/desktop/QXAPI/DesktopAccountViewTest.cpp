#include "platform/desktop/DesktopShell.h"

#include "Game/App/ZorbsXR9Game.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_ShowWebView.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXLoginWebViewHeadless.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Desktop/QXAPI/QXLoginWebView_Desktop.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "platform/desktop/ShellOptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// Tests never open the machine's audio device.
[[maybe_unused]] static const bool g_accountViewNullAudio = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

namespace DesktopAccountViewTest
{
constexpr int kViewEnvironment = 3;
constexpr float kViewFrame = 1.0f / 60.0f;
// Frames the program may run before the test gives up (at most 60 a second).
constexpr int64_t kViewFrameLimit = 60 * 60;

class CPageListener : public I_QXLoginWebviewListener
{
public:
    void WebviewLoaded() override { loaded = true; }
    void WebviewError() override { error = true; }
    bool loaded = false;
    bool error = false;
};

// The account pages of the loopback web API, its authority trusted by the desktop view itself, or else only
// through the web API's settings (as the program runs against its servers). The page tells the view it loaded, as
// the real pages do.
class CAccountPage
{
public:
    explicit CAccountPage(bool trustedByTheView = true) : m_api("DE5C0FFEE0000002"), m_trustedByTheView(trustedByTheView)
    {
        m_api.HandlePublic("/sdk/",
                           [this](const SLoopbackRequest &)
                           {
                               ++m_requests;
                               SLoopbackResponse response;
                               response.headerLines = {"Content-Type: text/html; charset=utf-8"};
                               response.body =
                                   "<!doctype html><html><body><p>Account</p><script>"
                                   "window.addEventListener('load', function () { location.href = 'http://loaded'; });"
                                   "</script></body></html>";
                               return response;
                           });
        C_QXLoginWebView_Desktop::SetExtraTrustedCAFile(m_trustedByTheView ? m_api.GetCAFile() : std::string());
    }
    ~CAccountPage() { C_QXLoginWebView_Desktop::SetExtraTrustedCAFile(""); }
    CAccountPage(const CAccountPage &) = delete;
    CAccountPage &operator=(const CAccountPage &) = delete;

    int GetRequestCount() const { return m_requests; }
    // Over the settings the program read at launch.
    void UseAsAccountPages() const
    {
        SQXWebAPISettings settings = QXEndpoints::GetSettings();
        settings.baseURL[kViewEnvironment] = m_api.GetBaseURL();
        if (!m_trustedByTheView)
            settings.extraCAFile = m_api.GetCAFile();
        QXEndpoints::SetSettings(settings);
    }

private:
    CLoopbackWebAPI m_api;
    bool m_trustedByTheView = true;
    std::atomic<int> m_requests{0};
};

// What a session's show-web-view action made of the account page while the program ran.
struct SViewRun
{
    bool created = false;
    bool desktop = false;
    bool headless = false;
    bool loaded = false;
    bool error = false;
};

// Runs the program's shell in the given mode; once it runs, a session action shows the login page (or the profile
// page), and the shell quits when the page has loaded or failed (or at once for a view that is not the desktop one).
SViewRun RunShowWebView(const CAccountPage &page, eGraphicsMode graphics, bool profilePage = false)
{
    SShellOptions options;
    options.graphics = graphics;
    options.frames = kViewFrameLimit;
    options.assetFolder = QF_SOURCE_DIR;

    SViewRun run;
    auto board = std::make_shared<QXSessionBlackboard>();
    board->m_AppID = 2;
    board->m_SkuID = 5;
    board->m_Environment = kViewEnvironment;
    std::unique_ptr<BA_ShowWebView> action;
    CPageListener listener;
    {
        CZorbsXR9Game game;
        CDesktopShell shell(options);
        shell.SetLoopObserver(
            [&](CDesktopShell &s, uint64_t framesRun)
            {
                if (framesRun == 0)
                    return;
                if (!run.created)
                {
                    page.UseAsAccountPages();
                    const std::string url = profilePage ? QXEndpoints::GetProfilePageURL(kViewEnvironment)
                                                        : QXEndpoints::GetLoginPageURL(kViewEnvironment);
                    action = std::make_unique<BA_ShowWebView>(nullptr, url, 320, 240);
                    action->Start(board.get());
                    run.created = board->m_WebView != nullptr;
                    run.desktop = dynamic_cast<C_QXLoginWebView_Desktop *>(board->m_WebView.get()) != nullptr;
                    run.headless = dynamic_cast<C_QXLoginWebViewHeadless *>(board->m_WebView.get()) != nullptr;
                    if (!run.desktop)
                    {
                        s.RequestQuit();
                        return;
                    }
                    board->m_WebView->AddListener(&listener);
                }
                action->Update(board.get(), kViewFrame);
                if (listener.loaded || listener.error)
                    s.RequestQuit();
            });
        EXPECT_EQ(shell.Run(game), 0);
        if (action)
            action->Abort(board.get());
        if (board->m_WebView)
            board->m_WebView->RemoveListener(&listener);
        board->m_WebView.reset();
        action.reset();
        QXEndpoints::SetSettings(SQXWebAPISettings());
    }
    run.loaded = listener.loaded;
    run.error = listener.error;
    return run;
}
}

TEST(DesktopAccountView, TheWindowedProgramOpensTheDesktopViewFromASessionAction)
{
    if (!HasDisplay() || !C_QXLoginWebView_Desktop::HasDisplay())
        GTEST_SKIP() << "no display for the program's window";
    DesktopAccountViewTest::CAccountPage page;
    const DesktopAccountViewTest::SViewRun run = DesktopAccountViewTest::RunShowWebView(page, eGraphicsMode_Window);

    EXPECT_TRUE(run.created);
    EXPECT_TRUE(run.desktop);
    EXPECT_TRUE(run.loaded);
    EXPECT_FALSE(run.error);
    EXPECT_GE(page.GetRequestCount(), 1);
}

// MANAGE PROFILE's page from the servers the program talks to: their authority comes with the web API's
// settings, and the view trusts it without being told again.
TEST(DesktopAccountView, TheProfilePageLoadsUnderTheAuthorityOfTheWebAPIsSettings)
{
    if (!HasDisplay() || !C_QXLoginWebView_Desktop::HasDisplay())
        GTEST_SKIP() << "no display for the program's window";
    DesktopAccountViewTest::CAccountPage page(false);
    const DesktopAccountViewTest::SViewRun run =
        DesktopAccountViewTest::RunShowWebView(page, eGraphicsMode_Window, true);

    EXPECT_TRUE(run.desktop);
    EXPECT_TRUE(run.loaded);
    EXPECT_FALSE(run.error);
    EXPECT_GE(page.GetRequestCount(), 1);
}

TEST(DesktopAccountView, AHeadlessRunKeepsTheHeadlessView)
{
    DesktopAccountViewTest::CAccountPage page;
    const DesktopAccountViewTest::SViewRun run = DesktopAccountViewTest::RunShowWebView(page, eGraphicsMode_None);

    EXPECT_TRUE(run.created);
    EXPECT_FALSE(run.desktop);
    EXPECT_TRUE(run.headless);
    EXPECT_EQ(page.GetRequestCount(), 0);
}
