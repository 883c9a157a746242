#pragma once

#include "servers/HTTP/TestCertificateAuthority.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SLoopbackRequest
{
    std::string method;
    std::string target;
    std::vector<std::string> headerLines; // as received, without the line ends
    std::string body;

    // The value of the first header of that name (case-insensitive), or "".
    std::string GetHeader(const std::string &name) const;
};

struct SLoopbackResponse
{
    int status = 200;
    std::string reason = "OK";
    std::vector<std::string> headerLines;
    std::string body;
    // Held responses wait for ReleaseHeld (or the server's end) before they are sent.
    bool hold = false;
    // The connection is closed without an answer (after the hold, if any).
    bool close = false;
};

// An HTTP/1.1 server on 127.0.0.1 with a port of the system's choice, plain or TLS. One
// request per connection, each on a thread of its own, so a held response holds no other.
class CLoopbackHttpServer
{
public:
    using tHandler = std::function<SLoopbackResponse(const SLoopbackRequest &)>;

    // With an identity the server speaks TLS only.
    explicit CLoopbackHttpServer(tHandler handler, const STestIdentity *identity = nullptr);
    ~CLoopbackHttpServer();
    CLoopbackHttpServer(const CLoopbackHttpServer &) = delete;
    CLoopbackHttpServer &operator=(const CLoopbackHttpServer &) = delete;

    uint16_t GetPort() const { return m_port; }
    // "http://127.0.0.1:<port>" or "https://...".
    std::string GetBaseURL() const;

    std::vector<SLoopbackRequest> GetRequests() const;
    size_t GetResponsesSent() const;
    bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;
    bool WaitForResponsesSent(size_t count, std::chrono::milliseconds limit) const;
    // Sends the held responses; until ArmHolds, later ones are not held either.
    void ReleaseHeld();
    // Responses held from now on wait for the next ReleaseHeld.
    void ArmHolds();

private:
    struct STls;
    class CConnection;

    void Accept();
    void Serve(int socket);
    void Stop();

    tHandler m_handler;
    std::unique_ptr<STls> m_tls;
    int m_listener = -1;
    uint16_t m_port = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    // ReleaseHeld calls so far, and their number at the last ArmHolds.
    size_t m_releases = 0;
    size_t m_armedAt = 0;
    std::vector<SLoopbackRequest> m_requests;
    size_t m_responsesSent = 0;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};
