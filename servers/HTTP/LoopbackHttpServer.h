#pragma once

#include "servers/HTTP/LoopbackRequestReader.h"
#include "servers/HTTP/TestCertificateAuthority.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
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
// TLS, whose certificate may be replaced while it serves (a connection keeps the one it began with). One request per
// connection, each on a worker thread of its own (joined when its connection ends, at most limits.workers at
// once), so a held response holds no other. Headers and bodies are bounded as they are read; a malformed request
// is answered 4xx with a line on standard error, and a handler that throws is answered 500.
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
    // Worker threads not yet joined (the connections being served, and those just ended).
    size_t GetWorkerCount() const;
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

    // Thread "Loopback HTTP Accept".
    void Accept();
    // A worker thread; its id goes to m_finished when it ends.
    void Work(int socket);
    // True when the request was large enough that its memory is given back.
    bool Serve(CConnection &connection);
    // Answers status with no body and a line on standard error; false.
    static bool Refuse(CConnection &connection, int status, const std::string &reason, const std::string &why);
    void JoinFinished();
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
    std::map<std::thread::id, std::thread> m_workers;
    std::vector<std::thread::id> m_finished;
    // The sockets being served: shut down on Stop, so a worker blocked reading one ends.
    std::set<int> m_sockets;
    std::thread m_acceptor;
};
