#include "Networking/QXAPI/Impl/SessionActions/QXAction_ServiceActions.h"

#include "Networking/QXAPI/Adaptors/A_QXLoginViaAppleSignIn.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include "Support/WebAPI/RecordingHttpManager.h"

#include <gtest/gtest.h>

namespace
{
const std::string kActionSalt = "acti0nSaltForTestsOnly";
constexpr int kActionEnvironment = 3;
constexpr const char *kActionBaseURL = "https://webapi.invalid";

// The service leaves on a session with only the Apple service registered; requests are kept, not sent.
class QXSessionServiceActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QXEndpoints::SetHttpRequestManager(&m_http);
        SQXWebAPISettings settings;
        settings.baseURL[kActionEnvironment] = kActionBaseURL;
        QXEndpoints::SetSettings(settings);
        ObjC_AppleSignIn::sharedInstance()->ClearScript();
        m_session.AddLoginService(eQXLoginService_Apple, new A_QXLoginViaAppleSignIn(nullptr, kActionSalt));
        m_blackboard.m_SessionImpl = m_session.GetImpl();
        m_blackboard.m_Environment = kActionEnvironment;
        m_blackboard.m_AppSecret = "0011223344556677";
    }

    void TearDown() override
    {
        ObjC_AppleSignIn::sharedInstance()->ClearScript();
        QXEndpoints::SetHttpRequestManager(nullptr);
        QXEndpoints::SetSettings(SQXWebAPISettings());
    }

    void SignInWithApple()
    {
        ObjC_AppleSignIn::sharedInstance()->ScriptSuccess({"A:1", "Ada", "", "token", true});
        m_session.GetImpl()->GetLoginService(eQXLoginService_Apple)->Authenticate(1);
    }

    CRecordingHttpManager m_http;
    QXSession m_session;
    QXSessionBlackboard m_blackboard;
};
}

TEST_F(QXSessionServiceActionsTest, ServiceInTheBlackboardChoosesKeyAndURL)
{
    SignInWithApple();
    m_blackboard.m_LoginService = eQXLoginService_Apple;
    BA_ServiceAction action(eQXLoginService_InBlackboard, eQXServiceActionType_Login);
    EXPECT_EQ(action.Describe(), "In Blackboard : login");
    action.Start(&m_blackboard);

    EXPECT_EQ(action.GetState(), BehaviourTree::Running);
    ASSERT_EQ(m_http.sent.size(), 1u);
    EXPECT_EQ(m_http.sent[0].tag, "QX-login-apple");
    EXPECT_EQ(m_http.sent[0].url, std::string(kActionBaseURL) + "/user/login/apple");
    EXPECT_EQ(m_blackboard.m_Log.front(), "Trying to login apple account..");

    // The answer after an abort reaches nobody, and releases the request's callback.
    action.Abort(&m_blackboard);
    SHttpRequest answer = m_http.sent[0];
    answer.state = HTTP_STATE_COMPLETE;
    answer.responseCode = 200;
    m_http.callbacks[0]->HttpComplete(answer);
    EXPECT_EQ(action.GetState(), BehaviourTree::None);
    EXPECT_EQ(m_blackboard.m_Session.sessionID, "");
}

TEST_F(QXSessionServiceActionsTest, SignedOutServiceFailsUnsentAndKeepsTheError)
{
    const QXError earlier(3, "Earlier", "ERR_EARLIER", "", -1);
    m_blackboard.error = earlier;
    BA_ServiceAction action(eQXLoginService_Apple, eQXServiceActionType_Create);
    action.Start(&m_blackboard);

    EXPECT_EQ(action.GetState(), BehaviourTree::Failure);
    EXPECT_TRUE(m_http.sent.empty());
    EXPECT_EQ(m_blackboard.error.type, "ERR_EARLIER");
    EXPECT_EQ(m_blackboard.error.code, 3);
    EXPECT_EQ(m_blackboard.m_Log.back(), "Couldn't proceed, user is not logged in to apple");
}

TEST_F(QXSessionServiceActionsTest, AnUnregisteredServiceIsADeveloperError)
{
    BA_ServiceAction account(eQXLoginService_SocialNet, eQXServiceActionType_Login);
    BA_IsServiceAuthenticated check(eQXLoginService_SocialNet);
    BA_AuthenticateService authenticate(eQXLoginService_SocialNet, 0);
    BehaviourTree::Action *actions[] = {&account, &check, &authenticate};
    for (BehaviourTree::Action *action : actions)
    {
        m_blackboard.error = QXError();
        action->Start(&m_blackboard);
        EXPECT_EQ(action->GetState(), BehaviourTree::Failure);
        EXPECT_EQ(m_blackboard.error.code, 7);
        EXPECT_EQ(m_blackboard.error.reason, "Developer Error");
        EXPECT_EQ(m_blackboard.error.fix, "The App isn't set up to use socialnet");
    }
    EXPECT_TRUE(m_http.sent.empty());
    EXPECT_EQ(m_blackboard.m_Log.back(), "socialnet Authentication Failed");
}

TEST_F(QXSessionServiceActionsTest, AuthenticationAnswersOnlyWhileWaiting)
{
    A_QXLoginViaAppleSignIn *apple =
        static_cast<A_QXLoginViaAppleSignIn *>(m_session.GetImpl()->GetLoginService(eQXLoginService_Apple));
    // canShowUI 0: the sheet is not shown and nothing answers.
    BA_AuthenticateService authenticate(eQXLoginService_Apple, 0);
    authenticate.Start(&m_blackboard);
    EXPECT_EQ(authenticate.GetState(), BehaviourTree::Running);
    EXPECT_TRUE(m_blackboard.m_CloseCancels);

    apple->OnSignInFailed();
    EXPECT_EQ(authenticate.GetState(), BehaviourTree::Failure);
    EXPECT_EQ(m_blackboard.error.code, 1);
    EXPECT_EQ(m_blackboard.error.reason, "apple Authentication Failed");
    EXPECT_EQ(m_blackboard.error.fix, "Please try again.");

    // A second answer, and one after the abort, change nothing.
    apple->OnSignInSucceeded({"A:1", "Ada", "", "token", true});
    EXPECT_EQ(authenticate.GetState(), BehaviourTree::Failure);
    BA_AuthenticateService showing(eQXLoginService_Apple, 1);
    ObjC_AppleSignIn::sharedInstance()->ClearScript();
    apple->OnSignInFailed();
    showing.Start(&m_blackboard);
    EXPECT_FALSE(m_blackboard.m_CloseCancels);
    showing.Abort(&m_blackboard);
    EXPECT_TRUE(m_blackboard.m_CloseCancels);
    apple->OnSignInSucceeded({"A:1", "Ada", "", "token", true});
    EXPECT_EQ(showing.GetState(), BehaviourTree::None);
}
