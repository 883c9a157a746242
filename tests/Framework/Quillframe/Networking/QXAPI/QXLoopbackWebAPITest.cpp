/*
 * Runs the client's signed web API requests over a real loopback connection and compares what the
 * client received with what the server recorded. The fixture starts the server, makes the HTTP
 * manager trust its certificate authority, and points the process-wide QXEndpoints and QXManager
 * at both, so setup and teardown order matters. A request is built and signed, then the test's own
 * thread pumps the HTTP manager until a CDelivery has been filled. The tests then read that
 * delivery together with the server's lists of calls and rejections. Nonce tests sign an envelope
 * by hand, because they must choose the counter and start time themselves.
 */
#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSignedRequest.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Platform/Shared/Core.h"

#include "servers/HTTP/LoopbackHttpServer.h"
#include "servers/HTTP/TestCertificateAuthority.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include "Support/TempFolderFileIO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// An upper bound, not an expected duration: waits end as soon as their condition holds, and a
// stuck request becomes a test failure instead of a hang.
constexpr auto kDeliveryLimit = 20s;
// A made-up secret of the right form, for tests only.
const std::string kSecret = "0F14324556AE776D";
// Used both as the index of the base URL filled in SetUp and as an argument of QXManager's Init,
// so the two must stay the same value.
constexpr int kLive = 3;

// Records the outcome of one request. Its address goes out with the request, so it has to stay in
// place until the callback has run.
class CDelivery : public IHttpCallback
{
public:
    void HttpComplete(const SHttpRequest &finished) override { Keep(finished, true); }
    void HttpFailed(const SHttpRequest &finished) override { Keep(finished, false); }

    // Empty until one of the two callbacks has run, which is how Pump knows that the request is
    // over.
    std::optional<SHttpRequest> request;
    // Means something only once request is set, since false is also the value before any delivery.
    bool complete = false;

private:
    void Keep(const SHttpRequest &delivered, bool completed)
    {
        // Copied, so that a test can read the status, headers and body after the callback has
        // returned.
        request = delivered;
        complete = completed;
    }
};

class QXLoopbackWebAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Before any thread of the test starts: the locale header reads it.
        setenv("LANGUAGE", "de_DE.UTF-8:en", 1);
        m_api = std::make_unique<CLoopbackWebAPI>(kSecret);
        m_http = CCurlHttpRequestManager::Create();
        // The server's certificate comes from a test authority that no system store knows. A
        // failure here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_http->SetExtraTrustedCAFile(m_api->GetCAFile()));
        // A raw pointer: the fixture keeps ownership, and TearDown has to clear it before
        // destroying the manager.
        QXEndpoints::SetHttpRequestManager(m_http.get());
        SQXWebAPISettings settings;
        settings.baseURL[kLive] = m_api->GetBaseURL();
        QXEndpoints::SetSettings(settings);
        // 2 and 5 are the app and SKU ids that the server is expected to see in each call. The
        // secret must equal the one given to the server, or its signature check fails.
        QXManager::Instance()->Init(2, 5, kSecret, kLive, nullptr, nullptr, nullptr, "iphoneos", {});
        // Echoes the request data, so a test can compare the answer with what it sent byte for
        // byte.
        m_api->Handle(QXEndpoints::kPathUserSearch, [](const SWebAPICall &call) {
            SWebAPIReply reply;
            reply.data = call.data;
            return reply;
        });
    }

    void TearDown() override
    {
        // Undone in reverse: the global pointer goes first so that it can't dangle, then the
        // client, and last the server it talks to.
        QXEndpoints::SetHttpRequestManager(nullptr);
        QXEndpoints::SetSettings(SQXWebAPISettings());
        m_http.reset();
        m_api.reset();
    }

    // Drives delivery from the calling thread and returns true once the callback has stored a
    // request, whether it completed or failed. False means only that the time limit passed.
    bool Pump(const CDelivery &delivery)
    {
        const auto deadline = std::chrono::steady_clock::now() + kDeliveryLimit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            m_http->ProcessCompletedRequests();
            if (delivery.request)
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    // Returns the delivery by value after the wait. The checks are EXPECT because gtest's fatal
    // ASSERT needs a function returning void, so a caller that reads the request must first assert
    // that it is there.
    CDelivery Send(const std::string &path, const std::string &data)
    {
        CDelivery delivery;
        EXPECT_NE(BuildSignedRequest(QXEndpoints::Endpoint {path, false}, data, HTTP_POST, &delivery, -1), 0);
        EXPECT_TRUE(Pump(delivery));
        return delivery;
    }

    // A call with that device and nonce, signed as the client signs it; true when the server took it.
    bool SendNonce(const std::string &device, const std::string &nonce, const std::string &session = "")
    {
        // Filled in by hand instead of through BuildSignedRequest, so the caller decides the
        // nonce, session and device.
        QXMessageRequest request;
        request.session = session;
        request.device = device;
        request.appID = 2;
        request.skuID = 5;
        request.data = "{}";
        request.nonce = nonce;
        // Comes after data and nonce are set, since it covers both. The device is not among the
        // arguments, so the same nonce and session under another device carry the same signature.
        request.sig = MakeRequestSignature(session, kSecret, request.data, request.nonce);
        CDelivery delivery;
        SHttpTimeoutOptions options;
        options.timeout = 20;
        EXPECT_NE(QXEndpoints::SendRequest(m_api->GetBaseURL() + QXEndpoints::kPathUserSearch, {},
                                           WriteRequestEnvelopeText(request), std::string(), HTTP_POST, &delivery,
                                           options),
                  0);
        EXPECT_TRUE(Pump(delivery));
        return delivery.complete;
    }

    std::unique_ptr<CLoopbackWebAPI> m_api;
    std::unique_ptr<CCurlHttpRequestManager> m_http;
};
}

