/*
 * Runs the libcurl-based request manager against real HTTP and HTTPS servers on the loopback
 * address and checks both ends: what the server received and what the callback was given. A test
 * builds a request, hands it to the manager with a recorder, then pumps ProcessCompletedRequests
 * until the delivery arrives, since callbacks run only from that call. The transfers themselves
 * run on the manager's consumer thread. A certificate authority, its file and a log capture are
 * shared by the whole suite, while each test gets a new manager. Two libcurl init functions are
 * replaced so that tests can make them fail.
 */
#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"

#include "servers/HTTP/LoopbackHttpServer.h"
#include "servers/HTTP/TestCertificateAuthority.h"
#include "IO/File/IFile.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <curl/curl.h>
#include <zlib.h>
#include <dirent.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

// libcurl fault injection: the test binary's definitions stand in front of the library's.
namespace
{
// Both flags are atomic because the test thread switches them while the manager's consumer thread
// may be calling the replaced functions.
std::atomic<bool> g_failEasyInit {false};
std::atomic<bool> g_failMultiInit {false};
}

// C linkage gives this function the very symbol the library exports, so calls bind here first.
// RTLD_NEXT then looks up the following definition in search order, which is the library's; a
// normal lookup would find this function again and recurse without end. The address is looked up
// once, the flag is read on each call.
extern "C" CURL *curl_easy_init(void)
{
    using tInit = CURL *(*)();
    static const tInit real = reinterpret_cast<tInit>(dlsym(RTLD_NEXT, "curl_easy_init"));
    return g_failEasyInit ? nullptr : real();
}

extern "C" CURLM *curl_multi_init(void)
{
    using tInit = CURLM *(*)();
    static const tInit real = reinterpret_cast<tInit>(dlsym(RTLD_NEXT, "curl_multi_init"));
    return g_failMultiInit ? nullptr : real();
}

namespace
{
constexpr auto kDeliveryLimit = 20s;
constexpr size_t kFiveMegabytes = 5 * 1024 * 1024;

// Deterministic bytes, zeros and line ends included.
std::string MakePayload(size_t size, uint32_t seed)
{
    // The standard fixes the output of mt19937 for a given seed, so the same size and seed give
    // the same bytes on each run and platform.
    std::mt19937 generator(seed);
    std::string payload(size, '\0');
    for (char &byte : payload)
        byte = static_cast<char>(generator() & 0xFF);
    return payload;
}

const std::string &BigPayload()
{
    // Built on first use and then shared, so the route that serves it and the tests that compare
    // against it see the same bytes. Initialization of a local static is thread-safe, which
    // matters as server and test code both call this.
    static const std::string payload = MakePayload(kFiveMegabytes, 18);
    return payload;
}

// Keeps a copy of each delivered request, in delivery order, with a flag for which of the two
// callbacks brought it. There is no lock: the vector relies on callbacks running on the thread
// that pumps the manager, which is also the one that reads it.
class CRecorder : public IHttpCallback
{
public:
    struct SDelivery
    {
        bool complete = false;
        SHttpRequest request;
    };

    void HttpComplete(const SHttpRequest &request) override { deliveries.push_back({true, request}); }
    void HttpFailed(const SHttpRequest &request) override { deliveries.push_back({false, request}); }

    std::vector<SDelivery> deliveries;
};

// What a CMemoryFile wrote, kept after the manager deleted the file.
struct SFileRecord
{
    std::string data;
    // A count and not a flag, since the tests expect exactly 1: a file that was never deleted
    // leaves 0 and fails the check.
    std::atomic<int> deletions {0};
};

// Takes at most capacity bytes, like a file on a full disk.
class CMemoryFile : public IFile
{
public:
    // The record is shared between the file and the test, so it can still be read after the file
    // object is gone. Without a capacity argument the file has practically no limit.
    explicit CMemoryFile(std::shared_ptr<SFileRecord> record, uint64_t capacity = UINT64_MAX)
        : m_record(std::move(record)), m_capacity(capacity)
    {
    }
    ~CMemoryFile() override { ++m_record->deletions; }

    void Close(eWriteSyncBehaviour) override {}
    const std::string &GetFileName() const override { return m_name; }
    uint64_t GetFileLength() override { return m_record->data.size(); }
    // Seeking is ignored and the position is always the end of the data, because writes only ever
    // append.
    void SetPosition(uint64_t) override {}
    uint64_t GetPosition() const override { return m_record->data.size(); }
    bool ReadString(std::string &out) override
    {
        out = m_record->data;
        return true;
    }
    SFileIOResult ReadStringWithResult(std::string &out) override
    {
        out = m_record->data;
        return {};
    }
    uint64_t ReadBytes(uint8_t *const, const uint64_t) override { return 0; }
    SFileIOResult ReadBytesWithResult(uint8_t *const, const uint64_t) override { return {}; }
    bool WriteString(const std::string &text, eWriteSyncBehaviour) override
    {
        m_record->data += text;
        return true;
    }
    uint64_t WriteBytes(uint8_t *const buffer, const uint64_t count, eWriteSyncBehaviour) override
    {
        // The inner min keeps the unsigned subtraction from wrapping below zero. With a capacity
        // of 1000 and 900 bytes stored, room is 100, so a write of 300 stores 100 and returns 100;
        // the next write returns 0.
        const uint64_t room = m_capacity - std::min<uint64_t>(m_capacity, m_record->data.size());
        const uint64_t taken = std::min(count, room);
        m_record->data.append(reinterpret_cast<const char *>(buffer), taken);
        return taken;
    }
    SFileIOResult WriteBytesWithResult(uint8_t *const buffer, const uint64_t count,
                                       eWriteSyncBehaviour behaviour) override
    {
        SFileIOResult result;
        result.bytesAttempted = count;
        result.bytesTransferred = WriteBytes(buffer, count, behaviour);
        // A partly taken write counts as a failure too: 100 of 300 bytes gives code 1, although
        // the 100 bytes stay in the record.
        result.code = result.bytesTransferred == count ? 0 : 1;
        return result;
    }

private:
    std::shared_ptr<SFileRecord> m_record;
    uint64_t m_capacity;
    std::string m_name = "memory";
};

// The routes every test server knows.
SLoopbackResponse Route(const SLoopbackRequest &request)
{
    SLoopbackResponse response;
    const std::string &target = request.target;
    if (target == "/hello")
    {
        response.body = "hello";
    }
    else if (target == "/missing")
    {
        response.status = 404;
        response.reason = "Not Found";
        response.body = "missing page";
    }
    else if (target == "/headers")
    {
        // No body is set here, so the length header the client sees is "0". The values carry inner
        // blanks, a tab and a repeated name for the header normalization test.
        response.headerLines = {"Content-Type: text/html; charset=UTF-8", "X-Repeated: first",
                                "X-Repeated: second", "X-Spaced:  a  b\tc "};
    }
    else if (target == "/echo")
    {
        response.body = request.body;
    }
    else if (target == "/big")
    {
        response.body = BigPayload();
    }
    else if (target == "/slow")
    {
        response.body = "slow";
        // A held response stays at the server until the test calls ReleaseHeld, which gives tests
        // a request that is surely still running.
        response.hold = true;
    }
    else if (target == "/redirect-relative")
    {
        response.status = 302;
        response.reason = "Found";
        response.headerLines = {"Location: /hello"};
    }
    else if (target == "/loop")
    {
        response.status = 302;
        response.reason = "Found";
        response.headerLines = {"Location: /loop"};
    }
    else
    {
        response.status = 500;
        response.reason = "Unknown Route";
    }
    return response;
}

// A port on which nothing listens: bound once, then closed.
uint16_t RefusedPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port was left at zero, which asks the system to pick a free one; getsockname then reads
    // which port that was. It comes back in network byte order, hence the ntohs below.
    bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

SHttpRequest MakeRequest(const std::string &url, HTTP_METHOD method = HTTP_GET)
{
    SHttpRequest request;
    request.url = url;
    request.method = method;
    request.tag = "test";
    return request;
}

// Returns true as soon as the condition holds after a pump, false once the limit has passed. The
// pump comes before the check because only ProcessCompletedRequests runs callbacks, so waiting
// without it would never see a delivery. The steady clock keeps the limit right if the system time
// is changed.
bool PumpUntil(CCurlHttpRequestManager &manager, const std::function<bool()> &done,
               std::chrono::milliseconds limit = kDeliveryLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
        manager.ProcessCompletedRequests();
        if (done())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// Linux lists each thread of the process as a directory under /proc/self/task, with its name in
// comm. A thread that ends between the listing and the read just fails to open and is skipped. The
// ".." entry leads to the comm file of the process itself, so that name may appear twice; look
// names up here, don't count them.
std::vector<std::string> ThreadNames()
{
    std::vector<std::string> names;
    DIR *tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return names;
    while (dirent *entry = readdir(tasks))
    {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name))
            names.push_back(name);
    }
    closedir(tasks);
    return names;
}

class CurlHttpRequestManagerTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The upper-case HTTP_PROXY is not in the list
    // because libcurl reads that variable in lower case only.
    static void SetUpTestSuite()
    {
        // The loopback servers must be reached directly whatever the machine's proxy settings.
        for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY", "no_proxy",
                                 "NO_PROXY"})
            unsetenv(name);

        // One capture serves the whole suite, so its text includes lines from earlier tests. A
        // test that needs only its own lines must clear it first.
        s_log = std::make_unique<CLogCapture>();
        s_authority = std::make_unique<CTestCertificateAuthority>();
        // mkstemp overwrites the X characters with the name it chose, so this has to be a writable
        // array and not a pointer to a literal. The file is then opened a second time by name,
        // which is why the descriptor can be closed at once.
        char path[] = "/tmp/qf-http-ca-XXXXXX";
        const int descriptor = mkstemp(path);
        ASSERT_GE(descriptor, 0);
        close(descriptor);
        s_caFile = path;
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // certificate is complete on disk before a test hands the path to a manager.
        std::ofstream(s_caFile, std::ios::binary) << s_authority->GetCertificatePem();
    }

    static void TearDownTestSuite()
    {
        std::remove(s_caFile.c_str());
        s_authority.reset();
        s_log.reset();
    }

    void SetUp() override
    {
        // A new manager for each test means that ids start again at 1 and that no proxy, extra
        // authority or kept connection carries over from the test before.
        m_manager = CCurlHttpRequestManager::Create();
        m_manager->SetUserAgent("zorbs-test-agent");
    }

    // Sends one request and pumps until it comes back.
    CRecorder::SDelivery Run(const SHttpRequest &request)
    {
        CRecorder recorder;
        m_manager->SendRequest(request, &recorder);
        EXPECT_TRUE(PumpUntil(*m_manager, [&] { return !recorder.deliveries.empty(); }));
        // After a time-out there is no element to return, and front() on an empty vector is
        // undefined. The default delivery has complete set to false, so a caller expecting success
        // fails as well. The result is a copy, as the recorder ends with this function.
        return recorder.deliveries.empty() ? CRecorder::SDelivery {} : recorder.deliveries.front();
    }

    static std::unique_ptr<CLogCapture> s_log;
    static std::unique_ptr<CTestCertificateAuthority> s_authority;
    static std::string s_caFile;
    // As a fixture member it is destroyed after the locals of a test body, servers and recorders
    // included. A test that needs it gone earlier resets it itself.
    std::unique_ptr<CCurlHttpRequestManager> m_manager;
};

std::unique_ptr<CLogCapture> CurlHttpRequestManagerTest::s_log;
std::unique_ptr<CTestCertificateAuthority> CurlHttpRequestManagerTest::s_authority;
std::string CurlHttpRequestManagerTest::s_caFile;
}

TEST_F(CurlHttpRequestManagerTest, RequestLinesReachTheServerExactly)
{
    struct Case
    {
        // Kept as a plain integer so that the table can hold 7, a value for which the manager is
        // expected to send no content type.
        int32_t contentType;
        const char *expectedLine; // null: no content-type line at all
    };
    const Case cases[] = {
        {HTTP_CONTENT_FORM, "Content-type:application/x-www-form-urlencoded"},
        {HTTP_CONTENT_ATOM, "Content-type:application/atom+xml"},
        {HTTP_CONTENT_JSON, "Content-type:application/json"},
        {HTTP_CONTENT_TEXT, "Content-type:text/plain"},
        {7, nullptr},
    };
    CLoopbackHttpServer server(Route);
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.contentType);
        SHttpRequest request = MakeRequest(server.GetBaseURL() + "/hello");
        request.contentType = static_cast<HTTP_CONTENT_TYPE>(test.contentType);
        request.headers = {{"X-Second", "2"}, {"X-First", "one"}};
        // The value set on the request is replaced by the one given to the manager with
        // SetUserAgent; the delivered request shows the replacement too.
        request.userAgent = "ignored";
        request.callerValue = 60;
        const CRecorder::SDelivery delivery = Run(request);

        EXPECT_TRUE(delivery.complete);
        EXPECT_EQ(delivery.request.state, HTTP_STATE_COMPLETE);
        EXPECT_EQ(delivery.request.responseCode, 200);
        EXPECT_EQ(delivery.request.GetResponseBody(), "hello");
        EXPECT_EQ(delivery.request.userAgent, "zorbs-test-agent");
        EXPECT_EQ(delivery.request.tag, "test");
        EXPECT_EQ(delivery.request.callerValue, 60);

        // Run has already waited for the delivery and each case sends one request, so the last one
        // the server recorded belongs to this case.
        const SLoopbackRequest received = server.GetRequests().back();
        EXPECT_EQ(received.method, "GET");
        EXPECT_EQ(received.target, "/hello");
        const std::vector<std::string> &lines = received.headerLines;
        // Gives the index of a line, or lines.size() if it is absent. A position below end
        // therefore means "present", and position(a) < position(b) also proves that a is present,
        // since an absent line has the largest possible index.
        const auto position = [&](const std::string &line) {
            return std::find(lines.begin(), lines.end(), line) - lines.begin();
        };
        const auto end = static_cast<ptrdiff_t>(lines.size());
        EXPECT_LT(position("Pragma:no-cache"), end);
        EXPECT_LT(position("User-Agent: zorbs-test-agent"), end);
        EXPECT_LT(position("Accept-Encoding: deflate"), end);
        // The caller's headers go in key order, after the content type.
        EXPECT_LT(position("X-First:one"), position("X-Second:2"));
        EXPECT_LT(position("X-Second:2"), end);
        // Compared without regard to case so that a "Content-Type" line added by libcurl on its
        // own would be counted as a second one.
        const size_t contentTypeLines =
            std::count_if(lines.begin(), lines.end(), [](const std::string &line) {
                return strncasecmp(line.c_str(), "Content-type", 12) == 0;
            });
        if (test.expectedLine != nullptr)
        {
            EXPECT_EQ(contentTypeLines, 1U);
            EXPECT_LT(position(test.expectedLine), position("X-First:one"));
        }
        else
        {
            EXPECT_EQ(contentTypeLines, 0U);
        }
    }
}

