#include "Networking/QXAPI/Impl/SessionActions/QXAction_HttpRequest.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"

#include "Support/WebAPI/LoopbackClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace
{
// A made-up secret of the right form, for tests only.
const std::string kProbeSecret = "5A5B5C5D5E5F6061";
constexpr int kProbeEnvironment = 3;
constexpr const char *kProbeKey = "QX-Probe";

// A request action whose path, callback key and handler the test chooses.
class CProbeAction : public BA_HttpRequestAction
{
public:
    void Start(BehaviourTree::IBlackboard *blackboard) override
    {
        BA_HttpRequestAction::Start(blackboard);
        SendHttpRequest();
        if (!keyAfterSend.empty())
            m_key = keyAfterSend;
    }
    std::unique_ptr<BehaviourTree::Action> Clone() const override { return std::make_unique<CProbeAction>(*this); }

    std::string path;
    // Set: the key changes once the request is out, so the answer's key no longer matches.
    std::string keyAfterSend;
    bool throwInHandler = false;
    int handled = 0;

protected:
    std::string GetCallbackKey() const override { return m_key; }
    QXMessageRequest BuildRequest() const override { return MakeSignedRequest("{}"); }
    std::map<std::string, std::string> GetHeaders() const override { return {}; }
    std::string GetURL() const override { return QXEndpoints::GetBaseURL(kProbeEnvironment) + path; }
    void HandleResponse(const QXMessageResponse &) override
    {
        ++handled;
        if (throwInHandler)
            throw std::runtime_error("Failed to parse QXResponseLogin");
    }

private:
    std::string m_key = kProbeKey;
};

struct SNetworkingError
{
    std::string type;
    std::string info;
};

class QXAction_HttpRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        m_client = std::make_unique<CLoopbackClient>(kProbeSecret, kProbeEnvironment);
        ASSERT_TRUE(m_client->trusted);
        QFAnalytics::Instance()->SetEventSink(
            [this](const AnalyticsEventBuilder &event, bool, int, unsigned)
            {
                if (event.GetName() != "QXNetworkingError")
                    return;
                SNetworkingError error;
                for (const auto &[key, value] : event.GetValues())
                {
                    if (key == "type")
                        error.type = value;
                    else if (key == "info")
                        error.info = value;
                }
                m_errors.push_back(error);
            });
        m_blackboard.m_AppID = 2;
        m_blackboard.m_SkuID = 5;
        m_blackboard.m_AppSecret = kProbeSecret;
        m_blackboard.m_Environment = kProbeEnvironment;
    }

    void TearDown() override
    {
        QFAnalytics::Instance()->SetEventSink(nullptr);
        m_client.reset();
    }

    // Hands back completions until as many have been delivered, or the deadline passes.
    bool AwaitDeliveries(int count)
    {
        return m_client->RunUntil([&] { return m_client->counting.delivered >= count; });
    }

    CLoopbackWebAPI &Api() { return m_client->api; }

    std::unique_ptr<CLoopbackClient> m_client;
    QXSessionBlackboard m_blackboard;
    std::vector<SNetworkingError> m_errors;
};

SWebAPIReply ProbeData(const SWebAPICall &)
{
    SWebAPIReply reply;
    reply.data = "{}";
    return reply;
}

SWebAPIReply ProbeServerError(const SWebAPICall &)
{
    SWebAPIReply reply;
    reply.errorType = "ERR_PROBE";
    reply.errorReason = "Probe reason %s%n";
    reply.errorFix = "Probe fix";
    return reply;
}

SWebAPIReply ProbeNoAccount(const SWebAPICall &)
{
    SWebAPIReply reply;
    reply.status = 503;
    reply.errorType = "ERR_USER_CANNOT_FIND_VELO";
    reply.errorReason = "No account";
    return reply;
}
}