TEST_F(QXLoopbackWebAPITest, SignedRequestsPassTheServersChecks)
{
    // The second body has multi-byte UTF-8 and escaped quotes, which must survive the envelope
    // unchanged for signature and comparison to hold. A hex escape swallows every hex digit after
    // it, so take care when adding letters behind one.
    const std::string cases[] = {
        "{\"name\":\"plain\"}",
        "{\"displayName\":\"Zo\xC3\xAB \xE5\x90\x8D\xE5\x89\x8D\",\"quote\":\"say \\\"hi\\\"\"}",
    };
    for (const std::string &data : cases)
    {
        SCOPED_TRACE(data);
        const CDelivery delivery = Send(QXEndpoints::kPathUserSearch, data);
        ASSERT_TRUE(delivery.request);
        EXPECT_TRUE(delivery.complete) << GetHttpErrorString(*delivery.request);
        EXPECT_EQ(delivery.request->responseCode, 200);

        QXMessageResponse response;
        ASSERT_TRUE(QXJSON::TryParse(response, delivery.request->GetResponseBody()));
        EXPECT_TRUE(response.error.type.empty());
        EXPECT_EQ(response.data, data);
        // The first argument is the session, empty because these requests carry none.
        EXPECT_TRUE(VerifyResponseSignature("", kSecret, response.data, response.sig));

        // The last call is this round's, because requests go out one at a time and this one has
        // already been answered.
        const SWebAPICall call = m_api->GetCalls().back();
        EXPECT_EQ(call.data, data);
        EXPECT_EQ(call.appID, 2);
        EXPECT_EQ(call.skuID, 5);
        EXPECT_EQ(call.session, "");
        // From LANGUAGE "de_DE.UTF-8:en", the first entry is taken and its codeset dropped.
        EXPECT_EQ(call.locale, "de_DE");
    }
    // The streamed message is evaluated only when the check fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(m_api->GetRejections().empty()) << m_api->GetRejections().front();
    EXPECT_EQ(m_api->GetCalls().size(), 2u);
}

TEST_F(QXLoopbackWebAPITest, WrongSecretIsRefusedByTheServer)
{
    // Only the client changes its secret; the server still checks against kSecret.
    QXManager::Instance()->Init(2, 5, "FFFFFFFFFFFFFFFF", kLive, nullptr, nullptr, nullptr, "iphoneos", {});
    const CDelivery delivery = Send(QXEndpoints::kPathUserSearch, "{}");
    // Restored ahead of the assertions, since a failing ASSERT leaves the test at once and the
    // manager is shared by the whole process.
    QXManager::Instance()->Init(2, 5, kSecret, kLive, nullptr, nullptr, nullptr, "iphoneos", {});

    ASSERT_TRUE(delivery.request);
    EXPECT_FALSE(delivery.complete);
    EXPECT_EQ(delivery.request->responseCode, 403);
    ASSERT_EQ(m_api->GetRejections().size(), 1u);
    EXPECT_NE(m_api->GetRejections()[0].find("signature does not match"), std::string::npos);
}

