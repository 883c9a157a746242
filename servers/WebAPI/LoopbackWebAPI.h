#pragma once

#include "servers/HTTP/LoopbackHttpServer.h"
#include "servers/HTTP/TestCertificateAuthority.h"

#include <array>
#include <atomic>
#include <bitset>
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
class CServerDatabase;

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
    std::string peer;        // the caller's address ("127.0.0.1"), "" when unknown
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

// The families of services whose handlers share a lock, in the order a thread may take their locks: a handler
// holding one family's lock may take a later family's (every service asks the login who a session's user is; the
// channels and the leaderboards ask the clans who their members are, the presence the matchmaker who is active in
// each room), never an earlier one's. The database's own
// lock (CServerDatabase) is taken after any of them, and the API's own bookkeeping (the checks, the faults, the
// routes) under none of them for longer than that bookkeeping.
enum class eWebAPIFamily : size_t
{
    Presence, // asks the matchmaker
    Matchmaker,
    Tournament,
    PubSub,      // asks the clans
    Leaderboard, // asks the clans
    Storage,
    SearchStore,
    Offerwall, // asks the bank
    Bank,
    Documents,
    Services, // the handlers registered on the API itself, the geographic look-up, push and payment
    Guild,
    Login,
    Count,
};

// The web API on 127.0.0.1 over TLS, with a certificate authority made for it: hand GetCAFile to the HTTP
// manager's extra-CA setting (verification stays on). Every POST is checked like the real service checks it:
// the JSON and no-cache header lines, "qx-locale", the envelope, sig == md5(session + secret + data + nonce)
// and nonces "n:start:boot" whose start (the signing process's start, in seconds since 1970) lies within the
// servers' time window (kNonceMaxAgeMS before the clock to kNonceMaxLeadMS after it). A signed request is taken
// once, keyed by what the signature covers: a call on a live session (SetSessionCheck) once per session,
// signing process ("start:boot") and counter n (n taken in any order within kCounterWindow of the highest); an
// account call (TakeOncePerSignature: it carries an identifier and opens a session) once whatever its session
// and device; any other call without a live session once per device. Signatures without a live session are
// remembered until their start leaves the window. A request that fails a check is answered 403 (type
// "AUTH_FAILED") and listed in GetRejections. Answers are {"data", "error", "sig"} with
// sig = hmac_sha1_hex(secret, data) and an ETag header.
//
// Later endpoints register a handler per path; a handler runs under its family's lock (one handler of a family
// at a time, those of other families beside it), so state a service keeps is read and changed with its family's
// WithState, and state a test's handlers capture with the API's WithState, which takes every family's lock.
class CLoopbackWebAPI
{
public:
    using tHandler = std::function<SWebAPIReply(const SWebAPICall &)>;
    // Unsigned GET and HEAD requests, answered as they are.
    using tPublicHandler = std::function<SLoopbackResponse(const SLoopbackRequest &)>;

    // A service's view of the API: the handlers it registers run under its family's lock, which its WithState
    // takes.
    class CFamily
    {
    public:
        CFamily(CLoopbackWebAPI &api, eWebAPIFamily family) : m_api(api), m_family(family) {}
        void Handle(const std::string &path, tHandler handler) { m_api.Route(m_family, path, std::move(handler), true); }
        void HandleUnlocked(const std::string &path, tHandler handler)
        {
            m_api.Route(m_family, path, std::move(handler), false);
        }
        void HandlePublic(const std::string &prefix, tPublicHandler handler)
        {
            m_api.RoutePublic(m_family, prefix, std::move(handler));
        }
        // Runs f under the family's lock.
        template <typename F> auto WithState(F &&f) const
        {
            std::lock_guard lock(m_api.FamilyLock(m_family));
            return f();
        }
        bool IsStopping() const { return m_api.IsStopping(); }
        bool IsRecordingLocked() const { return m_api.IsRecordingLocked(); }
        std::string WriteSignedAnswer(const SWebAPIReply &reply) const { return m_api.WriteSignedAnswer(reply); }
        void TakeOncePerSignature(const std::string &path) { m_api.TakeOncePerSignature(path); }
        void SetSessionCheck(std::function<bool(const std::string &session)> live)
        {
            m_api.SetSessionCheck(std::move(live));
        }

    private:
        CLoopbackWebAPI &m_api;
        eWebAPIFamily m_family;
    };
    CFamily Family(eWebAPIFamily family) { return CFamily(*this, family); }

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