TEST_F(CurlHttpRequestManagerTest, MethodsAndBodies)
{
    struct Case
    {
        HTTP_METHOD method;
        // A std::string and not a char pointer, because one body contains a zero byte: "x\0y" with
        // an explicit length of 3 arrives as three bytes, while a plain literal would end after
        // the "x".
        std::string postData;
        const char *expectedMethod;
        const char *expectedLength; // Content-Length the server saw, "" for none
    };
    const Case cases[] = {
        {HTTP_POST, "a=1&b=2", "POST", "7"},
        // An empty body is still a POST.
        {HTTP_POST, "", "POST", "0"},
        {HTTP_POST, std::string("x\0y", 3), "POST", "3"},
        {HTTP_GET, "ignored", "GET", ""},
        {HTTP_HEAD, "", "HEAD", ""},
    };
    CLoopbackHttpServer server(Route);
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.expectedMethod + std::string(" ") + test.expectedLength);
        SHttpRequest request = MakeRequest(server.GetBaseURL() + "/echo", test.method);
        request.postData = test.postData;
        const CRecorder::SDelivery delivery = Run(request);

        EXPECT_TRUE(delivery.complete);
        const SLoopbackRequest received = server.GetRequests().back();
        EXPECT_EQ(received.method, test.expectedMethod);
        EXPECT_EQ(received.GetHeader("Content-Length"), test.expectedLength);
        if (test.method == HTTP_POST)
        {
            EXPECT_EQ(received.body, test.postData);
            EXPECT_EQ(delivery.request.GetResponseBody(), test.postData);
        }
        else
        {
            // The route sends back what it received, so an empty answer to the GET case also shows
            // that its postData was left out of the request.
            EXPECT_TRUE(delivery.request.responseData.empty());
        }
    }
}

TEST_F(CurlHttpRequestManagerTest, ErrorResponsesFailAndKeepTheBody)
{
    CLoopbackHttpServer server(Route);

    SHttpRequest request = MakeRequest(server.GetBaseURL() + "/missing");
    CRecorder::SDelivery delivery = Run(request);
    EXPECT_FALSE(delivery.complete);
    EXPECT_EQ(delivery.request.state, HTTP_STATE_FAILED);
    // The transfer itself worked, so there is no error code; it is the status 404 alone that sends
    // the request to HttpFailed.
    EXPECT_EQ(delivery.request.error, HTTP_ERROR_NONE);
    EXPECT_EQ(delivery.request.responseCode, 404);
    EXPECT_EQ(delivery.request.GetResponseBody(), "missing page");

    // With this flag libcurl itself ends the transfer on an error status, so the same 404 now
    // comes with HTTP_ERROR_OTHER and libcurl's own error text, while the response code is still
    // filled in.
    request.failOnError = true;
    delivery = Run(request);
    EXPECT_FALSE(delivery.complete);
    EXPECT_EQ(delivery.request.error, HTTP_ERROR_OTHER);
    EXPECT_EQ(delivery.request.responseCode, 404);
    EXPECT_EQ(GetHttpErrorString(delivery.request), curl_easy_strerror(CURLE_HTTP_RETURNED_ERROR));
}

TEST_F(CurlHttpRequestManagerTest, RefusedPortGivesTheConnectError)
{
    const SHttpRequest request = MakeRequest("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/hello");
    const CRecorder::SDelivery delivery = Run(request);

    EXPECT_FALSE(delivery.complete);
    EXPECT_EQ(delivery.request.error, HTTP_ERROR_CONNECT);
    // No status line was ever received, so the response code stays 0; a caller can tell this apart
    // from an answer with an error status.
    EXPECT_EQ(delivery.request.responseCode, 0);
    EXPECT_EQ(GetHttpErrorString(delivery.request), curl_easy_strerror(CURLE_COULDNT_CONNECT));

    // A clone carries the outcome.
    SHttpRequest copy = delivery.request;
    copy.transferData = delivery.request.transferData->Clone();
    // Two distinct objects with the same error text: the clone holds the outcome itself and does
    // not point back to the first one.
    EXPECT_NE(copy.transferData, delivery.request.transferData);
    EXPECT_EQ(GetHttpErrorString(copy), curl_easy_strerror(CURLE_COULDNT_CONNECT));
}

TEST_F(CurlHttpRequestManagerTest, ResponseHeadersAreLowerCasedWithoutWhiteSpace)
{
    CLoopbackHttpServer server(Route);
    const CRecorder::SDelivery delivery = Run(MakeRequest(server.GetBaseURL() + "/headers"));

    ASSERT_TRUE(delivery.complete);
    const auto &headers = delivery.request.responseHeaders;
    // Names become lower case but values keep their case, as "UTF-8" shows. White space is removed
    // from inside a value as well, so "  a  b\tc " ends up as "abc". Of two headers with the same
    // name the later one wins.
    EXPECT_EQ(headers.at("content-type"), "text/html;charset=UTF-8");
    EXPECT_EQ(headers.at("x-repeated"), "second");
    EXPECT_EQ(headers.at("x-spaced"), "abc");
    EXPECT_EQ(headers.at("content-length"), "0");
    // Lookups must use the lower-case name; the spelling the server sent is not kept as a second
    // key.
    EXPECT_EQ(headers.count("Content-Type"), 0U);
}

TEST_F(CurlHttpRequestManagerTest, SlowRequestDoesNotHoldBackAFinishedOne)
{
    CLoopbackHttpServer server(Route);
    CRecorder recorder;
    const int32_t slowId = m_manager->SendRequest(MakeRequest(server.GetBaseURL() + "/slow"), &recorder);
    const int32_t fastId = m_manager->SendRequest(MakeRequest(server.GetBaseURL() + "/hello"), &recorder);

    // The slow answer is held at the server until ReleaseHeld, so the first delivery can only be
    // the fast request, although it was sent second.
    ASSERT_TRUE(PumpUntil(*m_manager, [&] { return !recorder.deliveries.empty(); }));
    ASSERT_EQ(recorder.deliveries.size(), 1U);
    EXPECT_EQ(recorder.deliveries[0].request.id, fastId);

    server.ReleaseHeld();
    ASSERT_TRUE(PumpUntil(*m_manager, [&] { return recorder.deliveries.size() == 2; }));
    EXPECT_EQ(recorder.deliveries[1].request.id, slowId);
    EXPECT_EQ(recorder.deliveries[1].request.GetResponseBody(), "slow");
}

