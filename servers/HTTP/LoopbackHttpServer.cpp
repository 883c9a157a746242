#include "servers/HTTP/LoopbackHttpServer.h"

#include "servers/Relay/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <pthread.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr size_t kReadChunk = 65536;
// A request whose body was at least this large gives its memory back to the system once answered: the worker's
// heap would keep it otherwise.
constexpr size_t kTrimAfterBytes = 1024 * 1024;
// What a refused request's client may still send before its connection closes.
constexpr auto kDrainTime = std::chrono::milliseconds(500);
constexpr size_t kMaxDrainBytes = 1024 * 1024;
// The deadlines are looked at this often; the longest the poller waits for a socket.
constexpr auto kScanInterval = std::chrono::milliseconds(20);
constexpr int kMaxEvents = 256;
// Connections accepted at one wake; the rest wait for the next, after the ready connections had their turn.
constexpr int kAcceptsPerWake = 64;
constexpr int kListenBacklog = 1024;
// Threads for the TLS handshakes (a core's share each), at least and at most.
constexpr unsigned kMinTlsThreads = 2;
constexpr unsigned kMaxTlsThreads = 8;
// The poller's own keys; connections count from kFirstConnectionKey.
constexpr uint64_t kListenerKey = 0;
constexpr uint64_t kWakeKey = 1;
constexpr uint64_t kFirstConnectionKey = 2;

// What a read or write on a non-blocking connection came to.
enum class eIo
{
    Done,
    WantRead,
    WantWrite,
    Closed,
};

void NameThread(const char *name)
{
    pthread_setname_np(pthread_self(), name);
}
} // namespace

struct CLoopbackHttpServer::STls
{
    SSL_CTX *context = nullptr;
    ~STls() { SSL_CTX_free(context); }
};

// One accepted socket, plain or TLS, and where its exchange stands. The poller owns it and alone changes its
// state; while a TLS thread takes a handshake step (Handshaking) or a worker serves its request (Serving), only
// that thread touches the rest of it.
struct CLoopbackHttpServer::SConnection
{
    enum class eState
    {
        Handshake,   // TLS only: waiting for the client's next handshake message
        Handshaking, // a TLS thread takes the handshake's next step
        Reading,     // a request, or waiting for the next one
        Serving,     // a worker runs the handler and writes the answer
        Held,        // the answer waits for a release
        Writing,     // the rest of the answer
        Draining,    // after a refusal: what the client still sends is read and dropped, then the close
    };

