#include "servers/HTTP/LoopbackHttpServer.h"

#include "servers/Relay/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <stdexcept>

namespace
{
constexpr int kSocketTimeoutSeconds = 10;
constexpr int kAcceptPollMs = 20;
constexpr size_t kReadChunk = 65536;
// A request whose body was at least this large gives its memory back to the system once answered: the worker's
// heap would keep it otherwise.
constexpr size_t kTrimAfterBytes = 1024 * 1024;
// What a refused request's client may still send before its connection closes.
constexpr int kDrainMs = 500;
constexpr size_t kMaxDrainBytes = 1024 * 1024;

}

struct CLoopbackHttpServer::STls
{
    SSL_CTX *context = nullptr;
    ~STls() { SSL_CTX_free(context); }
};

// A plain or TLS stream over one accepted socket.
class CLoopbackHttpServer::CConnection
{
public:
    CConnection(int socket, SSL_CTX *context) : m_socket(socket)
    {
        if (context == nullptr)
            return;
        m_ssl = SSL_new(context);
        SSL_set_fd(m_ssl, socket);
        if (SSL_accept(m_ssl) != 1)
            m_failed = true;
    }
    ~CConnection()
    {
        if (m_ssl != nullptr)
        {
            if (!m_failed)
                SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
        ERR_clear_error();
        close(m_socket);
    }
    bool IsOpen() const { return !m_failed; }
    void SetReadTimeout(std::chrono::milliseconds limit)
    {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
        timeval timeout {static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    }
    long Read(char *buffer, size_t size)
    {
        if (m_ssl != nullptr)
            return SSL_read(m_ssl, buffer, static_cast<int>(size));
        return recv(m_socket, buffer, size, 0);
    }
    // After an early answer: what the client still sends is read and dropped for a moment, so that the close does
    // not reset the connection before the client has read the answer.
    void Drain()
    {
        if (m_ssl == nullptr)
            shutdown(m_socket, SHUT_WR);
        SetReadTimeout(std::chrono::milliseconds(kDrainMs));
        char buffer[4096];
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainMs);
        size_t drained = 0;
        while (drained < kMaxDrainBytes && std::chrono::steady_clock::now() < until)
        {
            const long count = Read(buffer, sizeof(buffer));
            if (count <= 0)
                return;
            drained += static_cast<size_t>(count);
        }
    }
    bool Write(const std::string &data)
    {
        size_t sent = 0;
        while (sent < data.size())
        {
            const long written = m_ssl != nullptr
                                     ? SSL_write(m_ssl, data.data() + sent, static_cast<int>(data.size() - sent))
                                     : send(m_socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            sent += static_cast<size_t>(written);
        }
        return true;
    }

private:
    int m_socket;
    SSL *m_ssl = nullptr;
    bool m_failed = false;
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
    m_port = LoopbackListener::Open(sockets, false, 64, port);
    if (m_port == 0 || sockets.empty())
        throw std::runtime_error("loopback server: cannot listen");
    m_listener = sockets.front();
    m_acceptor = std::thread(&CLoopbackHttpServer::Accept, this);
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
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_workers.size();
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
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_releases;
    m_changed.notify_all();
}

void CLoopbackHttpServer::ArmHolds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_armedAt = m_releases;
}

void CLoopbackHttpServer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        // A worker blocked reading its client ends now.
        for (const int socket : m_sockets)
            shutdown(socket, SHUT_RDWR);
        m_changed.notify_all();
    }
    if (m_acceptor.joinable())
        m_acceptor.join();
    // The acceptor has ended: nothing adds workers any more.
    std::map<std::thread::id, std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        workers.swap(m_workers);
        m_finished.clear();
    }
    for (auto &[id, worker] : workers)
        worker.join();
    if (m_listener >= 0)
        close(m_listener);
}

void CLoopbackHttpServer::JoinFinished()
{
    std::vector<std::thread> ended;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::thread::id id : m_finished)
        {
            const auto worker = m_workers.find(id);
            if (worker == m_workers.end())
                continue;
            ended.push_back(std::move(worker->second));
            m_workers.erase(worker);
        }
        m_finished.clear();
    }
    for (std::thread &worker : ended)
        worker.join();
}