TEST_F(CurlHttpRequestManagerTest, RequestsFinishedTogetherArriveInSendingOrder)
{
    CLoopbackHttpServer server(Route);
    CRecorder recorder;
    const int32_t firstId = m_manager->SendRequest(MakeRequest(server.GetBaseURL() + "/slow"), &recorder);
    const int32_t secondId = m_manager->SendRequest(MakeRequest(server.GetBaseURL() + "/hello"), &recorder);

    // The later request finishes first; nothing is delivered until both have.
    ASSERT_TRUE(server.WaitForResponsesSent(1, kDeliveryLimit));
    server.ReleaseHeld();
    ASSERT_TRUE(server.WaitForResponsesSent(2, kDeliveryLimit));
    // Long enough for the consumer to see both responses (one cycle is at most about a second).
    std::this_thread::sleep_for(3s);
    // A single call instead of PumpUntil: repeated pumping could have delivered the fast request
    // alone, and then the order within one batch would not be tested.
    m_manager->ProcessCompletedRequests();

    ASSERT_EQ(recorder.deliveries.size(), 2U);
    EXPECT_EQ(recorder.deliveries[0].request.id, firstId);
    EXPECT_EQ(recorder.deliveries[1].request.id, secondId);
}

TEST_F(CurlHttpRequestManagerTest, NullCallbackAndCallbackThatSends)
{
    CLoopbackHttpServer server(Route);
    m_manager->SendRequest(MakeRequest(server.GetBaseURL() + "/hello"), nullptr);

    // A callback may send the next request from inside the delivery.
    struct CChain : CRecorder
    {
        CCurlHttpRequestManager *manager = nullptr;
        std::string nextURL;
        void HttpComplete(const SHttpRequest &request) override
        {
            CRecorder::HttpComplete(request);
            // The exchange empties nextURL before the new request is sent, so the second delivery
            // finds it empty and the chain ends after two requests.
            if (!nextURL.empty())
                manager->SendRequest(MakeRequest(std::exchange(nextURL, std::string())), this);
        }
    } chain;
    chain.manager = m_manager.get();
    chain.nextURL = server.GetBaseURL() + "/echo";
    m_manager->SendRequest(MakeRequest(server.GetBaseURL() + "/hello"), &chain);

    ASSERT_TRUE(PumpUntil(*m_manager, [&] { return chain.deliveries.size() == 2; }));
    EXPECT_EQ(chain.deliveries[0].request.GetResponseBody(), "hello");
    EXPECT_EQ(chain.deliveries[1].request.url, server.GetBaseURL() + "/echo");
    // One request with the null callback plus two from the chain: a request that nobody listens to
    // is still carried out.
    EXPECT_EQ(server.GetRequests().size(), 3U);
}

TEST_F(CurlHttpRequestManagerTest, CallbackMayWaitForTheConsumerToCarryWhatItSent)
{
    CLoopbackHttpServer server(Route);
    // The callback calls back into the manager, then waits for the consumer thread to take the new
    // request to the server: the consumer must not be locked out while callbacks run.
    struct CWaitingChain : CRecorder
    {
        CCurlHttpRequestManager *manager = nullptr;
        CLoopbackHttpServer *server = nullptr;
        bool nextReachedServer = false;
        void HttpComplete(const SHttpRequest &request) override
        {
            CRecorder::HttpComplete(request);
            // Only the first delivery sends a follow-up. Without this return the second one would
            // send again and the chain would not end.
            if (deliveries.size() != 1)
                return;
            // An empty host and -1 leave the follow-up without a proxy, so it goes straight to the
            // loopback server. The call is here to show that a callback may change settings, not
            // just send.
            manager->SetProxy("", -1);
            manager->SendRequest(MakeRequest(server->GetBaseURL() + "/echo"), this);
            // Waits for the second request overall: the first "/hello" and the "/echo" just sent.
            // If the consumer needed a lock held during callbacks, the wait would run out after 5
            // seconds and leave false, well inside the 20 seconds the pump allows.
            nextReachedServer = server->WaitForRequests(2, 5s);
        }
    } chain;
    chain.manager = m_manager.get();
    chain.server = &server;
    m_manager->SendRequest(MakeRequest(server.GetBaseURL() + "/hello"), &chain);

    ASSERT_TRUE(PumpUntil(*m_manager, [&] { return chain.deliveries.size() == 2; }));
    EXPECT_TRUE(chain.nextReachedServer);
    EXPECT_EQ(chain.deliveries[1].request.url, server.GetBaseURL() + "/echo");
}

TEST_F(CurlHttpRequestManagerTest, IdsCountUpAndSkipZeroOnWrap)
{
    CLoopbackHttpServer server(Route);
    // Ids are handed out by SendRequest itself, so they are known before a request has finished.
    // These requests need no callback, as only the returned numbers matter.
    for (int32_t expected = 1; expected <= 3; ++expected)
        EXPECT_EQ(m_manager->SendRequest(MakeRequest(server.GetBaseURL() + "/hello"), nullptr), expected);

    struct Case
    {
        int32_t counter;
        int32_t nextCounter;
    };
    // The id returned is the old counter value; the counter then moves one on. INT32_MAX goes to
    // INT32_MIN and the count climbs through the negative numbers, until -1 steps to 1 and so
    // leaves out 0.
    const Case cases[] = {{1, 2}, {INT32_MAX, INT32_MIN}, {-2, -1}, {-1, 1}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.counter);
        int32_t counter = test.counter;
        EXPECT_EQ(CCurlHttpRequestManager::TakeRequestId(counter), test.counter);
        EXPECT_EQ(counter, test.nextCounter);
    }
}

TEST_F(CurlHttpRequestManagerTest, ConsumerThreadNameFitsTheSystemLimit)
{
    CLoopbackHttpServer server(Route);
    // The consumer thread has surely started, and has set its name, once a request has come back.
    // Only then is the list of threads worth reading.
    Run(MakeRequest(server.GetBaseURL() + "/hello"));
    const std::vector<std::string> names = ThreadNames();
    // Linux keeps at most 15 characters of a thread name. "HTTP Request Co" is the first 15 of
    // "HTTP Request Consumer"; setting a longer name is refused by the system, not cut short, so
    // the shortening has to happen before the call.
    EXPECT_NE(std::find(names.begin(), names.end(), "HTTP Request Co"), names.end());
    // The log keeps the whole name.
    EXPECT_TRUE(s_log->Contains("Thread \"HTTP Request Consumer\" started"));
}

