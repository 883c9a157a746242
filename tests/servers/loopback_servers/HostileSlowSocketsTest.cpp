#include "servers/loopback_servers/HostileClient.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace HostileSlowSocketsTestDetail
{
using namespace HostileClient;
using Clock = std::chrono::steady_clock;

constexpr int kSlowSockets = 200;
// A safety net for a loaded machine (and the sanitizers): the call comes back far sooner.
constexpr auto kCallLimit = std::chrono::seconds(20);
// The servers' deadline for a handshake and a request's headers, with room for a loaded machine.
constexpr auto kHeadDeadline = std::chrono::seconds(10);
constexpr auto kDropLimit = kHeadDeadline + std::chrono::seconds(20);

// A socket to the web API that sends as little as an attacker's: nothing, one byte of a TLS handshake now and then,
// or (over a finished handshake) a request's first line and then a header byte now and then.
class CSlowSocket
{
public:
    enum class eKind
    {
        Silent,
        Handshake,
        Headers,
    };

    CSlowSocket(uint16_t port, eKind kind, SSL_CTX *context) : m_kind(kind)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_open = ::connect(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
        if (!m_open || kind == eKind::Silent)
            return;
        if (kind == eKind::Handshake)
        {
            // The record type of a handshake, and nothing of the hello after it.
            m_open = ::send(m_socket, "\x16", 1, MSG_NOSIGNAL) == 1;
            return;
        }
        m_ssl = SSL_new(context);
        m_open = SSL_set_fd(m_ssl, m_socket) == 1 && SSL_connect(m_ssl) == 1;
        const std::string head = "POST /user/current HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        m_open = m_open && SSL_write(m_ssl, head.data(), static_cast<int>(head.size())) == static_cast<int>(head.size());
    }
    ~CSlowSocket()
    {
        SSL_free(m_ssl);
        ERR_clear_error();
        ::close(m_socket);
    }
    CSlowSocket(const CSlowSocket &) = delete;
    CSlowSocket &operator=(const CSlowSocket &) = delete;

    bool IsOpen() const { return m_open; }
    // One more byte, as the attacker sends every few seconds (a silent one sends none); false once the servers
    // closed the connection.
    bool Trickle()
    {
        if (ClosedByServers())
            return false;
        if (m_kind == eKind::Handshake)
            return ::send(m_socket, "\x03", 1, MSG_NOSIGNAL) == 1;
        if (m_kind == eKind::Headers)
            return SSL_write(m_ssl, "x", 1) == 1;
        return true;
    }
    // Whether the servers closed the connection, without waiting. What they sent before (the TLS session
    // tickets after a handshake, a close notice) is read and dropped.
    bool ClosedByServers()
    {
        char buffer[4096];
        while (true)
        {
            const ssize_t got = ::recv(m_socket, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (got == 0)
                return true;
            if (got < 0)
                return errno != EAGAIN && errno != EWOULDBLOCK;
        }
    }
    int GetSocket() const { return m_socket; }

private:
    eKind m_kind;
    int m_socket = -1;
    SSL *m_ssl = nullptr;
    bool m_open = false;
};

// The attacker's pace: each slow socket sends its next byte this long after the last (or sooner).
constexpr auto kPace = std::chrono::seconds(2);

// One byte more on each open socket; a socket the servers closed is reset. The sockets still open.
size_t TrickleAll(std::vector<std::unique_ptr<CSlowSocket>> &sockets)
{
    size_t open = 0;
    for (auto &socket : sockets)
    {
        if (socket && !socket->Trickle())
            socket.reset();
        open += socket ? 1 : 0;
    }
    return open;
}
} // namespace HostileSlowSocketsTestDetail

using namespace HostileSlowSocketsTestDetail;

// 200 sockets that send nothing, a handshake byte or a header byte now and then (more than the servers have
// workers) hold no call back: a real call is answered while they stay open and trickle, and each of them is
// dropped at the deadline for its handshake and headers however it trickles.
TEST(HostileSlowSocketsTest, TwoHundredSlowSocketsHoldNoCallBackAndEachIsDroppedAtItsDeadline)
{
    CTempFolder folder {"hostile_slow_sockets"};
    CServersProgram servers(folder.Path().string());
    ASSERT_TRUE(servers.IsReady()) << servers.ReadLog();
    CHostileClient player(servers);
    ASSERT_FALSE(player.SignIn("G:slow-sockets-player").empty());

    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX *)> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    const Clock::time_point opened = Clock::now();
    // The ones past their handshake first (a server that gave each connection a thread of its own would give
    // them one each), then the handshakes' first bytes, then the silent ones. The last of each kind is opened
    // just before the real call.
    std::vector<std::unique_ptr<CSlowSocket>> slow;
    std::vector<size_t> lastOfKind;
    for (const auto kind : {CSlowSocket::eKind::Headers, CSlowSocket::eKind::Handshake, CSlowSocket::eKind::Silent})
    {
        for (int i = 0; i < kSlowSockets / 3 + (kind == CSlowSocket::eKind::Silent ? kSlowSockets % 3 : 0); ++i)
        {
            slow.push_back(std::make_unique<CSlowSocket>(servers.GetWebPort(), kind, context.get()));
            ASSERT_TRUE(slow.back()->IsOpen()) << "socket " << slow.size() - 1;
        }
        lastOfKind.push_back(slow.size() - 1);
    }
    ASSERT_EQ(slow.size(), static_cast<size_t>(kSlowSockets));
    std::printf("%d slow sockets opened in %lld ms\n", kSlowSockets,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - opened).count()));
    // Each takes a byte more: all of them are open at once.
    ASSERT_EQ(TrickleAll(slow), slow.size());

    // A real call, on a connection of its own, while they are all open; they keep trickling at the attacker's
    // pace until it is answered.
    const std::string request = CServersProgram::PostRequest("/user/current", player.Envelope(player.GetSession(), "{}"));
    const Clock::time_point called = Clock::now();
    std::future<std::string> call =
        std::async(std::launch::async, [&servers, &request] { return servers.Exchange(request, kCallLimit); });
    while (call.wait_for(kPace) != std::future_status::ready)
        TrickleAll(slow);
    const SAnswer answer = CServersProgram::ReadAnswer(call.get());
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - called);
    EXPECT_TRUE(answer.Ok()) << answer.Describe();
    EXPECT_EQ(ReadText(answer.data, "user/qxapiID"), player.GetUser());
    std::printf("a real call beside %d slow sockets answered in %lld ms\n", kSlowSockets,
                static_cast<long long>(took.count()));
    ::testing::Test::RecordProperty("real_call_ms", static_cast<int>(took.count()));
    // The call was answered within the servers' own deadline for the sockets opened just before it: the last of
    // each kind is still held open and takes another byte.
    for (const size_t last : lastOfKind)
        EXPECT_TRUE(slow[last] && !slow[last]->ClosedByServers() && slow[last]->Trickle())
            << "slow socket " << last << " was dropped before the call was answered";

    // However they trickle, each is dropped at its deadline.
    const Clock::time_point deadline = opened + kDropLimit;
    size_t open = slow.size();
    while (open > 0 && Clock::now() < deadline)
    {
        std::vector<pollfd> entries;
        for (const auto &socket : slow)
            if (socket)
                entries.push_back({socket->GetSocket(), POLLIN, 0});
        ::poll(entries.data(), static_cast<nfds_t>(entries.size()),
               static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(kPace).count()));
        open = TrickleAll(slow);
    }
    EXPECT_EQ(open, 0u) << "slow sockets still open after " << kDropLimit.count() << " s";
    EXPECT_GE(Clock::now() - opened, kHeadDeadline - std::chrono::seconds(1)) << "none dropped before its deadline";
    EXPECT_TRUE(player.Call("/user/current", "{}").Ok());
    EXPECT_TRUE(servers.Stop());
}
