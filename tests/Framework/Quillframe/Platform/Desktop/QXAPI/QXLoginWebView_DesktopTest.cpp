/*
 * Runs the desktop login web view in a real window against a loopback server, first driven by a
 * whole session and then as a bare view. The fixture starts the server, has it serve the account
 * page and makes the view accept its certificate. RunUntil then checks for the awaited result and
 * calls Update in turn, until the result is there or its deadline passes, while CDeskListener
 * records what the view reports. The view factory and the global session are shared by the whole
 * process, so they are put back after use.
 */
#include "Platform/Desktop/QXAPI/QXLoginWebView_Desktop.h"

#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSDKApp.h"

#include "Support/TempFolderFileIO.h"
#include "Support/WebAPI/LoopbackClient.h"
#include "servers/EventPictures.h"
#include "servers/WebAPI/LoopbackAppDocs.h"
#include "servers/WebAPI/LoopbackLogin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Made up for tests.
const std::string kDeskSecret = "DE5C0FFEE0000001";
const std::string kDeskSalt = "deskSaltForTestsOnly12";
constexpr int kDeskEnvironment = 3;
constexpr float kDeskFrame = 0.016f;

class CDeskApp : public I_QXSDKApp
{
public:
    bool IsOnline() override { return true; }
    int32_t GetScreenWidth() override { return 400; }
    int32_t GetScreenHeight() override { return 300; }
    float GetScreenScale() override { return 1.0f; }
    std::string GetLocale() override { return "en"; }
    int32_t GetVersion() override { return 1; }
    int32_t GetAgeGate() override { return -1; }
};

// Keeps the names of the reports in the order they arrive; the login's arguments are dropped.
class CDeskListener : public I_QXLoginWebviewListener
{
public:
    void WebviewLoaded() override { lines.push_back("loaded"); }
    void WebviewError() override { lines.push_back("error"); }
    void WebviewClosed() override { lines.push_back("closed"); }
    void WebviewLoginSuccess(const std::string &, bool, std::string) override { lines.push_back("login"); }

    bool Saw(const std::string &line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    std::vector<std::string> lines;
};

// The desktop view in a real window against the loopback web API's account page.
class QXLoginWebViewDesktopTest : public ::testing::Test
{
protected:
    // Without a display the skip leaves SetUp early, so both pointers stay null. TearDown still
    // runs then, and resetting null pointers does nothing.
    void SetUp() override
    {
        if (!C_QXLoginWebView_Desktop::HasDisplay())
            GTEST_SKIP() << "no display to open the web view's window on";
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        m_client = std::make_unique<CLoopbackClient>(kDeskSecret, kDeskEnvironment);
        ASSERT_TRUE(m_client->trusted);
        m_login = std::make_unique<CLoopbackLogin>(m_client->api, kDeskSalt);
        // An hour ahead in milliseconds, so the session handed out at login does not expire during
        // the test.
        m_login->SetSessionExpiry(static_cast<uint64_t>(GetCurrentTimeMS()) + 3600 * 1000);
        m_login->ServeAccountPage("user-desk");
        C_QXLoginWebView_Desktop::SetExtraTrustedCAFile(m_client->api.GetCAFile());
    }

    void TearDown() override
    {
        // The factory set by the session test refers to a counter local to that test, so it must
        // not be left for a later view.
        C_QXLoginWebView::SetPlatformFactory(nullptr);
        C_QXLoginWebView_Desktop::SetExtraTrustedCAFile("");
        // The login is built on the client's api, so it goes first.
        m_login.reset();
        m_client.reset();
    }

    std::unique_ptr<CLoopbackClient> m_client;
    std::unique_ptr<CLoopbackLogin> m_login;
};
}

