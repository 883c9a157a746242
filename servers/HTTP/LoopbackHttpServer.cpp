#include "servers/HTTP/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <strings.h>

namespace
{
constexpr int kSocketTimeoutSeconds = 10;
constexpr int kAcceptPollMs = 20;
}

std::string SLoopbackRequest::GetHeader(const std::string &name) const
{
    for (const std::string &line : headerLines)
    {
        const size_t colon = line.find(':');
        if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), colon) == 0)
        {
            const size_t start = line.find_first_not_of(' ', colon + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return {};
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
    long Read(char *buffer, size_t size)
    {
        if (m_ssl != nullptr)
            return SSL_read(m_ssl, buffer, static_cast<int>(size));
        return recv(m_socket, buffer, size, 0);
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

CLoopbackHttpServer::CLoopbackHttpServer(tHandler handler, const STestIdentity *identity)
    : m_handler(std::move(handler))
{
    // A client that hangs up mid-response must not end the test process.
    signal(SIGPIPE, SIG_IGN);

    if (identity != nullptr)
    {
        m_tls = std::make_unique<STls>();
        m_tls->context = SSL_CTX_new(TLS_server_method());
        BIO *certificateBio = BIO_new_mem_buf(identity->certificatePem.data(),
                                              static_cast<int>(identity->certificatePem.size()));
        X509 *certificate = PEM_read_bio_X509(certificateBio, nullptr, nullptr, nullptr);
        BIO_free(certificateBio);
        BIO *keyBio = BIO_new_mem_buf(identity->keyPem.data(), static_cast<int>(identity->keyPem.size()));
        EVP_PKEY *key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
        BIO_free(keyBio);
        const bool ready = certificate != nullptr && key != nullptr &&
                           SSL_CTX_use_certificate(m_tls->context, certificate) == 1 &&
                           SSL_CTX_use_PrivateKey(m_tls->context, key) == 1;
        X509_free(certificate);
        EVP_PKEY_free(key);
        if (!ready)
            throw std::runtime_error("loopback server: bad TLS identity");
    }

    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        listen(m_listener, 64) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("loopback server: cannot listen");
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread(&CLoopbackHttpServer::Accept, this);
}

CLoopbackHttpServer::~CLoopbackHttpServer()
{
    Stop();
}

std::string CLoopbackHttpServer::GetBaseURL() const
{
    return std::string(m_tls != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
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

bool CLoopbackHttpServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_requests.size() >= count; });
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
        m_changed.notify_all();
    }
    if (m_acceptor.joinable())
        m_acceptor.join();
    // The acceptor has ended: nothing adds connections any more.
    for (std::thread &connection : m_connections)
        connection.join();
    if (m_listener >= 0)
        close(m_listener);
}

void CLoopbackHttpServer::Accept()
{
    while (true)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return;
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
        m_connections.emplace_back(&CLoopbackHttpServer::Serve, this, socket);
    }
}

void CLoopbackHttpServer::Serve(int socket)
{
    CConnection connection(socket, m_tls != nullptr ? m_tls->context : nullptr);
    if (!connection.IsOpen())
        return;

    std::string received;
    char buffer[65536];
    size_t headerEnd;
    while ((headerEnd = received.find("\r\n\r\n")) == std::string::npos)
    {
        const long count = connection.Read(buffer, sizeof(buffer));
        if (count <= 0)
            return;
        received.append(buffer, static_cast<size_t>(count));
    }

    SLoopbackRequest request;
    const std::string head = received.substr(0, headerEnd);
    size_t lineStart = 0;
    bool first = true;
    while (lineStart <= head.size())
    {
        size_t lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = head.size();
        const std::string line = head.substr(lineStart, lineEnd - lineStart);
        if (first)
        {
            const size_t space = line.find(' ');
            request.method = line.substr(0, space);
            request.target = line.substr(space + 1, line.rfind(' ') - space - 1);
            first = false;
        }
        else
        {
            request.headerLines.push_back(line);
        }
        lineStart = lineEnd + 2;
    }

    if (request.GetHeader("Expect") == "100-continue" && !connection.Write("HTTP/1.1 100 Continue\r\n\r\n"))
        return;
    const size_t bodyLength = std::strtoul(request.GetHeader("Content-Length").c_str(), nullptr, 10);
    request.body = received.substr(headerEnd + 4);
    while (request.body.size() < bodyLength)
    {
        const long count = connection.Read(buffer, sizeof(buffer));
        if (count <= 0)
            return;
        request.body.append(buffer, static_cast<size_t>(count));
    }

    // The answer is decided before the request counts as arrived: a test that waits for it may then change the
    // faults without changing this answer.
    // A hold lasts until a release after the last arming seen here.
    size_t armedAt = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        armedAt = m_armedAt;
    }
    const SLoopbackResponse response = m_handler(request);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        m_changed.notify_all();
    }
    if (response.hold)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_releases > armedAt || m_stopping; });
        if (m_stopping)
            return;
    }
    if (response.close)
        return;

    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    for (const std::string &line : response.headerLines)
        text += line + "\r\n";
    text += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (request.method != "HEAD")
        text += response.body;
    connection.Write(text);

    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_responsesSent;
    m_changed.notify_all();
}
