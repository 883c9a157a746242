#include "Networking/QXAPI/Impl/QXSessionTrees.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Networking/QXAPI/Adaptors/A_QXLoginViaAppleSignIn.h"
#include "Networking/QXAPI/Adaptors/A_QXLoginViaGameCenter.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXLoginWebViewHeadless.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSDKApp.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/LoopbackClient.h"
#include "servers/WebAPI/LoopbackLogin.h"
#include "Support/WebAPI/SessionTokenFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace
{
// Made-up values of the right forms, for tests only.
const std::string kTreeSecret = "C0FFEE00C0FFEE11";
const std::string kTreeSalt = "tr33SaltForTestsOnly12";
constexpr int kTreeEnvironment = 3;
constexpr uint64_t kTreeHourMS = 3600 * 1000;
constexpr float kFrame = 0.016f;

class CTreeApp : public I_QXSDKApp
{
public:
    explicit CTreeApp(bool online) : m_online(online) {}
    bool IsOnline() override { return m_online; }
    int32_t GetScreenWidth() override { return 480; }
    int32_t GetScreenHeight() override { return 320; }
    float GetScreenScale() override { return 2.0f; }
    std::string GetLocale() override { return "en"; }
    int32_t GetVersion() override { return 1; }
    int32_t GetAgeGate() override { return -1; }

private:
    bool m_online;
};

struct STreeOutcome
{
    QXSessionState state;
    QXError error;
};

// The session's trees end to end: the manager's update runs the tasks, the HTTP manager hands back the
// loopback web API's answers, the desktop game-centre and Apple sign-in services answer as scripted.
class QXSessionTreesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        m_client = std::make_unique<CLoopbackClient>(kTreeSecret, kTreeEnvironment);
        ASSERT_TRUE(m_client->trusted);
        m_api = &m_client->api;
        m_login = std::make_unique<CLoopbackLogin>(*m_api, kTreeSalt);
        m_login->SetSessionExpiry(static_cast<uint64_t>(GetCurrentTimeMS()) + kTreeHourMS);
        QXSessionImpl::SetFileIO(&m_fileIO);
        ObjC_AppleSignIn::sharedInstance()->ClearScript();
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned)
                                              { m_events.push_back(event); });

        m_manager.Init(2, 5, kTreeSecret, kTreeEnvironment, &m_fileIO, nullptr, nullptr, "iphoneos",
                       [this](QXSession *, QXSessionState state, const QXError *error)
                       {
                           m_outcomes.push_back({state, *error});
                           if (m_onOutcome)
                               m_onOutcome();
                       });
        m_session = m_manager.GetSession();
        m_session->AddLoginService(eQXLoginService_GameCenter,
                                   new A_QXLoginViaGameCenter(&m_gameCenter, nullptr, kTreeSalt));
        m_session->AddLoginService(eQXLoginService_Apple, new A_QXLoginViaAppleSignIn(nullptr, kTreeSalt));
    }

    void TearDown() override
    {
        EXPECT_TRUE(m_api->GetRejections().empty()) << m_api->GetRejections().front();
        QFAnalytics::Instance()->SetEventSink(nullptr);
        ObjC_AppleSignIn::sharedInstance()->ClearScript();
        QXSessionImpl::SetFileIO(nullptr);
        m_login.reset();
        m_client.reset();
    }

    size_t Queued() { return m_session->GetImpl()->GetQueuedTaskCount(); }

    // Frames until every task has finished or the deadline passes: completions first, then the update.
    bool RunUntilIdle()
    {
        return m_client->RunUntil([this] { return Queued() == 0; }, [this] { m_manager.Update(kFrame); });
    }

    std::vector<std::string> CalledPaths() const
    {
        std::vector<std::string> paths;
        for (const SWebAPICall &call : m_api->GetCalls())
            paths.push_back(call.path);
        return paths;
    }

    bool TokenFileExists()
    {
        return m_fileIO.FileExists(QXEndpoints::GetSessionFileName(kTreeEnvironment), m_fileIO.m_documentPolicy);
    }

    void SignInToGameCenter(const std::string &playerID)
    {
        m_gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, {playerID, "T:1", "Ada"});
    }

    std::unique_ptr<CLoopbackClient> m_client;
    CLoopbackWebAPI *m_api = nullptr;
    std::unique_ptr<CLoopbackLogin> m_login;
    CTempFolderFileIO m_fileIO;
    CGameCenterInterface m_gameCenter;
    QXManager m_manager;
    QXSession *m_session = nullptr;
    std::vector<STreeOutcome> m_outcomes;
    std::function<void()> m_onOutcome;
    std::vector<AnalyticsEventBuilder> m_events;
};
}

