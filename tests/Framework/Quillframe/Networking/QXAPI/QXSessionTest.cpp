#include "Networking/QXAPI/QXSession.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXManager.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/SessionTokenFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
constexpr int kSessionEnvironment = 3;
constexpr const char *kSessionSecret = "00112233AABBCCDD";
constexpr uint64_t kSessionHourMS = 3600 * 1000;

class CSessionScaleApp : public I_QXSDKApp
{
public:
    explicit CSessionScaleApp(float scale) : m_scale(scale) {}
    bool IsOnline() override { return true; }
    int32_t GetScreenWidth() override { return 480; }
    int32_t GetScreenHeight() override { return 320; }
    float GetScreenScale() override { return m_scale; }
    std::string GetLocale() override { return "en"; }
    int32_t GetVersion() override { return 1; }
    int32_t GetAgeGate() override { return -1; }

private:
    float m_scale;
};

// A service whose sign-in state the test sets; counts its own destruction.
class CScriptedService : public I_QXLoginService
{
public:
    CScriptedService(std::string prefix, int *deletions)
          : I_QXLoginService(nullptr), m_prefix(std::move(prefix)), m_deletions(deletions)
    {
    }
    ~CScriptedService() override
    {
        if (m_deletions != nullptr)
            ++*m_deletions;
    }
    bool IsAuthenticated() const override { return authenticated; }
    void Authenticate(const int &) override {}
    eQXLoginService GetServiceType() const override { return eQXLoginService_Desktop; }
    bool IsAvailable() const override { return available; }
    std::string GetRequestBody(const eQXServiceActionType &) const override { return ""; }
    std::string GetEndpointPath(const eQXServiceActionType &) const override { return ""; }
    std::string GetServiceUserID() const override { return userID; }
    std::string GetDisplayName() const override { return ""; }
    std::string GetIDPrefix() const override { return m_prefix; }

    bool authenticated = false;
    bool available = true;
    std::string userID;

private:
    std::string m_prefix;
    int *m_deletions;
};

struct SSessionOutcome
{
    QXSessionState state;
    QXError error;
};

class QXSessionTest : public ::testing::Test
{
protected:
    void SetUp() override { QXSessionImpl::SetFileIO(&m_fileIO); }
    void TearDown() override { QXSessionImpl::SetFileIO(nullptr); }

    void InitSession(int appID = 2)
    {
        m_session.Init(appID, 5, kSessionSecret, nullptr, kSessionEnvironment,
                       [this](QXSession *session, QXSessionState state, const QXError *error)
                       {
                           EXPECT_EQ(session, &m_session);
                           ASSERT_NE(error, nullptr);
                           m_outcomes.push_back({state, *error});
                       });
    }

    size_t Queued() const { return m_session.GetImpl()->GetQueuedTaskCount(); }

    // Opens the session from a valid cached token.
    void OpenFromToken()
    {
        PlaceTokenContainer(m_fileIO, Document, kSessionEnvironment,
                            MakeTokenLogin("session-1", static_cast<uint64_t>(GetCurrentTimeMS()) + kSessionHourMS));
        m_session.Open(false, false, true);
        m_session.Update(0.016f);
    }

    CTempFolderFileIO m_fileIO;
    QXSession m_session;
    std::vector<SSessionOutcome> m_outcomes;
};

void ExpectBlankSessionError(const QXError &error)
{
    EXPECT_EQ(error.code, 0);
    EXPECT_TRUE(error.type.empty() && error.reason.empty() && error.fix.empty());
    EXPECT_EQ(error.httpStatus, -1);
}
}

TEST_F(QXSessionTest, StartsClosedAndEmpty)
{
    EXPECT_EQ(m_session.GetState(), QXSessionStateClosed);
    EXPECT_FALSE(m_session.IsInitialised());
    EXPECT_EQ(m_session.GetSessionID(), "");
    EXPECT_EQ(m_session.GetUserID().qxapiID, "");
    EXPECT_EQ(m_session.GetAppID(), -1);
    EXPECT_EQ(m_session.GetSkuID(), -1);
    EXPECT_EQ(m_session.GetEnvironment(), QXSession::kNoEnvironment);
}

