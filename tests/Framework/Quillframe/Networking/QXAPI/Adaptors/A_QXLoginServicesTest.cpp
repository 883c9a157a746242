#include "Networking/QXAPI/Adaptors/A_QXLoginViaAppleSignIn.h"
#include "Networking/QXAPI/Adaptors/A_QXLoginViaGameCenter.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Events/FrameworkAnalyticsEvent.h"
#include "Events/Observer.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/GameCenterManager.h"
#include "Utilities/Checksum/Digest.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
constexpr const char *kAdaptorSalt = "Qz7RkP2mW9xL4vN8sT3bYc";

// Names of the analytics events the services hand the game.
class CAnalyticsNames : public CObserver<CFrameworkAnalyticsEvent>
{
public:
    void HandleEvent(CFrameworkAnalyticsEvent *event, bool &) override
    {
        names.push_back(event->m_record != nullptr ? event->m_record->GetName() : "");
        EXPECT_FALSE(event->m_sendAsNamedEvent);
        EXPECT_FALSE(event->m_ownsRecord);
    }
    std::vector<std::string> names;
};

class CResults : public I_QXLoginServiceObserver
{
public:
    void OnLoginServiceResult(const int &result) override { results.push_back(result); }
    std::vector<int> results;
};

class A_QXLoginServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_analytics.Subscribe(&m_events);
        ObjC_AppleSignIn::sharedInstance()->ClearScript();
    }
    void TearDown() override { ObjC_AppleSignIn::sharedInstance()->ClearScript(); }

    static std::string Confirmation(const std::string &identifier)
    {
        return "v2-" + Md5Hex(identifier + Md5Hex(kAdaptorSalt));
    }

    static SAppleSignInUserData AppleUser()
    {
        SAppleSignInUserData data;
        data.UserID = "001122.apple";
        data.FullName = "Ada Lovelace";
        data.Email = "ada@example.invalid";
        data.IdentityToken = "eyJ.identity.token";
        data.Valid = true;
        return data;
    }

    CEventManager m_events;
    CAnalyticsNames m_analytics;
    CResults m_results;
    CGameCenterInterface m_gameCenter;
};
}

TEST_F(A_QXLoginServicesTest, GameCenterPathsAndBodies)
{
    m_gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, {"G:1234", "T:1", "Ada"});
    A_QXLoginViaGameCenter service(&m_gameCenter, &m_events, kAdaptorSalt);
    m_gameCenter.Authenticate(false);
    const std::string proof = Confirmation("G:1234");
    struct Case
    {
        int action;
        std::string path;
        std::string body;
    };
    const Case cases[] = {
        {0, "/user/login/gamecenter", R"({"confirmation":")" + proof + R"(","identifier":"G:1234"})"},
        {1, "/user/create/gamecenter", R"({"confirmation":")" + proof + R"(","identifier":"G:1234","username":"Ada"})"},
        {2, "/user/link/gamecenter/session", R"({"confirmation":")" + proof + R"(","identifier":"G:1234"})"},
        {3, "", ""},
        {-1, "", ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(service.GetEndpointPath(static_cast<eQXServiceActionType>(c.action)), c.path);
        EXPECT_EQ(service.GetRequestBody(static_cast<eQXServiceActionType>(c.action)), c.body);
    }
    EXPECT_EQ(service.GetServiceType(), eQXLoginService_GameCenter);
    EXPECT_EQ(service.GetIDPrefix(), "gc");
    EXPECT_EQ(service.GetServiceUserID(), "G:1234");
    EXPECT_EQ(service.GetDisplayName(), "Ada");
    EXPECT_TRUE(service.IsAvailable());
}

