#include "Networking/QXAPI/Impl/SessionActions/QXAction_ShowWebView.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/QXLoginWebViewHeadless.h"
#include "Networking/QXAPI/QXSDKApp.h"
#include "Utilities/Encoding/Base64.h"

#include "Support/WebAPI/LoopbackClient.h"
#include "servers/WebAPI/LoopbackLogin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Made up for tests.
const std::string kLeafSecret = "BADC0FFEE0DDF00D";
const std::string kLeafSalt = "leafSaltForTestsOnly12";
constexpr int kLeafEnvironment = 3;

class CLeafApp : public I_QXSDKApp
{
public:
    bool IsOnline() override { return true; }
    int32_t GetScreenWidth() override { return 100; }
    int32_t GetScreenHeight() override { return 100; }
    float GetScreenScale() override { return 1.0f; }
    std::string GetLocale() override { return "fr CA"; }
    int32_t GetVersion() override { return 12; }
    int32_t GetAgeGate() override { return 13; }
};

// The show leaf on its own blackboard and headless view, against the loopback web API.
class BA_ShowWebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        m_client = std::make_unique<CLoopbackClient>(kLeafSecret, kLeafEnvironment);
        ASSERT_TRUE(m_client->trusted);
        m_login = std::make_unique<CLoopbackLogin>(m_client->api, kLeafSalt);
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned)
                                              { m_events.push_back(event); });
        m_blackboard.m_AppID = 2;
        m_blackboard.m_SkuID = 5;
        m_blackboard.m_AppSecret = kLeafSecret;
        m_blackboard.m_Environment = kLeafEnvironment;
        m_pageURL = QXEndpoints::GetLoginPageURL(kLeafEnvironment);
    }

    void TearDown() override
    {
        m_leaf.reset();
        EXPECT_TRUE(m_client->api.GetRejections().empty()) << m_client->api.GetRejections().front();
        QFAnalytics::Instance()->SetEventSink(nullptr);
        m_login.reset();
        m_client.reset();
    }

    // Starts the leaf; the headless view is what Create makes without a platform view.
    C_QXLoginWebViewHeadless &Start()
    {
        m_leaf = std::make_unique<BA_ShowWebView>(&m_app, m_pageURL, 300, 200);
        m_leaf->Start(&m_blackboard);
        auto *view = dynamic_cast<C_QXLoginWebViewHeadless *>(m_blackboard.m_WebView.get());
        EXPECT_NE(view, nullptr);
        view->AnswerFirstPage(200, view->GetShownURL());
        return *view;
    }

    C_QXLoginWebViewHeadless &StartLoaded()
    {
        C_QXLoginWebViewHeadless &view = Start();
        view.Navigate("http://loaded");
        return view;
    }

    BehaviourTree::eState State() const { return m_leaf->GetState(); }

    std::vector<std::string> EventValues(const std::string &name) const
    {
        for (const AnalyticsEventBuilder &event : m_events)
        {
            if (event.GetName() != name)
                continue;
            std::vector<std::string> values;
            for (const auto &value : event.GetValues())
                values.push_back(value.first + "=" + value.second);
            return values;
        }
        return {};
    }

    std::unique_ptr<CLoopbackClient> m_client;
    std::unique_ptr<CLoopbackLogin> m_login;
    CLeafApp m_app;
    QXSessionBlackboard m_blackboard;
    std::string m_pageURL;
    std::unique_ptr<BA_ShowWebView> m_leaf;
    std::vector<AnalyticsEventBuilder> m_events;
};
}

TEST_F(BA_ShowWebViewTest, StartShowsThePageWithItsParameters)
{
    C_QXLoginWebViewHeadless &view = Start();
    EXPECT_EQ(State(), BehaviourTree::Running);
    EXPECT_TRUE(m_blackboard.m_UIWasShown);
    EXPECT_EQ(view.GetShownURL(), m_pageURL + "?platform=ios&locale=fr%20CA&version=12&supports=&agegate=13");
    EXPECT_EQ(view.GetWidth(), 300);
    EXPECT_EQ(view.GetHeight(), 200);
    EXPECT_EQ(m_blackboard.m_Log.front(), "Showing Web View..");
}

TEST_F(BA_ShowWebViewTest, TheFailSafeFiresAtSixHundredSecondsOfSummedTime)
{
    Start();
    for (int second = 0; second < 599; ++second)
        m_leaf->Update(&m_blackboard, 1.0f);
    EXPECT_EQ(State(), BehaviourTree::Running);
    m_leaf->Update(&m_blackboard, 1.0f);
    EXPECT_EQ(State(), BehaviourTree::Failure);
    EXPECT_EQ(m_blackboard.error.code, 2);
    EXPECT_EQ(m_blackboard.error.fix, "hit timeout fail-safe");
    EXPECT_EQ(m_blackboard.m_Log.back(), "hit timeout fail-safe");
}