TEST_F(QXSessionTest, UnusableCredentialsIgnoreOpenAndShowUIButNotServiceRequests)
{
    InitSession(0);
    EXPECT_FALSE(m_session.IsInitialised());
    m_session.Open(true, true, false);
    m_session.Open(false, false, true);
    m_session.ShowUI();
    EXPECT_EQ(Queued(), 0u);
    m_session.OpenWithService(eQXLoginService_GameCenter, 0, true, false);
    m_session.Link(eQXLoginService_GameCenter, 1);
    EXPECT_EQ(Queued(), 2u);
    EXPECT_TRUE(m_outcomes.empty());
}

// A session initialised again (the program run again in the same process) starts with nothing queued: the
// earlier run's requests neither answer nor hold the new run's open behind them.
TEST_F(QXSessionTest, AnotherInitialisationDropsTheTasksOfTheEarlierOne)
{
    InitSession();
    m_session.Open(true, true, false);
    m_session.Link(eQXLoginService_GameCenter, 1);
    ASSERT_EQ(Queued(), 2u);

    InitSession();
    EXPECT_EQ(Queued(), 0u);
    OpenFromToken();
    EXPECT_EQ(m_session.GetState(), QXSessionStateOpen);
    ASSERT_EQ(m_outcomes.size(), 1u);
    EXPECT_EQ(m_outcomes[0].state, QXSessionStateOpen);
}

TEST_F(QXSessionTest, AnInitialisationFromTheStateCallbackKeepsWhatItQueues)
{
    // The first task's callback initialises the session again and asks for a link at once.
    bool again = false;
    m_session.Init(2, 5, kSessionSecret, nullptr, kSessionEnvironment,
                   [this, &again](QXSession *, QXSessionState state, const QXError *error)
                   {
                       m_outcomes.push_back({state, *error});
                       if (again)
                           return;
                       again = true;
                       InitSession();
                       m_session.Link(eQXLoginService_SocialNet, 1);
                   });
    OpenFromToken();

    // The link ran in the same update, after the task whose callback queued it.
    ASSERT_EQ(m_outcomes.size(), 2u);
    EXPECT_EQ(m_outcomes[0].state, QXSessionStateOpen);
    EXPECT_EQ(m_outcomes[1].state, QXSessionStateClosedLoginFailed);
    EXPECT_EQ(m_outcomes[1].error.code, 7);
    EXPECT_EQ(Queued(), 0u);
}

TEST_F(QXSessionTest, CachedTokenOpensTheSession)
{
    InitSession();
    OpenFromToken();
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(m_session.GetState(), QXSessionStateOpen);
    EXPECT_EQ(m_session.GetSessionID(), "session-1");
    EXPECT_EQ(m_session.GetUserID().qxapiID, "user-1");
    ASSERT_EQ(m_outcomes.size(), 1u);
    EXPECT_EQ(m_outcomes[0].state, QXSessionStateOpen);
    // No HTTP manager here, so the user refresh could not be sent; that does not end the resume.
    EXPECT_EQ(m_outcomes[0].error.code, 2);
    EXPECT_EQ(m_outcomes[0].error.reason, "Http Request Error");
}

TEST_F(QXSessionTest, OpenWhileOpenAnswersAtOnceAndQueuesNothing)
{
    InitSession();
    OpenFromToken();
    m_outcomes.clear();

    m_session.Open(true, false, false);
    EXPECT_EQ(Queued(), 0u);
    ASSERT_EQ(m_outcomes.size(), 1u);
    EXPECT_EQ(m_outcomes[0].state, QXSessionStateOpen);
    ExpectBlankSessionError(m_outcomes[0].error);

    // Link and show-UI still queue.
    m_session.Link(eQXLoginService_Apple, 1);
    m_session.ShowUI();
    EXPECT_EQ(Queued(), 2u);
}

TEST_F(QXSessionTest, AnOpenDroppedBecauseTheSessionOpenedStillAnswers)
{
    InitSession();
    PlaceTokenContainer(m_fileIO, Document, kSessionEnvironment,
                        MakeTokenLogin("session-1", static_cast<uint64_t>(GetCurrentTimeMS()) + kSessionHourMS));
    m_session.Open(false, false, true);
    m_session.Open(false, false, true);
    EXPECT_EQ(Queued(), 2u);

    m_session.Update(0.016f);
    EXPECT_EQ(Queued(), 0u);
    ASSERT_EQ(m_outcomes.size(), 2u);
    EXPECT_EQ(m_outcomes[0].state, QXSessionStateOpen);
    EXPECT_EQ(m_outcomes[1].state, QXSessionStateOpen);
    ExpectBlankSessionError(m_outcomes[1].error);
}