TEST_F(QXLoopbackWebAPITest, InjectedFaults)
{
    // What the client should see for one fault: complete is the callback that ran, parses whether
    // the body is a JSON envelope, and etag whether that header came along.
    struct Case
    {
        eWebAPIFault fault;
        bool complete;
        int64_t status;
        bool parses;
        std::string errorType;
        bool signatureValid;
        bool etag;
    };
    // Completion speaks for the HTTP exchange alone: NotModified, BadSignature and NotJSON all
    // complete, and only the later checks tell them from a good answer.
    const Case cases[] = {
        {eWebAPIFault::None, true, 200, true, "", true, true},
        {eWebAPIFault::NotModified, true, 304, false, "", false, false},
        {eWebAPIFault::Forbidden, false, 403, true, "FORBIDDEN", false, true},
        {eWebAPIFault::NotFound, false, 404, true, "NOT_FOUND", false, true},
        {eWebAPIFault::ServerError, false, 500, true, "SERVER_ERROR", false, true},
        {eWebAPIFault::Unavailable, false, 503, true, "UNAVAILABLE", false, true},
        {eWebAPIFault::BadSignature, true, 200, true, "", false, true},
        {eWebAPIFault::NotJSON, true, 200, false, "", false, true},
        {eWebAPIFault::MissingETag, true, 200, true, "", true, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.fault));
        m_api->SetFault(QXEndpoints::kPathUserSearch, c.fault);
        const CDelivery delivery = Send(QXEndpoints::kPathUserSearch, "{\"k\":1}");
        ASSERT_TRUE(delivery.request);
        EXPECT_EQ(delivery.complete, c.complete);
        EXPECT_EQ(delivery.request->responseCode, c.status);
        QXMessageResponse response;
        EXPECT_EQ(QXJSON::TryParse(response, delivery.request->GetResponseBody()), c.parses);
        EXPECT_EQ(response.error.type, c.errorType);
        // Verification is tried only on a parsed body without an error. Forbidden, for example,
        // parses but has the type "FORBIDDEN", so it counts as not valid without its signature
        // being looked at.
        const bool valid = c.parses && response.error.type.empty() &&
                           VerifyResponseSignature("", kSecret, response.data, response.sig);
        EXPECT_EQ(valid, c.signatureValid);
        EXPECT_EQ(delivery.request->responseHeaders.count("etag") == 1, c.etag);
    }
    // Injected faults are not rejections: each request itself passed the server's checks.
    EXPECT_TRUE(m_api->GetRejections().empty());
}

// A fault set for a number of answers gives way to the handler's answer after them.
TEST_F(QXLoopbackWebAPITest, AFaultForSomeAnswersEndsAfterThem)
{
    m_api->SetFault(QXEndpoints::kPathUserSearch, eWebAPIFault::ServerError, 2);
    for (const int64_t status : {500, 500, 200, 200})
    {
        const CDelivery delivery = Send(QXEndpoints::kPathUserSearch, "{}");
        ASSERT_TRUE(delivery.request);
        EXPECT_EQ(delivery.request->responseCode, status);
    }
}

TEST_F(QXLoopbackWebAPITest, UnknownPathAnswersNotFound)
{
    const CDelivery delivery = Send("/no/such/call", "{}");
    ASSERT_TRUE(delivery.request);
    EXPECT_EQ(delivery.request->responseCode, 404);
    QXMessageResponse response;
    EXPECT_TRUE(QXJSON::TryParse(response, delivery.request->GetResponseBody()));
    EXPECT_EQ(response.error.type, "NOT_FOUND");
}

// Held again after a release, the next answer waits for the next release.
TEST_F(QXLoopbackWebAPITest, HeldAnswerArrivesOnlyAfterRelease)
{
    for (size_t round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        m_api->SetFault(QXEndpoints::kPathUserSearch, eWebAPIFault::Held);
        CDelivery delivery;
        // Send can't be used here, as it would pump for an answer that isn't coming before the
        // release.
        ASSERT_NE(BuildSignedRequest(QXEndpoints::Endpoint {QXEndpoints::kPathUserSearch, false}, "{}", HTTP_POST,
                                     &delivery, -1),
                  0);
        // The count runs over the whole test, hence round and not 1. Without this wait, the check
        // below could pass merely because the request had not reached the server yet.
        ASSERT_TRUE(m_api->WaitForRequests(round, kDeliveryLimit));
        m_http->ProcessCompletedRequests();
        EXPECT_FALSE(delivery.request);
        m_api->ReleaseHeld();
        ASSERT_TRUE(Pump(delivery));
        EXPECT_TRUE(delivery.complete);
    }
}