TEST_F(CurlHttpRequestManagerTest, FileOutput)
{
    CLoopbackHttpServer server(Route);

    // Without a stream the request fails before anything is sent.
    SHttpRequest noStream = MakeRequest(server.GetBaseURL() + "/big");
    noStream.outputMode = HTTP_FILE;
    CRecorder::SDelivery delivery = Run(noStream);
    EXPECT_FALSE(delivery.complete);
    EXPECT_EQ(delivery.request.error, HTTP_ERROR_OTHER);
    EXPECT_TRUE(server.GetRequests().empty());

    // A file that stops taking bytes fails the transfer.
    auto shortRecord = std::make_shared<SFileRecord>();
    SHttpRequest full = MakeRequest(server.GetBaseURL() + "/big");
    full.outputMode = HTTP_FILE;
    // The raw pointer passes into the manager's ownership with the request. The test must not
    // delete it; the shared record shows that it was deleted once, here after a failed transfer.
    full.outputStream = new CMemoryFile(shortRecord, 1000);
    delivery = Run(full);
    EXPECT_FALSE(delivery.complete);
    EXPECT_EQ(delivery.request.error, HTTP_ERROR_OTHER);
    // libcurl reports this error when the write callback takes fewer bytes than it was offered,
    // which happens here as soon as the 1000 bytes are used up.
    EXPECT_EQ(GetHttpErrorString(delivery.request), curl_easy_strerror(CURLE_WRITE_ERROR));
    EXPECT_EQ(shortRecord->deletions, 1);

    // Five megabytes reach the file whole; the file is closed before the callback sees it.
    auto record = std::make_shared<SFileRecord>();
    SHttpRequest download = MakeRequest(server.GetBaseURL() + "/big");
    download.outputMode = HTTP_FILE;
    download.outputStream = new CMemoryFile(record);
    delivery = Run(download);
    EXPECT_TRUE(delivery.complete);
    // The pointer is cleared because the file object no longer exists at this point. A callback
    // that wants the data has to open the finished file by other means.
    EXPECT_EQ(delivery.request.outputStream, nullptr);
    EXPECT_EQ(record->deletions, 1);
    EXPECT_TRUE(delivery.request.responseData.empty());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both five-megabyte strings on a
    // mismatch.
    EXPECT_TRUE(record->data == BigPayload());

    // A stream given to a memory request is not used, and not leaked.
    auto unused = std::make_shared<SFileRecord>();
    SHttpRequest memory = MakeRequest(server.GetBaseURL() + "/hello");
    memory.outputStream = new CMemoryFile(unused);
    delivery = Run(memory);
    EXPECT_TRUE(delivery.complete);
    EXPECT_EQ(delivery.request.GetResponseBody(), "hello");
    EXPECT_TRUE(unused->data.empty());
    EXPECT_EQ(unused->deletions, 1);
}

TEST_F(CurlHttpRequestManagerTest, FiveMegabytesUpAndDownOverTls)
{
    // The certificate names the address that the URL uses, since libcurl checks the two against
    // each other. The identity is declared before the server that gets a pointer to it, so it is
    // destroyed after it.
    const STestIdentity identity = s_authority->Issue("IP:127.0.0.1");
    CLoopbackHttpServer server(Route, &identity);
    ASSERT_TRUE(m_manager->SetExtraTrustedCAFile(s_caFile));

    SHttpRequest upload = MakeRequest(server.GetBaseURL() + "/echo", HTTP_POST);
    upload.postData = BigPayload();
    const CRecorder::SDelivery delivery = Run(upload);

    ASSERT_TRUE(delivery.complete) << GetHttpErrorString(delivery.request);
    EXPECT_TRUE(server.GetRequests().back().body == BigPayload());
    // The size is checked on its own first, as it gives a readable number when the byte comparison
    // below fails.
    EXPECT_EQ(delivery.request.responseData.size(), kFiveMegabytes);
    EXPECT_TRUE(delivery.request.GetResponseBody() == BigPayload());
}

