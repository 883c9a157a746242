#pragma once

#include "servers/HTTP/LoopbackRequestReader.h"
#include "servers/HTTP/TestCertificateAuthority.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// How a TLS server of the local servers is set up: the authority that issues its certificates (null: one made for
// it alone), the port it listens on (0: the system's choice) and when its first certificate is made (seconds since
// 1970; 0: now).
struct SLoopbackServing
{
    std::shared_ptr<const CTestCertificateAuthority> authority;
    uint16_t port = 0;
    int64_t now = 0;
};

// The authority of the serving, or a new one made at its time.
std::shared_ptr<const CTestCertificateAuthority> AuthorityOf(const SLoopbackServing &serving);
// The time of the serving, or the system's clock now.
int64_t TimeOf(const SLoopbackServing &serving);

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

// An HTTP/1.1 server on 127.0.0.1 with the port given (when it is taken, or 0, one of the system's choice), plain or
// TLS, whose certificate may be replaced while it serves (a connection keeps the one it began with). One thread ("Loopback Poll")
// waits on every connection at once and does their reads and writes without blocking (the TLS handshakes' steps
// on a few threads of their own, "Loopback TLS"); a request read whole goes to a worker thread ("Loopback HTTP" while it serves, "Loopback Idle" between requests; at most
// limits.workers, started as they are needed), so a client that sends slowly or nothing holds no worker, and a
// held response holds none either. The handshake and headers, the whole request and the time between requests are
// bounded (SLoopbackHttpLimits), as are the connections open at once. A connection is kept for the next request
// (HTTP/1.1 keep-alive) unless the client asks otherwise, the answer is an error (400 and above), or it has
// answered limits.requestsPerConnection requests. Headers and bodies are bounded as they are read; a malformed
// request is answered 4xx with a line on standard error, and a handler that throws is answered 500.
class CLoopbackHttpServer
{
public:
    using tHandler = std::function<SLoopbackResponse(const SLoopbackRequest &)>;

    // With an identity the server speaks TLS only.
    explicit CLoopbackHttpServer(tHandler handler, const STestIdentity *identity = nullptr,
                                 SLoopbackHttpLimits limits = SLoopbackHttpLimits(), uint16_t port = 0);
    ~CLoopbackHttpServer();
    CLoopbackHttpServer(const CLoopbackHttpServer &) = delete;
    CLoopbackHttpServer &operator=(const CLoopbackHttpServer &) = delete;

    uint16_t GetPort() const { return m_port; }
    // A TLS server's certificate for the connections from now on.
    void SetIdentity(const STestIdentity &identity);
    // A TLS server's certificate issued anew by the authority when the one it serves ends within
    // CTestCertificateAuthority::kRenewBeforeSeconds of now (seconds since 1970); true when it was.
    bool RenewFrom(const CTestCertificateAuthority &authority, const std::string &subjectAltName, int64_t now);
    // When the certificate served now ends (seconds since 1970); 0 for a plain server.
    int64_t GetCertificateEnd() const;
    // "http://127.0.0.1:<port>" or "https://...".
    std::string GetBaseURL() const;

    // The requests answered so far, while recording (the default): a server that runs for long turns it off, so
    // that nothing of a request is kept after its answer. Counts are kept either way.
    std::vector<SLoopbackRequest> GetRequests() const;
    void SetRecording(bool record);
    size_t GetRequestCount() const;
    // Worker threads started so far (at most limits.workers).
    size_t GetWorkerCount() const;
    // Connections accepted so far, and open now.
    size_t GetConnectionCount() const;
    size_t GetOpenConnectionCount() const;
    size_t GetResponsesSent() const;
    bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;
    bool WaitForResponsesSent(size_t count, std::chrono::milliseconds limit) const;
    // Sends the held responses; until ArmHolds, later ones are not held either.
    void ReleaseHeld();
    // Responses held from now on wait for the next ReleaseHeld.
    void ArmHolds();

private:
    struct STls;
    struct SConnection;
    class CPoller;

    // A worker thread: serves the requests the poller hands over.
    void Work();
    // A TLS thread ("Loopback TLS"): takes the handshake steps the poller hands over.
    void Handshakes();
    // Runs the handler for the connection's request and writes the answer as far as the socket takes it.
    void Serve(SConnection &connection);
    // One answer of a handler went out whole.
    void CountSent();
    void Stop();

    // The TLS context of an identity; throws when it does not read.
    static std::shared_ptr<STls> MakeTls(const STestIdentity &identity);
    std::shared_ptr<STls> GetTls() const;

    tHandler m_handler;
    const SLoopbackHttpLimits m_limits;
    const bool m_secure;
    // Under m_mutex: replaced by SetIdentity.
    std::shared_ptr<STls> m_tls;
    int64_t m_certificateEnd = 0;
    int m_listener = -1;
    uint16_t m_port = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    // ReleaseHeld calls so far, and their number at the last ArmHolds.
    size_t m_releases = 0;
    size_t m_armedAt = 0;
    bool m_recording = true;
    std::vector<SLoopbackRequest> m_requests;
    size_t m_requestCount = 0;
    size_t m_responsesSent = 0;
    size_t m_connectionCount = 0;
    size_t m_openConnections = 0;

    // The requests read whole and the connections served, between the poller and the workers.
    mutable std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    bool m_queueStopping = false;
    std::deque<SConnection *> m_queue;
    std::vector<SConnection *> m_served;
    std::vector<std::thread> m_workers;
    // Workers not running a handler (waiting for a request, or writing an answer and about to).
    size_t m_availableWorkers = 0;
    // The TLS handshakes' next steps and the connections whose step is taken, for the TLS threads.
    std::condition_variable m_handshakesChanged;
    std::deque<SConnection *> m_handshakes;
    std::vector<SConnection *> m_handshaken;
    std::vector<std::thread> m_tlsThreads;

    std::unique_ptr<CPoller> m_poller;
    std::thread m_pollThread;
};