TEST_F(QXLoopbackWebAPITest, RefusedConnectionFails)
{
    CDelivery delivery;
    ASSERT_NE(BuildSignedRequest(CLoopbackWebAPI::GetRefusingBaseURL() + QXEndpoints::kPathUserSearch, "{}", HTTP_POST,
                                 &delivery, -1),
              0);
    ASSERT_TRUE(Pump(delivery));
    EXPECT_FALSE(delivery.complete);
    EXPECT_EQ(delivery.request->error, HTTP_ERROR_CONNECT);
    // No HTTP answer ever arrived, so there is no status to report.
    EXPECT_EQ(delivery.request->responseCode, 0);
}

TEST_F(QXLoopbackWebAPITest, StateOfHandlersIsSharedUnderTheLock)
{
    int searches = 0;
    // Replaces the echo handler from SetUp. It refers to a local variable, so no call may reach it
    // after the test body ends; both Sends wait for their answers.
    m_api->Handle(QXEndpoints::kPathUserSearch, [&searches](const SWebAPICall &) {
        ++searches;
        SWebAPIReply reply;
        reply.data = "{\"results\":[]}";
        return reply;
    });
    Send(QXEndpoints::kPathUserSearch, "{}");
    Send(QXEndpoints::kPathUserSearch, "{}");
    EXPECT_EQ(m_api->WithState([&] { return searches; }), 2);
}

TEST_F(QXLoopbackWebAPITest, SignedCallIsNotRedirectedToAnotherOrigin)
{
    // A second server, on another port, that sends every call on to the web API with a 307.
    CTestCertificateAuthority authority;
    const STestIdentity identity = authority.Issue("IP:127.0.0.1");
    const std::string target = m_api->GetBaseURL() + QXEndpoints::kPathUserSearch;
    // A 307 keeps the method and body, so a client that followed it would post the signed envelope
    // again to the target.
    CLoopbackHttpServer redirector(
        [&target](const SLoopbackRequest &) {
            SLoopbackResponse response;
            response.status = 307;
            response.reason = "Temporary Redirect";
            response.headerLines = {"Location: " + target};
            return response;
        },
        &identity);
    char path[] = "/tmp/qf-redirect-ca-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    std::stringstream both;
    // Both authorities go into one file, so that a followed redirect would not be stopped by an
    // untrusted certificate and the test can't pass for that reason.
    both << std::ifstream(m_api->GetCAFile(), std::ios::binary).rdbuf() << authority.GetCertificatePem();
    // The temporary stream is flushed and closed at the end of this statement, before the file is
    // read.
    std::ofstream(path, std::ios::binary) << both.str();
    ASSERT_TRUE(m_http->SetExtraTrustedCAFile(path));
    std::remove(path);

    CDelivery delivery;
    ASSERT_NE(BuildSignedRequest(redirector.GetBaseURL() + QXEndpoints::kPathUserSearch, "{}", HTTP_POST, &delivery,
                                 -1),
              0);
    ASSERT_TRUE(Pump(delivery));
    EXPECT_FALSE(delivery.complete);
    EXPECT_EQ(delivery.request->error, HTTP_ERROR_REDIRECT);
    EXPECT_EQ(GetHttpErrorString(*delivery.request), "Redirect to another origin refused: " + target);
    EXPECT_EQ(redirector.GetRequests().size(), 1u);
    // The envelope, session included, never reached the other origin.
    EXPECT_TRUE(m_api->GetCalls().empty());
    EXPECT_TRUE(m_api->GetRejections().empty());
}