TEST_F(QXLoginWebViewDesktopTest, TheAccountPageLogsInThroughTheSession)
{
    CTempFolderFileIO fileIO;
    QXSessionImpl::SetFileIO(&fileIO);
    int desktopViews = 0;
    // The session gets its view from this factory. CreateIfDisplay may return null, so only real
    // views are counted, and a count of 1 shows that the login went through the desktop view.
    C_QXLoginWebView::SetPlatformFactory(
        [&desktopViews](int appID, int skuID, const std::string &secret, const QXMessageSession &session,
                        const QXResponseUser &user, const std::list<std::string> &providers)
        {
            C_QXLoginWebView *view =
                C_QXLoginWebView_Desktop::CreateIfDisplay(appID, skuID, secret, session, user, providers);
            desktopViews += view != nullptr ? 1 : 0;
            return view;
        });
    std::vector<QXSessionState> outcomes;
    QXManager manager;
    manager.Init(2, 5, kDeskSecret, kDeskEnvironment, &fileIO, nullptr, nullptr, "iphoneos",
                 [&outcomes](QXSession *, QXSessionState state, const QXError *) { outcomes.push_back(state); });
    manager.GetSession()->SetApplication(new CDeskApp());
    manager.GetSession()->Open(true, true, false);

    const bool ended = m_client->RunUntil([&outcomes] { return !outcomes.empty(); },
                                          [&manager] { manager.Update(kDeskFrame); });
    // Cleared before the ASSERT below, which returns from the test on failure: the file access is
    // a local, and the static pointer would be left pointing at a dead object.
    QXSessionImpl::SetFileIO(nullptr);
    ASSERT_TRUE(ended);
    EXPECT_EQ(desktopViews, 1);
    EXPECT_EQ(outcomes.front(), QXSessionStateOpen);
    EXPECT_EQ(manager.GetSession()->GetImpl()->GetUser().qxapiID, "user-desk");
    EXPECT_TRUE(fileIO.FileExists(QXEndpoints::GetSessionFileName(kDeskEnvironment), fileIO.m_documentPolicy));
    EXPECT_TRUE(m_client->api.GetRejections().empty());
}

TEST_F(QXLoginWebViewDesktopTest, ClosingTheWindowReportsTheClose)
{
    // This test has no manager of its own, so the global session gets the ids, secret and
    // environment that the view is given below.
    QXManager::Instance()->GetSession()->Init(2, 5, kDeskSecret, nullptr, kDeskEnvironment, nullptr);
    // Declared before the view, so it outlives the view that reports to it.
    CDeskListener listener;
    auto view = std::make_unique<C_QXLoginWebView_Desktop>(2, 5, kDeskSecret, QXMessageSession(), QXResponseUser(),
                                                           std::list<std::string>());
    view->SetEnvironment(kDeskEnvironment);
    view->AddListener(&listener);
    ASSERT_TRUE(view->ShowWithQuery(QXURLQuery(QXEndpoints::GetLoginPageURL(kDeskEnvironment)), 0, 0, 320, 240));
    ASSERT_TRUE(m_client->RunUntil([&listener] { return listener.Saw("login"); },
                                   [&view] { view->Update(kDeskFrame); }));
    EXPECT_TRUE(listener.Saw("loaded"));
    // Has to be checked before the window is closed, because the close arrives as an error too.
    EXPECT_FALSE(listener.Saw("error"));

    view->RequestWindowClose();
    ASSERT_TRUE(m_client->RunUntil([&listener] { return listener.Saw("error"); },
                                   [&view] { view->Update(kDeskFrame); }));
    view.reset();
    QXManager::Instance()->GetSession()->Init(0, 0, "", nullptr, QXSession::kNoEnvironment, nullptr);
}

TEST_F(QXLoginWebViewDesktopTest, ADestroyedViewHearsNothingFromItsPage)
{
    QXManager::Instance()->GetSession()->Init(2, 5, kDeskSecret, nullptr, kDeskEnvironment, nullptr);
    CDeskListener listener;
    auto view = std::make_unique<C_QXLoginWebView_Desktop>(2, 5, kDeskSecret, QXMessageSession(), QXResponseUser(),
                                                           std::list<std::string>());
    view->SetEnvironment(kDeskEnvironment);
    view->AddListener(&listener);
    ASSERT_TRUE(view->ShowWithQuery(QXURLQuery(QXEndpoints::GetLoginPageURL(kDeskEnvironment)), 0, 0, 320, 240));
    // A single update, then the view is destroyed with its page still on the way.
    view->Update(kDeskFrame);
    view.reset();

    // Another view pumps the same main context while the first page would still be answering.
    C_QXLoginWebView_Desktop pump(2, 5, kDeskSecret, QXMessageSession(), QXResponseUser(), std::list<std::string>());
    // The condition turns true on its 61st check, which gives a late answer some 60 updates to
    // arrive in. The pump view shows no page and has no listener, so a recorded line could only
    // come from the destroyed view.
    size_t frames = 0;
    m_client->RunUntil([&frames] { return ++frames > 60; }, [&pump] { pump.Update(kDeskFrame); });
    EXPECT_TRUE(listener.lines.empty());
    QXManager::Instance()->GetSession()->Init(0, 0, "", nullptr, QXSession::kNoEnvironment, nullptr);
}