    SConnection(int socketHandle, SSL *tls, uint64_t keyValue, const SLoopbackHttpLimits &limits)
        : socket(socketHandle), ssl(tls), key(keyValue), state(tls != nullptr ? eState::Handshake : eState::Reading)
    {
        reader.emplace(limits);
    }
    ~SConnection()
    {
        if (ssl != nullptr)
        {
            ERR_clear_error();
            // A close notice when the session stands (not waited for: the socket does not block).
            if (state != eState::Handshake && state != eState::Handshaking && !broken)
                SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ERR_clear_error();
        close(socket);
    }
    SConnection(const SConnection &) = delete;
    SConnection &operator=(const SConnection &) = delete;

    eIo Read(char *buffer, size_t size, size_t &got)
    {
        if (ssl != nullptr)
        {
            ERR_clear_error();
            const int count = SSL_read(ssl, buffer, static_cast<int>(size));
            if (count > 0)
            {
                got = static_cast<size_t>(count);
                return eIo::Done;
            }
            return TlsOutcome(count);
        }
        const ssize_t count = recv(socket, buffer, size, 0);
        if (count > 0)
        {
            got = static_cast<size_t>(count);
            return eIo::Done;
        }
        return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? eIo::WantRead : eIo::Closed;
    }
    eIo Write(const char *data, size_t size, size_t &wrote)
    {
        if (ssl != nullptr)
        {
            ERR_clear_error();
            const int count = SSL_write(ssl, data, static_cast<int>(std::min<size_t>(size, 1 << 30)));
            if (count > 0)
            {
                wrote = static_cast<size_t>(count);
                return eIo::Done;
            }
            return TlsOutcome(count);
        }
        const ssize_t count = send(socket, data, size, MSG_NOSIGNAL);
        if (count > 0)
        {
            wrote = static_cast<size_t>(count);
            return eIo::Done;
        }
        return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? eIo::WantWrite : eIo::Closed;
    }
    // Writes the rest of out as far as the socket takes it.
    eIo WriteOut()
    {
        while (sent < out.size())
        {
            size_t wrote = 0;
            const eIo io = Write(out.data() + sent, out.size() - sent, wrote);
            if (io != eIo::Done)
                return io;
            sent += wrote;
        }
        return eIo::Done;
    }
    eIo TlsOutcome(int result)
    {
        switch (SSL_get_error(ssl, result))
        {
        case SSL_ERROR_WANT_READ:
            return eIo::WantRead;
        case SSL_ERROR_WANT_WRITE:
            return eIo::WantWrite;
        case SSL_ERROR_ZERO_RETURN:
            return eIo::Closed;
        default:
            broken = true;
            return eIo::Closed;
        }
    }

    const int socket;
    // The client's address, read once when it was accepted.
    std::string peer;
    SSL *const ssl;
    const uint64_t key;
    eState state;
    // The request being read, anew for each request.
    std::optional<CLoopbackRequestReader> reader;
    // Bytes read past the request being read (the start of the next).
    std::string inbox;
    // The request being read has begun: its first byte came (the first request begins with the connection).
    bool begun = true;
    // When the connection, its request, the answer's write or the drain began: the deadlines count from it.
    Clock::time_point since = Clock::now();
    bool continued = false;
    SLoopbackRequest request;
    bool large = false;
    // The answer: kept for another request after it, a refusal (drained after it), or no answer at all.
    bool keep = false;
    bool refused = false;
    bool dropped = false;
    // The answer's text and how much of it went out.
    std::string out;
    size_t sent = 0;
    // The answer waits for a release (set by the worker), and goes out once the releases pass armedAt.
    bool held = false;
    size_t armedAt = 0;
    size_t answered = 0;
    size_t drained = 0;
    // A fatal TLS error: no close notice.
    bool broken = false;
    // What the TLS thread's handshake step came to.
    eIo handshake = eIo::WantRead;
    // The events the poller waits for on it; 0 when it is not watched.
    uint32_t events = 0;
};

// The thread that waits on the listener and every connection, moves each exchange on as its socket allows, and
// drops the ones past their deadlines.
class CLoopbackHttpServer::CPoller
{
public:
    explicit CPoller(CLoopbackHttpServer &server) : m_server(server), m_buffer(kReadChunk)
    {
        m_epoll = epoll_create1(EPOLL_CLOEXEC);
        m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_epoll < 0 || m_wake < 0 || !Add(m_wake, kWakeKey) || !Add(m_server.m_listener, kListenerKey))
            throw std::runtime_error("loopback server: cannot poll");
    }
    ~CPoller()
    {
        m_connections.clear();
        if (m_wake >= 0)
            close(m_wake);
        if (m_epoll >= 0)
            close(m_epoll);
    }
    CPoller(const CPoller &) = delete;
    CPoller &operator=(const CPoller &) = delete;