// A signed request is taken once, keyed by what its signature covers. On a session: once per session,
// signing process ("start:boot") and counter, whatever device it names, in any order within the window of
// counters below the process's highest. Without one: once per signature and device, since two processes started
// in the same second on one machine sign their first identical calls alike. A start outside the servers' time
// window is refused whatever the counter.
TEST_F(QXLoopbackWebAPITest, NoncesAreTakenOncePerSessionAndRunOrPerSignatureAndDevice)
{
    // In milliseconds, while the start in a nonce is in seconds: this clock matches a start of
    // 1700000000.
    m_api->SetClock([] { return int64_t {1700000000000}; });
    struct Case
    {
        const char *session;
        const char *device;
        const char *nonce;
        bool accepted;
    };
    // Rows share one server, so their order matters. With 5000 as the highest counter, 904 is 4096
    // below and refused, while 905 is 4095 below and passes. Start 1697400000 lies 2600000 seconds
    // back, past the 2592000 of 30 days; 1700090000 lies 90000 ahead, past the 86400 of one day.
    const Case cases[] = {
        {"", "", "5:1700000000:900", true},
        {"", "", "2:1700000001:900", true},       // another process, started a second later
        {"", "", "5:1700000000:900", false},      // replayed
        {"", "", "1:1700000001:900", true},       // sent before that process's last, arriving after it
        {"", "", "1:1700000001:900", false},      // replayed
        {"", "dev-b", "5:1700000000:900", true},  // another device, started in the same second
        {"", "dev-b", "5:1700000000:900", false},
        {"", "", "904:1700000001:900", true},     // a signature not seen before
        {"s-1", "", "5:1700000000:900", true},
        {"s-1", "", "5:1700000000:900", false},   // replayed
        {"s-1", "dev-b", "5:1700000000:900", false},  // replayed under another device
        {"s-2", "", "5:1700000000:900", true},    // another session
        {"s-1", "", "5000:1700000000:900", true},
        {"s-1", "", "904:1700000000:900", false},     // 4096 or more below that process's highest
        {"s-1", "", "905:1700000000:900", true},
        {"s-1", "", "18446744073709551615:1700000003:900", true},  // the top of the range does not wrap around
        {"s-1", "", "18446744073709551614:1700000003:900", true},
        {"s-1", "", "1:1700000003:900", false},
        {"", "", "1:1697400000:900", false},      // started more than 30 days before the servers' clock
        {"", "", "1:1700090000:900", false},      // more than a day after it
        {"", "", "1:0:900", false},
    };
    size_t rejections = 0;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.session) + " " + c.device + " " + c.nonce);
        const bool accepted = SendNonce(c.device, c.nonce, c.session);
        EXPECT_EQ(accepted, c.accepted);
        rejections += c.accepted ? 0 : 1;
        // Exactly one rejection per refused row. It is fatal because the check below reads the
        // last entry.
        ASSERT_EQ(m_api->GetRejections().size(), rejections);
        if (!c.accepted)
        {
            EXPECT_TRUE(m_api->GetRejections().back().find("nonce replayed") != std::string::npos ||
                        m_api->GetRejections().back().find("time window") != std::string::npos)
                << m_api->GetRejections().back();
        }
    }
}

// A game killed and started again within the second: both processes count from 0 on one boot, and the second one's
// first calls still pass, since its manager takes a start the first one's did not.
TEST_F(QXLoopbackWebAPITest, ProcessesStartedInOneSecondSignWithStartsOfTheirOwn)
{
    // Being constexpr, it can be used in the lambdas without a capture.
    constexpr int64_t kClockMS = 1700000000250;
    m_api->SetClock([] { return kClockMS; });
    const std::string boot = std::to_string(CCore::GetBootTimeMS());
    // Given to both managers, like the data folder of one installed game, and declared before them
    // so that it outlives them.
    CTempFolderFileIO dataFolder;
    QXManager first;
    QXManager second;
    for (QXManager *manager : {&first, &second})
    {
        // Set before Init, so that the start time comes from the fixed clock: 1700000000 for the
        // first manager and 1700000001 for the second.
        manager->SetClock([] { return kClockMS; });
        manager->Init(2, 5, kSecret, kLive, &dataFolder, nullptr, nullptr, "iphoneos", {});
    }
    EXPECT_EQ(first.GetStartTime(), kClockMS / 1000);
    EXPECT_EQ(second.GetStartTime(), kClockMS / 1000 + 1);

    // Each process's first nonce.
    for (const QXManager *manager : {&first, &second})
    {
        const std::string nonce = "0:" + std::to_string(manager->GetStartTime()) + ":" + boot;
        SCOPED_TRACE(nonce);
        // Session, device, data, counter and boot are the same for both, so only the differing
        // start keeps the second call from being refused as a replay.
        EXPECT_TRUE(SendNonce("", nonce));
    }
    EXPECT_TRUE(m_api->GetRejections().empty()) << m_api->GetRejections().front();
    // A process taking the second one's start again would send this: the servers refuse it.
    EXPECT_FALSE(SendNonce("", "0:" + std::to_string(second.GetStartTime()) + ":" + boot));
    ASSERT_EQ(m_api->GetRejections().size(), 1u);
    EXPECT_NE(m_api->GetRejections().back().find("nonce replayed"), std::string::npos);
}