// The manager keeps its connections: requests to one host one after another share one TLS connection, requests
// side by side one each, and a kept connection the server closed meanwhile is replaced without a failure.
TEST_F(CurlHttpRequestManagerTest, RequestsToOneHostReuseItsConnections)
{
    const STestIdentity identity = s_authority->Issue("IP:127.0.0.1");
    SLoopbackHttpLimits limits;
    // Short enough for the last part of the test to see the server close idle connections. It also
    // means that the ten requests must follow each other within 300 ms, or the server closes the
    // connection between two of them and the count of 1 is exceeded.
    limits.idleTime = 300ms;
    CLoopbackHttpServer server(Route, &identity, limits);
    ASSERT_TRUE(m_manager->SetExtraTrustedCAFile(s_caFile));
    for (int i = 0; i < 10; ++i)
    {
        const CRecorder::SDelivery delivery = Run(MakeRequest(server.GetBaseURL() + "/hello"));
        ASSERT_TRUE(delivery.complete) << GetHttpErrorString(delivery.request);
    }
    EXPECT_EQ(server.GetConnectionCount(), 1u) << "ten requests one after another, one connection";

    constexpr size_t kSideBySide = 4;
    CRecorder recorder;
    for (size_t i = 0; i < kSideBySide; ++i)
        m_manager->SendRequest(MakeRequest(server.GetBaseURL() + "/echo", HTTP_POST), &recorder);
    ASSERT_TRUE(PumpUntil(*m_manager, [&] { return recorder.deliveries.size() == kSideBySide; }));
    for (const CRecorder::SDelivery &delivery : recorder.deliveries)
        EXPECT_TRUE(delivery.complete) << GetHttpErrorString(delivery.request);
    // An upper bound and not an exact count: one request can use the kept connection, and another
    // may finish early enough for its connection to serve a later one. With four requests that
    // makes one kept and at most three new.
    EXPECT_LE(server.GetConnectionCount(), kSideBySide) << "the kept one, and one for each of the others at most";
    const size_t opened = server.GetConnectionCount();

    // Once the server has closed the kept connections for being idle, the next request opens a new one.
    const auto deadline = std::chrono::steady_clock::now() + kDeliveryLimit;
    // Watches the server's side of the connections. The manager is not pumped meanwhile, so it
    // meets the closed connections only when the next request tries to use one.
    while (server.GetOpenConnectionCount() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(server.GetOpenConnectionCount(), 0u);
    const CRecorder::SDelivery after = Run(MakeRequest(server.GetBaseURL() + "/hello"));
    EXPECT_TRUE(after.complete) << GetHttpErrorString(after.request);
    // Exactly one more than before: the request neither fails on a closed connection nor opens
    // more than one new connection in its place.
    EXPECT_EQ(server.GetConnectionCount(), opened + 1);
}

TEST_F(CurlHttpRequestManagerTest, TlsPeersAreVerified)
{
    struct Case
    {
        const char *name;
        STestIdentity identity;
        bool trustAuthority;
        bool expectComplete;
        // In the failure's log line: the TLS library's reason.
        const char *reason;
    };
    const Case cases[] = {
        {"issued by the trusted authority", s_authority->Issue("IP:127.0.0.1"), true, true, ""},
        {"self-signed", CTestCertificateAuthority::MakeSelfSigned("IP:127.0.0.1"), true, false, "self-signed"},
        {"authority not trusted", s_authority->Issue("IP:127.0.0.1"), false, false, "local issuer"},
        {"names another host", s_authority->Issue("DNS:zorbs.invalid"), true, false, "127.0.0.1"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        // Earlier cases log the same kind of failure line, so without this the successful case or
        // a later one could be judged by an old entry.
        s_log->Clear();
        CLoopbackHttpServer server(Route, &test.identity);
        // Each case has its own manager, because an authority trusted in one case would otherwise
        // still be trusted in "authority not trusted".
        auto manager = CCurlHttpRequestManager::Create();
        if (test.trustAuthority)
        {
            ASSERT_TRUE(manager->SetExtraTrustedCAFile(s_caFile));
        }
        CRecorder recorder;
        manager->SendRequest(MakeRequest(server.GetBaseURL() + "/hello"), &recorder);
        ASSERT_TRUE(PumpUntil(*manager, [&] { return !recorder.deliveries.empty(); }));

        const CRecorder::SDelivery &delivery = recorder.deliveries.front();
        EXPECT_EQ(delivery.complete, test.expectComplete) << GetHttpErrorString(delivery.request);
        if (test.expectComplete)
            EXPECT_EQ(delivery.request.GetResponseBody(), "hello");
        else
            EXPECT_EQ(delivery.request.error, HTTP_ERROR_OTHER);
        // A failed handshake never reaches the request.
        EXPECT_EQ(server.GetRequests().size(), test.expectComplete ? 1U : 0U);
        const std::string logged = s_log->Text();
        const std::size_t line = logged.find("the TLS connection to 127.0.0.1 failed: ");
        // The line must be there if the connection failed and must be missing if it succeeded; the
        // comparison checks both directions at once.
        EXPECT_EQ(line != std::string::npos, !test.expectComplete) << logged;
        if (line != std::string::npos)
        {
            // Takes the rest of that one log line. If no line end follows, find returns npos and
            // the length is still large enough for substr to run to the end of the text.
            const std::string text = logged.substr(line, logged.find('\n', line) - line);
            EXPECT_NE(text.find(test.reason), std::string::npos) << text;
            EXPECT_EQ(text.find("BEGIN"), std::string::npos) << "no certificate in the log";
        }
    }
}

// The authorities a connection trusts are the ones set when it connects: a new extra file replaces the last.
TEST_F(CurlHttpRequestManagerTest, AnotherExtraTrustedCAFileReplacesTheLast)
{
    const CTestCertificateAuthority other;
    const std::string otherFile = other.WriteCertificateFile("qf-http-other-ca-");
    ASSERT_FALSE(otherFile.empty());
    const STestIdentity first = s_authority->Issue("IP:127.0.0.1");
    const STestIdentity second = other.Issue("IP:127.0.0.1");
    struct Case
    {
        const STestIdentity *identity;
        const std::string *trusted;
        bool expectComplete;
    };
    // All four cases use the same manager, so each setting meets what the one before left behind.
    // In the second case the first server is refused although its authority was trusted just
    // before, which shows that files are replaced and not added up.
    const Case cases[] = {{&first, &s_caFile, true}, {&first, &otherFile, false}, {&second, &otherFile, true},
                          {&second, &s_caFile, false}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(testing::Message() << (test.identity == &first ? "first" : "second") << " server, "
                                        << (test.trusted == &s_caFile ? "first" : "other") << " authority");
        CLoopbackHttpServer server(Route, test.identity);
        // The file is set before the request is sent, since trust is decided when a connection is
        // made. Each case has a new server, so no connection kept from an earlier case can be
        // reused.
        ASSERT_TRUE(m_manager->SetExtraTrustedCAFile(*test.trusted));
        const CRecorder::SDelivery delivery = Run(MakeRequest(server.GetBaseURL() + "/hello"));
        EXPECT_EQ(delivery.complete, test.expectComplete) << GetHttpErrorString(delivery.request);
        EXPECT_EQ(server.GetRequests().size(), test.expectComplete ? 1U : 0U);
    }
    // The suite's teardown only removes the shared authority file, so this one has to be removed
    // here.
    std::remove(otherFile.c_str());
}

TEST_F(CurlHttpRequestManagerTest, ExtraTrustedCAFileMustHoldACertificate)
{
    EXPECT_FALSE(m_manager->SetExtraTrustedCAFile("/nonexistent/ca.pem"));
    char path[] = "/tmp/qf-http-empty-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    // A file that exists and can be read but has no certificate in it must be refused just like a
    // missing one. The text is 18 bytes long, line end included.
    ASSERT_EQ(write(descriptor, "not a certificate\n", 18), 18);
    close(descriptor);
    EXPECT_FALSE(m_manager->SetExtraTrustedCAFile(path));
    std::remove(path);
    // Two refused files must not spoil the manager: a valid one is accepted afterwards.
    EXPECT_TRUE(m_manager->SetExtraTrustedCAFile(s_caFile));
}

TEST_F(CurlHttpRequestManagerTest, RedirectsStayOnHttpsAndAreLimited)
{
    // Started before the secure server because the redirect needs its full address, and the port
    // is part of that.
    CLoopbackHttpServer plain(Route);
    const std::string plainTarget = plain.GetBaseURL() + "/hello";
    const auto routeWithDowngrade = [plainTarget](const SLoopbackRequest &request) {
        if (request.target != "/to-plain")
            return Route(request);
        SLoopbackResponse response;
        response.status = 302;
        response.reason = "Found";
        response.headerLines = {"Location: " + plainTarget};
        return response;
    };
    const STestIdentity identity = s_authority->Issue("IP:127.0.0.1");
    CLoopbackHttpServer secure(routeWithDowngrade, &identity);
    ASSERT_TRUE(m_manager->SetExtraTrustedCAFile(s_caFile));

    CRecorder::SDelivery delivery = Run(MakeRequest(secure.GetBaseURL() + "/redirect-relative"));
    EXPECT_TRUE(delivery.complete) << GetHttpErrorString(delivery.request);
    EXPECT_EQ(delivery.request.GetResponseBody(), "hello");

    // Never from https down to plain http (another origin too).
    delivery = Run(MakeRequest(secure.GetBaseURL() + "/to-plain"));
    EXPECT_FALSE(delivery.complete);
    EXPECT_EQ(delivery.request.error, HTTP_ERROR_REDIRECT);
    // The error alone could also come from a refusal after the second request was sent. The empty
    // list shows that nothing reached the plain server.
    EXPECT_TRUE(plain.GetRequests().empty());

    // Nor from plain http to plain http.
    delivery = Run(MakeRequest(plain.GetBaseURL() + "/redirect-relative"));
    EXPECT_FALSE(delivery.complete);
    // Only the request for the redirect itself arrived. Had it been followed, "/hello" on the same
    // server would make it 2.
    EXPECT_EQ(plain.GetRequests().size(), 1U);

    const size_t before = secure.GetRequests().size();
    delivery = Run(MakeRequest(secure.GetBaseURL() + "/loop"));
    EXPECT_FALSE(delivery.complete);
    EXPECT_EQ(GetHttpErrorString(delivery.request), curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS));
    // The first request plus one for each redirect that was followed. The redirect after that is
    // not followed but ends the transfer, so the server sees kMaxRedirects + 1 requests. Earlier
    // requests to this server are taken off through before.
    EXPECT_EQ(secure.GetRequests().size() - before, static_cast<size_t>(CCurlHttpRequestManager::kMaxRedirects) + 1);
}

TEST_F(CurlHttpRequestManagerTest, NoRequestFollowsARedirectToAnotherOrigin)
{
    // Valid for both the address and localhost, so the redirect to the other host name can't fail
    // because of the certificate; only the check of the origin is left to refuse it.
    const STestIdentity identity = s_authority->Issue("IP:127.0.0.1,DNS:localhost");
    CLoopbackHttpServer other(Route, &identity);
    const std::string otherEcho = other.GetBaseURL() + "/echo";
    // Captured by reference because the port is known only after the server that runs this route
    // has been created. It is set before the first request is sent, so the route never uses the 0.
    uint16_t ownPort = 0;
    const auto redirecting = [&otherEcho, &ownPort](const SLoopbackRequest &request) {
        SLoopbackResponse response;
        response.reason = "Redirect";
        if (request.target == "/other-307")
            response.headerLines = {"Location: " + otherEcho};
        else if (request.target == "/other-308")
            response.headerLines = {"Location: " + otherEcho};
        else if (request.target == "/other-302")
            response.headerLines = {"Location: " + otherEcho};
        else if (request.target == "/other-host-name")
            response.headerLines = {"Location: https://localhost:" + std::to_string(ownPort) + "/echo"};
        else if (request.target == "/same-307")
            response.headerLines = {"Location: /echo"};
        else
            return Route(request);
        // 307 and 308 tell a client to repeat the same method and body, while after a 302 a POST
        // is commonly turned into a GET. Both kinds must be refused for another origin.
        // "/other-host-name" and "/same-307" fall through to 307.
        response.status = request.target == "/other-308" ? 308 : request.target == "/other-302" ? 302 : 307;
        return response;
    };
    CLoopbackHttpServer own(redirecting, &identity);
    ownPort = own.GetPort();
    ASSERT_TRUE(m_manager->SetExtraTrustedCAFile(s_caFile));

    struct Case
    {
        const char *target;
        HTTP_METHOD method;
        bool expectComplete;
    };
    // Signed envelopes and plain downloads alike: a download's answer from another host could be anything.
    const Case cases[] = {
        {"/other-307", HTTP_POST, false}, {"/other-308", HTTP_POST, false}, {"/other-302", HTTP_POST, false},
        {"/other-host-name", HTTP_POST, false}, {"/same-307", HTTP_POST, true}, {"/other-302", HTTP_GET, false},
        {"/other-307", HTTP_GET, false}, {"/other-host-name", HTTP_GET, false}, {"/same-307", HTTP_GET, true},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(std::string(test.target) + " " + GetHttpMethodName(test.method));
        // The servers live through all cases, so their counts are compared with the values from
        // before the request and not with fixed numbers.
        const size_t otherBefore = other.GetRequests().size();
        const size_t ownBefore = own.GetRequests().size();
        SHttpRequest request = MakeRequest(own.GetBaseURL() + test.target, test.method);
        if (test.method == HTTP_POST)
            request.postData = "signed envelope";
        const CRecorder::SDelivery delivery = Run(request);

        EXPECT_EQ(delivery.complete, test.expectComplete) << GetHttpErrorString(delivery.request);
        EXPECT_EQ(other.GetRequests().size(), otherBefore);
        if (test.expectComplete)
        {
            if (test.method == HTTP_POST)
            {
                // The echoed body proves that a redirect within one origin sent the POST again
                // with its body, and did not turn it into an empty GET.
                EXPECT_EQ(delivery.request.GetResponseBody(), "signed envelope");
            }
            continue;
        }
        EXPECT_EQ(delivery.request.error, HTTP_ERROR_REDIRECT);
        // rfind with position 0 can only match at the very start, so this is a "starts with"
        // check; the refused address follows the prefix.
        EXPECT_EQ(GetHttpErrorString(delivery.request).rfind("Redirect to another origin refused: ", 0), 0U);
        // Refused at the redirect itself: the envelope reached only the first server, once.
        EXPECT_EQ(own.GetRequests().size() - ownBefore, 1U);
    }
    EXPECT_TRUE(s_log->Contains("Redirect to another origin refused: " + otherEcho));
}

TEST_F(CurlHttpRequestManagerTest, AnswersOverTheLimitStopTheTransfer)
{
    // Four megabytes of zeros sent deflated: a short declared length, a long body.
    const std::string inflated(4 * 1024 * 1024, '\0');
    // compressBound gives the worst-case size for the buffer. compress then overwrites
    // deflatedSize with the length really written, and the resize below cuts off the unused rest.
    // Its output is the zlib format that "deflate" stands for in HTTP.
    uLongf deflatedSize = compressBound(static_cast<uLong>(inflated.size()));
    std::string deflated(deflatedSize, '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef *>(deflated.data()), &deflatedSize,
                       reinterpret_cast<const Bytef *>(inflated.data()), static_cast<uLong>(inflated.size())),
              Z_OK);
    deflated.resize(deflatedSize);
    // The body is captured by reference; it is declared before the server and so outlives it.
    CLoopbackHttpServer server([&deflated](const SLoopbackRequest &request) {
        if (request.target != "/deflated")
            return Route(request);
        SLoopbackResponse response;
        response.headerLines = {"Content-Encoding: deflate"};
        // The declared length is that of the small compressed body, so a check of the length
        // header alone lets it pass. Only counting the bytes after decoding finds the four
        // megabytes.
        response.body = deflated;
        return response;
    });
    constexpr uint64_t kLimit = 1024 * 1024;

    struct Case
    {
        const char *name;
        const char *target;
        HTTP_OUTPUT_TYPE output;
        uint64_t limit;
        bool expectComplete;
    };
    // The limit is inclusive: five megabytes with a limit of exactly five megabytes still pass. A
    // limit of 0 does not mean "nothing allowed" but hands over to the manager's own limit, which
    // has room for at least the four megabytes decoded here.
    const Case cases[] = {
        {"declared length over the limit", "/big", HTTP_MEMORY, kLimit, false},
        {"decoded body over the limit", "/deflated", HTTP_MEMORY, kLimit, false},
        {"decoded body over the limit, to a file", "/deflated", HTTP_FILE, kLimit, false},
        {"body exactly at the limit", "/big", HTTP_MEMORY, kFiveMegabytes, true},
        {"no limit of the request's own: the manager's", "/deflated", HTTP_MEMORY, 0, true},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        auto record = std::make_shared<SFileRecord>();
        SHttpRequest request = MakeRequest(server.GetBaseURL() + test.target);
        request.maxResponseBytes = test.limit;
        request.outputMode = test.output;
        if (test.output == HTTP_FILE)
            request.outputStream = new CMemoryFile(record);
        const CRecorder::SDelivery delivery = Run(request);

        EXPECT_EQ(delivery.complete, test.expectComplete) << GetHttpErrorString(delivery.request);
        if (test.expectComplete)
            continue;
        EXPECT_EQ(delivery.request.error, HTTP_ERROR_TOO_LARGE);
        // kLimit is 1024 * 1024 = 1048576. The failing cases share this limit, so one text fits
        // them all; a failing case with another limit would need its own.
        EXPECT_EQ(GetHttpErrorString(delivery.request), "The answer is larger than the limit of 1048576 bytes");
        // What was kept stays within the limit.
        EXPECT_LE(delivery.request.responseData.size(), kLimit);
        // Matters for the case that writes to a file: the limit must stop bytes before they are
        // written, not only those kept in memory. In the other cases the record stays empty.
        EXPECT_LE(record->data.size(), kLimit);
    }
}