TEST_F(BA_ShowWebViewTest, ALoadedPageIsNeverTimedOutAndReportsItsLoad)
{
    C_QXLoginWebViewHeadless &view = Start();
    m_leaf->Update(&m_blackboard, 0.5f);
    view.Navigate("http://loaded");
    EXPECT_EQ(EventValues("QXWebviewLoad"), (std::vector<std::string> {"timePassed=0", "url=" + m_pageURL, "success=1"}));
    for (int i = 0; i < 700; ++i)
        m_leaf->Update(&m_blackboard, 1.0f);
    EXPECT_EQ(State(), BehaviourTree::Running);
}

TEST_F(BA_ShowWebViewTest, CloseButtonAndPageCloseEndTheLeafDifferently)
{
    StartLoaded().PressClose();
    EXPECT_EQ(State(), BehaviourTree::Failure);
    EXPECT_EQ(m_blackboard.error.code, 2);
    EXPECT_EQ(m_blackboard.error.fix, "Webview: Login failed");
    EXPECT_EQ(EventValues("QXWebviewLoad").back(), "success=1");

    StartLoaded().Navigate("http://close");
    EXPECT_EQ(State(), BehaviourTree::Failure);
    EXPECT_EQ(m_blackboard.error.code, 9);
    EXPECT_EQ(m_blackboard.error.reason, "Webview Closed");
    EXPECT_EQ(m_blackboard.error.fix, "Webview: Manual Close");
}

TEST_F(BA_ShowWebViewTest, ACloseIsIgnoredWhileClosingDoesNotCancel)
{
    m_blackboard.m_CloseCancels = false;
    StartLoaded().Navigate("http://close");
    EXPECT_EQ(State(), BehaviourTree::Running);
    EXPECT_EQ(m_blackboard.error.code, 0);
}

TEST_F(BA_ShowWebViewTest, AVerifiedWebLoginStoresTheSession)
{
    StartLoaded().Navigate("http://login?data=" + m_login->MintWebLogin("user-w") + "&new=true");
    EXPECT_EQ(State(), BehaviourTree::Success);
    EXPECT_EQ(m_blackboard.m_User.qxapiID, "user-w");
    EXPECT_FALSE(m_blackboard.m_Session.sessionID.empty());
    EXPECT_TRUE(m_blackboard.m_NewUser);
    EXPECT_EQ(m_blackboard.m_SessionService, eQXLoginService_Email);
}

TEST_F(BA_ShowWebViewTest, FailedWebLoginsLeaveTheSessionAlone)
{
    const std::string unsigned64 = Base64Encode(R"({"data":"{}","sig":"00","error":null})");
    const std::string serverError =
        Base64Encode(R"({"error":{"type":"ERR_X","details":{"reason":"bad \"r\"","fix":"f"}},"data":"","sig":""})");
    SWebAPIReply wrongLogin;
    wrongLogin.data = R"({"session":1})";
    const std::string badData = Base64Encode(m_client->api.WriteSignedAnswer(wrongLogin));
    struct Case
    {
        std::string data;
        int code;
        std::string fix;
        std::string eventType;
    };
    const std::vector<Case> cases = {
        {"***", 4, "Couldn't decode session token", "HTTP:Parse"},
        {Base64Encode("not json"), 3, "", "HTTP:Parse"},
        {serverError, 3, "f", "HTTP:Velo"},
        {unsigned64, 5, "Couldn't verify response signature", "HTTP:Security"},
        {badData, 4, "Failed to parse QXResponseLogin", "HTTP:Parse"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.fix);
        m_events.clear();
        m_blackboard = QXSessionBlackboard();
        m_blackboard.m_AppSecret = kLeafSecret;
        m_blackboard.m_Environment = kLeafEnvironment;
        m_blackboard.m_User.qxapiID = "before";
        StartLoaded().Navigate("http://login?data=" + c.data);
        EXPECT_EQ(State(), BehaviourTree::Failure);
        EXPECT_EQ(m_blackboard.error.code, c.code);
        EXPECT_EQ(m_blackboard.error.fix, c.fix);
        EXPECT_EQ(m_blackboard.m_User.qxapiID, "before");
        EXPECT_TRUE(m_blackboard.m_Session.sessionID.empty());
        const std::vector<std::string> values = EventValues("QXNetworkingError");
        ASSERT_EQ(values.size(), 3u);
        EXPECT_EQ(values[0], "type=" + c.eventType);
        EXPECT_EQ(values[2], "url=http://login");
    }
}

TEST_F(BA_ShowWebViewTest, AUserUpdateFetchesTheSignedUserBeforeTheCloseEndsTheLeaf)
{
    m_login->AddAccount("gc", "G:9", "user-real");
    m_blackboard.m_Session.sessionID = m_login->IssueSession("user-real");
    m_blackboard.m_Session.expires = 1;
    C_QXLoginWebViewHeadless &view = StartLoaded();
    const std::string forged = Base64Encode(
        R"({"user":{"qxapiID":"user-forged","shortcode":"F","displayName":"F","clan":0,"country":"GB",)"
        R"("continent":"EU","avatar":0,"online":false,"onlineApp":0,"providersAvailable":[],"access":0,"age":0}})");
    view.Navigate("http://user/update?data=" + forged);
    EXPECT_EQ(State(), BehaviourTree::Running);
    ASSERT_TRUE(m_client->RunUntil([this] { return State() != BehaviourTree::Running; },
                                   [this] { m_leaf->Update(&m_blackboard, 0.016f); }));
    EXPECT_EQ(m_blackboard.m_User.qxapiID, "user-real");
    EXPECT_EQ(m_blackboard.error.code, 9);
}