    // Any thread: the poller looks at the served connections, the releases and the stop.
    void Wake()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof(one));
    }

    void Run()
    {
        NameThread("Loopback Poll");
        epoll_event events[kMaxEvents];
        Clock::time_point nextScan = Clock::now() + kScanInterval;
        while (true)
        {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextScan - Clock::now()).count();
            const int count = epoll_wait(m_epoll, events, kMaxEvents, static_cast<int>(std::max<int64_t>(wait, 0)));
            {
                std::lock_guard<std::mutex> lock(m_server.m_mutex);
                if (m_server.m_stopping)
                    return;
                m_releases = m_server.m_releases;
            }
            for (int i = 0; i < count; ++i)
            {
                const uint64_t key = events[i].data.u64;
                if (key == kListenerKey)
                    Accept();
                else if (key == kWakeKey)
                {
                    uint64_t ignored = 0;
                    [[maybe_unused]] const ssize_t got = read(m_wake, &ignored, sizeof(ignored));
                }
                else if (SConnection *connection = Find(key))
                    Ready(*connection);
            }
            TakeServed();
            ReleaseHolds();
            const Clock::time_point now = Clock::now();
            if (now >= nextScan)
            {
                Expire(now);
                nextScan = now + kScanInterval;
            }
        }
    }