// A documents view shows a page of the application documents as the servers serve it (an HTML page with its
// type); closing its window is the way back. A document that is not there is an error, which ends the page too,
// also when it is the first page, whose load is tried again after the servers' certificate was checked.
TEST_F(QXLoginWebViewDesktopTest, ADocumentsViewShowsAServedPageAndClosingItsWindowEndsIt)
{
    QXManager::Instance()->GetSession()->Init(2, 5, kDeskSecret, nullptr, kDeskEnvironment, nullptr);
    SQXWebAPISettings settings = QXEndpoints::GetSettings();
    // Only the storage address of this environment changes. It must be in place before
    // GetStorageBaseURL is asked below, so that the pages come from the loopback server.
    settings.storageURL[kDeskEnvironment] = m_client->api.GetBaseURL() + "/docs";
    QXEndpoints::SetSettings(settings);
    CLoopbackAppDocs docs(m_client->api, "/docs", kDeskSecret);
    docs.SetFile("/appdocs/4/appdocs/terms.html", EventPictures::TermsPage());
    const std::string pages = QXEndpoints::GetStorageBaseURL(kDeskEnvironment) + "/appdocs/4/appdocs/";
    struct SCase
    {
        const char *file;
        bool served;
    };
    // The absent page goes first, so the failure is met by the first view of the loop. terms.html
    // comes twice, so that a page is also opened after an earlier view's window was closed.
    for (const SCase &c : {SCase {"absent.html", false}, SCase {"terms.html", true}, SCase {"terms.html", true}})
    {
        SCOPED_TRACE(c.file);
        // A fresh listener per case, or the error of the case before would end the wait at once.
        CDeskListener listener;
        auto view = std::make_unique<C_QXLoginWebView_Desktop>(0, 0, "", QXMessageSession(), QXResponseUser(),
                                                               std::list<std::string>());
        view->SetEnvironment(kDeskEnvironment);
        view->SetShowsDocuments(true);
        view->AddListener(&listener);
        const std::string url = pages + c.file;
        ASSERT_TRUE(view->ShowWithQuery(QXURLQuery(url), 0, 0, 320, 240));
        // Loaded: committed at its address and finished. The frames here run far faster than the display's, so
        // they add no time to the view's own time-out; the wait's deadline is the safety net.
        ASSERT_TRUE(m_client->RunUntil(
            [&] { return listener.Saw("error") || (view->GetCurrentURL() == url && !view->IsLoading()); },
            [&view] { view->Update(0.0f); }));
        // At least one and not exactly one, since the first load may be repeated after the
        // certificate check.
        EXPECT_GE(docs.CountRequests(c.file), 1);
        if (!c.served)
        {
            EXPECT_TRUE(listener.Saw("error"));
            continue;
        }
        EXPECT_FALSE(listener.Saw("error"));
        EXPECT_EQ(view->GetCurrentURL(), url);
        EXPECT_FALSE(listener.Saw("loaded")) << "a document page does not speak to the game";
        view->RequestWindowClose();
        // No error was recorded up to here, so the one awaited now comes after the close request.
        ASSERT_TRUE(m_client->RunUntil([&listener] { return listener.Saw("error"); },
                                       [&view] { view->Update(0.0f); }));
    }
    QXManager::Instance()->GetSession()->Init(0, 0, "", nullptr, QXSession::kNoEnvironment, nullptr);
}
