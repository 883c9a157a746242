#pragma once

#include "servers/HTTP/LoopbackHttpServer.h"
#include "servers/HTTP/TestCertificateAuthority.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// One signed POST that passed the web API's checks.
struct SWebAPICall
{
    std::string path;
    std::string session; // "" for a null session
    std::string device;  // "" for a null device
    int64_t appID = 0;
    int64_t skuID = 0;
    std::string data;
    std::string nonce;
    std::string locale; // the "qx-locale" header
    std::string ifNoneMatch; // the "If-None-Match" header, "" without one
};

// What a handler answers: a null error (errorType empty) with data, or a typed error.
struct SWebAPIReply
{
    std::string data;
    std::string errorType;
    std::string errorReason;
    std::string errorFix;
    int status = 200; // 304 answers with no body and the ETag below
    std::string etag; // the ETag header's value; md5(data) quoted when empty
};

// Faults injected per path, in place of the handler's answer (the request is still checked).
enum class eWebAPIFault
{
    None,
    NotModified,      // 304, no body
    Forbidden,        // 403 with an error envelope
    NotFound,         // 404 with an error envelope
    ServerError,      // 500 with an error envelope
    Unavailable,      // 503 with an error envelope
    BadSignature,     // the answer's sig in upper case
    NotJSON,          // a body that is not JSON
    MissingETag,      // the answer without its ETag header
    Held,             // the answer waits for the next ReleaseHeld
    EmptyBody,        // the handler's status with no body at all
};

// The web API on 127.0.0.1 over TLS, with a certificate authority made for it: hand GetCAFile to the HTTP
// manager's extra-CA setting (verification stays on). Every POST is checked like the real service checks it:
// the JSON and no-cache header lines, "qx-locale", the envelope, sig == md5(session + secret + data + nonce)
// and nonces "n:start:boot" with n strictly increasing per device and "start:boot" (one counter per signing
// process). A request that fails a check is answered 403 (type "AUTH_FAILED") and listed in GetRejections. Answers are
// {"data", "error", "sig"} with sig = hmac_sha1_hex(secret, data) and an ETag header.
//
// Later endpoints register a handler per path; handlers run one at a time under the API's lock, so state
// they capture is read and changed from the test with WithState.
class CLoopbackWebAPI
{
public:
    using tHandler = std::function<SWebAPIReply(const SWebAPICall &)>;
    // Unsigned GET and HEAD requests, answered as they are.
    using tPublicHandler = std::function<SLoopbackResponse(const SLoopbackRequest &)>;

    explicit CLoopbackWebAPI(std::string secret, const SLoopbackServing &serving = SLoopbackServing());
    ~CLoopbackWebAPI();
    // Stops the server and waits for its connections: no handler runs after it returns. An owner calls it
    // before destroying the modules whose handlers it serves.
    void StopServing();
    // Any thread: true once StopServing began. A handler that waits looks at it and ends its wait.
    bool IsStopping() const { return m_stopping.load(); }
    CLoopbackWebAPI(const CLoopbackWebAPI &) = delete;
    CLoopbackWebAPI &operator=(const CLoopbackWebAPI &) = delete;

    // "https://127.0.0.1:<port>"; paths follow directly.
    std::string GetBaseURL() const;
    uint16_t GetPort() const;
    // A new certificate from the authority when the one served ends soon (seconds since 1970); true when renewed.
    bool RenewCertificate(int64_t now);
    // PEM file of the authority that issued the server's certificate.
    const std::string &GetCAFile() const { return m_caFile; }
    // A base URL on which nothing listens: connections are refused.
    static std::string GetRefusingBaseURL();