private:
    using eState = SConnection::eState;

    bool Add(int socketHandle, uint64_t key)
    {
        epoll_event event {};
        event.events = EPOLLIN;
        event.data.u64 = key;
        return epoll_ctl(m_epoll, EPOLL_CTL_ADD, socketHandle, &event) == 0;
    }
    SConnection *Find(uint64_t key)
    {
        const auto found = m_connections.find(key);
        return found != m_connections.end() ? found->second.get() : nullptr;
    }
    // Waits for these events on the connection (level-triggered); 0: not watched.
    void Watch(SConnection &connection, uint32_t events)
    {
        if (connection.events == events)
            return;
        epoll_event event {};
        event.events = events;
        event.data.u64 = connection.key;
        const int operation = connection.events == 0 ? EPOLL_CTL_ADD : events == 0 ? EPOLL_CTL_DEL : EPOLL_CTL_MOD;
        epoll_ctl(m_epoll, operation, connection.socket, &event);
        connection.events = events;
    }
    // Waits for what the last read or write asked for; false (and the connection closed) when it had closed.
    bool Await(SConnection &connection, eIo io)
    {
        if (io == eIo::Closed)
        {
            Close(connection);
            return false;
        }
        Watch(connection, io == eIo::WantWrite ? EPOLLOUT : EPOLLIN);
        return true;
    }
    void Close(SConnection &connection)
    {
        // Counted before the socket closes: a client that sees the close sees the count.
        {
            std::lock_guard<std::mutex> lock(m_server.m_mutex);
            --m_server.m_openConnections;
        }
        m_connections.erase(connection.key);
    }

    void Accept()
    {
        for (int accepted = 0; accepted < kAcceptsPerWake; ++accepted)
        {
            const int socketHandle = accept4(m_server.m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (socketHandle < 0)
            {
                // Out of descriptors: the connection waiting longest for its client makes room; without one, the
                // listener rests until the next scan.
                if ((errno == EMFILE || errno == ENFILE) && Evict())
                    continue;
                if (errno == EMFILE || errno == ENFILE)
                    PauseAccepting();
                return;
            }
            if (m_connections.size() >= m_server.m_limits.connections && !Evict())
            {
                close(socketHandle);
                continue;
            }
            const int on = 1;
            setsockopt(socketHandle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            SSL *ssl = nullptr;
            // The certificate of the connection's start, whatever replaces it meanwhile.
            if (const std::shared_ptr<STls> tls = m_server.GetTls())
            {
                ssl = SSL_new(tls->context);
                if (ssl == nullptr || SSL_set_fd(ssl, socketHandle) != 1)
                {
                    SSL_free(ssl);
                    close(socketHandle);
                    continue;
                }
            }
            const uint64_t key = m_nextKey++;
            SConnection &connection =
                *m_connections.emplace(key, std::make_unique<SConnection>(socketHandle, ssl, key, m_server.m_limits))
                     .first->second;
            connection.peer = LoopbackListener::PeerAddress(socketHandle);
            {
                std::lock_guard<std::mutex> lock(m_server.m_mutex);
                ++m_server.m_connectionCount;
                ++m_server.m_openConnections;
            }
            // A TLS connection's first step waits for the client's hello.
            if (connection.state == eState::Handshake)
                Watch(connection, EPOLLIN);
            else
                ReadRequest(connection);
        }
    }
    void PauseAccepting()
    {
        if (!m_acceptPaused)
            epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_server.m_listener, nullptr);
        m_acceptPaused = true;
    }
    // Closes the connection that has waited longest for its client (in its handshake, a request or between
    // requests); false when every connection is being served.
    bool Evict()
    {
        SConnection *oldest = nullptr;
        for (const auto &[key, connection] : m_connections)
        {
            const bool waiting = connection->state == eState::Handshake || connection->state == eState::Reading ||
                                 connection->state == eState::Draining;
            if (waiting && (oldest == nullptr || connection->since < oldest->since))
                oldest = connection.get();
        }
        if (oldest == nullptr)
            return false;
        Close(*oldest);
        return true;
    }

    // The socket is ready for what the connection waits for.
    void Ready(SConnection &connection)
    {
        switch (connection.state)
        {
        case eState::Handshake:
            Handshake(connection);
            break;
        case eState::Reading:
            ReadRequest(connection);
            break;
        case eState::Writing:
            WriteMore(connection);
            break;
        case eState::Draining:
            Drain(connection);
            break;
        case eState::Handshaking:
        case eState::Serving:
        case eState::Held:
            break;
        }
    }

    // The handshake's next step, on a TLS thread: its signatures and key exchange cost more than this thread
    // may spend on one connection.
    void Handshake(SConnection &connection)
    {
        connection.state = eState::Handshaking;
        Watch(connection, 0);
        CLoopbackHttpServer &server = m_server;
        std::lock_guard<std::mutex> lock(server.m_queueMutex);
        server.m_handshakes.push_back(&connection);
        server.m_handshakesChanged.notify_one();
    }
    void AfterHandshakeStep(SConnection &connection)
    {
        connection.state = eState::Handshake;
        if (connection.handshake == eIo::Done)
        {
            connection.state = eState::Reading;
            ReadRequest(connection);
            return;
        }
        Await(connection, connection.handshake);
    }

    void ReadRequest(SConnection &connection)
    {
        while (true)
        {
            if (!connection.inbox.empty())
            {
                if (!connection.begun)
                {
                    connection.begun = true;
                    connection.since = Clock::now();
                }
                std::string bytes;
                bytes.swap(connection.inbox);
                if (connection.reader->Feed(bytes.data(), bytes.size()) == CLoopbackRequestReader::eState::Done)
                    connection.inbox = connection.reader->TakeExtra();
            }
            if (connection.reader->GetState() == CLoopbackRequestReader::eState::Done)
            {
                Dispatch(connection);
                return;
            }
            if (connection.reader->GetState() == CLoopbackRequestReader::eState::Refused)
            {
                Refuse(connection);
                return;
            }
            if (connection.reader->WantsContinue() && !connection.continued)
            {
                connection.continued = true;
                connection.out = "HTTP/1.1 100 Continue\r\n\r\n";
                connection.sent = 0;
                const eIo io = connection.WriteOut();
                connection.out.clear();
                if (io != eIo::Done)
                {
                    Close(connection);
                    return;
                }
            }
            size_t got = 0;
            const eIo io = connection.Read(m_buffer.data(), m_buffer.size(), got);
            if (io != eIo::Done)
            {
                Await(connection, io);
                return;
            }
            connection.inbox.append(m_buffer.data(), got);
        }
    }

    // The request is whole: to a worker.
    void Dispatch(SConnection &connection)
    {
        connection.request = connection.reader->TakeRequest();
        connection.large = connection.request.body.size() >= kTrimAfterBytes;
        connection.state = eState::Serving;
        Watch(connection, 0);
        CLoopbackHttpServer &server = m_server;
        std::lock_guard<std::mutex> lock(server.m_queueMutex);
        server.m_queue.push_back(&connection);
        if (server.m_queue.size() > server.m_availableWorkers && server.m_workers.size() < server.m_limits.workers)
        {
            server.m_workers.emplace_back(&CLoopbackHttpServer::Work, &server);
            ++server.m_availableWorkers;
        }
        server.m_queueChanged.notify_one();
    }

    // Answers the reader's refusal with no body and a line on standard error, then drains.
    void Refuse(SConnection &connection)
    {
        const CLoopbackRequestReader &reader = *connection.reader;
        std::fprintf(stderr, "loopback server: answered %d to a request: %s\n", reader.GetStatus(),
                     reader.GetWhy().c_str());
        connection.out = "HTTP/1.1 " + std::to_string(reader.GetStatus()) + " " + reader.GetReason() +
                         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        connection.sent = 0;
        connection.refused = true;
        connection.state = eState::Writing;
        connection.since = Clock::now();
        WriteMore(connection);
    }

    void WriteMore(SConnection &connection)
    {
        const eIo io = connection.WriteOut();
        if (io != eIo::Done)
        {
            Await(connection, io);
            return;
        }
        if (!connection.refused)
            m_server.CountSent();
        AfterWrite(connection);
    }

    // The answer went out whole.
    void AfterWrite(SConnection &connection)
    {
        std::string().swap(connection.out);
        connection.sent = 0;
        if (connection.refused)
        {
            // The close must not reset the connection before the client has read the answer.
            connection.state = eState::Draining;
            connection.since = Clock::now();
            connection.drained = 0;
            if (connection.ssl == nullptr)
                shutdown(connection.socket, SHUT_WR);
            Drain(connection);
            return;
        }
        if (!connection.keep)
        {
            Close(connection);
            return;
        }
        ++connection.answered;
        connection.reader.emplace(m_server.m_limits);
        connection.continued = false;
        connection.keep = false;
        connection.begun = false;
        connection.since = Clock::now();
        connection.state = eState::Reading;
        // What came with the last request, or waits in the TLS session, is read now.
        ReadRequest(connection);
    }

    void Drain(SConnection &connection)
    {
        while (true)
        {
            size_t got = 0;
            const eIo io = connection.Read(m_buffer.data(), m_buffer.size(), got);
            if (io != eIo::Done)
            {
                Await(connection, io);
                return;
            }
            connection.drained += got;
            if (connection.drained >= kMaxDrainBytes)
            {
                Close(connection);
                return;
            }
        }
    }

    // The connections the workers have served (their answers go on, or wait for a release) and those a TLS
    // thread took a handshake step for.
    void TakeServed()
    {
        std::vector<SConnection *> served;
        std::vector<SConnection *> stepped;
        {
            std::lock_guard<std::mutex> lock(m_server.m_queueMutex);
            served.swap(m_server.m_served);
            stepped.swap(m_server.m_handshaken);
        }
        for (SConnection *connection : stepped)
            AfterHandshakeStep(*connection);
        for (SConnection *connection : served)
        {
            if (connection->held)
            {
                connection->state = eState::Held;
                m_held.push_back(connection->key);
                continue;
            }
            if (connection->dropped)
            {
                Close(*connection);
                continue;
            }
            connection->state = eState::Writing;
            connection->since = Clock::now();
            if (connection->sent == connection->out.size())
                AfterWrite(*connection);
            else
                WriteMore(*connection);
        }
    }

    void ReleaseHolds()
    {
        std::vector<uint64_t> still;
        std::vector<uint64_t> released;
        for (const uint64_t key : m_held)
        {
            SConnection *connection = Find(key);
            if (connection == nullptr)
                continue;
            (m_releases > connection->armedAt ? released : still).push_back(key);
        }
        m_held.swap(still);
        for (const uint64_t key : released)
        {
            SConnection *connection = Find(key);
            if (connection == nullptr)
                continue;
            if (connection->dropped)
            {
                Close(*connection);
                continue;
            }
            connection->held = false;
            connection->state = eState::Writing;
            connection->since = Clock::now();
            WriteMore(*connection);
        }
    }

    // Closes the connections past their deadline.
    void Expire(Clock::time_point now)
    {
        const SLoopbackHttpLimits &limits = m_server.m_limits;
        std::vector<uint64_t> expired;
        for (const auto &[key, connection] : m_connections)
        {
            std::chrono::milliseconds allowed {0};
            switch (connection->state)
            {
            case eState::Handshake:
                allowed = limits.headTime;
                break;
            case eState::Reading:
                allowed = !connection->begun             ? limits.idleTime
                          : !connection->reader->HasHead() ? limits.headTime
                                                           : limits.readTime;
                break;
            case eState::Writing:
                allowed = limits.readTime;
                break;
            case eState::Draining:
                allowed = std::chrono::duration_cast<std::chrono::milliseconds>(kDrainTime);
                break;
            case eState::Handshaking:
            case eState::Serving:
            case eState::Held:
                continue;
            }
            if (now - connection->since >= allowed)
                expired.push_back(key);
        }
        for (const uint64_t key : expired)
            if (SConnection *connection = Find(key))
                Close(*connection);
        if (m_acceptPaused && Add(m_server.m_listener, kListenerKey))
            m_acceptPaused = false;
    }

    CLoopbackHttpServer &m_server;
    int m_epoll = -1;
    int m_wake = -1;
    std::vector<char> m_buffer;
    std::unordered_map<uint64_t, std::unique_ptr<SConnection>> m_connections;
    uint64_t m_nextKey = kFirstConnectionKey;
    // The held answers' connections, and the releases seen at the loop's last turn.
    std::vector<uint64_t> m_held;
    size_t m_releases = 0;
    bool m_acceptPaused = false;
};