TEST_F(CurlHttpRequestManagerTest, ProxySettingCarriesTheRequest)
{
    CLoopbackHttpServer proxy([](const SLoopbackRequest &) {
        SLoopbackResponse response;
        response.body = "via proxy";
        return response;
    });
    m_manager->SetProxy("127.0.0.1", static_cast<int32_t>(proxy.GetPort()));

    // Names under .invalid are reserved and never resolve, so the answer can only have come
    // through the proxy, and the client can't have looked the name up itself first.
    const CRecorder::SDelivery delivery = Run(MakeRequest("http://zorbs.invalid/path?q=1"));

    EXPECT_TRUE(delivery.complete);
    EXPECT_EQ(delivery.request.GetResponseBody(), "via proxy");
    ASSERT_EQ(proxy.GetRequests().size(), 1U);
    // A client sends the whole URL to an HTTP proxy, not just the path, because the proxy has to
    // learn the target host from it.
    EXPECT_EQ(proxy.GetRequests()[0].target, "http://zorbs.invalid/path?q=1");
}

TEST_F(CurlHttpRequestManagerTest, DestroyingWithRequestsInFlightCallsNoCallback)
{
    CLoopbackHttpServer server(Route);
    CRecorder recorder;
    auto record = std::make_shared<SFileRecord>();
    SHttpRequest toFile = MakeRequest(server.GetBaseURL() + "/slow");
    toFile.outputMode = HTTP_FILE;
    toFile.outputStream = new CMemoryFile(record);
    m_manager->SendRequest(toFile, &recorder);
    for (int i = 0; i < 4; ++i)
        m_manager->SendRequest(MakeRequest(server.GetBaseURL() + "/slow"), &recorder);
    m_manager->SendRequest(MakeRequest(server.GetBaseURL() + "/hello"), &recorder);
    // Makes sure that at least one transfer has really begun, as destroying a manager with nothing
    // but waiting requests would test less.
    ASSERT_TRUE(server.WaitForRequests(1, kDeliveryLimit));

    const auto start = std::chrono::steady_clock::now();
    // The manager goes first, while the server and the recorder still exist. The slow responses
    // are still held, so the destructor has to break off transfers that would not end by
    // themselves.
    m_manager.reset();
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_LT(took, 5s);
    // "/hello" may well have finished by now, but nobody pumped and the destructor must not
    // deliver in its place: the owner of a callback may already be gone by then.
    EXPECT_TRUE(recorder.deliveries.empty());
    // Read right after the reset, so the output file of an unfinished request has to be deleted by
    // the time the destructor returns.
    EXPECT_EQ(record->deletions, 1);
}