TEST_F(QXSessionTest, WithoutTokenTheOpenFailsAndALinkFindsNoSession)
{
    InitSession();
    m_session.Open(false, false, true);
    m_session.Link(eQXLoginService_GameCenter, 1);
    m_session.Update(0.016f);
    ASSERT_EQ(m_outcomes.size(), 2u);
    EXPECT_EQ(m_outcomes[0].state, QXSessionStateClosedLoginFailed);
    EXPECT_EQ(m_outcomes[1].state, QXSessionStateClosedLoginFailed);
    EXPECT_EQ(m_session.GetState(), QXSessionStateClosedLoginFailed);
}

TEST_F(QXSessionTest, ReplacingAServiceDeletesTheOldOneAndNullChangesNothing)
{
    int deletions = 0;
    {
        QXSession session;
        session.AddLoginService(eQXLoginService_GameCenter, new CScriptedService("gc", &deletions));
        EXPECT_TRUE(session.HasLoginService(eQXLoginService_GameCenter));
        EXPECT_FALSE(session.HasLoginService(eQXLoginService_Apple));
        auto *second = new CScriptedService("gc", &deletions);
        session.AddLoginService(eQXLoginService_GameCenter, second);
        EXPECT_EQ(deletions, 1);
        session.AddLoginService(eQXLoginService_GameCenter, nullptr);
        EXPECT_EQ(session.GetImpl()->GetLoginService(eQXLoginService_GameCenter), second);
        EXPECT_EQ(deletions, 1);
    }
    EXPECT_EQ(deletions, 2);
}

TEST_F(QXSessionTest, UIOriginIsScaledByTheScreenScale)
{
    struct Case
    {
        uint16_t x, y;
        float scale;
        int16_t expectedX, expectedY;
    };
    const Case cases[] = {
        {100, 50, 2.0f, 200, 100}, {101, 33, 1.5f, 151, 49}, {100, 50, 0.0f, 0, 0}, {7, 9, 1.0f, 7, 9}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.scale);
        QXSession session;
        session.SetApplication(new CSessionScaleApp(c.scale));
        session.SetUIOrigin(c.x, c.y);
        int16_t x = -1;
        int16_t y = -1;
        session.GetImpl()->GetUIOrigin(x, y);
        EXPECT_EQ(x, c.expectedX);
        EXPECT_EQ(y, c.expectedY);
    }
}

TEST_F(QXSessionTest, LinkedIDsAndPrefixesFollowTheServicesInNumberOrder)
{
    auto *apple = new CScriptedService("apl", nullptr);
    auto *gameCenter = new CScriptedService("gc", nullptr);
    m_session.AddLoginService(eQXLoginService_Apple, apple);
    m_session.AddLoginService(eQXLoginService_GameCenter, gameCenter);
    EXPECT_TRUE(m_session.GetLinkedServiceIDs().empty());

    gameCenter->authenticated = true;
    gameCenter->userID = "G:1234";
    apple->userID = "001.abc"; // not signed in: skipped
    EXPECT_EQ(m_session.GetLinkedServiceIDs(), std::list<std::string>({"gc_G:1234"}));

    apple->authenticated = true;
    EXPECT_EQ(m_session.GetLinkedServiceIDs(), std::list<std::string>({"gc_G:1234", "apl_001.abc"}));
    EXPECT_EQ(m_session.GetImpl()->GetAvailableServicePrefixes(), "gc,apl");
    apple->available = false;
    EXPECT_EQ(m_session.GetImpl()->GetAvailableServicePrefixes(), "gc");
}