int64_t TimeOf(const SLoopbackServing &serving)
{
    return serving.now != 0 ? serving.now : static_cast<int64_t>(std::time(nullptr));
}

std::shared_ptr<const CTestCertificateAuthority> AuthorityOf(const SLoopbackServing &serving)
{
    return serving.authority ? serving.authority : std::make_shared<const CTestCertificateAuthority>(TimeOf(serving));
}

std::shared_ptr<CLoopbackHttpServer::STls> CLoopbackHttpServer::MakeTls(const STestIdentity &identity)
{
    auto tls = std::make_shared<STls>();
    tls->context = SSL_CTX_new(TLS_server_method());
    BIO *certificateBio =
        BIO_new_mem_buf(identity.certificatePem.data(), static_cast<int>(identity.certificatePem.size()));
    X509 *certificate = PEM_read_bio_X509(certificateBio, nullptr, nullptr, nullptr);
    BIO_free(certificateBio);
    BIO *keyBio = BIO_new_mem_buf(identity.keyPem.data(), static_cast<int>(identity.keyPem.size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO_free(keyBio);
    const bool ready = tls->context != nullptr && certificate != nullptr && key != nullptr &&
                       SSL_CTX_use_certificate(tls->context, certificate) == 1 &&
                       SSL_CTX_use_PrivateKey(tls->context, key) == 1;
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (!ready)
        throw std::runtime_error("loopback server: bad TLS identity");
    // Answers are written as far as the socket takes them, the rest later from the same text.
    SSL_CTX_set_mode(tls->context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    return tls;
}

CLoopbackHttpServer::CLoopbackHttpServer(tHandler handler, const STestIdentity *identity, SLoopbackHttpLimits limits,
                                         uint16_t port)
    : m_handler(std::move(handler)), m_limits(limits), m_secure(identity != nullptr)
{
    // A client that hangs up mid-response must not end the test process.
    signal(SIGPIPE, SIG_IGN);

    if (identity != nullptr)
    {
        m_tls = MakeTls(*identity);
        m_certificateEnd = CTestCertificateAuthority::EndOf(identity->certificatePem);
    }

    std::vector<int> sockets;
    m_port = LoopbackListener::Open(sockets, false, kListenBacklog, port);
    if (m_port == 0 || sockets.empty())
        throw std::runtime_error("loopback server: cannot listen");
    m_listener = sockets.front();
    // The poller accepts without blocking.
    const int flags = fcntl(m_listener, F_GETFL);
    if (flags < 0 || fcntl(m_listener, F_SETFL, flags | O_NONBLOCK) != 0)
    {
        close(m_listener);
        throw std::runtime_error("loopback server: cannot listen");
    }
    m_poller = std::make_unique<CPoller>(*this);
    m_pollThread = std::thread(&CPoller::Run, m_poller.get());
    if (m_secure)
    {
        const unsigned cores = std::thread::hardware_concurrency();
        for (unsigned i = 0; i < std::clamp(cores, kMinTlsThreads, kMaxTlsThreads); ++i)
            m_tlsThreads.emplace_back(&CLoopbackHttpServer::Handshakes, this);
    }
}

void CLoopbackHttpServer::SetIdentity(const STestIdentity &identity)
{
    std::shared_ptr<STls> tls = MakeTls(identity);
    const int64_t end = CTestCertificateAuthority::EndOf(identity.certificatePem);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tls = std::move(tls);
    m_certificateEnd = end;
}

bool CLoopbackHttpServer::RenewFrom(const CTestCertificateAuthority &authority, const std::string &subjectAltName,
                                    int64_t now)
{
    if (!m_secure || now + CTestCertificateAuthority::kRenewBeforeSeconds < GetCertificateEnd())
        return false;
    SetIdentity(authority.Issue(subjectAltName, now));
    return true;
}

int64_t CLoopbackHttpServer::GetCertificateEnd() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_certificateEnd;
}

std::shared_ptr<CLoopbackHttpServer::STls> CLoopbackHttpServer::GetTls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tls;
}

CLoopbackHttpServer::~CLoopbackHttpServer()
{
    Stop();
}

std::string CLoopbackHttpServer::GetBaseURL() const
{
    return std::string(m_secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
}

std::vector<SLoopbackRequest> CLoopbackHttpServer::GetRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

size_t CLoopbackHttpServer::GetResponsesSent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_responsesSent;
}

void CLoopbackHttpServer::SetRecording(bool record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recording = record;
    if (!record)
        std::vector<SLoopbackRequest>().swap(m_requests);
}

size_t CLoopbackHttpServer::GetRequestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requestCount;
}