TEST_F(QXSessionTreesTest, AValidTokenOpensTheSessionAndRefreshesTheUser)
{
    const std::string sessionID = m_login->IssueSession("user-gc");
    PlaceTokenContainer(m_fileIO, Document, kTreeEnvironment,
                        MakeTokenLogin(sessionID, static_cast<uint64_t>(GetCurrentTimeMS()) + kTreeHourMS));
    m_session->Open(false, false, true);
    ASSERT_TRUE(RunUntilIdle());

    ASSERT_EQ(m_outcomes.size(), 1u);
    EXPECT_EQ(m_outcomes[0].state, QXSessionStateOpen);
    EXPECT_EQ(m_outcomes[0].error.code, 0);
    EXPECT_EQ(m_session->GetSessionID(), sessionID);
    // The token held "user-1"; the server's record replaced it.
    EXPECT_EQ(m_session->GetUserID().qxapiID, "user-gc");
    EXPECT_EQ(CalledPaths(), std::vector<std::string>{"/user/current"});
    EXPECT_EQ(m_gameCenter.GetSignInAttempts(), 0);
}

TEST_F(QXSessionTreesTest, WithoutAnAccountCreatingIsAllowedSoTheUserIsCreatedThenLoggedIn)
{
    for (const int noAccountStatus : {503, 200})
    {
        SCOPED_TRACE(noAccountStatus);
        m_outcomes.clear();
        m_login->SetNoAccountStatus(noAccountStatus);
        const std::string playerID = "G:new" + std::to_string(noAccountStatus);
        SignInToGameCenter(playerID);
        const size_t callsBefore = m_api->GetCalls().size();
        CLogCapture log;
        m_session->OpenWithService(eQXLoginService_GameCenter, 0, true, true);
        ASSERT_TRUE(RunUntilIdle());

        ASSERT_EQ(m_outcomes.size(), 1u);
        EXPECT_EQ(m_outcomes[0].state, QXSessionStateOpenNewUser);
        // The "no account" answer is settled by the new account: no error is left or logged.
        EXPECT_EQ(m_outcomes[0].error.code, 0);
        EXPECT_EQ(m_outcomes[0].error.type, "");
        EXPECT_FALSE(log.Contains("Last error")) << log.Text();
        const std::vector<std::string> paths = CalledPaths();
        EXPECT_EQ(std::vector<std::string>(paths.begin() + static_cast<long>(callsBefore), paths.end()),
                  (std::vector<std::string>{"/user/login/gamecenter", "/user/create/gamecenter",
                                            "/user/login/gamecenter"}));
        EXPECT_EQ(m_session->GetUserID().displayName, "Ada");
        EXPECT_FALSE(m_session->GetSessionID().empty());
        EXPECT_TRUE(TokenFileExists());
        // The expected "no account" answer is reported only when it does not come as a server failure.
        const bool reported = std::any_of(m_events.begin(), m_events.end(), [](const AnalyticsEventBuilder &event)
                                          { return event.GetName() == "QXNetworkingError"; });
        EXPECT_EQ(reported, noAccountStatus < 500);
        m_events.clear();

        // Closed again for the next round.
        m_manager.Init(2, 5, kTreeSecret, kTreeEnvironment, &m_fileIO, nullptr, nullptr, "iphoneos",
                       [this](QXSession *, QXSessionState state, const QXError *error)
                       { m_outcomes.push_back({state, *error}); });
        m_fileIO.FileDelete(QXEndpoints::GetSessionFileName(kTreeEnvironment), m_fileIO.m_documentPolicy);
    }
}

TEST_F(QXSessionTreesTest, ASilentServiceTimesOutAfterExactlyFifteenSecondsOfUpdates)
{
    m_gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::NoAnswer);
    m_session->OpenWithService(eQXLoginService_GameCenter, 0, true, false);
    // A quarter second is exact in binary, so the summed time reaches 15.0 on the sixtieth update.
    constexpr float kQuarter = 0.25f;
    for (int update = 1; update < 60; ++update)
        m_manager.Update(kQuarter);
    EXPECT_TRUE(m_outcomes.empty());
    EXPECT_EQ(m_session->GetState(), QXSessionStateOpening);

    m_manager.Update(kQuarter);
    ASSERT_EQ(m_outcomes.size(), 1u);
    EXPECT_EQ(m_outcomes[0].state, QXSessionStateClosedLoginFailed);
    EXPECT_EQ(m_outcomes[0].error.code, 1);
    EXPECT_EQ(m_outcomes[0].error.type, "AUTH_TIMEOUT");
    EXPECT_EQ(m_outcomes[0].error.reason, "Service Authentication Timeout");
    EXPECT_EQ(Queued(), 0u);
    EXPECT_TRUE(m_api->GetCalls().empty());

    // The abandoned sign-in no longer has anyone waiting on it.
    SignInToGameCenter("G:late");
    m_gameCenter.Authenticate(false);
    m_manager.Update(kQuarter);
    EXPECT_EQ(m_outcomes.size(), 1u);
}