TEST_F(A_QXLoginServicesTest, AppleLinkNamesTheProviderAndTheOtherCallsDoNot)
{
    A_QXLoginViaAppleSignIn service(&m_events, kAdaptorSalt);
    service.OnSignInSucceeded(AppleUser());
    const std::string proof = Confirmation("001122.apple");
    struct Case
    {
        int action;
        std::string path;
        std::string body;
    };
    const Case cases[] = {
        {0, "/user/login/apple", R"({"confirmation":")" + proof + R"(","identifier":"001122.apple"})"},
        {1, "/user/create/apple",
         R"({"confirmation":")" + proof + R"(","identifier":"001122.apple","username":"Ada Lovelace"})"},
        {2, "/user/link/provider/session",
         R"({"confirmation":")" + proof + R"(","identifier":"001122.apple","provider":"apl"})"},
        {3, "", ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(service.GetEndpointPath(static_cast<eQXServiceActionType>(c.action)), c.path);
        EXPECT_EQ(service.GetRequestBody(static_cast<eQXServiceActionType>(c.action)), c.body);
    }
    EXPECT_EQ(service.GetIDPrefix(), "apl");
    EXPECT_EQ(service.GetServiceType(), eQXLoginService_Apple);
}

TEST_F(A_QXLoginServicesTest, AppleStaysSilentWithoutItsInterfaceOrOnTheDesktop)
{
    A_QXLoginViaAppleSignIn service(&m_events, kAdaptorSalt);
    service.AddObserver(&m_results);
    // The desktop has no sheet.
    EXPECT_FALSE(service.IsAvailable());
    service.Authenticate(1);
    EXPECT_EQ(ObjC_AppleSignIn::sharedInstance()->GetShowCount(), 0);

    ObjC_AppleSignIn::sharedInstance()->ScriptSuccess(AppleUser());
    EXPECT_TRUE(service.IsAvailable());
    service.Authenticate(0);
    service.Authenticate(2);
    EXPECT_EQ(ObjC_AppleSignIn::sharedInstance()->GetShowCount(), 0);
    EXPECT_TRUE(m_results.results.empty());
    EXPECT_TRUE(m_analytics.names.empty());
    EXPECT_FALSE(service.IsAuthenticated());
}

TEST_F(A_QXLoginServicesTest, AppleScriptedSignInSucceedsThenAFailureForgetsTheUser)
{
    CLogCapture log;
    A_QXLoginViaAppleSignIn service(&m_events, kAdaptorSalt);
    service.AddObserver(&m_results);
    ObjC_AppleSignIn::sharedInstance()->ScriptSuccess(AppleUser());
    service.Authenticate(1);
    EXPECT_TRUE(service.IsAuthenticated());
    EXPECT_EQ(service.GetServiceUserID(), "001122.apple");
    EXPECT_EQ(service.GetDisplayName(), "Ada Lovelace");
    EXPECT_EQ(m_results.results, std::vector<int>({0}));
    EXPECT_EQ(m_analytics.names, std::vector<std::string>({"connectToAppleSignIn"}));

    ObjC_AppleSignIn::sharedInstance()->ScriptFailure();
    service.Authenticate(1);
    EXPECT_FALSE(service.IsAuthenticated());
    EXPECT_EQ(service.GetServiceUserID(), "");
    EXPECT_EQ(service.GetDisplayName(), "");
    EXPECT_EQ(m_results.results, std::vector<int>({0, 1}));
    EXPECT_FALSE(log.Contains("eyJ.identity.token"));

    // A credential without a user identifier does not sign in.
    SAppleSignInUserData noUser = AppleUser();
    noUser.Valid = false;
    service.OnSignInSucceeded(noUser);
    EXPECT_FALSE(service.IsAuthenticated());
    EXPECT_EQ(service.GetServiceUserID(), "");
}

TEST_F(A_QXLoginServicesTest, AppleTargetIsTheLatestLivingService)
{
    {
        A_QXLoginViaAppleSignIn first(&m_events, kAdaptorSalt);
        EXPECT_EQ(ObjC_AppleSignIn::sharedInstance()->GetTarget(), &first);
        A_QXLoginViaAppleSignIn second(&m_events, kAdaptorSalt);
        EXPECT_EQ(ObjC_AppleSignIn::sharedInstance()->GetTarget(), &second);
    }
    EXPECT_EQ(ObjC_AppleSignIn::sharedInstance()->GetTarget(), nullptr);
}

TEST_F(A_QXLoginServicesTest, GameCenterIsSignedOutUnlessScripted)
{
    A_QXLoginViaGameCenter service(&m_gameCenter, &m_events, kAdaptorSalt);
    service.AddObserver(&m_results);
    service.Authenticate(0);
    EXPECT_FALSE(service.IsAuthenticated());
    EXPECT_EQ(service.GetServiceUserID(), "");
    EXPECT_EQ(m_results.results, std::vector<int>({1}));
    EXPECT_TRUE(m_analytics.names.empty());

    // A sign-in that never answers tells nobody.
    m_gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::NoAnswer);
    service.Authenticate(1);
    EXPECT_EQ(m_results.results, std::vector<int>({1}));

    m_gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, {"G:9", "T:9", "Bea"});
    service.Authenticate(1);
    EXPECT_TRUE(service.IsAuthenticated());
    EXPECT_EQ(m_results.results, std::vector<int>({1, 0}));
    EXPECT_EQ(m_analytics.names, std::vector<std::string>({"connectToGameCenter"}));

    // Already signed in: told again at once, without another sign-in.
    const int attempts = m_gameCenter.GetSignInAttempts();
    service.Authenticate(0);
    EXPECT_EQ(m_gameCenter.GetSignInAttempts(), attempts);
    EXPECT_EQ(m_results.results, std::vector<int>({1, 0, 0}));
}

TEST_F(A_QXLoginServicesTest, AScriptedGameCenterSignInAsksForOneIdentifierMerge)
{
    std::vector<std::pair<std::string, std::string>> merges;
    CGameCenterManager::SetMergeSender([&merges](const std::string &first, const std::string &second)
                                       { merges.emplace_back(first, second); });
    A_QXLoginViaGameCenter service(&m_gameCenter, &m_events, kAdaptorSalt);
    service.Authenticate(0);
    EXPECT_TRUE(merges.empty());

    m_gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, {"G:9", "T:9", "Bea"});
    service.Authenticate(1);
    CGameCenterManager::SetMergeSender(nullptr);
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_EQ(merges[0], std::make_pair(std::string("G:9"), std::string("T:9")));
}

TEST_F(A_QXLoginServicesTest, GameCenterServiceLeavesTheInterfaceWhenDeleted)
{
    {
        A_QXLoginViaGameCenter service(&m_gameCenter, &m_events, kAdaptorSalt);
        service.AddObserver(&m_results);
    }
    m_gameCenter.Authenticate(false);
    EXPECT_TRUE(m_results.results.empty());
}

TEST_F(A_QXLoginServicesTest, SessionListsOnlyTheSignedInServices)
{
    QXSession session;
    m_gameCenter.ScriptSignIn(CGameCenterInterface::eSignInScript::Accept, {"G:1234", "T:1", "Ada"});
    session.AddLoginService(eQXLoginService_GameCenter,
                            new A_QXLoginViaGameCenter(&m_gameCenter, &m_events, kAdaptorSalt));
    session.AddLoginService(eQXLoginService_Apple, new A_QXLoginViaAppleSignIn(&m_events, kAdaptorSalt));
    EXPECT_TRUE(session.GetLinkedServiceIDs().empty());
    m_gameCenter.Authenticate(false);
    EXPECT_EQ(session.GetLinkedServiceIDs(), std::list<std::string>({"gc_G:1234"}));
}