size_t CLoopbackHttpServer::GetWorkerCount() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_workers.size();
}

size_t CLoopbackHttpServer::GetConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connectionCount;
}

size_t CLoopbackHttpServer::GetOpenConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openConnections;
}

bool CLoopbackHttpServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_requestCount >= count; });
}

bool CLoopbackHttpServer::WaitForResponsesSent(size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_responsesSent >= count; });
}

void CLoopbackHttpServer::ReleaseHeld()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_releases;
        m_changed.notify_all();
    }
    m_poller->Wake();
}

void CLoopbackHttpServer::ArmHolds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_armedAt = m_releases;
}

void CLoopbackHttpServer::CountSent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_responsesSent;
    m_changed.notify_all();
}

void CLoopbackHttpServer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queueStopping = true;
        m_queueChanged.notify_all();
        m_handshakesChanged.notify_all();
    }
    if (m_poller)
        m_poller->Wake();
    if (m_pollThread.joinable())
        m_pollThread.join();
    // The poller has ended: nothing starts workers any more. A worker finishes the handler it runs.
    for (std::thread &worker : m_workers)
        worker.join();
    m_workers.clear();
    for (std::thread &thread : m_tlsThreads)
        thread.join();
    m_tlsThreads.clear();
    // Every connection closes with the poller, the ones queued or served included.
    m_poller.reset();
    if (m_listener >= 0)
        close(m_listener);
    m_listener = -1;
}