TEST_F(QXSessionTest, OutcomeFollowsTheSessionBeforeAndAfter)
{
    struct Case
    {
        const char *before;
        const char *after;
        uint64_t afterExpiry;
        bool newUser;
        QXSessionState outcome;
        bool analytics;
    };
    const Case cases[] = {
        {"", "", 0, false, QXSessionStateClosedLoginFailed, false},
        {"", "s1", 0, false, QXSessionStateClosedLoginFailed, false}, // expiry 0 counts as no session
        {"", "s1", 5, false, QXSessionStateOpen, true},
        {"", "s1", 5, true, QXSessionStateOpenNewUser, true},
        {"s1", "s1", 5, true, QXSessionStateNoChange, false},
        {"s1", "S1", 5, false, QXSessionStateSwitched, true},
        {"s1", "s2", 5, true, QXSessionStateSwitchedNewUser, true},
    };
    std::vector<AnalyticsEventBuilder> events;
    QFAnalytics::Instance()->SetEventSink([&events](const AnalyticsEventBuilder &event, bool, int, unsigned)
                                          { events.push_back(event); });
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        QXSession session;
        std::vector<QXSessionState> told;
        session.Init(2, 5, kSessionSecret, nullptr, kSessionEnvironment,
                     [&told](QXSession *, QXSessionState state, const QXError *) { told.push_back(state); });
        QXSessionImpl &impl = *session.GetImpl();
        if (*c.before != '\0')
        {
            QXSessionBlackboard opened;
            opened.m_Session = {c.before, 5};
            impl.StoreState(&opened);
            told.clear();
        }
        events.clear();
        QXSessionBlackboard blackboard;
        blackboard.m_Session = {c.after, c.afterExpiry};
        blackboard.m_NewUser = c.newUser;
        blackboard.m_SessionService = eQXLoginService_Cache;
        impl.StoreState(&blackboard);
        EXPECT_EQ(told, std::vector<QXSessionState>({c.outcome}));
        EXPECT_EQ(session.GetState(),
                  c.outcome == QXSessionStateClosedLoginFailed ? QXSessionStateClosedLoginFailed : QXSessionStateOpen);
        EXPECT_EQ(session.GetSessionID(), c.after);
        ASSERT_EQ(events.size(), c.analytics ? 1u : 0u);
        if (c.analytics)
        {
            EXPECT_EQ(events[0].GetName(), "qxSessionStateChange");
            using tValues = std::vector<std::pair<std::string, std::string>>;
            EXPECT_EQ(events[0].GetValues(),
                      tValues({{"newUser", c.newUser ? "1" : "0"}, {"service", "cache"}, {"uiWasShown", "0"}}));
        }
    }
    QFAnalytics::Instance()->SetEventSink(nullptr);
}

TEST_F(QXSessionTest, StoreStateIgnoresAnotherBlackboard)
{
    InitSession();
    SQXErrorBlackboard other;
    m_session.GetImpl()->StoreState(&other);
    m_session.GetImpl()->StoreState(nullptr);
    EXPECT_TRUE(m_outcomes.empty());
    EXPECT_EQ(m_session.GetState(), QXSessionStateClosed);
}

TEST_F(QXSessionTest, ErrorReportLogsOnlyAnError)
{
    CLogCapture log;
    QXSessionImpl &impl = *m_session.GetImpl();
    impl.ReportError(QXError());
    EXPECT_FALSE(log.Contains("QXSessionImpl Last error"));

    impl.ReportError(QXError(1, "Service Authentication Timeout", "AUTH_TIMEOUT", "", -1));
    EXPECT_TRUE(log.Contains("QXSessionImpl Last error:\n\tError Type: AUTH_TIMEOUT\n\tReason:Service Authentication "
                             "Timeout\n\tFix: "));
    EXPECT_EQ(impl.GetLastError().type, "AUTH_TIMEOUT");
}

TEST_F(QXSessionTest, LinkRequestIsReadFromTheBlackboard)
{
    QXSessionBlackboard blackboard;
    EXPECT_FALSE(QXSessionImpl::IsLinkRequested(&blackboard));
    blackboard.m_ActionType = eQXServiceActionType_Link;
    EXPECT_TRUE(QXSessionImpl::IsLinkRequested(&blackboard));
    SQXErrorBlackboard other;
    EXPECT_FALSE(QXSessionImpl::IsLinkRequested(&other));
    EXPECT_FALSE(QXSessionImpl::IsLinkRequested(nullptr));
}

TEST(QXSessionBlackboard, StartsBlankWithNothingRequested)
{
    const QXSessionBlackboard blackboard;
    EXPECT_EQ(blackboard.error.code, 0);
    EXPECT_EQ(blackboard.error.httpStatus, -1);
    EXPECT_EQ(blackboard.m_Session.sessionID, "");
    EXPECT_EQ(blackboard.m_Session.expires, 0u);
    EXPECT_EQ(blackboard.m_User, QXResponseUser());
    EXPECT_TRUE(blackboard.m_CloseCancels);
    EXPECT_FALSE(blackboard.m_NewUser);
    EXPECT_FALSE(blackboard.m_UIWasShown);
    EXPECT_TRUE(blackboard.m_Log.empty());
    EXPECT_EQ(blackboard.m_ActionType, eQXServiceActionType_None);
    EXPECT_EQ(blackboard.m_LoginService, eQXLoginService_None);
    EXPECT_EQ(blackboard.m_SessionService, eQXLoginService_None);
}
