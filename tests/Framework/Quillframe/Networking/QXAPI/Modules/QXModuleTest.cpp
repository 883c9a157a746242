#include "Networking/QXAPI/Modules/QXModule.h"

#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Networking/QXAPI/Impl/QXMessagesUser.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"

namespace module_base_test
{
constexpr const char *kProbePath = "/matchmaking/region";
constexpr int kCurlCouldNotConnect = 7;
constexpr int kCurlTimedOut = 28;

bool ReadProbeRegion(QXResponseMatchmakingRegion &record, const std::string &data)
{
    json_spirit::mValue value;
    return QXReading::ParseObjectText(data, value) && QXJSON::TryParse(record, value.get_obj());
}

// The module base with the common request shape open to the test.
class CProbeModule : public QXModule
{
public:
    using QXModule::QXModule;

    void Probe(const QXEndpoints::Endpoint &endpoint, int64_t timeout,
               QXResponseCallback<QXResponseMatchmakingRegion> callback)
    {
        Send(endpoint, "{}", std::move(callback), &ReadProbeRegion, timeout);
    }

    void Probe(QXResponseCallback<QXResponseMatchmakingRegion> callback)
    {
        Probe(QXEndpoints::Endpoint {kProbePath, false}, kDefaultTimeout, std::move(callback));
    }
};

SWebAPIReply ProbeReply(int status, const std::string &data)
{
    SWebAPIReply reply;
    reply.status = status;
    reply.data = data;
    return reply;
}

class QXModuleBaseTest : public CModuleLoopbackTest
{
protected:
    void ServeUnavailable()
    {
        Api().Handle(kProbePath,
                     [](const SWebAPICall &)
                     { return CLoopbackWebAPI::MakeErrorReply(503, "UNAVAILABLE", QXModule::kReasonUnavailable); });
    }

    void ServeRegion(eWebAPIFault fault)
    {
        Api().Handle(kProbePath, [](const SWebAPICall &) { return ProbeReply(200, "{\"region\":\"eu\"}"); });
        Api().SetFault(kProbePath, fault);
    }

    SModuleOutcome outcome;
    QXResponseMatchmakingRegion record;
};

TEST_F(QXModuleBaseTest, OutcomesOfAFinishedTransfer)
{
    struct Case
    {
        const char *name;
        int status;          // the handler's status
        const char *data;    // the handler's data
        eWebAPIFault fault;
        bool refusedHost;
        int64_t timeout;
        int code; // 0: a null error
        const char *reason;
        const char *type;
        int httpStatus;
        const char *eventType; // "" when no analytics event is expected
        const char *eventInfo;
    };
    const Case cases[] = {
        {"signed {}", 200, "{}", eWebAPIFault::None, false, -1, 0, "", "", 0, "", ""},
        {"empty 200", 200, "{}", eWebAPIFault::EmptyBody, false, -1, 8, "Invalid Payload", "", -1, "HTTP:Security",
         "Invalid Payload"},
        {"bad signature", 200, "{\"region\":\"eu\"}", eWebAPIFault::BadSignature, false, -1, 8, "Invalid Payload", "",
         -1, "HTTP:Security", "Invalid Payload"},
        {"500 typed", 200, "{}", eWebAPIFault::ServerError, false, -1, 3, "Internal error", "SERVER_ERROR", -1,
         "HTTP:Velo", "500 : SERVER_ERROR"},
        {"empty 404", 404, "", eWebAPIFault::EmptyBody, false, -1, 3, "Request Error: Http Code 404", "", -1,
         "HTTP:Request", "404"},
        {"refused", 200, "{}", eWebAPIFault::None, true, -1, 2, nullptr, "", kCurlCouldNotConnect, "", ""},
        {"timed out", 200, "{}", eWebAPIFault::Held, false, 1, 2, nullptr, "", kCurlTimedOut, "HTTP:Error", nullptr},
    };
    CProbeModule module(&scheduler);
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        networkingEvents.clear();
        Api().Handle(kProbePath, [&test](const SWebAPICall &) { return ProbeReply(test.status, test.data); });
        Api().SetFault(kProbePath, test.fault);
        const std::string base = test.refusedHost ? CLoopbackWebAPI::GetRefusingBaseURL() : Api().GetBaseURL();

        outcome = SModuleOutcome();
        record.region = "untouched";
        module.Probe(QXEndpoints::Endpoint {base + kProbePath, true}, test.timeout, Record(outcome, record));
        EXPECT_EQ(outcome.calls, 0);
        ASSERT_TRUE(RunModulesUntil([&] { return outcome.calls > 0; }));
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(record.region, "");
        if (test.code == 0)
        {
            EXPECT_FALSE(outcome.error.has_value());
        }
        else
        {
            ASSERT_TRUE(outcome.error.has_value());
            EXPECT_EQ(outcome.error->code, test.code);
            EXPECT_EQ(outcome.error->type, test.type);
            EXPECT_EQ(outcome.error->fix, "");
            EXPECT_EQ(outcome.error->httpStatus, test.httpStatus);
            if (test.reason != nullptr)
            {
                EXPECT_EQ(outcome.error->reason, test.reason);
            }
            else
            {
                EXPECT_EQ(outcome.error->reason.rfind("HTTP Error: ", 0), 0u) << outcome.error->reason;
            }
        }
        if (test.eventType[0] == '\0')
        {
            EXPECT_TRUE(networkingEvents.empty());
        }
        else
        {
            ASSERT_EQ(networkingEvents.size(), 1u);
            EXPECT_EQ(networkingEvents[0].type, test.eventType);
            EXPECT_EQ(networkingEvents[0].url, base + kProbePath);
            const std::string info =
                test.eventInfo != nullptr ? std::string(test.eventInfo) : outcome.error->reason.substr(12);
            EXPECT_EQ(networkingEvents[0].info, info);
        }
        EXPECT_EQ(module.GetOutstandingCount(), 0u);
    }
    Api().ReleaseHeld();
}