TEST_F(CurlHttpRequestManagerTest, HostOfURL)
{
    struct Case
    {
        const char *url;
        const char *host;
    };
    const Case cases[] = {
        {"https://api.example.com/v1/items", "api.example.com"},
        {"http://127.0.0.1:8080/x", "127.0.0.1"},
        {"https://host?query=1", "host"},
        {"https://host#fragment", "host"},
        {"https://host", "host"},
        // No "/" right after the colon: no scheme, the name before the port is the host.
        {"server:8080/path", "server"},
        {"server/path", "server"},
        {"http:/", "http"},
        {"", ""},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.url);
        EXPECT_EQ(CCurlHttpRequestManager::GetURLHost(test.url), test.host);
    }
}

TEST_F(CurlHttpRequestManagerTest, RequestWithoutAnEasyHandleFails)
{
    CLoopbackHttpServer server(Route);
    // The multi handle makes an easy handle of its own: let it, before the fault starts.
    EXPECT_TRUE(Run(MakeRequest(server.GetBaseURL() + "/hello")).complete);
    g_failEasyInit = true;
    const CRecorder::SDelivery delivery = Run(MakeRequest(server.GetBaseURL() + "/hello"));
    // Run returns after the delivery, so the failing call is over and the flag can be cleared
    // without a race. It has to be cleared before the checks, as the flag is global and would
    // break later tests.
    g_failEasyInit = false;

    EXPECT_FALSE(delivery.complete);
    EXPECT_EQ(delivery.request.error, HTTP_ERROR_OTHER);
    EXPECT_EQ(GetHttpErrorString(delivery.request), curl_easy_strerror(CURLE_FAILED_INIT));
    // Only the request from before the fault arrived; the failed one ended without contacting the
    // server.
    EXPECT_EQ(server.GetRequests().size(), 1U);

    // The next request runs normally.
    const CRecorder::SDelivery next = Run(MakeRequest(server.GetBaseURL() + "/hello"));
    EXPECT_TRUE(next.complete) << GetHttpErrorString(next.request);
}

TEST_F(CurlHttpRequestManagerTest, EveryRequestFailsWhenTheConsumerCannotStartLibcurl)
{
    CLoopbackHttpServer server(Route);
    // Set before the manager is created, because its consumer may start libcurl at once. It stays
    // set until both requests are delivered, which proves that the start has been tried and has
    // failed.
    g_failMultiInit = true;
    auto manager = CCurlHttpRequestManager::Create();
    CRecorder recorder;
    manager->SendRequest(MakeRequest(server.GetBaseURL() + "/hello"), &recorder);
    manager->SendRequest(MakeRequest(server.GetBaseURL() + "/hello"), &recorder);
    ASSERT_TRUE(PumpUntil(*manager, [&] { return recorder.deliveries.size() == 2; }));
    g_failMultiInit = false;

    // The fault is gone by now, yet this request must fail as well: a consumer that could not
    // start libcurl does not try again, it keeps answering with an error so that no caller waits
    // forever.
    manager->SendRequest(MakeRequest(server.GetBaseURL() + "/hello"), &recorder);
    ASSERT_TRUE(PumpUntil(*manager, [&] { return recorder.deliveries.size() == 3; }));
    for (const CRecorder::SDelivery &delivery : recorder.deliveries)
    {
        EXPECT_FALSE(delivery.complete);
        EXPECT_EQ(delivery.request.error, HTTP_ERROR_OTHER);
    }
    EXPECT_TRUE(server.GetRequests().empty());
}