TEST_F(QXSessionTreesTest, ARejectedTokenFallsThroughToTheServiceLogin)
{
    m_login->AddAccount("gc", "G:1", "user-gc");
    SignInToGameCenter("G:1");
    PlaceTokenContainer(m_fileIO, Document, kTreeEnvironment,
                        MakeTokenLogin("stale-session", static_cast<uint64_t>(GetCurrentTimeMS()) + kTreeHourMS));
    m_session->OpenWithService(eQXLoginService_GameCenter, 0, true, false);
    ASSERT_TRUE(RunUntilIdle());

    ASSERT_EQ(m_outcomes.size(), 1u);
    EXPECT_EQ(m_outcomes[0].state, QXSessionStateOpen);
    EXPECT_EQ(CalledPaths(), (std::vector<std::string>{"/user/current", "/user/login/gamecenter"}));
    EXPECT_NE(m_session->GetSessionID(), "stale-session");
    EXPECT_FALSE(m_session->GetSessionID().empty());
    EXPECT_EQ(m_session->GetUserID().qxapiID, "user-gc");
    // The new session replaced the rejected one in the token file.
    EXPECT_TRUE(TokenFileExists());
}

TEST_F(QXSessionTreesTest, ALinkedProviderAppearsInTheUsersProviders)
{
    m_login->AddAccount("gc", "G:1", "user-gc");
    SignInToGameCenter("G:1");
    m_session->OpenWithService(eQXLoginService_GameCenter, 0, true, false);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(m_session->GetState(), QXSessionStateOpen);
    const std::string sessionID = m_session->GetSessionID();

    ObjC_AppleSignIn::sharedInstance()->ScriptSuccess({"A:9", "Ada Apple", "ada@example.com", "token", true});
    m_session->Link(eQXLoginService_Apple, 1);
    ASSERT_TRUE(RunUntilIdle());

    ASSERT_EQ(m_outcomes.size(), 2u);
    EXPECT_EQ(m_outcomes[1].state, QXSessionStateNoChange);
    EXPECT_EQ(m_outcomes[1].error.code, 0);
    EXPECT_EQ(m_session->GetSessionID(), sessionID);
    const std::vector<std::string> &providers = m_session->GetUserID().providersAvailable;
    EXPECT_NE(std::find(providers.begin(), providers.end(), "apl"), providers.end());
    EXPECT_NE(std::find(providers.begin(), providers.end(), "gc"), providers.end());
    EXPECT_EQ(m_login->GetProviders("user-gc"), (std::set<std::string>{"apl", "gc"}));
    const std::vector<std::string> paths = CalledPaths();
    EXPECT_EQ(std::vector<std::string>(paths.end() - 2, paths.end()),
              (std::vector<std::string>{"/user/link/provider/session", "/user/current"}));
    EXPECT_TRUE(std::any_of(m_events.begin(), m_events.end(), [](const AnalyticsEventBuilder &event)
                            { return event.GetName() == "QXAccountLinked"; }));
}

TEST_F(QXSessionTreesTest, QueuedTasksChainWithinOneFrame)
{
    // Neither service is registered: each task fails inside its own start.
    bool queuedFromCallback = false;
    m_onOutcome = [&]
    {
        if (queuedFromCallback)
            return;
        queuedFromCallback = true;
        m_session->Link(eQXLoginService_SocialNet, 1);
    };
    m_session->Link(eQXLoginService_Desktop, 0);
    m_session->Link(eQXLoginService_AltMobile, 0);
    m_manager.Update(kFrame);

    ASSERT_EQ(m_outcomes.size(), 3u);
    const char *fixes[] = {"The App isn't set up to use desktop", "The App isn't set up to use altmobile",
                           "The App isn't set up to use socialnet"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m_outcomes[i].state, QXSessionStateClosedLoginFailed);
        EXPECT_EQ(m_outcomes[i].error.code, 7);
        EXPECT_EQ(m_outcomes[i].error.fix, fixes[i]);
    }
    EXPECT_EQ(Queued(), 0u);
}