TEST_F(QXModuleBaseTest, UnavailableIsSentElevenTimesWithGrowingPausesAndAnsweredOnce)
{
    ServeUnavailable();
    CProbeModule module(&scheduler);
    module.Probe(Record(outcome, record));
    ASSERT_TRUE(RunModulesUntil([&] { return outcome.calls > 0; }));

    EXPECT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->reason, QXModule::kReasonUnavailable);
    EXPECT_EQ(outcome.error->code, 3);
    const std::vector<SWebAPICall> calls = Api().GetCalls();
    ASSERT_EQ(calls.size(), 11u);
    EXPECT_TRUE(Api().GetRejections().empty());
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_NE(calls[i].nonce, calls[i - 1].nonce);

    const std::vector<int64_t> &sent = clocked->sentAtMS;
    ASSERT_EQ(sent.size(), 11u);
    std::vector<int64_t> gaps;
    for (size_t i = 1; i < sent.size(); ++i)
        gaps.push_back(sent[i] - sent[i - 1]);
    EXPECT_GE(gaps.front(), QXModuleScheduler::kFirstResendPauseMS);
    for (size_t i = 1; i < gaps.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Doubling until the cap; the jitter never makes a pause shorter than the one before the cap.
        if (gaps[i - 1] < QXModuleScheduler::kLongestResendPauseMS)
        {
            EXPECT_GT(gaps[i], gaps[i - 1]);
        }
        EXPECT_LE(gaps[i], QXModuleScheduler::kLongestResendPauseMS * 5 / 4);
    }
    EXPECT_GE(gaps.back(), QXModuleScheduler::kLongestResendPauseMS);
}

TEST_F(QXModuleBaseTest, CancelledHeldRequestsNeverAnswer)
{
    ServeRegion(eWebAPIFault::Held);
    CProbeModule module(&scheduler);
    for (int i = 0; i < 3; ++i)
        module.Probe(Record(outcome, record));
    ASSERT_TRUE(Api().WaitForRequests(3, std::chrono::seconds(20)));

    EXPECT_EQ(module.CancelAllRequests(), 3u);
    EXPECT_EQ(module.CancelAllRequests(), 0u);
    Api().ReleaseHeld();
    ASSERT_TRUE(RunModulesUntil([&] { return Delivered() == 3; }));
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_EQ(module.GetOutstandingCount(), 0u);
}