    void Handle(const std::string &path, tHandler handler);
    // The handler runs without the lock, on its connection's thread, so it may wait; it takes the lock itself
    // through WithState. It must return before whatever it captures goes away.
    void HandleUnlocked(const std::string &path, tHandler handler);
    // GET and HEAD requests whose target starts with the prefix go to the handler, unchecked (the longest
    // prefix that fits wins).
    void HandlePublic(const std::string &prefix, tPublicHandler handler);
    // Signed calls to the path, and unsigned GETs of it (a public file), answer the fault; with times above 0
    // only that many answers do, then the path is served again.
    void SetFault(const std::string &path, eWebAPIFault fault, int times = 0);
    // Runs f under the lock the handlers run under.
    template <typename F> auto WithState(F &&f)
    {
        std::lock_guard lock(m_mutex);
        return f();
    }

    // The calls and rejections so far, while recording (the default); a server that runs for long turns it
    // off, so that nothing of a request is kept after its answer. The call count is kept either way.
    std::vector<SWebAPICall> GetCalls() const;
    void SetRecording(bool record);
    // The number of calls so far, without copying them.
    size_t GetCallCount() const;
    // Under the API's lock (as handlers run): whether requests are kept for the tests to read. Modules that keep
    // what they were asked keep it only then.
    bool IsRecordingLocked() const { return m_recording; }
    std::vector<std::string> GetRejections() const;
    bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;
    void ReleaseHeld();

    static std::string MakeAnswerSignature(const std::string &secret, const std::string &data);
    // The answer envelope of reply, signed with the API's secret, as the server would send it.
    std::string WriteSignedAnswer(const SWebAPIReply &reply) const;
    // A typed error answer with fix "none".
    static SWebAPIReply MakeErrorReply(int status, const std::string &type, const std::string &reason);
    // Lower-case hex of that many bytes from the system's random source (session ids, private match ids).
    static std::string RandomHex(size_t bytes);

    // A request as a connection thread hands it over, through the checks and the routing; public for the fuzz
    // targets.
    SLoopbackResponse Serve(const SLoopbackRequest &request);

private:
    // The reason the request fails the checks, or "" with call filled in.
    std::string Check(const SLoopbackRequest &request, SWebAPICall &call);
    SLoopbackResponse Answer(const SWebAPIReply &reply, eWebAPIFault fault) const;

    std::string m_secret;
    std::shared_ptr<const CTestCertificateAuthority> m_authority;
    std::string m_caFile;
    mutable std::mutex m_mutex;
    std::map<std::string, tHandler> m_handlers;
    std::map<std::string, tHandler> m_unlockedHandlers;
    std::map<std::string, tPublicHandler> m_publicHandlers;
    std::map<std::string, eWebAPIFault> m_faults;
    // Answers left for a fault set for a number of times.
    std::map<std::string, int> m_faultsLeft;
    // The fault of the path for this answer, counted down; under the lock.
    eWebAPIFault TakeFault(const std::string &path);
    // Runs a handler; one that throws is answered 400 with a line on standard error.
    static SWebAPIReply RunHandler(const tHandler &handler, const SWebAPICall &call);
    bool m_recording = true;
    std::vector<SWebAPICall> m_calls;
    size_t m_callCount = 0;
    std::vector<std::string> m_rejections;
    std::atomic<bool> m_stopping {false};
    // Device and "start:boot" of a signing process -> the highest counter it used and the counters taken within
    // kCounterWindow below it: requests sent side by side over several connections may arrive out of order, each
    // counter is taken once, and one older than the window is refused.
    static constexpr uint64_t kCounterWindow = 4096;
    struct SCounters
    {
        uint64_t highest = 0;
        std::set<uint64_t> taken;
    };
    std::map<std::string, SCounters> m_counters;
    // The signatures of the requests taken (with the device for a call without a session), the oldest first: a
    // request is taken once, whatever the parts the signature does not cover say. At most kRememberedSignatures.
    static constexpr size_t kRememberedSignatures = 1 << 16;
    std::set<std::string> m_seenSignatures;
    std::deque<std::string> m_signatureOrder;
    std::unique_ptr<CLoopbackHttpServer> m_server;
};