void CLoopbackHttpServer::Handshakes()
{
    NameThread("Loopback TLS");
    std::unique_lock<std::mutex> lock(m_queueMutex);
    while (true)
    {
        m_handshakesChanged.wait(lock, [&] { return m_queueStopping || !m_handshakes.empty(); });
        if (m_queueStopping)
            return;
        SConnection *connection = m_handshakes.front();
        m_handshakes.pop_front();
        lock.unlock();
        ERR_clear_error();
        const int result = SSL_accept(connection->ssl);
        connection->handshake = result == 1 ? eIo::Done : connection->TlsOutcome(result);
        lock.lock();
        m_handshaken.push_back(connection);
        lock.unlock();
        m_poller->Wake();
        lock.lock();
    }
}

void CLoopbackHttpServer::Work()
{
    NameThread("Loopback Idle");
    std::unique_lock<std::mutex> lock(m_queueMutex);
    while (true)
    {
        m_queueChanged.wait(lock, [&] { return m_queueStopping || !m_queue.empty(); });
        if (m_queueStopping)
            return;
        SConnection *connection = m_queue.front();
        m_queue.pop_front();
        --m_availableWorkers;
        lock.unlock();
        // Named while it serves: the threads named so are the requests being answered.
        NameThread("Loopback HTTP");
        Serve(*connection);
        const bool large = connection->large;
        lock.lock();
        m_served.push_back(connection);
        lock.unlock();
        m_poller->Wake();
        if (large)
            malloc_trim(0);
        NameThread("Loopback Idle");
        lock.lock();
    }
}

