#include "servers/HTTP/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// A safety net for a loaded machine: what a test waits for comes far sooner.
constexpr int kClientTimeoutSeconds = 20;

int Connect(uint16_t port)
{
    const int socketHandle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socketHandle < 0 || connect(socketHandle, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
        throw std::runtime_error("cannot connect");
    timeval timeout {kClientTimeoutSeconds, 0};
    setsockopt(socketHandle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    return socketHandle;
}

void Send(int socketHandle, const std::string &bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        const long written = send(socketHandle, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0)
            break;
        sent += static_cast<size_t>(written);
    }
}

// One answer, read by its Content-Length; pending holds what came past it. "" when none came whole.
std::string ReadAnswer(int socketHandle, std::string &pending)
{
    char buffer[4096];
    while (true)
    {
        const size_t headEnd = pending.find("\r\n\r\n");
        if (headEnd != std::string::npos)
        {
            const size_t at = pending.find("Content-Length: ");
            const size_t length = at < headEnd ? std::strtoull(pending.c_str() + at + 16, nullptr, 10) : 0;
            if (pending.size() >= headEnd + 4 + length)
            {
                const std::string answer = pending.substr(0, headEnd + 4 + length);
                pending.erase(0, answer.size());
                return answer;
            }
        }
        const long count = recv(socketHandle, buffer, sizeof(buffer), 0);
        if (count <= 0)
            return "";
        pending.append(buffer, static_cast<size_t>(count));
    }
}

// True once the server has closed the connection (whatever it sent before, a TLS close notice included).
bool ClosedByServer(int socketHandle)
{
    char buffer[256];
    long count;
    while ((count = recv(socketHandle, buffer, sizeof(buffer), 0)) > 0)
    {
    }
    return count == 0 || errno == ECONNRESET;
}

// Whether the server closed the connection already, without waiting.
bool ClosedNow(int socketHandle)
{
    pollfd entry {socketHandle, POLLIN, 0};
    char byte;
    return poll(&entry, 1, 0) == 1 && recv(socketHandle, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// Sends the bytes (as far as the server takes them) on a connection of their own and reads the server's first
// answer; closed tells whether the server then closed the connection.
std::string Exchange(uint16_t port, const std::string &bytes, bool *closed = nullptr)
{
    const int socketHandle = Connect(port);
    Send(socketHandle, bytes);
    std::string pending;
    const std::string answer = ReadAnswer(socketHandle, pending);
    if (closed != nullptr)
        *closed = ClosedByServer(socketHandle);
    close(socketHandle);
    return answer;
}

std::string StatusLine(const std::string &answer)
{
    return answer.substr(0, answer.find("\r\n"));
}

std::string Body(const std::string &answer)
{
    const size_t split = answer.find("\r\n\r\n");
    return split == std::string::npos ? std::string() : answer.substr(split + 4);
}

// The process's threads, from /proc.
int ThreadCount()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    return -1;
}

SLoopbackResponse Echo(const SLoopbackRequest &request)
{
    if (request.target == "/throw")
        throw std::runtime_error("a handler's fault");
    SLoopbackResponse response;
    if (request.target == "/missing")
    {
        response.status = 404;
        response.reason = "Not Found";
    }
    response.body = request.method + " " + request.target + " " + std::to_string(request.body.size());
    return response;
}

// Handlers that wait until the test lets them go, and how many are waiting.
class CGate
{
public:
    SLoopbackResponse Pass(const SLoopbackRequest &request)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
        --m_waiting;
        return Echo(request);
    }
    bool WaitForWaiting(int count, std::chrono::milliseconds limit = std::chrono::seconds(kClientTimeoutSeconds))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_waiting >= count; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waiting = 0;
    bool m_open = false;
};

// A TLS client of the server's, without verification (these tests are about the server's bounds).
class CTlsClient
{
public:
    explicit CTlsClient(uint16_t port) : m_socket(Connect(port))
    {
        m_context = SSL_CTX_new(TLS_client_method());
        m_ssl = SSL_new(m_context);
        SSL_set_fd(m_ssl, m_socket);
        m_open = SSL_connect(m_ssl) == 1;
    }
    ~CTlsClient()
    {
        SSL_free(m_ssl);
        SSL_CTX_free(m_context);
        ERR_clear_error();
        close(m_socket);
    }
    CTlsClient(const CTlsClient &) = delete;
    CTlsClient &operator=(const CTlsClient &) = delete;

    bool IsOpen() const { return m_open; }
    int GetSocket() const { return m_socket; }
    bool Send(const std::string &bytes)
    {
        return SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    }
    std::string Exchange(const std::string &request)
    {
        if (SSL_write(m_ssl, request.data(), static_cast<int>(request.size())) != static_cast<int>(request.size()))
            return "";
        char buffer[4096];
        while (true)
        {
            const size_t headEnd = m_pending.find("\r\n\r\n");
            const size_t at = m_pending.find("Content-Length: ");
            if (headEnd != std::string::npos && at < headEnd)
            {
                const size_t length = std::strtoull(m_pending.c_str() + at + 16, nullptr, 10);
                if (m_pending.size() >= headEnd + 4 + length)
                {
                    const std::string answer = m_pending.substr(0, headEnd + 4 + length);
                    m_pending.erase(0, answer.size());
                    return answer;
                }
            }
            const int count = SSL_read(m_ssl, buffer, sizeof(buffer));
            if (count <= 0)
                return "";
            m_pending.append(buffer, static_cast<size_t>(count));
        }
    }

private:
    int m_socket;
    SSL_CTX *m_context = nullptr;
    SSL *m_ssl = nullptr;
    bool m_open = false;
    std::string m_pending;
};
} // namespace

