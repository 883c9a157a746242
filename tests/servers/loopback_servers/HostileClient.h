#pragma once

#include "servers/Relay/RelayCodec.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The shipped servers program on loopback and clients that attack it as any game client could: each holds the
// app secret and the confirmation salt the program hands every client (its environment file), signs its own
// requests and picks its own device. Requests go over a TLS connection of their own (each asks the servers to
// close it after the answer), so a client may be used from several threads at once.
namespace HostileClient
{
constexpr auto kAnswerLimit = std::chrono::seconds(60); // a safety net for a loaded machine
// What a burst may leave of the program's resident memory once it is over (allocator slack, caches).
constexpr uint64_t kMemorySlackKiB = 24 * 1024;

// A sanitizer's program holds freed memory back (the address sanitizer's quarantine) and keeps state for every
// thread it saw: its resident memory says nothing of what the program keeps, and is not checked.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kResidentMemoryChecked = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kResidentMemoryChecked = false;
#else
constexpr bool kResidentMemoryChecked = true;
#endif
#else
constexpr bool kResidentMemoryChecked = true;
#endif

// One answer as it came back.
struct SAnswer
{
    int status = 0;        // the HTTP status; 0 when no answer came
    std::string body;      // the whole body
    std::string errorType; // the envelope's error type, "" for none (or no envelope)
    std::string data;      // the envelope's data text
    bool Ok() const { return status == 200 && errorType.empty(); }
    // "ok", or "<status> <error type>": one line for a test's failure message.
    std::string Describe() const;
};

// The shipped zg_loopback_servers in its own process, as tools/loopback_servers.sh starts it, on a database in
// the folder given (which must outlive this) or the one its options name; its standard error goes to
// "servers.log" in that folder.
class CServersProgram
{
public:
    struct SOptions
    {
        // "" is "servers.sqlite" in the folder.
        std::string database;
        // Waits for the ready line before the constructor returns.
        bool waitUntilReady = true;
        // Runs the program as this user (a root test's way to meet file permissions); -1 keeps the test's.
        int userId = -1;
        // How long a session handed out lasts, in seconds; 0 leaves the program's own.
        uint64_t sessionLifetimeSeconds = 0;
    };
    explicit CServersProgram(const std::string &folder) : CServersProgram(folder, SOptions()) {}
    CServersProgram(const std::string &folder, const SOptions &options);
    // Stops the program (SIGTERM, then SIGKILL after a deadline).
    ~CServersProgram();
    CServersProgram(const CServersProgram &) = delete;
    CServersProgram &operator=(const CServersProgram &) = delete;

    // The program printed its ready line before the deadline.
    bool IsReady() const { return m_ready; }
    // Still running (neither exited nor killed by a signal).
    bool IsRunning();
    // SIGTERM, then waits up to limit: true when it exited by itself with status 0 in time (killed otherwise).
    bool Stop(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // SIGKILL, as a crash would end it.
    void Kill();
    // Reads the standard output written so far and, when the program has ended, its exit status (-1 for a
    // signal); never waits.
    std::optional<int> ExitStatusIfEnded();
    // Waits for the ready line (or the program's end) within the start deadline; reads the environment file.
    bool WaitUntilReady();
    // The program's standard output, readable while it runs (-1 once it closed).
    int GetOutputFd() const { return m_output; }
    // What the program wrote to its standard output so far.
    const std::string &GetOutput() const { return m_text; }
    const std::string &GetEnvFile() const { return m_envFile; }
    pid_t GetPid() const { return m_pid; }
    // The program's resident memory in KiB, 0 when it cannot be read.
    uint64_t GetResidentKiB() const;
    // What the program wrote to its standard error so far.
    std::string ReadLog() const;

    // The KEY=VALUE lines of the environment file the game reads.
    const std::map<std::string, std::string> &GetEnvironment() const { return m_environment; }
    std::string GetSecret() const;
    std::string GetSalt() const;
    // The web API's TLS port on 127.0.0.1, and the relay's.
    uint16_t GetWebPort() const;
    uint16_t GetRelayPort() const;
    std::string GetCAFile() const;
    std::string GetDatabasePath() const { return m_database; }

    // Sends the bytes as they are over one verified TLS connection to the web API and reads until the servers
    // close it or the limit passes: the whole answer, "" when none came.
    std::string Exchange(const std::string &bytes, std::chrono::milliseconds limit = kAnswerLimit) const;
    // The same with another TLS server of the program (the clan chat's), on that port of 127.0.0.1.
    std::string ExchangeAt(uint16_t port, const std::string &bytes, std::chrono::milliseconds limit = kAnswerLimit) const;
    // An HTTP request text with the lines the web API expects of a signed POST ("Content-type", "Pragma",
    // "qx-locale") and the body.
    static std::string PostRequest(const std::string &path, const std::string &body);
    // Reads an answer Exchange returned.
    static SAnswer ReadAnswer(const std::string &response);
    // Posts a signed envelope as it is to the path and reads its answer.
    SAnswer Post(const std::string &path, const std::string &envelope) const;

private:
    // Takes what the program wrote, waiting up to `wait` for the first bytes.
    void ReadOutput(int waitMS);
    // The end's status once waitpid reported it.
    void NoteEnd(int status);

    std::string m_folder;
    std::string m_database;
    std::string m_envFile;
    std::string m_text;
    std::map<std::string, std::string> m_environment;
    std::optional<int> m_exitStatus;
    pid_t m_pid = -1;
    int m_output = -1;
    bool m_ready = false;
    bool m_exited = false;
};

// A client of its own device (or the one given), signing with the program's secret as a process started now.
class CHostileClient
{
public:
    explicit CHostileClient(const CServersProgram &servers, const std::string &device = "");