void CLoopbackHttpServer::Serve(SConnection &connection)
{
    SLoopbackRequest &request = connection.request;
    request.peer = connection.peer;
    // The answer is decided before the request counts as arrived: a test that waits for it may then change the
    // faults without changing this answer.
    // A hold lasts until a release after the last arming seen here.
    size_t armedAt = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        armedAt = m_armedAt;
    }
    SLoopbackResponse response;
    try
    {
        response = m_handler(request);
    }
    catch (const std::exception &error)
    {
        std::fprintf(stderr, "loopback server: the handler of %.200s failed: %s\n", request.target.c_str(),
                     error.what());
        response = SLoopbackResponse();
        response.status = 500;
        response.reason = "Internal Server Error";
    }
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        ++m_availableWorkers;
    }
    const bool head = request.method == "HEAD";
    // Kept for another request unless the client or the answer ends it, or it has answered its share.
    connection.keep = request.KeepsConnection() && response.status < 400 && !response.close &&
                      connection.answered + 1 < m_limits.requestsPerConnection;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_requestCount;
        connection.keep = connection.keep && !m_stopping;
        if (m_recording)
            m_requests.push_back(std::move(request));
        m_changed.notify_all();
    }
    request = SLoopbackRequest();
    connection.dropped = response.close;
    if (!response.close)
    {
        std::string &text = connection.out;
        text = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
        for (const std::string &line : response.headerLines)
            text += line + "\r\n";
        text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        if (!connection.keep)
            text += "Connection: close\r\n";
        text += "\r\n";
        if (!head)
            text += response.body;
        connection.sent = 0;
    }
    // The state stays Serving until the poller takes the connection back: only the poller changes it.
    connection.held = response.hold;
    if (response.hold)
    {
        connection.armedAt = armedAt;
        return;
    }
    if (response.close)
        return;
    // As far as the socket takes it now; the poller writes the rest.
    const eIo io = connection.WriteOut();
    if (io == eIo::Closed)
        connection.dropped = true;
    else if (io == eIo::Done)
        CountSent();
}