    // The handler runs under the Services family's lock.
    void Handle(const std::string &path, tHandler handler);
    // Signed calls to the path carry an account's identifier and open its session: each is taken once,
    // whatever session and device it names.
    void TakeOncePerSignature(const std::string &path);
    // Asked under the API's routing lock, so it may take no family's lock, whether a session is live (handed out,
    // neither ended nor expired). Without one every session counts as live.
    void SetSessionCheck(std::function<bool(const std::string &session)> live);
    // Milliseconds since 1970 for the nonces' time window; unset: the system clock.
    void SetClock(std::function<int64_t()> nowMS);
    // What the nonce checks took is kept in the database (which must outlive this): read now, and written by
    // SaveNonces, so that a call taken before the servers stopped is not taken again once they are back (their
    // secret outlives a restart). False when the database fails. Without one nothing is kept.
    bool AttachDatabase(CServerDatabase &database);
    // Writes what was taken since the last write and forgets what left the time window; true without a database.
    bool SaveNonces();
    // The handler runs without a lock, on a worker thread of its own, so it may wait; it takes its family's lock
    // itself through WithState. It must return before whatever it captures goes away.
    void HandleUnlocked(const std::string &path, tHandler handler);
    // GET and HEAD requests whose target starts with the prefix go to the handler, unchecked (the longest
    // prefix that fits wins); under the Services family's lock.
    void HandlePublic(const std::string &prefix, tPublicHandler handler);
    // Signed calls to the path, and unsigned GETs of it (a public file), answer the fault; with times above 0
    // only that many answers do, then the path is served again.
    void SetFault(const std::string &path, eWebAPIFault fault, int times = 0);
    // Runs f under every family's lock, taken in their order: no handler runs meanwhile.
    template <typename F> auto WithState(F &&f)
    {
        const CAllFamilies all(*this);
        return f();
    }

    // The calls and rejections so far, while recording (the default); a server that runs for long turns it
    // off, so that nothing of a request is kept after its answer. The call count is kept either way.
    std::vector<SWebAPICall> GetCalls() const;
    void SetRecording(bool record);
    // The number of calls so far, without copying them.
    size_t GetCallCount() const;
    // The HTTP requests answered so far and the connections they came over.
    size_t GetRequestCount() const;
    size_t GetConnectionCount() const;
    // Whether requests are kept for the tests to read (asked as handlers run, under any family's lock). Modules
    // that keep what they were asked keep it only then.
    bool IsRecordingLocked() const { return m_recording.load(); }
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
    // Every family's lock, taken in order and given back in reverse.
    class CAllFamilies
    {
    public:
        explicit CAllFamilies(CLoopbackWebAPI &api) : m_api(api)
        {
            for (std::mutex &lock : m_api.m_familyLocks)
                lock.lock();
        }
        ~CAllFamilies()
        {
            for (auto lock = m_api.m_familyLocks.rbegin(); lock != m_api.m_familyLocks.rend(); ++lock)
                lock->unlock();
        }
        CAllFamilies(const CAllFamilies &) = delete;
        CAllFamilies &operator=(const CAllFamilies &) = delete;

    private:
        CLoopbackWebAPI &m_api;
    };
    struct SRoute
    {
        eWebAPIFamily family;
        // Run under the family's lock; else on its own, the family's lock taken only for the route's change.
        bool locked;
        tHandler handler;
    };
    struct SPublicRoute
    {
        eWebAPIFamily family;
        tPublicHandler handler;
    };

    std::mutex &FamilyLock(eWebAPIFamily family) { return m_familyLocks[static_cast<size_t>(family)]; }
    // Registers the route once no handler of the family runs: a replaced handler is not running past this.
    void Route(eWebAPIFamily family, const std::string &path, tHandler handler, bool locked);
    void RoutePublic(eWebAPIFamily family, const std::string &prefix, tPublicHandler handler);
    // Sets the route of key once no handler of its old family nor of the new one runs.
    template <typename tRoutes, typename tRoute>
    void Replace(tRoutes &routes, eWebAPIFamily family, const std::string &key, tRoute route);
    // Under the family's lock: the route of key registered now, null when it is no longer the family's (one
    // replaced while the lock was free is not run). A route of the family changes only under its lock.
    template <typename tRoutes>
    const typename tRoutes::mapped_type *CurrentRoute(const tRoutes &routes, const std::string &key, eWebAPIFamily family);
    // Runs the handler the path's route names now, under its family's lock.
    SLoopbackResponse RunRoute(const std::string &path, eWebAPIFamily family, eWebAPIFault fault, const SWebAPICall &call);
    SLoopbackResponse RunPublicRoute(const std::string &prefix, eWebAPIFamily family, eWebAPIFault fault,
                                     const SLoopbackRequest &request);