TEST_F(QXAction_HttpRequestTest, EveryAnswerEndsAsTheErrorTableSays)
{
    Api().Handle("/probe/ok", ProbeData);
    Api().Handle("/probe/error", ProbeServerError);
    Api().Handle("/probe/badsig", ProbeData);
    Api().Handle("/probe/notjson", ProbeData);
    Api().Handle("/probe/noaccount", ProbeNoAccount);
    // The error envelope's signature is wrong too: it must not be looked at.
    Api().SetFault("/probe/error", eWebAPIFault::BadSignature);
    Api().SetFault("/probe/badsig", eWebAPIFault::BadSignature);
    Api().SetFault("/probe/notjson", eWebAPIFault::NotJSON);

    struct Case
    {
        const char *name;
        const char *path;
        const char *keyAfterSend;
        bool throwInHandler;
        BehaviourTree::eState state;
        int code;
        const char *type;
        const char *reason;
        int httpStatus;
        int handled;
        const char *analyticsType; // "" when nothing is reported
        const char *analyticsInfo;
    };
    const Case cases[] = {
        {"verified answer", "/probe/ok", "", false, BehaviourTree::Success, 0, "", "", -1, 1, "", ""},
        {"another key", "/probe/ok", "QX-Other", false, BehaviourTree::Running, 0, "", "", -1, 0, "", ""},
        {"error envelope", "/probe/error", "", false, BehaviourTree::Failure, 3, "ERR_PROBE", "Probe reason %s%n", -1,
         0, "HTTP:Velo", "ERR_PROBE"},
        {"not JSON", "/probe/notjson", "", false, BehaviourTree::Failure, 3, "", "", -1, 0, "HTTP:Parse",
         "couldn't parse response"},
        {"bad signature", "/probe/badsig", "", false, BehaviourTree::Failure, 5, "", "Security Error", -1, 0,
         "HTTP:Security", "Invalid Payload"},
        {"throwing handler", "/probe/ok", "", true, BehaviourTree::Failure, 4, "", "Http Response parse error", -1, 1,
         "HTTP:Parse", "Failed to parse QXResponseLogin"},
        {"not found", "/probe/missing", "", false, BehaviourTree::Failure, 2, "", "Http Error", 404, 0, "HTTP:Request",
         "404"},
        {"no account", "/probe/noaccount", "", false, BehaviourTree::Failure, 3, "ERR_USER_CANNOT_FIND_VELO",
         "No account", 503, 0, "", ""},
    };
    int deliveries = 0;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_blackboard.error = QXError();
        m_blackboard.m_Log.clear();
        m_errors.clear();
        CProbeAction action;
        action.path = c.path;
        action.keyAfterSend = c.keyAfterSend;
        action.throwInHandler = c.throwInHandler;
        action.Start(&m_blackboard);
        ASSERT_EQ(action.GetState(), BehaviourTree::Running);
        ASSERT_TRUE(AwaitDeliveries(++deliveries));

        EXPECT_EQ(action.GetState(), c.state);
        EXPECT_EQ(action.handled, c.handled);
        EXPECT_EQ(m_blackboard.error.code, c.code);
        EXPECT_EQ(m_blackboard.error.type, c.type);
        EXPECT_EQ(m_blackboard.error.reason, c.reason);
        EXPECT_EQ(m_blackboard.error.httpStatus, c.httpStatus);
        if (std::string(c.analyticsType).empty())
        {
            EXPECT_TRUE(m_errors.empty());
        }
        else
        {
            ASSERT_EQ(m_errors.size(), 1u);
            EXPECT_EQ(m_errors[0].type, c.analyticsType);
            EXPECT_EQ(m_errors[0].info, c.analyticsInfo);
        }
    }
    EXPECT_TRUE(Api().GetRejections().empty());
}

TEST_F(QXAction_HttpRequestTest, ThrowingHandlerLeavesItsMessageAsFixAndTrace)
{
    Api().Handle("/probe/ok", ProbeData);
    CProbeAction action;
    action.path = "/probe/ok";
    action.throwInHandler = true;
    action.Start(&m_blackboard);
    ASSERT_TRUE(AwaitDeliveries(1));
    EXPECT_EQ(m_blackboard.error.fix, "Failed to parse QXResponseLogin");
    ASSERT_FALSE(m_blackboard.m_Log.empty());
    EXPECT_EQ(m_blackboard.m_Log.back(), "HttpRequest: Failed to parse QXResponseLogin");
}

TEST_F(QXAction_HttpRequestTest, CompletionAfterAbortChangesNothing)
{
    Api().Handle("/probe/ok", ProbeData);
    CProbeAction action;
    action.path = "/probe/ok";
    action.Start(&m_blackboard);
    action.Abort(&m_blackboard);
    ASSERT_TRUE(AwaitDeliveries(1));
    EXPECT_EQ(action.GetState(), BehaviourTree::None);
    EXPECT_EQ(action.handled, 0);
    EXPECT_EQ(m_blackboard.error.code, 0);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(QXAction_HttpRequestTest, CompletionAfterTheActionIsGoneReachesNobody)
{
    Api().Handle("/probe/ok", ProbeData);
    {
        CProbeAction action;
        action.path = "/probe/ok";
        action.Start(&m_blackboard);
    }
    ASSERT_TRUE(AwaitDeliveries(1));
    EXPECT_EQ(m_blackboard.error.code, 0);
    EXPECT_TRUE(m_blackboard.m_Log.empty());
}

TEST_F(QXAction_HttpRequestTest, RefusedRequestFailsAtOnce)
{
    QXEndpoints::SetHttpRequestManager(nullptr);
    CProbeAction action;
    action.path = "/probe/ok";
    action.Start(&m_blackboard);
    EXPECT_EQ(action.GetState(), BehaviourTree::Failure);
    EXPECT_EQ(m_blackboard.error.code, 2);
    EXPECT_EQ(m_blackboard.error.reason, "Http Request Error");
    EXPECT_EQ(m_blackboard.error.fix, "Couldn't send Http request");
    ASSERT_FALSE(m_blackboard.m_Log.empty());
    EXPECT_EQ(m_blackboard.m_Log.back(), "Failed sending message to " + Api().GetBaseURL() + "/probe/ok");
}