    // The confirmation any client computes for an identifier from the salt.
    std::string Confirmation(const std::string &identifier) const;
    // Logs in with the Game Center identifier (creating its account first when it has none) and keeps the
    // session: the user id, "" when that failed.
    std::string SignIn(const std::string &identifier);
    const std::string &GetSession() const { return m_session; }
    const std::string &GetUser() const { return m_user; }
    // The "expires" of the last login's session (ms since 1970), 0 before one.
    int64_t GetExpires() const { return m_expires; }
    // Calls from now on carry this session ("" for none); the user is kept.
    void SetSession(const std::string &session) { m_session = session; }

    // A signed POST of data with the kept session.
    SAnswer Call(const std::string &path, const std::string &data) const;
    // The same, with the session given ("" for none).
    SAnswer CallWith(const std::string &session, const std::string &path, const std::string &data) const;
    // The signed envelope of data, with a fresh nonce of this client.
    std::string Envelope(const std::string &session, const std::string &data) const;
    // The envelope signed over the nonce given, naming the device given (which the signature does not cover).
    std::string EnvelopeWith(const std::string &session, const std::string &data, const std::string &nonce,
                             const std::string &device) const;
    // A fresh nonce of this client: "counter:start:boot".
    std::string NextNonce() const;
    const std::string &GetDevice() const { return m_device; }
    const CServersProgram &GetServers() const { return m_servers; }

private:
    const CServersProgram &m_servers;
    std::string m_secret;
    std::string m_salt;
    std::string m_device;
    // The nonce's "start:boot": this client's own signing process.
    std::string m_run;
    mutable std::atomic<uint64_t> m_counter {1};
    std::string m_session;
    std::string m_user;
    int64_t m_expires = 0;
};

using Bytes = RelayCodec::Bytes;
constexpr auto kRelayLimit = std::chrono::seconds(20); // a safety net for a loaded machine

// A plain TCP connection to the relay, speaking ZUVO frames.
class CRelaySocket
{
public:
    explicit CRelaySocket(uint16_t port);
    ~CRelaySocket();
    CRelaySocket(const CRelaySocket &) = delete;
    CRelaySocket &operator=(const CRelaySocket &) = delete;

    bool IsConnected() const { return m_connected; }
    // False once the relay has closed the connection.
    bool Send(const Bytes &bytes);
    // The payload as one frame.
    bool SendPayload(const Bytes &payload) { return Send(RelayCodec::Frame(RelayCodec::Format::ZUVO, payload)); }
    // The next ZUVO payload, or false when none comes within the limit (or the relay closed).
    bool Next(Bytes &payload);
    // The next payload with that tag, skipping others.
    bool NextTagged(const std::string &tag, Bytes &payload);
    void Close();

private:
    int m_socket = -1;
    bool m_connected = false;
    RelayCodec::CDecoder m_decoder {RelayCodec::Format::ZUVO};
};

using RelayCodec::Item;
using RelayCodec::TagOf;
using RelayCodec::AppendU32;
// A "TKT" frame for the place (0 host, 1 guest) of the match, with the relay's default windows; its ticket is
// the match id's CRC-32 unless one is given.
Bytes TicketFrame(const std::string &matchID, uint32_t place);
Bytes TicketFrame(const std::string &matchID, uint32_t place, uint32_t ticket);

// A JSON text quoted as a JSON string.
std::string Quote(const std::string &text);
// The integer at the '/'-separated path of the JSON text's members ("wallets/w-main/currencies/coins"); the
// fallback when the path is not there or holds no integer.
int64_t ReadInteger(const std::string &json, const std::string &path, int64_t fallback = -1);
// The text at the path, "" when absent.
std::string ReadText(const std::string &json, const std::string &path);
// The number of elements of the array (or members of the object) at the path; -1 when absent.
int64_t CountAt(const std::string &json, const std::string &path);
} // namespace HostileClient
