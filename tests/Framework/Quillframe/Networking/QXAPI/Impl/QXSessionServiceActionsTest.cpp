#include "Networking/QXAPI/Impl/SessionActions/QXAction_ServiceActions.h"

#include "Networking/QXAPI/Adaptors/A_QXLoginViaAppleSignIn.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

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

namespace
{
constexpr const char *kAnsweredUser =
    R"({"qxapiID":"u2","displayName":"Ada","clan":0,"country":"","continent":"","avatar":0,"online":true,)"
    R"("onlineApp":2,"providersAvailable":["apl"]})";

// The server's signed answer carrying that data, as the HTTP manager completes it.
SHttpRequest SignedAnswer(const SHttpRequest &sent, const std::string &secret, const std::string &data)
{
    json_spirit::mObject envelope;
    envelope["error"] = json_spirit::mValue();
    envelope["data"] = data;
    envelope["sig"] = HmacSha1Hex(secret, data, 64);
    const std::string body = json_spirit::write(json_spirit::mValue(envelope));
    SHttpRequest answer = sent;
    answer.state = HTTP_STATE_COMPLETE;
    answer.responseCode = 200;
    answer.responseData.assign(body.begin(), body.end());
    return answer;
}
}

TEST_F(QXSessionServiceActionsTest, EachAccountCallStoresWhatItsAnswerCarries)
{
    struct Case
    {
        const char *name;
        eQXServiceActionType action;
        std::string data;
        BehaviourTree::eState state;
        const char *fix;       // of the error left behind
        const char *sessionID; // afterwards
        const char *userID;    // afterwards
        bool newUser;
        eQXLoginService sessionService;
    };
    const std::string user = kAnsweredUser;
    const Case cases[] = {
        {"login", eQXServiceActionType_Login, R"({"session":{"sessionID":"s2","expires":5000},"user":)" + user + "}",
         BehaviourTree::Success, "", "s2", "u2", false, eQXLoginService_Apple},
        {"create keeps the session", eQXServiceActionType_Create, R"({"user":)" + user + "}", BehaviourTree::Success,
         "", "s1", "u2", true, eQXLoginService_None},
        {"link", eQXServiceActionType_Link, "{}", BehaviourTree::Success, "", "s1", "u1", false,
         eQXLoginService_None},
        {"link answered with an array", eQXServiceActionType_Link, "[]", BehaviourTree::Failure,
         "Failed to parse QXResponseLink", "s1", "u1", false, eQXLoginService_None},
        {"create without a user", eQXServiceActionType_Create, R"({"x":1})", BehaviourTree::Failure,
         "Failed to parse QXResponseCreate", "s1", "u1", false, eQXLoginService_None},
        {"login without a session", eQXServiceActionType_Login, R"({"user":)" + user + "}", BehaviourTree::Failure,
         "Failed to parse QXResponseLogin", "s1", "u1", false, eQXLoginService_None},
    };
    SignInWithApple();
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        m_http.sent.clear();
        m_http.callbacks.clear();
        m_blackboard.error = QXError();
        m_blackboard.m_Session = QXMessageSession {"s1", 9000};
        m_blackboard.m_User = QXResponseUser();
        m_blackboard.m_User.qxapiID = "u1";
        m_blackboard.m_NewUser = false;
        m_blackboard.m_SessionService = eQXLoginService_None;

        BA_ServiceAction action(eQXLoginService_Apple, test.action);
        action.Start(&m_blackboard);
        ASSERT_EQ(m_http.sent.size(), 1u);
        EXPECT_EQ(m_http.sent[0].tag, "QX-" + ServiceActionToString(test.action) + "-apple");
        m_http.callbacks[0]->HttpComplete(SignedAnswer(m_http.sent[0], m_blackboard.m_AppSecret, test.data));

        EXPECT_EQ(action.GetState(), test.state);
        EXPECT_EQ(m_blackboard.error.code, test.state == BehaviourTree::Success ? 0 : 4);
        EXPECT_EQ(m_blackboard.error.fix, test.fix);
        EXPECT_EQ(m_blackboard.m_Session.sessionID, test.sessionID);
        EXPECT_EQ(m_blackboard.m_User.qxapiID, test.userID);
        EXPECT_EQ(m_blackboard.m_NewUser, test.newUser);
        EXPECT_EQ(m_blackboard.m_SessionService, test.sessionService);
    }
}

TEST_F(QXSessionServiceActionsTest, TheCurrentUserCallRefreshesOnlyTheUser)
{
    m_blackboard.m_Session = QXMessageSession {"s1", 9000};
    BA_GetUser current;
    EXPECT_EQ(current.Describe(), "");
    current.Start(&m_blackboard);
    ASSERT_EQ(m_http.sent.size(), 1u);
    EXPECT_EQ(m_http.sent[0].tag, "QX-User");
    EXPECT_EQ(m_http.sent[0].url, std::string(kActionBaseURL) + "/user/current");
    EXPECT_EQ(m_blackboard.m_Log.back(), "Trying to get user information for this session");

    m_http.callbacks[0]->HttpComplete(
        SignedAnswer(m_http.sent[0], m_blackboard.m_AppSecret, std::string(R"({"user":)") + kAnsweredUser + "}"));
    EXPECT_EQ(current.GetState(), BehaviourTree::Success);
    EXPECT_EQ(m_blackboard.m_User.qxapiID, "u2");
    EXPECT_EQ(m_blackboard.m_Session.sessionID, "s1");
    EXPECT_EQ(m_blackboard.m_Log.back(), "Success.");
}

TEST_F(QXSessionServiceActionsTest, AnAlreadySignedInServiceAuthenticatesAtOnce)
{
    SignInWithApple();
    BA_AuthenticateService authenticate(eQXLoginService_Apple, 0);
    EXPECT_EQ(authenticate.Describe(), "apple");
    authenticate.Start(&m_blackboard);
    EXPECT_EQ(authenticate.GetState(), BehaviourTree::Success);
    EXPECT_EQ(m_blackboard.m_Log.back(), "apple Authentication Succeeded");
    // Not waiting for an answer: a later failure of the service is not this action's.
    static_cast<A_QXLoginViaAppleSignIn *>(m_session.GetImpl()->GetLoginService(eQXLoginService_Apple))
        ->OnSignInFailed();
    EXPECT_EQ(authenticate.GetState(), BehaviourTree::Success);
    EXPECT_EQ(m_blackboard.error.code, 0);
}