void CLoopbackHttpServer::Accept()
{
    pthread_setname_np(pthread_self(), "Loopback Accept");
    while (true)
    {
        JoinFinished();
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_stopping)
                return;
            // Every worker busy: the next connection waits in the listen queue until one ends.
            if (m_workers.size() >= m_limits.workers)
            {
                m_changed.wait_for(lock, std::chrono::milliseconds(kAcceptPollMs),
                                   [&] { return m_stopping || !m_finished.empty(); });
                continue;
            }
        }
        pollfd entry {m_listener, POLLIN, 0};
        if (poll(&entry, 1, kAcceptPollMs) <= 0)
            continue;
        const int socket = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        timeval timeout {kSocketTimeoutSeconds, 0};
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sockets.insert(socket);
        std::thread worker(&CLoopbackHttpServer::Work, this, socket);
        const std::thread::id id = worker.get_id();
        m_workers.emplace(id, std::move(worker));
    }
}

// A worker thread, for one connection.
void CLoopbackHttpServer::Work(int socket)
{
    pthread_setname_np(pthread_self(), "Loopback HTTP");
    bool large = false;
    {
        // The certificate of the connection's start, whatever replaces it meanwhile.
        const std::shared_ptr<STls> tls = GetTls();
        CConnection connection(socket, tls != nullptr ? tls->context : nullptr);
        if (connection.IsOpen())
            large = Serve(connection);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sockets.erase(socket);
    }
    if (large)
        malloc_trim(0);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished.push_back(std::this_thread::get_id());
    m_changed.notify_all();
}

bool CLoopbackHttpServer::Refuse(CConnection &connection, int status, const std::string &reason, const std::string &why)
{
    std::fprintf(stderr, "loopback server: answered %d to a request: %s\n", status, why.c_str());
    connection.Write("HTTP/1.1 " + std::to_string(status) + " " + reason +
                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    connection.Drain();
    return false;
}

bool CLoopbackHttpServer::Serve(CConnection &connection)
{
    const auto deadline = std::chrono::steady_clock::now() + m_limits.readTime;
    char buffer[kReadChunk];
    // Hands what the client sends next to the reader; false at its end, on an error or past the reading time.
    const auto readMore = [&](CLoopbackRequestReader &into)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        connection.SetReadTimeout(std::min<std::chrono::milliseconds>(left, std::chrono::seconds(kSocketTimeoutSeconds)));
        const long count = connection.Read(buffer, sizeof(buffer));
        if (count <= 0)
            return false;
        into.Feed(buffer, static_cast<size_t>(count));
        return true;
    };

    CLoopbackRequestReader reader(m_limits);
    bool continued = false;
    while (reader.GetState() == CLoopbackRequestReader::eState::More)
    {
        if (reader.WantsContinue() && !continued)
        {
            continued = true;
            if (!connection.Write("HTTP/1.1 100 Continue\r\n\r\n"))
                return false;
        }
        if (!readMore(reader))
            return false;
    }
    if (reader.GetState() == CLoopbackRequestReader::eState::Refused)
        return Refuse(connection, reader.GetStatus(), reader.GetReason(), reader.GetWhy());
    SLoopbackRequest request = reader.TakeRequest();
    const size_t bodyLength = request.body.size();
    const bool large = bodyLength >= kTrimAfterBytes;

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
    const bool head = request.method == "HEAD";
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_requestCount;
        if (m_recording)
            m_requests.push_back(std::move(request));
        m_changed.notify_all();
    }
    if (response.hold)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_releases > armedAt || m_stopping; });
        if (m_stopping)
            return large;
    }
    if (response.close)
        return large;

    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const std::string &line : response.headerLines)
        text += line + "\r\n";
    text += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (!head)
        text += response.body;
    connection.Write(text);

    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_responsesSent;
    m_changed.notify_all();
    return large;
}