TEST_F(QXSessionTreesTest, AccountPageTreesEndWithoutASessionWhileOffline)
{
    m_session->SetApplication(new CTreeApp(false));
    m_session->Open(true, true, false);
    m_session->ShowUI();
    m_manager.Update(kFrame);
    ASSERT_EQ(m_outcomes.size(), 2u);
    for (const STreeOutcome &outcome : m_outcomes)
    {
        EXPECT_EQ(outcome.state, QXSessionStateClosedLoginFailed);
        EXPECT_EQ(outcome.error.code, 0);
    }
    EXPECT_EQ(Queued(), 0u);
}

namespace
{
// The account page trees against the headless web view, which the test plays as the page would.
class QXSessionWebViewTest : public QXSessionTreesTest
{
protected:
    void SetUp() override
    {
        QXSessionTreesTest::SetUp();
        C_QXLoginWebView::SetPlatformFactory(
            [this](int appID, int skuID, const std::string &secret, const QXMessageSession &session,
                   const QXResponseUser &user, const std::list<std::string> &providers) -> C_QXLoginWebView *
            {
                m_view = new C_QXLoginWebViewHeadless(appID, skuID, secret, session, user, providers);
                return m_view;
            });
        m_session->SetApplication(new CTreeApp(true));
    }

    void TearDown() override
    {
        C_QXLoginWebView::SetPlatformFactory(nullptr);
        QXSessionTreesTest::TearDown();
    }

    // Opens through the account page and lets the page load.
    void OpenAndLoad()
    {
        m_session->Open(true, true, false);
        m_manager.Update(kFrame);
        ASSERT_NE(m_view, nullptr);
        ASSERT_TRUE(m_view->IsShowing());
        m_view->AnswerFirstPage(200, m_view->GetShownURL());
        m_view->Navigate("http://loaded");
    }

    STreeOutcome OnlyOutcome()
    {
        EXPECT_TRUE(RunUntilIdle());
        EXPECT_EQ(m_outcomes.size(), 1u);
        return m_outcomes.empty() ? STreeOutcome {QXSessionStateClosed, QXError()} : m_outcomes.front();
    }

    // Owned by the task's blackboard; valid while the task runs.
    C_QXLoginWebViewHeadless *m_view = nullptr;
};
}

TEST_F(QXSessionWebViewTest, AServerMintedWebLoginOpensTheSessionAndWritesTheToken)
{
    OpenAndLoad();
    EXPECT_TRUE(m_view->IsRevealed());
    EXPECT_EQ(m_view->GetShownURL().rfind(QXEndpoints::GetLoginPageURL(kTreeEnvironment) + "?platform=ios&locale=en", 0),
              0u);
    m_view->Navigate("http://login?data=" + m_login->MintWebLogin("user-web") + "&new=false");
    const STreeOutcome outcome = OnlyOutcome();
    EXPECT_EQ(outcome.state, QXSessionStateOpen);
    EXPECT_EQ(outcome.error.code, 0);
    EXPECT_EQ(m_session->GetImpl()->GetUser().qxapiID, "user-web");
    EXPECT_TRUE(TokenFileExists());
}

TEST_F(QXSessionWebViewTest, ALoginSignedWithAnotherSecretIsRefused)
{
    OpenAndLoad();
    CLoopbackWebAPI other("0000111122223333");
    CLoopbackLogin otherLogin(other, kTreeSalt);
    m_view->Navigate("http://login?data=" + otherLogin.MintWebLogin("user-web"));
    const STreeOutcome outcome = OnlyOutcome();
    EXPECT_EQ(outcome.state, QXSessionStateClosedLoginFailed);
    EXPECT_EQ(outcome.error.code, 5);
    EXPECT_FALSE(TokenFileExists());
}

TEST_F(QXSessionWebViewTest, ThePageThatNeverLoadsHitsTheFailSafeAtSixHundredSeconds)
{
    m_session->Open(true, true, false);
    for (int second = 0; second < 599; ++second)
        m_manager.Update(1.0f);
    EXPECT_TRUE(m_outcomes.empty());
    m_manager.Update(1.0f); // the fail-safe
    m_manager.Update(1.0f); // the view has hidden
    ASSERT_EQ(m_outcomes.size(), 1u);
    EXPECT_EQ(m_outcomes[0].error.code, 2);
    EXPECT_EQ(m_outcomes[0].error.fix, "hit timeout fail-safe");
}