TEST_F(QXModuleBaseTest, AModuleDestroyedWithHeldRequestsAnswersNothing)
{
    ServeRegion(eWebAPIFault::Held);
    auto module = std::make_unique<CProbeModule>(&scheduler);
    for (int i = 0; i < 3; ++i)
        module->Probe(Record(outcome, record));
    ASSERT_TRUE(Api().WaitForRequests(3, std::chrono::seconds(20)));

    module.reset();
    Api().ReleaseHeld();
    ASSERT_TRUE(RunModulesUntil([&] { return Delivered() == 3; }));
    EXPECT_EQ(outcome.calls, 0);
}

TEST_F(QXModuleBaseTest, AnUnavailableRequestCancelledDuringItsPauseIsNotSentAgain)
{
    ServeUnavailable();
    CProbeModule module(&scheduler);
    module.Probe(Record(outcome, record));
    ASSERT_TRUE(client->RunUntil([&] { return Delivered() == 1; }));
    EXPECT_EQ(module.GetOutstandingCount(), 1u);

    EXPECT_EQ(module.CancelAllRequests(), 1u);
    nowMS += QXModuleScheduler::kLongestResendPauseMS * 2;
    scheduler.Update();
    EXPECT_EQ(clocked->sentAtMS.size(), 1u);
    EXPECT_EQ(outcome.calls, 0);
}

// Several instances of one module keep their own requests.
TEST_F(QXModuleBaseTest, CancellingOneInstanceLeavesAnotherAnswering)
{
    ServeRegion(eWebAPIFault::None);
    CProbeModule cancelled(&scheduler);
    CProbeModule kept(&scheduler);
    SModuleOutcome cancelledOutcome;
    SModuleOutcome keptOutcome;
    QXResponseMatchmakingRegion cancelledRecord;
    QXResponseMatchmakingRegion keptRecord;
    cancelled.Probe(Record(cancelledOutcome, cancelledRecord));
    kept.Probe(Record(keptOutcome, keptRecord));
    EXPECT_EQ(cancelled.CancelAllRequests(), 1u);
    ASSERT_TRUE(RunModulesUntil([&] { return Delivered() == 2; }));
    EXPECT_EQ(cancelledOutcome.calls, 0);
    EXPECT_EQ(keptOutcome.calls, 1);
    EXPECT_FALSE(keptOutcome.error.has_value());
    EXPECT_EQ(keptRecord.region, "eu");
}

TEST(QXModuleWithoutHttpManager, EachRequestFailsOnceOnTheNextFrame)
{
    QXEndpoints::SetHttpRequestManager(nullptr);
    int64_t now = 0;
    QXModuleScheduler frames([&now] { return now; }, 1);
    CProbeModule module(&frames);
    std::vector<QXError> errors;
    const auto record = [&errors](const QXError *error, QXResponseMatchmakingRegion)
    { errors.push_back(error != nullptr ? *error : QXError()); };
    module.Probe(record);
    module.Probe(record);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(module.GetOutstandingCount(), 2u);

    frames.Update();
    ASSERT_EQ(errors.size(), 2u);
    for (const QXError &error : errors)
    {
        EXPECT_EQ(error.code, 2);
        EXPECT_EQ(error.httpStatus, 0);
        EXPECT_FALSE(error.reason.empty());
    }
    frames.Update();
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(module.GetOutstandingCount(), 0u);
}

TEST(QXModuleWithoutHttpManager, ADestroyedModuleFailsNothingLater)
{
    QXEndpoints::SetHttpRequestManager(nullptr);
    int64_t now = 0;
    QXModuleScheduler frames([&now] { return now; }, 1);
    int calls = 0;
    {
        CProbeModule module(&frames);
        module.Probe([&calls](const QXError *, QXResponseMatchmakingRegion) { ++calls; });
    }
    frames.Update();
    EXPECT_EQ(calls, 0);
}
}