TEST_F(BA_ShowWebViewTest, AnAbortedOrDestroyedLeafNoLongerListens)
{
    C_QXLoginWebViewHeadless &view = StartLoaded();
    m_leaf->Abort(&m_blackboard);
    view.Navigate("http://close");
    EXPECT_EQ(State(), BehaviourTree::None);
    EXPECT_EQ(m_blackboard.error.code, 0);

    C_QXLoginWebViewHeadless &second = StartLoaded();
    m_leaf.reset();
    second.Navigate("http://close");
    second.PressClose();
    EXPECT_EQ(m_blackboard.error.code, 0);
}

TEST_F(BA_ShowWebViewTest, HideWaitsForTheViewAndFailsWithoutOne)
{
    BA_HideWebView hide;
    m_blackboard.error = QXError(3, "kept", "", "", -1);
    hide.Start(&m_blackboard);
    EXPECT_EQ(hide.GetState(), BehaviourTree::Failure);
    EXPECT_EQ(m_blackboard.error.reason, "kept");
    EXPECT_EQ(m_blackboard.m_Log.back(), "No webview currently exists!");

    C_QXLoginWebViewHeadless &view = StartLoaded();
    hide.Start(&m_blackboard);
    EXPECT_EQ(hide.GetState(), BehaviourTree::Running);
    EXPECT_FALSE(view.IsRevealed());
    hide.Update(&m_blackboard, 0.016f);
    EXPECT_EQ(hide.GetState(), BehaviourTree::Success);
    EXPECT_TRUE(view.IsHidden());
}

TEST_F(BA_ShowWebViewTest, TheRequestListenerRecordsThePagesRequest)
{
    BA_WebviewRequestListener listener;
    listener.Start(&m_blackboard);
    EXPECT_EQ(listener.GetState(), BehaviourTree::Failure);
    EXPECT_EQ(m_blackboard.error.code, 7);
    EXPECT_EQ(m_blackboard.error.fix, "No webview to listen to?");

    C_QXLoginWebViewHeadless &view = StartLoaded();
    m_blackboard.m_LoginService = eQXLoginService_Apple;
    listener.Start(&m_blackboard);
    EXPECT_EQ(m_blackboard.m_LoginService, eQXLoginService_None);
    EXPECT_EQ(m_blackboard.m_ActionType, eQXServiceActionType_None);
    view.Navigate("http://linking?provider=gamecenter");
    EXPECT_EQ(listener.GetState(), BehaviourTree::Success);
    EXPECT_EQ(m_blackboard.m_LoginService, eQXLoginService_GameCenter);
    EXPECT_EQ(m_blackboard.m_ActionType, eQXServiceActionType_Link);
    EXPECT_EQ(m_blackboard.m_Log.back(), "Webview Listener: gamecenter link requested.");
}

TEST_F(BA_ShowWebViewTest, TheToolTipTargetsTheServicesElementWithEncodedTexts)
{
    struct Case
    {
        int service;
        const char *element;
    };
    for (const Case &c : {Case {2, "optional_login_ios"}, Case {3, "login_socialnet"},
                          Case {4, "optional_login_altmobile"}, Case {5, "optional_login_desktop"},
                          Case {6, "optional_login_apple"}, Case {0, ""}, Case {1, ""}, Case {-1, ""}})
        EXPECT_EQ(BA_WebViewErrorToolTip::ElementID(c.service), c.element) << c.service;

    BA_WebViewErrorToolTip tip;
    tip.Start(&m_blackboard);
    EXPECT_EQ(tip.GetState(), BehaviourTree::Failure);
    EXPECT_EQ(m_blackboard.error.code, 7);
    EXPECT_EQ(m_blackboard.error.fix, "No webview to inject JavaScript into?");

    C_QXLoginWebViewHeadless &view = StartLoaded();
    const size_t before = view.GetScripts().size();
    m_blackboard.m_LoginService = eQXLoginService_Email;
    m_blackboard.error = QXError(3, "say \"no\"\n</script>", "", "fix\xE2\x80\xA8", -1);
    tip.Start(&m_blackboard);
    EXPECT_EQ(tip.GetState(), BehaviourTree::Success);
    ASSERT_EQ(view.GetScripts().size(), before + 1);
    EXPECT_EQ(view.GetScripts().back(), "$.api.user.login.showToolTipWithText(\"#\", "
                                        "\"say \\\"no\\\"\\n\\u003c\\/script\\u003e\", \"fix\\u2028\");");
}
