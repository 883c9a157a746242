#include "servers/HTTP/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>

using namespace std::chrono_literals;

namespace
{
constexpr int kClientTimeoutSeconds = 10;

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

// Everything the server sends until it closes (or the client's timeout).
std::string ReadAll(int socketHandle)
{
    std::string answer;
    char buffer[4096];
    long count;
    while ((count = recv(socketHandle, buffer, sizeof(buffer), 0)) > 0)
        answer.append(buffer, static_cast<size_t>(count));
    return answer;
}

// Sends the bytes (as far as the server takes them) and reads the answer.
std::string Exchange(uint16_t port, const std::string &bytes)
{
    const int socketHandle = Connect(port);
    size_t sent = 0;
    while (sent < bytes.size())
    {
        const long written = send(socketHandle, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0)
            break;
        sent += static_cast<size_t>(written);
    }
    const std::string answer = ReadAll(socketHandle);
    close(socketHandle);
    return answer;
}

std::string StatusLine(const std::string &answer)
{
    return answer.substr(0, answer.find("\r\n"));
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
    response.body = request.method + " " + request.target + " " + std::to_string(request.body.size());
    return response;
}
} // namespace

TEST(LoopbackHttpServer, MalformedOversizedAndFailingRequestsAreAnsweredAndTheServerKeepsServing)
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
        {"a body at the cap", "POST /p HTTP/1.1\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'b'),
         "HTTP/1.1 200 OK"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusLine(Exchange(server.GetPort(), c.bytes)), c.status);
        // Served after each.
        const std::string answer = Exchange(server.GetPort(), "GET /next HTTP/1.1\r\n\r\n");
        EXPECT_EQ(StatusLine(answer), "HTTP/1.1 200 OK");
        EXPECT_NE(answer.find("GET /next 0"), std::string::npos);
    }
}

TEST(LoopbackHttpServer, ConnectionWorkersAreJoinedAsTheyEndAndRequestsAreKeptOnlyWhileRecording)
{
    CLoopbackHttpServer server(Echo);
    server.SetRecording(false);
    const int threadsBefore = ThreadCount();
    constexpr size_t kConnections = 400;
    for (size_t i = 0; i < kConnections; ++i)
        ASSERT_EQ(StatusLine(Exchange(server.GetPort(), "POST /p HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc")),
                  "HTTP/1.1 200 OK");
    EXPECT_TRUE(server.WaitForRequests(kConnections, 10s));
    EXPECT_EQ(server.GetRequestCount(), kConnections);
    EXPECT_TRUE(server.GetRequests().empty()) << "nothing kept after the answers";
    // A worker is joined once its connection ended; the last may still be ending.
    EXPECT_LE(server.GetWorkerCount(), 2u);
    EXPECT_LE(ThreadCount(), threadsBefore + 2);

    server.SetRecording(true);
    Exchange(server.GetPort(), "GET /kept HTTP/1.1\r\n\r\n");
    ASSERT_EQ(server.GetRequests().size(), 1u);
    EXPECT_EQ(server.GetRequests()[0].target, "/kept");
}

TEST(LoopbackHttpServer, AtMostTheWorkerLimitIsServedAtOnceAndTheRestWaitForAFreeWorker)
{
    SLoopbackHttpLimits limits;
    limits.workers = 2;
    std::atomic<int> served {0};
    CLoopbackHttpServer server(
        [&](const SLoopbackRequest &request)
        {
            ++served;
            SLoopbackResponse response = Echo(request);
            response.hold = request.target == "/hold";
            return response;
        },
        nullptr, limits);
    server.ArmHolds();
    const int first = Connect(server.GetPort());
    const int second = Connect(server.GetPort());
    const std::string hold = "GET /hold HTTP/1.1\r\n\r\n";
    send(first, hold.data(), hold.size(), MSG_NOSIGNAL);
    send(second, hold.data(), hold.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(server.WaitForRequests(2, 10s));
    // Both workers hold: a third connection is accepted by the system but not served until one ends.
    const int third = Connect(server.GetPort());
    const std::string next = "GET /next HTTP/1.1\r\n\r\n";
    send(third, next.data(), next.size(), MSG_NOSIGNAL);
    EXPECT_FALSE(server.WaitForRequests(3, 300ms));
    EXPECT_EQ(server.GetWorkerCount(), 2u);
    server.ReleaseHeld();
    EXPECT_EQ(StatusLine(ReadAll(third)), "HTTP/1.1 200 OK");
    EXPECT_EQ(served.load(), 3);
    for (const int socketHandle : {first, second, third})
        close(socketHandle);
}

TEST(LoopbackHttpServer, AClientThatSendsTooSlowlyIsDroppedAtTheReadingTimeAndStopEndsBlockedReads)
{
    SLoopbackHttpLimits limits;
    limits.readTime = 300ms;
    auto server = std::make_unique<CLoopbackHttpServer>(Echo, nullptr, limits);
    const int slow = Connect(server->GetPort());
    const auto started = std::chrono::steady_clock::now();
    // A byte at a time would keep a socket timeout from ever passing; the reading time still does.
    bool closed = false;
    for (int i = 0; i < 100 && !closed; ++i)
    {
        closed = send(slow, "G", 1, MSG_NOSIGNAL) <= 0;
        char byte;
        timeval shortWait {0, 50 * 1000};
        setsockopt(slow, SOL_SOCKET, SO_RCVTIMEO, &shortWait, sizeof(shortWait));
        closed = closed || recv(slow, &byte, 1, 0) == 0;
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
    close(slow);

    // A client that sends nothing holds a worker in its read; the server's end does not wait for its timeout.
    const int silent = Connect(server->GetPort());
    ASSERT_TRUE(std::chrono::steady_clock::now() - started < 5s);
    const auto stopping = std::chrono::steady_clock::now();
    server.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 2s);
    close(silent);
}