    // The reason the request fails the checks, or "" with call filled in.
    // The reason the request fails the checks, or "" with call filled in; status is the refusal's (403 unless
    // the servers cannot take it now, 503).
    std::string Check(const SLoopbackRequest &request, SWebAPICall &call, int &status);
    SLoopbackResponse Answer(const SWebAPIReply &reply, eWebAPIFault fault) const;

    std::string m_secret;
    std::shared_ptr<const CTestCertificateAuthority> m_authority;
    std::string m_caFile;
    // The API's own bookkeeping: the routes, the checks' counters and signatures, the faults, the calls seen.
    mutable std::mutex m_mutex;
    std::array<std::mutex, static_cast<size_t>(eWebAPIFamily::Count)> m_familyLocks;
    std::map<std::string, SRoute> m_handlers;
    std::map<std::string, SPublicRoute> m_publicHandlers;
    std::map<std::string, eWebAPIFault> m_faults;
    // Answers left for a fault set for a number of times.
    std::map<std::string, int> m_faultsLeft;
    // The fault of the path for this answer, counted down; under the lock.
    eWebAPIFault TakeFault(const std::string &path);
    // Runs a handler; one that throws is answered 400 with a line on standard error.
    static SWebAPIReply RunHandler(const tHandler &handler, const SWebAPICall &call);
    // Set under m_mutex; read by handlers under their families' locks.
    std::atomic<bool> m_recording {true};
    std::vector<SWebAPICall> m_calls;
    size_t m_callCount = 0;
    std::vector<std::string> m_rejections;
    std::atomic<bool> m_stopping {false};
public:
    static constexpr int64_t kNonceMaxAgeMS = 30LL * 24 * 3600 * 1000;
    static constexpr int64_t kNonceMaxLeadMS = 24LL * 3600 * 1000;
    static constexpr uint64_t kCounterWindow = 4096;
    // Signing processes kept per session: past it the one that started first is forgotten, and no process that
    // started before it is taken on that session any more.
    static constexpr size_t kMaxRunsPerSession = 16;
    // Signatures remembered without a live session; while that many are within the window, further calls
    // without a live session are answered 503 rather than any signature forgotten.
    static constexpr size_t kMaxRememberedSignatures = 1 << 18;

private:
    // The reason the nonce is not taken ("" when it is, and is now remembered); under the lock.
    std::string TakeNonce(const SWebAPICall &call, const std::string &sig, uint64_t counter, uint64_t start,
                          const std::string &run, int &status);
    int64_t NowMS() const;
    // A signing process's counters on a session: the highest it used and which of the kCounterWindow below it
    // were taken (bit i: highest - i). Requests sent side by side over several connections may arrive out of
    // order; each counter is taken once, and one older than the window is refused.
    struct SCounters
    {
        uint64_t highest = 0;
        std::bitset<kCounterWindow> taken;
    };
    struct SSessionRuns
    {
        // "start:boot" -> its counters and its start.
        std::map<std::string, std::pair<SCounters, uint64_t>> runs;
        // Processes that started at or before this are not taken on the session.
        uint64_t floor = 0;
    };
    std::map<std::string, SSessionRuns> m_sessionRuns;
    size_t m_callsSinceSweep = 0;
    // The digests of what a call without a live session was taken under (its signature, with the device for an
    // ordinary call), and the start of each: kept until the start leaves the window.
    using tDigest = std::array<uint8_t, 16>;
    std::set<tDigest> m_remembered;
    std::multimap<uint64_t, tDigest> m_rememberedByStart;
    std::set<std::string> m_oncePerSignature;
    // Taken since the last SaveNonces: the session's runs whose counters moved, and the new digests.
    CServerDatabase *m_database = nullptr;
    std::set<std::pair<std::string, std::string>> m_changedRuns;
    std::vector<std::pair<tDigest, uint64_t>> m_newDigests;
    std::function<bool(const std::string &)> m_sessionLive;
    std::function<int64_t()> m_clock;
    std::unique_ptr<CLoopbackHttpServer> m_server;
};