TEST(LoopbackHttpServer, MalformedOversizedAndFailingRequestsAreAnsweredAndClosedAndTheServerKeepsServing)
{
    SLoopbackHttpLimits limits;
    limits.headerBytes = 4096;
    limits.bodyBytes = 1000;
    CLoopbackHttpServer server(Echo, nullptr, limits);
    struct Case
    {
        const char *name;
        std::string bytes;
        const char *status;
    };
    const Case cases[] = {
        {"a header block past the cap, never ended", "GET / HTTP/1.1\r\nX: " + std::string(64 * 1024, 'a'),
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"a header block past the cap, ended", "GET / HTTP/1.1\r\nX: " + std::string(5000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"a body past the cap (none of it sent)", "POST /p HTTP/1.1\r\nContent-Length: 1001\r\n\r\n",
         "HTTP/1.1 413 Content Too Large"},
        {"a length past any size", "POST /p HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"a length that is no number", "POST /p HTTP/1.1\r\nContent-Length: -5\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"a chunked body", "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         "HTTP/1.1 411 Length Required"},
        {"no request line", "\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"a target that is no path", "GET x HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"no version", "GET /\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"a header line without a colon", "GET / HTTP/1.1\r\nnothing\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"a handler that throws", "GET /throw HTTP/1.1\r\n\r\n", "HTTP/1.1 500 Internal Server Error"},
        {"a handler's error answer", "GET /missing HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        bool closed = false;
        const std::string answer = Exchange(server.GetPort(), c.bytes, &closed);
        EXPECT_EQ(StatusLine(answer), c.status);
        EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos) << answer;
        EXPECT_TRUE(closed) << "an error answer closes its connection";
        // Served after each.
        const std::string next = Exchange(server.GetPort(), "GET /next HTTP/1.1\r\n\r\n");
        EXPECT_EQ(StatusLine(next), "HTTP/1.1 200 OK");
        EXPECT_EQ(Body(next), "GET /next 0");
    }
    // A body at the cap is taken, and its connection kept.
    const int kept = Connect(server.GetPort());
    std::string pending;
    Send(kept, "POST /p HTTP/1.1\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'b'));
    EXPECT_EQ(Body(ReadAnswer(kept, pending)), "POST /p 1000");
    Send(kept, "GET /again HTTP/1.1\r\n\r\n");
    EXPECT_EQ(Body(ReadAnswer(kept, pending)), "GET /again 0");
    close(kept);
}

// One connection answers request after request, in order, until the client, the cap or the idle time ends it.
TEST(LoopbackHttpServer, AKeptConnectionAnswersRequestsInOrderUntilTheClientTheCapOrTheIdleTimeEndsIt)
{
    SLoopbackHttpLimits limits;
    limits.requestsPerConnection = 4;
    limits.idleTime = 200ms;
    CLoopbackHttpServer server(Echo, nullptr, limits);
    const auto get = [](const std::string &path, const std::string &headers = "") {
        return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
    };
    // A piece sent as it is, then the answers it completes.
    struct Step
    {
        std::string send;
        std::vector<std::string> bodies;
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        // The server closes the connection after the last answer.
        bool closes;
    };
    const Case cases[] = {
        {"three requests one after another",
         {{get("/a"), {"GET /a 0"}}, {get("/b"), {"GET /b 0"}}, {get("/c"), {"GET /c 0"}}},
         false},
        {"three requests in one piece (pipelined)",
         {{get("/a") + "POST /b HTTP/1.1\r\nContent-Length: 2\r\n\r\nxy" + get("/c"), {"GET /a 0", "POST /b 2", "GET /c 0"}}},
         false},
        {"a body split in two, the next request with its end",
         {{"POST /a HTTP/1.1\r\nContent-Length: 4\r\n\r\nab", {}}, {"cd" + get("/b"), {"POST /a 4", "GET /b 0"}}},
         false},
        {"the client asks to close",
         {{get("/a"), {"GET /a 0"}}, {get("/b", "Connection: keep-alive, Close\r\n"), {"GET /b 0"}}},
         true},
        {"an HTTP/1.0 request", {{"GET /old HTTP/1.0\r\n\r\n", {"GET /old 0"}}}, true},
        {"four requests, the last the connection may answer",
         {{get("/1") + get("/2") + get("/3") + get("/4"), {"GET /1 0", "GET /2 0", "GET /3 0", "GET /4 0"}}},
         true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t connectionsBefore = server.GetConnectionCount();
        const int socketHandle = Connect(server.GetPort());
        std::string pending;
        for (size_t step = 0; step < c.steps.size(); ++step)
        {
            Send(socketHandle, c.steps[step].send);
            for (size_t i = 0; i < c.steps[step].bodies.size(); ++i)
            {
                const std::string answer = ReadAnswer(socketHandle, pending);
                EXPECT_EQ(Body(answer), c.steps[step].bodies[i]);
                const bool last = step + 1 == c.steps.size() && i + 1 == c.steps[step].bodies.size();
                EXPECT_EQ(answer.find("Connection: close") != std::string::npos, last && c.closes) << answer;
            }
        }
        if (c.closes)
        {
            EXPECT_TRUE(ClosedByServer(socketHandle));
        }
        else
        {
            // Kept until the idle time has passed.
            EXPECT_FALSE(ClosedNow(socketHandle));
            const auto idleFrom = std::chrono::steady_clock::now();
            EXPECT_TRUE(ClosedByServer(socketHandle));
            EXPECT_GE(std::chrono::steady_clock::now() - idleFrom, 150ms);
        }
        EXPECT_EQ(server.GetConnectionCount(), connectionsBefore + 1) << "all on one connection";
        close(socketHandle);
    }
}

TEST(LoopbackHttpServer, WorkersAreReusedAndRequestsAreKeptOnlyWhileRecording)
{
    CLoopbackHttpServer server(Echo);
    server.SetRecording(false);
    const int threadsBefore = ThreadCount();
    constexpr size_t kConnections = 400;
    for (size_t i = 0; i < kConnections; ++i)
        ASSERT_EQ(StatusLine(Exchange(server.GetPort(),
                                      "POST /p HTTP/1.1\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc")),
                  "HTTP/1.1 200 OK");
    EXPECT_TRUE(server.WaitForRequests(kConnections, 10s));
    EXPECT_EQ(server.GetRequestCount(), kConnections);
    EXPECT_TRUE(server.GetRequests().empty()) << "nothing kept after the answers";
    // One request at a time: one worker serves them all (a second at most, where one was still ending).
    EXPECT_LE(server.GetWorkerCount(), 2u);
    EXPECT_LE(ThreadCount(), threadsBefore + 2);

    server.SetRecording(true);
    Exchange(server.GetPort(), "GET /kept HTTP/1.1\r\n\r\n");
    ASSERT_EQ(server.GetRequests().size(), 1u);
    EXPECT_EQ(server.GetRequests()[0].target, "/kept");
}

TEST(LoopbackHttpServer, AtMostTheWorkerLimitOfHandlersRunAtOnceAndTheRestWaitForAFreeWorker)
{
    SLoopbackHttpLimits limits;
    limits.workers = 2;
    CGate gate;
    CLoopbackHttpServer server([&](const SLoopbackRequest &request) { return gate.Pass(request); }, nullptr, limits);
    std::vector<int> sockets;
    for (int i = 0; i < 3; ++i)
    {
        sockets.push_back(Connect(server.GetPort()));
        Send(sockets.back(), "GET /" + std::to_string(i) + " HTTP/1.1\r\n\r\n");
    }
    ASSERT_TRUE(gate.WaitForWaiting(2));
    // Both workers wait in their handlers: the third request, read whole, waits for one of them.
    EXPECT_FALSE(gate.WaitForWaiting(3, 300ms));
    EXPECT_EQ(server.GetWorkerCount(), 2u);
    gate.Open();
    for (int i = 0; i < 3; ++i)
    {
        std::string pending;
        EXPECT_EQ(Body(ReadAnswer(sockets[static_cast<size_t>(i)], pending)), "GET /" + std::to_string(i) + " 0");
    }
    EXPECT_EQ(server.GetRequestCount(), 3u);
    EXPECT_EQ(server.GetWorkerCount(), 2u);
    for (const int socketHandle : sockets)
        close(socketHandle);
}

TEST(LoopbackHttpServer, HeldAnswersHoldNoWorkerAndGoOutAtTheRelease)
{
    SLoopbackHttpLimits limits;
    limits.workers = 1;
    CLoopbackHttpServer server(
        [](const SLoopbackRequest &request)
        {
            SLoopbackResponse response = Echo(request);
            response.hold = request.target == "/hold";
            return response;
        },
        nullptr, limits);
    server.ArmHolds();
    std::vector<int> held;
    for (int i = 0; i < 3; ++i)
    {
        held.push_back(Connect(server.GetPort()));
        Send(held.back(), "GET /hold HTTP/1.1\r\n\r\n");
    }
    ASSERT_TRUE(server.WaitForRequests(3, 10s));
    // The one worker is free: another request is answered while the three wait.
    EXPECT_EQ(Body(Exchange(server.GetPort(), "GET /free HTTP/1.1\r\n\r\n")), "GET /free 0");
    // The count follows the last write, which the client may read first.
    EXPECT_TRUE(server.WaitForResponsesSent(1, 10s));
    EXPECT_FALSE(server.WaitForResponsesSent(2, 0ms));
    server.ReleaseHeld();
    for (const int socketHandle : held)
    {
        std::string pending;
        EXPECT_EQ(Body(ReadAnswer(socketHandle, pending)), "GET /hold 0");
        close(socketHandle);
    }
    EXPECT_EQ(server.GetWorkerCount(), 1u);
}

// Sockets that send nothing, or a byte now and then, hold no worker: a whole request on another connection is
// answered while they stay open, and each is dropped at its deadline (the handshake and headers, the idle time).
TEST(LoopbackHttpServer, SilentAndSlowClientsHoldNoWorkerAndAreDroppedAtTheirDeadlines)
{
    CTestCertificateAuthority authority;
    const STestIdentity identity = authority.Issue("IP:127.0.0.1");
    for (const bool tls : {false, true})
    {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        SLoopbackHttpLimits limits;
        limits.workers = 1;
        limits.headTime = 400ms;
        limits.idleTime = 400ms;
        CLoopbackHttpServer server(Echo, tls ? &identity : nullptr, limits);
        const auto opened = std::chrono::steady_clock::now();
        // Silent ones, ones with a byte of a handshake or request line, ones half through their headers (over TLS
        // past the handshake), and kept ones idle after an answer.
        std::vector<int> silent;
        for (int i = 0; i < 60; ++i)
        {
            silent.push_back(Connect(server.GetPort()));
            if (i % 2 == 1)
                Send(silent.back(), tls ? std::string("\x16") : std::string("P"));
        }
        std::vector<std::unique_ptr<CTlsClient>> halfway;
        std::vector<int> plainHalfway;
        for (int i = 0; i < 20; ++i)
        {
            if (tls)
            {
                halfway.push_back(std::make_unique<CTlsClient>(server.GetPort()));
                ASSERT_TRUE(halfway.back()->IsOpen());
                if (i % 2 == 1)
                {
                    ASSERT_TRUE(halfway.back()->Send("POST /slow HTTP/1.1\r\nX-Slow: "));
                }
            }
            else
            {
                plainHalfway.push_back(Connect(server.GetPort()));
                Send(plainHalfway.back(), "POST /slow HTTP/1.1\r\nX-Slow: ");
            }
        }
        std::vector<std::unique_ptr<CTlsClient>> keptTls;
        for (int i = 0; i < 5 && tls; ++i)
        {
            keptTls.push_back(std::make_unique<CTlsClient>(server.GetPort()));
            EXPECT_EQ(Body(keptTls.back()->Exchange("GET /kept HTTP/1.1\r\n\r\n")), "GET /kept 0");
        }
        // A real request, over a connection of its own.
        if (tls)
        {
            CTlsClient real(server.GetPort());
            ASSERT_TRUE(real.IsOpen());
            EXPECT_EQ(Body(real.Exchange("GET /real HTTP/1.1\r\n\r\n")), "GET /real 0");
        }
        else
        {
            EXPECT_EQ(Body(Exchange(server.GetPort(), "GET /real HTTP/1.1\r\n\r\n")), "GET /real 0");
        }
        // Answered while they were all still open, unless the machine was too slow to tell.
        if (std::chrono::steady_clock::now() - opened < limits.headTime)
        {
            for (const int socketHandle : silent)
                EXPECT_FALSE(ClosedNow(socketHandle));
        }
        EXPECT_EQ(server.GetWorkerCount(), 1u);
        // Each is dropped at its deadline.
        for (const int socketHandle : silent)
        {
            EXPECT_TRUE(ClosedByServer(socketHandle));
            close(socketHandle);
        }
        for (const auto &client : halfway)
            EXPECT_TRUE(ClosedByServer(client->GetSocket()));
        for (const auto &client : keptTls)
            EXPECT_TRUE(ClosedByServer(client->GetSocket()));
        for (const int socketHandle : plainHalfway)
        {
            EXPECT_TRUE(ClosedByServer(socketHandle));
            close(socketHandle);
        }
        EXPECT_EQ(server.GetOpenConnectionCount(), 0u);
        EXPECT_EQ(server.GetRequestCount(), tls ? 6u : 1u);
    }
}

// Past the connection limit the one that has waited longest for its client makes room.
TEST(LoopbackHttpServer, PastTheConnectionLimitTheLongestWaitingConnectionIsClosedForTheNewOne)
{
    SLoopbackHttpLimits limits;
    limits.connections = 8;
    CLoopbackHttpServer server(Echo, nullptr, limits);
    std::vector<int> waiting;
    for (int i = 0; i < 8; ++i)
    {
        waiting.push_back(Connect(server.GetPort()));
        // Each accepted before the next: a byte answered by nothing yet, then a check that it is open.
        Send(waiting.back(), "G");
    }
    const int last = Connect(server.GetPort());
    Send(last, "GET /room HTTP/1.1\r\n\r\n");
    std::string pending;
    EXPECT_EQ(Body(ReadAnswer(last, pending)), "GET /room 0");
    EXPECT_LE(server.GetOpenConnectionCount(), 8u);
    // The oldest few went, the newest stay.
    EXPECT_TRUE(ClosedByServer(waiting.front()));
    EXPECT_FALSE(ClosedNow(waiting.back()));
    for (const int socketHandle : waiting)
        close(socketHandle);
    close(last);
}

TEST(LoopbackHttpServer, AClientThatSendsTooSlowlyIsDroppedAtTheReadingTimeAndStopEndsAtOnce)
{
    SLoopbackHttpLimits limits;
    limits.readTime = 300ms;
    auto server = std::make_unique<CLoopbackHttpServer>(Echo, nullptr, limits);
    const int slow = Connect(server->GetPort());
    const auto started = std::chrono::steady_clock::now();
    // The head whole, then the body a byte at a time: the reading time still passes.
    Send(slow, "POST /p HTTP/1.1\r\nContent-Length: 1000\r\n\r\n");
    bool closed = false;
    for (int i = 0; i < 200 && !closed; ++i)
    {
        closed = send(slow, "b", 1, MSG_NOSIGNAL) <= 0;
        char byte;
        timeval shortWait {0, 50 * 1000};
        setsockopt(slow, SOL_SOCKET, SO_RCVTIMEO, &shortWait, sizeof(shortWait));
        closed = closed || recv(slow, &byte, 1, 0) == 0;
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
    close(slow);

    // Connections that send nothing and a held answer do not keep the server's end waiting.
    const int silent = Connect(server->GetPort());
    server->ArmHolds();
    const auto stopping = std::chrono::steady_clock::now();
    server.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 2s);
    EXPECT_TRUE(ClosedByServer(silent));
    close(silent);
}

// A client that asks for a large answer and reads none of it holds no worker: with one worker, another client is
// answered while the first is still open, and the first is dropped at the reading time with its answer unsent.
TEST(LoopbackHttpServer, AClientThatReadsNoneOfItsAnswerHoldsNoWorkerAndIsDroppedAtTheReadingTime)
{
    constexpr size_t kBigBytes = 32u << 20;
    SLoopbackHttpLimits limits;
    limits.workers = 1;
    // Long beside the other client's exchange, so that the first is surely still open when it is answered.
    limits.readTime = 2s;
    CLoopbackHttpServer server(
        [](const SLoopbackRequest &request) {
            SLoopbackResponse response = Echo(request);
            if (request.target == "/big")
                response.body.assign(kBigBytes, 'z');
            return response;
        },
        nullptr, limits);
    const int reader = Connect(server.GetPort());
    Send(reader, "GET /big HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(kClientTimeoutSeconds)));

    // The other client keeps its connection: both are open on the server's side when it is answered.
    const int other = Connect(server.GetPort());
    Send(other, "GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
    std::string pending;
    EXPECT_EQ(Body(ReadAnswer(other, pending)), "GET /hello 0");
    EXPECT_EQ(server.GetOpenConnectionCount(), 2u) << "the first dropped before the other client was answered";
    EXPECT_EQ(server.GetWorkerCount(), 1u);
    close(other);

    // The server gives up on it (its end closed while the answer's rest waits), then what the socket buffers
    // held is read, and the end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kClientTimeoutSeconds);
    while (server.GetOpenConnectionCount() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(server.GetOpenConnectionCount(), 0u);
    size_t received = 0;
    char buffer[65536];
    long count = 0;
    while ((count = recv(reader, buffer, sizeof(buffer), 0)) > 0)
        received += static_cast<size_t>(count);
    EXPECT_TRUE(count == 0 || errno == ECONNRESET) << "not closed within " << kClientTimeoutSeconds << " s";
    EXPECT_LT(received, kBigBytes);
    EXPECT_TRUE(server.WaitForResponsesSent(1, 10s));
    EXPECT_FALSE(server.WaitForResponsesSent(2, 0ms));
    close(reader);
}