TEST_F(QXSessionWebViewTest, TheCloseButtonIsAnErrorAndThePageCloseACancel)
{
    struct Case
    {
        bool button;
        int code;
        std::string fix;
    };
    for (const Case &c : {Case {true, 2, "Webview: Login failed"}, Case {false, 9, "Webview: Manual Close"}})
    {
        SCOPED_TRACE(c.code);
        m_outcomes.clear();
        OpenAndLoad();
        if (c.button)
            m_view->PressClose();
        else
            m_view->Navigate("http://close");
        const STreeOutcome outcome = OnlyOutcome();
        EXPECT_EQ(outcome.state, QXSessionStateClosedLoginFailed);
        EXPECT_EQ(outcome.error.code, c.code);
        EXPECT_EQ(outcome.error.fix, c.fix);
    }
}

TEST_F(QXSessionWebViewTest, AProviderRequestFromThePageSignsInWithThatService)
{
    m_login->AddAccount("gc", "G:7", "user-gc7");
    SignInToGameCenter("G:7");
    OpenAndLoad();
    m_view->Navigate("http://login?provider=gamecenter");
    const STreeOutcome outcome = OnlyOutcome();
    EXPECT_EQ(outcome.state, QXSessionStateOpen);
    EXPECT_EQ(m_session->GetImpl()->GetUser().qxapiID, "user-gc7");
}

TEST_F(QXSessionWebViewTest, TheLoginPageRefusesALinkRequestAndListensOn)
{
    m_login->AddAccount("gc", "G:8", "user-gc8");
    SignInToGameCenter("G:8");
    OpenAndLoad();
    m_view->Navigate("http://linking?provider=gamecenter");
    for (int frame = 0; frame < 5; ++frame)
        m_manager.Update(kFrame);
    // Only logins are served here: nothing was asked of the server and the page stays.
    EXPECT_TRUE(m_outcomes.empty());
    EXPECT_TRUE(m_view->IsShowing());
    EXPECT_TRUE(m_api->GetCalls().empty());

    m_view->Navigate("http://login?provider=gamecenter");
    const STreeOutcome outcome = OnlyOutcome();
    EXPECT_EQ(outcome.state, QXSessionStateOpen);
    EXPECT_EQ(CalledPaths(), std::vector<std::string>{"/user/login/gamecenter"});
}

TEST_F(QXSessionWebViewTest, TheProfilePageStaysAfterALinkAndASessionKeptIsNoChange)
{
    m_login->AddAccount("gc", "G:9", "user-gc9");
    SignInToGameCenter("G:9");
    m_session->OpenWithService(eQXLoginService_GameCenter, 0, true, false);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(m_session->GetState(), QXSessionStateOpen);
    const std::string sessionID = m_session->GetSessionID();
    m_outcomes.clear();
    m_events.clear();

    m_session->ShowUI();
    m_manager.Update(kFrame);
    ASSERT_NE(m_view, nullptr);
    EXPECT_EQ(m_view->GetShownURL().rfind(QXEndpoints::GetProfilePageURL(kTreeEnvironment), 0), 0u);
    m_view->AnswerFirstPage(200, m_view->GetShownURL());
    m_view->Navigate("http://loaded");
    ObjC_AppleSignIn::sharedInstance()->ScriptSuccess({"A:9", "Ada Apple", "", "token", true});
    m_view->Navigate("http://linking?provider=apple");
    ASSERT_TRUE(m_client->RunUntil([this] { return m_login->GetProviders("user-gc9").count("apl") > 0; },
                                   [this] { m_manager.Update(kFrame); }));
    for (int frame = 0; frame < 5; ++frame)
        m_manager.Update(kFrame);
    // The link is served and the page waits for the next request.
    EXPECT_TRUE(m_outcomes.empty());
    EXPECT_TRUE(m_view->IsShowing());

    m_view->Navigate("http://close");
    const STreeOutcome outcome = OnlyOutcome();
    EXPECT_EQ(outcome.state, QXSessionStateNoChange);
    EXPECT_EQ(m_session->GetSessionID(), sessionID);
    EXPECT_EQ(m_session->GetState(), QXSessionStateOpen);
    EXPECT_FALSE(std::any_of(m_events.begin(), m_events.end(), [](const AnalyticsEventBuilder &event)
                             { return event.GetName() == "qxSessionStateChange"; }));
}
