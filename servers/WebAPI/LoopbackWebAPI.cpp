/*
 * Runs a signed JSON web API over a loopback HTTPS server. Each request enters at Serve on a
 * server thread: a GET or HEAD that fits a public prefix goes to its handler, and anything else
 * must pass the envelope, signature and nonce checks before it is routed by path. Answers leave
 * through Answer, which signs them and applies any injected fault. The API's own mutex guards
 * routes, faults, recordings and nonce state, while handlers run under their family's lock; a
 * family lock is taken before the mutex, never while holding it. Nonces live in memory and reach
 * an attached database only when SaveNonces is called.
 */
#include "servers/WebAPI/LoopbackWebAPI.h"

#include "servers/Database/ServerDatabase.h"

#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace
{
constexpr unsigned int kSha1BlockSize = 64;

// Compares the whole raw line, so spelling, case and spacing must all match: "Content-Type:
// application/json" does not satisfy a check for "Content-type:application/json".
bool HasLine(const SLoopbackRequest &request, const std::string &line)
{
    return std::find(request.headerLines.begin(), request.headerLines.end(), line) != request.headerLines.end();
}

// Looks only at the name, ignoring case, and needs the colon directly after it; the value may be
// anything, even empty.
bool HasHeader(const SLoopbackRequest &request, const std::string &name)
{
    return std::any_of(request.headerLines.begin(), request.headerLines.end(), [&](const std::string &line) {
        return line.size() > name.size() && line[name.size()] == ':' &&
               std::equal(name.begin(), name.end(), line.begin(),
                          [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    });
}

// A string member, or a null one as "".
bool ReadTextOrNull(const json_spirit::mObject &object, const char *key, std::string &out)
{
    const auto found = object.find(key);
    if (found == object.end())
        return false;
    if (found->second.is_null())
    {
        out.clear();
        return true;
    }
    // A missing member and one of another type both fail, leaving out untouched; only a present
    // null counts as "".
    if (found->second.type() != json_spirit::str_type)
        return false;
    out = found->second.get_str();
    return true;
}

// Only JSON integers pass: 5 is read, while 5.0 or "5" makes the call fail.
bool ReadInt(const json_spirit::mObject &object, const char *key, int64_t &out)
{
    const auto found = object.find(key);
    if (found == object.end() || found->second.type() != json_spirit::int_type)
        return false;
    out = found->second.get_int64();
    return true;
}

bool IsDigits(const std::string &text)
{
    // Taken as unsigned char because std::isdigit is undefined for negative values, which a plain
    // char can hold for bytes above 127.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Decimal digits of a number that fits 64 bits.
bool ReadNumber(const std::string &text, uint64_t &value)
{
    // The digits check comes first because strtoull would also accept spaces and signs, turning
    // "-1" into the largest value. The largest 64-bit number, 18446744073709551615, has 20 digits,
    // so longer texts are refused outright.
    if (!IsDigits(text) || text.size() > 20)
        return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number. 99999999999999999999 has 20 digits and is caught only here.
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno != ERANGE;
}

// The signature is passed in rather than worked out here, so Answer can send an altered one.
// "error" is always present: null on success, otherwise an object with the type and its details.
std::string WriteAnswer(const SWebAPIReply &reply, const std::string &sig)
{
    json_spirit::mObject answer;
    if (reply.errorType.empty())
    {
        answer["error"] = json_spirit::mValue();
    }
    else
    {
        json_spirit::mObject details;
        details["reason"] = reply.errorReason;
        details["fix"] = reply.errorFix;
        json_spirit::mObject error;
        error["type"] = reply.errorType;
        error["details"] = details;
        answer["error"] = error;
    }
    answer["data"] = reply.data;
    answer["sig"] = sig;
    return json_spirit::write(json_spirit::mValue(answer));
}

// The public counterpart of RunHandler: an exception becomes a bare 400 without the signed
// envelope, since public answers carry none. The target is cut to 200 characters in the log.
SLoopbackResponse RunPublicHandler(const CLoopbackWebAPI::tPublicHandler &handler, const SLoopbackRequest &request)
{
    try
    {
        return handler(request);
    }
    catch (const std::exception &error)
    {
        std::fprintf(stderr, "local web API: a request for %.200s was malformed: %s\n", request.target.c_str(),
                     error.what());
        SLoopbackResponse response;
        response.status = 400;
        response.reason = "Bad Request";
        return response;
    }
}

// The only name the certificate is issued for, at the start and at each renewal, so a client that
// verifies it has to connect to 127.0.0.1.
constexpr const char *kSubjectAltName = "IP:127.0.0.1";

SWebAPIReply ErrorReply(int status, const std::string &type, const std::string &reason)
{
    SWebAPIReply reply;
    reply.status = status;
    reply.errorType = type;
    reply.errorReason = reason;
    reply.errorFix = "none";
    return reply;
}
}

// The server is created last, because its threads may call Serve as soon as it listens and the
// secret must be in place by then. The callback keeps this, so the server has to be gone before
// the members Serve uses.
CLoopbackWebAPI::CLoopbackWebAPI(std::string secret, const SLoopbackServing &serving)
    : m_secret(std::move(secret)), m_authority(AuthorityOf(serving))
{
    m_caFile = m_authority->WriteCertificateFile("qf_webapi_ca_");
    const STestIdentity identity = m_authority->Issue(kSubjectAltName, TimeOf(serving));
    m_server = std::make_unique<CLoopbackHttpServer>([this](const SLoopbackRequest &request) { return Serve(request); },
                                                     &identity, SLoopbackHttpLimits(), serving.port);
}

uint16_t CLoopbackWebAPI::GetPort() const
{
    return m_server->GetPort();
}

bool CLoopbackWebAPI::RenewCertificate(int64_t now)
{
    return m_server && m_server->RenewFrom(*m_authority, kSubjectAltName, now);
}

// Serving stops before the members are destroyed, as Serve works on them. The certificate file
// written by the constructor is removed here.
CLoopbackWebAPI::~CLoopbackWebAPI()
{
    StopServing();
    if (!m_caFile.empty())
        std::remove(m_caFile.c_str());
}

void CLoopbackWebAPI::StopServing()
{
    // Raised before the server is torn down, so the flag is already visible to whatever still runs
    // while the reset is under way.
    m_stopping.store(true);
    m_server.reset();
}

void CLoopbackWebAPI::SetRecording(bool record)
{
    if (m_server)
        m_server->SetRecording(record);
    // Taken only after the call into the server, so the API's mutex is not held during it.
    std::lock_guard lock(m_mutex);
    m_recording = record;
    if (!record)
    {
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        std::vector<SWebAPICall>().swap(m_calls);
        std::vector<std::string>().swap(m_rejections);
    }
}

// Handlers may read their JSON without checking each type: whatever std::exception they throw
// becomes a signed 400 answer instead of leaving the server's thread.
SWebAPIReply CLoopbackWebAPI::RunHandler(const tHandler &handler, const SWebAPICall &call)
{
    try
    {
        return handler(call);
    }
    catch (const std::exception &error)
    {
        std::fprintf(stderr, "local web API: a call to %.200s was malformed: %s\n", call.path.c_str(), error.what());
        return ErrorReply(400, "BAD_REQUEST", "The request is malformed");
    }
}

std::string CLoopbackWebAPI::GetBaseURL() const
{
    return m_server->GetBaseURL();
}

std::string CLoopbackWebAPI::GetRefusingBaseURL()
{
    // A port that was just free: bound, then closed without listening.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one at bind and getsockname tells which.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Used when the probe fails, so a URL is still answered.
    uint16_t port = 1;
    if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        close(probe);
    return "https://127.0.0.1:" + std::to_string(port);
}

void CLoopbackWebAPI::Handle(const std::string &path, tHandler handler)
{
    Route(eWebAPIFamily::Services, path, std::move(handler), true);
}

// The family decides whose lock the handler runs under. With locked false the handler runs under
// none and may run several times at once, so it has to guard its own state.
void CLoopbackWebAPI::Route(eWebAPIFamily family, const std::string &path, tHandler handler, bool locked)
{
    Replace(m_handlers, family, path, SRoute {family, locked, std::move(handler)});
}

template <typename tRoutes, typename tRoute>
void CLoopbackWebAPI::Replace(tRoutes &routes, eWebAPIFamily family, const std::string &key, tRoute route)
{
    while (true)
    {
        // The family of the route replaced, if any: its handler may be running under that family's lock.
        eWebAPIFamily old = family;
        {
            std::lock_guard lock(m_mutex);
            const auto found = routes.find(key);
            if (found != routes.end())
                old = found->second.family;
        }
        // Both families' locks, in their order.
        std::unique_lock first(FamilyLock(std::min(old, family)));
        // Deferred because old and family are often the same, and then both names stand for one
        // lock that must not be taken twice.
        std::unique_lock second(FamilyLock(std::max(old, family)), std::defer_lock);
        if (old != family)
            second.lock();
        std::lock_guard lock(m_mutex);
        const auto found = routes.find(key);
        if (found != routes.end() && found->second.family != old)
            continue;
        // The route is moved only once the loop is sure to end; moving it earlier would leave a
        // retry with an empty handler.
        routes[key] = std::move(route);
        return;
    }
}

// Calls to such a path are remembered by their signature alone, even when they carry a live
// session, so one signature is taken once whichever device it names.
void CLoopbackWebAPI::TakeOncePerSignature(const std::string &path)
{
    std::lock_guard lock(m_mutex);
    m_oncePerSignature.insert(path);
}

// The check is called with m_mutex held, for each call with a session and for every known session
// during a sweep, so it should be quick. Without one, every session that is not "" counts as live.
void CLoopbackWebAPI::SetSessionCheck(std::function<bool(const std::string &session)> live)
{
    std::lock_guard lock(m_mutex);
    m_sessionLive = std::move(live);
}

void CLoopbackWebAPI::SetClock(std::function<int64_t()> nowMS)
{
    std::lock_guard lock(m_mutex);
    m_clock = std::move(nowMS);
}

void CLoopbackWebAPI::HandleUnlocked(const std::string &path, tHandler handler)
{
    Route(eWebAPIFamily::Services, path, std::move(handler), false);
}

void CLoopbackWebAPI::HandlePublic(const std::string &prefix, tPublicHandler handler)
{
    RoutePublic(eWebAPIFamily::Services, prefix, std::move(handler));
}

void CLoopbackWebAPI::RoutePublic(eWebAPIFamily family, const std::string &prefix, tPublicHandler handler)
{
    Replace(m_publicHandlers, family, prefix, SPublicRoute {family, std::move(handler)});
}

// With times above 0 the fault goes away after that many uses; otherwise it stays until it is set
// anew. Erasing the old count matters: a leftover one would end a lasting fault early.
void CLoopbackWebAPI::SetFault(const std::string &path, eWebAPIFault fault, int times)
{
    {
        std::lock_guard lock(m_mutex);
        m_faults[path] = fault;
        if (times > 0)
            m_faultsLeft[path] = times;
        else
            m_faultsLeft.erase(path);
    }
    // Held again after a release: these answers wait for the next one.
    if (fault == eWebAPIFault::Held)
        m_server->ArmHolds();
}

std::vector<SWebAPICall> CLoopbackWebAPI::GetCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// Counts every call that passed the checks, recorded or not, including those no handler took.
size_t CLoopbackWebAPI::GetCallCount() const
{
    std::lock_guard lock(m_mutex);
    return m_callCount;
}

size_t CLoopbackWebAPI::GetRequestCount() const
{
    return m_server ? m_server->GetRequestCount() : 0;
}

size_t CLoopbackWebAPI::GetConnectionCount() const
{
    return m_server ? m_server->GetConnectionCount() : 0;
}

std::vector<std::string> CLoopbackWebAPI::GetRejections() const
{
    std::lock_guard lock(m_mutex);
    return m_rejections;
}

bool CLoopbackWebAPI::WaitForRequests(size_t count, std::chrono::milliseconds limit) const
{
    return m_server->WaitForRequests(count, limit);
}

void CLoopbackWebAPI::ReleaseHeld()
{
    m_server->ReleaseHeld();
}

std::string CLoopbackWebAPI::WriteSignedAnswer(const SWebAPIReply &reply) const
{
    return WriteAnswer(reply, MakeAnswerSignature(m_secret, reply.data));
}

SWebAPIReply CLoopbackWebAPI::MakeErrorReply(int status, const std::string &type, const std::string &reason)
{
    return ErrorReply(status, type, reason);
}

// Gives two hex digits for each byte, so RandomHex(4) has 8 characters. Throws when the random
// source fails rather than answer something predictable.
std::string CLoopbackWebAPI::RandomHex(size_t bytes)
{
    std::string raw(bytes, '\0');
    size_t filled = 0;
    while (filled < bytes)
    {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on from what is already filled.
        const ssize_t got = getrandom(raw.data() + filled, bytes - filled, 0);
        if (got < 0 && errno != EINTR)
            throw std::runtime_error("the system's random source failed");
        filled += got > 0 ? static_cast<size_t>(got) : 0;
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const char byte : raw)
    {
        // Without the cast a byte such as 0xA7 could be negative as a char, and the shifted value
        // would index before the digits.
        text.push_back(kDigits[static_cast<unsigned char>(byte) >> 4]);
        text.push_back(kDigits[static_cast<unsigned char>(byte) & 0xF]);
    }
    return text;
}

std::string CLoopbackWebAPI::MakeAnswerSignature(const std::string &secret, const std::string &data)
{
    return HmacSha1Hex(secret, data, kSha1BlockSize);
}

// Uses up one turn of the path's fault, so it is called once per request and with m_mutex held.
// With times 2 the first call leaves 1, and the second reaches 0 and removes both entries while
// still answering the fault.
eWebAPIFault CLoopbackWebAPI::TakeFault(const std::string &path)
{
    const auto fault = m_faults.find(path);
    if (fault == m_faults.end())
        return eWebAPIFault::None;
    const eWebAPIFault taken = fault->second;
    const auto left = m_faultsLeft.find(path);
    if (left != m_faultsLeft.end() && --left->second <= 0)
    {
        m_faultsLeft.erase(left);
        m_faults.erase(fault);
    }
    return taken;
}

// A worker thread of the server: the checks and the routing under the API's own lock, the handler under its
// family's.
SLoopbackResponse CLoopbackWebAPI::Serve(const SLoopbackRequest &request)
{
    std::unique_lock lock(m_mutex);
    if (request.method == "GET" || request.method == "HEAD")
    {
        // The longest prefix that fits: a prefix sorts before every longer one it starts.
        for (auto handler = m_publicHandlers.rbegin(); handler != m_publicHandlers.rend(); ++handler)
        {
            // With "/a" and "/a/b" registered, a request for "/a/b/c" meets "/a/b" first in
            // reverse order. When no prefix fits, the request falls through to Check, which
            // refuses it as not a POST.
            if (request.target.compare(0, handler->first.size(), handler->first) != 0)
                continue;
            // Faults are set per path, so the query is cut off: "/a/b?x=1" takes the fault of
            // "/a/b".
            const eWebAPIFault fault = TakeFault(request.target.substr(0, request.target.find('?')));
            // Copied because the map may change as soon as the lock is released; RunPublicRoute
            // looks the route up again by this key.
            const std::string prefix = handler->first;
            const eWebAPIFamily family = handler->second.family;
            lock.unlock();
            return RunPublicRoute(prefix, family, fault, request);
        }
    }
    SWebAPICall call;
    // Check leaves this alone for nearly every refusal; only a full signature memory turns it into
    // 503, which also changes the error type sent.
    int status = 403;
    const std::string rejection = Check(request, call, status);
    if (!rejection.empty())
    {
        if (m_recording)
            m_rejections.push_back(request.target + ": " + rejection);
        std::fprintf(stderr, "local web API: refused a call to %.200s: %s\n", request.target.c_str(), rejection.c_str());
        return Answer(ErrorReply(status, status == 403 ? "AUTH_FAILED" : "UNAVAILABLE", rejection), eWebAPIFault::None);
    }
    ++m_callCount;
    if (m_recording)
        m_calls.push_back(call);

    // Taken after the checks, so a refused call does not use up a fault; a call to an unknown path
    // does.
    const eWebAPIFault injected = TakeFault(call.path);
    const auto handler = m_handlers.find(call.path);
    if (handler == m_handlers.end())
    {
        std::fprintf(stderr, "local web API: no handler for %s\n", call.path.c_str());
        return Answer(ErrorReply(404, "NOT_FOUND", "No such endpoint"), injected);
    }
    if (!handler->second.locked)
    {
        // A copy, because this handler runs under no lock and its route may be replaced meanwhile.
        const tHandler unlocked = handler->second.handler;
        lock.unlock();
        return Answer(RunHandler(unlocked, call), injected);
    }
    const eWebAPIFamily family = handler->second.family;
    // Released before the family lock is taken. Replace holds family locks while it waits for
    // m_mutex, so waiting here the other way round could deadlock.
    lock.unlock();
    return RunRoute(call.path, family, injected, call);
}

template <typename tRoutes>
const typename tRoutes::mapped_type *CLoopbackWebAPI::CurrentRoute(const tRoutes &routes, const std::string &key,
                                                                   eWebAPIFamily family)
{
    std::lock_guard lock(m_mutex);
    const auto found = routes.find(key);
    return found != routes.end() && found->second.family == family ? &found->second : nullptr;
}

SLoopbackResponse CLoopbackWebAPI::RunRoute(const std::string &path, eWebAPIFamily family, eWebAPIFault fault,
                                            const SWebAPICall &call)
{
    SWebAPIReply reply;
    {
        std::lock_guard running(FamilyLock(family));
        const SRoute *route = CurrentRoute(m_handlers, path, family);
        if (route == nullptr)
            return Answer(ErrorReply(503, "UNAVAILABLE", "Try again later"), fault);
        // A route of the family changes only under its lock, which this holds.
        reply = RunHandler(route->handler, call);
    }
    // Signing and writing need no family state, so they happen after its lock is released and do
    // not delay the next handler.
    return Answer(reply, fault);
}

SLoopbackResponse CLoopbackWebAPI::RunPublicRoute(const std::string &prefix, eWebAPIFamily family, eWebAPIFault fault,
                                                  const SLoopbackRequest &request)
{
    // Faults other than these three replace the answer entirely, so the handler is not run and its
    // state does not change. For the three, the handler runs and only its response is altered
    // afterwards.
    if (fault != eWebAPIFault::None && fault != eWebAPIFault::Held && fault != eWebAPIFault::NotJSON &&
        fault != eWebAPIFault::EmptyBody)
        return Answer(SWebAPIReply(), fault);
    SLoopbackResponse response;
    {
        std::lock_guard running(FamilyLock(family));
        const SPublicRoute *route = CurrentRoute(m_publicHandlers, prefix, family);
        if (route == nullptr)
        {
            response.status = 503;
            response.reason = "Service Unavailable";
            return response;
        }
        response = RunPublicHandler(route->handler, request);
    }
    if (fault == eWebAPIFault::Held)
        response.hold = true;
    else if (fault == eWebAPIFault::NotJSON)
        response.body = "<html>Service unavailable</html>";
    else if (fault == eWebAPIFault::EmptyBody)
        response.body.clear();
    return response;
}

// Answers "" for an accepted call, otherwise the reason for refusing it. Runs under m_mutex, which
// the nonce state needs. Call is filled in as the checks go on, so after a refusal it may be only
// partly set.
std::string CLoopbackWebAPI::Check(const SLoopbackRequest &request, SWebAPICall &call, int &status)
{
    if (request.method != "POST")
        return "not a POST";
    if (!HasLine(request, "Content-type:application/json"))
        return "no JSON content-type line";
    if (!HasLine(request, "Pragma:no-cache"))
        return "no no-cache line";
    if (!HasHeader(request, "qx-locale"))
        return "no qx-locale header";
    // The whole target, query included, so a POST with a query finds only a handler registered
    // under exactly that text.
    call.path = request.target;
    call.peer = request.peer;
    call.locale = request.GetHeader("qx-locale");
    call.ifNoneMatch = request.GetHeader("If-None-Match");

    json_spirit::mValue body;
    if (!json_spirit::read(request.body, body) || body.type() != json_spirit::obj_type)
        return "body is not a JSON object";
    const json_spirit::mObject &envelope = body.get_obj();
    const auto auth = envelope.find("auth");
    if (auth == envelope.end() || auth->second.type() != json_spirit::obj_type)
        return "no auth object";
    const json_spirit::mObject &authObject = auth->second.get_obj();
    std::string sig;
    if (!ReadTextOrNull(authObject, "session", call.session) || !ReadTextOrNull(authObject, "device", call.device) ||
        !ReadInt(authObject, "appID", call.appID) || !ReadInt(authObject, "skuID", call.skuID))
        return "malformed auth object";
    const auto data = envelope.find("data");
    const auto nonce = envelope.find("nonce");
    const auto sigMember = envelope.find("sig");
    if (data == envelope.end() || nonce == envelope.end() || sigMember == envelope.end() ||
        data->second.type() != json_spirit::str_type || nonce->second.type() != json_spirit::str_type ||
        sigMember->second.type() != json_spirit::str_type)
        return "data, nonce or sig missing";
    call.data = data->second.get_str();
    call.nonce = nonce->second.get_str();
    sig = sigMember->second.get_str();
    // The parts are joined in this order with nothing between them, and a null session counts as
    // "". The caller has to build its text the same way.
    if (sig != Md5Hex(call.session + m_secret + call.data + call.nonce))
        return "signature does not match";

    // For "5:1700000000:42" the colons are at 1 and 12: the counter is "5", the run
    // "1700000000:42", the start its first 12 - 1 - 1 = 10 characters and the boot "42". A further
    // colon would end up in the boot and fail the digits check.
    const size_t first = call.nonce.find(':');
    const size_t second = first == std::string::npos ? first : call.nonce.find(':', first + 1);
    if (second == std::string::npos)
        return "nonce is not n:start:boot";
    const std::string counter = call.nonce.substr(0, first);
    const std::string run = call.nonce.substr(first + 1);
    const std::string start = run.substr(0, second - first - 1);
    const std::string boot = call.nonce.substr(second + 1);
    uint64_t counterValue = 0;
    uint64_t startValue = 0;
    uint64_t bootValue = 0;
    if (!ReadNumber(counter, counterValue) || !ReadNumber(start, startValue) || !ReadNumber(boot, bootValue))
        return "nonce is not n:start:boot";
    // Last on purpose: taking a nonce changes state, so a call that fails an earlier check must
    // not use one up.
    return TakeNonce(call, sig, counterValue, startValue, run, status);
}

// Everything is read into locals and put in place only when both queries succeed, so a failure
// leaves the current state as it was. Success replaces the nonces held in memory, so attach before
// calls are taken. The database is kept by pointer and must outlive its use here.
bool CLoopbackWebAPI::AttachDatabase(CServerDatabase &database)
{
    std::lock_guard lock(m_mutex);
    using tRow = CServerDatabase::tValues;
    // Starts are in seconds and the clock in milliseconds, hence the division. Older rows are
    // skipped because TakeNonce refuses such starts anyway.
    const int64_t earliest = (NowMS() - kNonceMaxAgeMS) / 1000;
    std::map<std::string, SSessionRuns> sessionRuns;
    std::set<tDigest> remembered;
    std::multimap<uint64_t, tDigest> byStart;
    // A run read back counts every counter up to its highest as taken: what came out of order before the stop
    // is not told apart from what was never sent.
    const bool read =
        database.Query("SELECT session_id, run, start, highest FROM nonce_runs WHERE start >= ?",
                       {SServerDatabaseValue::Int(earliest)},
                       [&](const tRow &row) {
                           SCounters counters;
                           counters.highest = static_cast<uint64_t>(row[3].integer);
                           counters.taken.set();
                           sessionRuns[row[0].text].runs[row[1].text] = {counters,
                                                                          static_cast<uint64_t>(row[2].integer)};
                       }) &&
        database.Query("SELECT digest, start FROM nonce_signatures WHERE start >= ?",
                       {SServerDatabaseValue::Int(earliest)},
                       [&](const tRow &row) {
                           tDigest digest {};
                           if (row[0].text.size() != digest.size())
                               return;
                           std::copy(row[0].text.begin(), row[0].text.end(), digest.begin());
                           // Both containers must hold the same digests, as the later clean-up
                           // walks the one by start to erase from the other.
                           if (remembered.insert(digest).second)
                               byStart.emplace(static_cast<uint64_t>(row[1].integer), digest);
                       });
    if (!read)
        return false;
    m_sessionRuns = std::move(sessionRuns);
    m_remembered = std::move(remembered);
    m_rememberedByStart = std::move(byStart);
    m_changedRuns.clear();
    m_newDigests.clear();
    m_database = &database;
    return true;
}

// Writes what changed since the last save in one transaction, dropping rows whose start has left
// the window. True also when there is nothing to do or no database. It holds m_mutex throughout,
// so incoming calls wait for it.
bool CLoopbackWebAPI::SaveNonces()
{
    std::lock_guard lock(m_mutex);
    if (m_database == nullptr || (m_changedRuns.empty() && m_newDigests.empty()))
        return true;
    using Value = SServerDatabaseValue;
    const int64_t earliest = (NowMS() - kNonceMaxAgeMS) / 1000;
    const bool saved = m_database->Transaction(
        [&]
        {
            bool ok = m_database->Execute("DELETE FROM nonce_runs WHERE start < ?", {Value::Int(earliest)}) &&
                      m_database->Execute("DELETE FROM nonce_signatures WHERE start < ?", {Value::Int(earliest)});
            for (const auto &[session, run] : m_changedRuns)
            {
                const auto runs = m_sessionRuns.find(session);
                // The session may have been swept, or the run pushed out by newer ones, since the
                // change was noted; there is nothing left to store then.
                if (runs == m_sessionRuns.end())
                    continue;
                const auto found = runs->second.runs.find(run);
                if (found == runs->second.runs.end())
                    continue;
                ok = ok && m_database->Execute("INSERT OR REPLACE INTO nonce_runs (session_id, run, start, highest) "
                                               "VALUES (?, ?, ?, ?)",
                                               {Value::Str(session), Value::Str(run),
                                                Value::Int(static_cast<int64_t>(found->second.second)),
                                                Value::Int(static_cast<int64_t>(found->second.first.highest))});
            }
            for (const auto &[digest, start] : m_newDigests)
                ok = ok && m_database->Execute(
                               "INSERT OR REPLACE INTO nonce_signatures (digest, start) VALUES (?, ?)",
                               {Value::Bytes(std::string(digest.begin(), digest.end())),
                                Value::Int(static_cast<int64_t>(start))});
            return ok;
        });
    if (!saved)
    {
        std::fprintf(stderr, "local web API: the nonces taken were not stored; kept to try again\n");
        return false;
    }
    // Cleared only after a successful save, so a failed one is repeated in full next time; INSERT
    // OR REPLACE makes writing a row again harmless.
    m_changedRuns.clear();
    m_newDigests.clear();
    return true;
}

// Called with m_mutex held, since SetClock replaces the clock under it.
int64_t CLoopbackWebAPI::NowMS() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Accepts each nonce once, answering "" or the reason for refusal. Calls of a live session are
// tracked by a sliding window of counters per run, which takes them out of order; all others are
// remembered one by one by signature digest.
std::string CLoopbackWebAPI::TakeNonce(const SWebAPICall &call, const std::string &sig, uint64_t counter,
                                       uint64_t start, const std::string &run, int &status)
{
    // The start is the signing process's, in seconds: within the window of the servers' clock.
    const int64_t now = NowMS();
    const int64_t earliest = (now - kNonceMaxAgeMS) / 1000;
    const int64_t latest = (now + kNonceMaxLeadMS) / 1000;
    // The upper bound is compared unsigned and first, so a start too large for int64_t is refused
    // before the cast. The max keeps a negative bound from turning into a huge unsigned one.
    if (start > static_cast<uint64_t>(std::max<int64_t>(latest, 0)) || static_cast<int64_t>(start) < earliest)
        return "nonce outside the servers' time window";

    // Sessions that ended take their counters with them, now and then.
    if (++m_callsSinceSweep >= kCounterWindow && m_sessionLive)
    {
        m_callsSinceSweep = 0;
        std::erase_if(m_sessionRuns, [this](const auto &entry) { return !m_sessionLive(entry.first); });
    }
    const bool live = !call.session.empty() && (!m_sessionLive || m_sessionLive(call.session));
    if (live && m_oncePerSignature.count(call.path) == 0)
    {
        // Keyed by what the signature covers (the session and the nonce), never by the device it does not.
        SSessionRuns &session = m_sessionRuns[call.session];
        auto found = session.runs.find(run);
        if (found == session.runs.end())
        {
            // A floor of 0 means no run has been pushed out yet, so nothing is refused on its
            // account.
            if (start <= session.floor && session.floor != 0)
                return "nonce replayed";
            if (session.runs.size() >= kMaxRunsPerSession)
            {
                auto oldest = std::min_element(session.runs.begin(), session.runs.end(), [](const auto &a, const auto &b) {
                    return a.second.second < b.second.second;
                });
                // Once a run is forgotten its counters can no longer be checked, so the floor
                // rises to its start and no unknown run at or below it is taken. With a full set
                // whose oldest start is 100, a new run starting at 150 pushes that one out, and a
                // run starting at 100 is refused from then on.
                session.floor = std::max(session.floor, oldest->second.second);
                session.runs.erase(oldest);
                if (start <= session.floor)
                    return "nonce replayed";
            }
            found = session.runs.emplace(run, std::make_pair(SCounters(), start)).first;
            found->second.first.highest = counter;
            // Bit 0 stands for the highest counter and bit n for the one n below it. Lower
            // counters stay unmarked, so calls that were overtaken on the way are still taken.
            found->second.first.taken.set(0);
            if (m_database != nullptr)
                m_changedRuns.emplace(call.session, run);
            return {};
        }
        SCounters &taken = found->second.first;
        if (counter > taken.highest)
        {
            // With highest 10 and counter 13 the shift is 3: the mark of 10 moves from bit 0 to
            // bit 3, and bit 0 then stands for 13. Counters 11 and 12 are left free at bits 2 and
            // 1. A jump of the whole window leaves no old mark in reach.
            const uint64_t shift = counter - taken.highest;
            if (shift >= kCounterWindow)
                taken.taken.reset();
            else
                taken.taken <<= static_cast<size_t>(shift);
            taken.highest = counter;
            taken.taken.set(0);
            if (m_database != nullptr)
                m_changedRuns.emplace(call.session, run);
            return {};
        }
        // Written as differences: a counter near the top of the range must not wrap around.
        const uint64_t below = taken.highest - counter;
        // With highest 13, counter 12 is 1 below and is taken if bit 1 is free. A counter below
        // the window has no bit left to tell whether it was used, so it is refused.
        if (below >= kCounterWindow || taken.taken.test(static_cast<size_t>(below)))
            return "nonce replayed";
        // Not noted as a changed run, because the database stores only the highest counter and
        // that has not moved.
        taken.taken.set(static_cast<size_t>(below));
        return {};
    }

    // Without a live session (or an account call): the signature is remembered for as long as its start is in the
    // window. An ordinary call is keyed with its device too: two processes started in the same second on one
    // machine sign their first identical calls alike.
    while (!m_rememberedByStart.empty() && static_cast<int64_t>(m_rememberedByStart.begin()->first) < earliest)
    {
        // The multimap is ordered by start, so expired entries are all at the front and the loop
        // stops at the first one still in the window.
        m_remembered.erase(m_rememberedByStart.begin()->second);
        m_rememberedByStart.erase(m_rememberedByStart.begin());
    }
    const std::string keyed = m_oncePerSignature.count(call.path) != 0 ? sig : sig + "\n" + call.device;
    const std::string bytes = HexToBytes(Md5Hex(keyed));
    tDigest digest {};
    std::copy_n(bytes.begin(), std::min(bytes.size(), digest.size()), digest.begin());
    if (m_remembered.count(digest) != 0)
        return "nonce replayed";
    // Refused rather than making room: dropping a digest whose start is still in the window would
    // let its call be taken a second time.
    if (m_remembered.size() >= kMaxRememberedSignatures)
    {
        status = 503;
        return "too many calls without a session within the time window";
    }
    m_remembered.insert(digest);
    m_rememberedByStart.emplace(start, digest);
    if (m_database != nullptr)
        m_newDigests.emplace_back(digest, start);
    return {};
}

// Called both with and without m_mutex held, so it must not lock it; the secret it reads is set by
// the constructor. Faults that stand for an error replace the reply first, so their answers are
// still correctly signed.
SLoopbackResponse CLoopbackWebAPI::Answer(const SWebAPIReply &reply, eWebAPIFault fault) const
{
    SWebAPIReply sent = reply;
    switch (fault)
    {
    case eWebAPIFault::Forbidden:
        sent = ErrorReply(403, "FORBIDDEN", "Forbidden");
        break;
    case eWebAPIFault::NotFound:
        sent = ErrorReply(404, "NOT_FOUND", "No such endpoint");
        break;
    case eWebAPIFault::ServerError:
        sent = ErrorReply(500, "SERVER_ERROR", "Internal error");
        break;
    case eWebAPIFault::Unavailable:
        sent = ErrorReply(503, "UNAVAILABLE", "Try again later");
        break;
    // The remaining faults keep the handler's reply and change only how it is sent, further down.
    default:
        break;
    }

    SLoopbackResponse response;
    response.status = sent.status;
    response.reason = sent.status == 200 ? "OK" : "Error";
    // A handler can ask for this itself with status 304. The answer has no body and so no
    // signature, only the tag if the reply has one.
    if (fault == eWebAPIFault::NotModified || sent.status == 304)
    {
        response.status = 304;
        response.reason = "Not Modified";
        if (!sent.etag.empty())
            response.headerLines.push_back("ETag: " + sent.etag);
        return response;
    }
    if (fault == eWebAPIFault::EmptyBody)
        return response;
    std::string sig = MakeAnswerSignature(m_secret, sent.data);
    // The signature is lowercase hex, so raising its letters keeps the length and digits but fails
    // an exact comparison.
    if (fault == eWebAPIFault::BadSignature)
        std::transform(sig.begin(), sig.end(), sig.begin(), [](unsigned char c) { return std::toupper(c); });
    response.body = fault == eWebAPIFault::NotJSON ? std::string("<html>Service unavailable</html>")
                                                   : WriteAnswer(sent, sig);
    response.headerLines.push_back("Content-Type: application/json");
    // Without a tag from the handler, the quoted MD5 of the data serves as one, so equal data gets
    // an equal tag.
    if (fault != eWebAPIFault::MissingETag)
        response.headerLines.push_back("ETag: " + (sent.etag.empty() ? "\"" + Md5Hex(sent.data) + "\"" : sent.etag));
    response.hold = fault == eWebAPIFault::Held;
    return response;
}
