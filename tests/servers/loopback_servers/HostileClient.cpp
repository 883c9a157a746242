#include "servers/loopback_servers/HostileClient.h"

#include "Support/WebAPI/SignedEnvelope.h"

#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace HostileClient
{
namespace
{
constexpr auto kReadyLimit = std::chrono::seconds(60);

std::string RandomHex(size_t bytes)
{
    std::string raw(bytes, '\0');
    size_t filled = 0;
    while (filled < bytes)
    {
        const ssize_t got = getrandom(raw.data() + filled, bytes - filled, 0);
        filled += got > 0 ? static_cast<size_t>(got) : 0;
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const char byte : raw)
    {
        text.push_back(kDigits[static_cast<unsigned char>(byte) >> 4]);
        text.push_back(kDigits[static_cast<unsigned char>(byte) & 0xF]);
    }
    return text;
}

uint16_t PortOf(const std::string &url)
{
    const size_t colon = url.rfind(':');
    return colon == std::string::npos ? 0 : static_cast<uint16_t>(std::strtoul(url.c_str() + colon + 1, nullptr, 10));
}

std::string Lookup(const std::map<std::string, std::string> &values, const std::string &key)
{
    const auto found = values.find(key);
    return found != values.end() ? found->second : std::string();
}

// The value at the '/'-separated path of members, null when any step is missing.
const json_spirit::mValue *Walk(const json_spirit::mValue &root, const std::string &path)
{
    const json_spirit::mValue *at = &root;
    size_t start = 0;
    while (start <= path.size() && !path.empty())
    {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string key = path.substr(start, end - start);
        if (at->type() == json_spirit::obj_type)
        {
            const auto found = at->get_obj().find(key);
            if (found == at->get_obj().end())
                return nullptr;
            at = &found->second;
        }
        else if (at->type() == json_spirit::array_type && !key.empty() &&
                 key.find_first_not_of("0123456789") == std::string::npos)
        {
            const size_t index = std::strtoul(key.c_str(), nullptr, 10);
            if (index >= at->get_array().size())
                return nullptr;
            at = &at->get_array()[index];
        }
        else
            return nullptr;
        start = end + 1;
    }
    return at;
}

struct SSslFree
{
    void operator()(SSL_CTX *context) const { SSL_CTX_free(context); }
    void operator()(SSL *ssl) const { SSL_free(ssl); }
};
} // namespace

std::string SAnswer::Describe() const
{
    if (Ok())
        return "ok";
    return std::to_string(status) + " " + (errorType.empty() ? std::string("(no error type)") : errorType);
}

CServersProgram::CServersProgram(const std::string &folder, const SOptions &options)
    : m_folder(folder), m_database(options.database.empty() ? folder + "/servers.sqlite" : options.database),
      m_envFile(folder + "/servers.env")
{
    const std::string lifetime = std::to_string(options.sessionLifetimeSeconds);
    const std::string logFile = folder + "/servers.log";
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0)
    {
        ::dup2(output[1], STDOUT_FILENO);
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (log >= 0)
            ::dup2(log, STDERR_FILENO);
        if (options.userId >= 0 && (::setgid(static_cast<gid_t>(options.userId)) != 0 ||
                                    ::setuid(static_cast<uid_t>(options.userId)) != 0))
            ::_exit(126);
        if (options.sessionLifetimeSeconds != 0)
            ::execl(ZG_LOOPBACK_SERVERS, ZG_LOOPBACK_SERVERS, "--env-file", m_envFile.c_str(), "--database",
                    m_database.c_str(), "--session-lifetime", lifetime.c_str(), static_cast<char *>(nullptr));
        ::execl(ZG_LOOPBACK_SERVERS, ZG_LOOPBACK_SERVERS, "--env-file", m_envFile.c_str(), "--database",
                m_database.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    m_output = output[0];
    if (m_pid < 0)
        return;
    if (options.waitUntilReady)
        WaitUntilReady();
}

void CServersProgram::ReadOutput(int waitMS)
{
    while (m_output >= 0)
    {
        pollfd readable {m_output, POLLIN, 0};
        if (::poll(&readable, 1, waitMS) <= 0)
            return;
        char buffer[256];
        const ssize_t got = ::read(m_output, buffer, sizeof(buffer));
        if (got <= 0)
        {
            ::close(m_output);
            m_output = -1;
            return;
        }
        m_text.append(buffer, static_cast<size_t>(got));
        waitMS = 0;
    }
}

bool CServersProgram::WaitUntilReady()
{
    const auto deadline = std::chrono::steady_clock::now() + kReadyLimit;
    while (m_text.find("ready ") == std::string::npos && m_output >= 0 && std::chrono::steady_clock::now() < deadline)
        ReadOutput(100);
    if (m_text.find("ready ") == std::string::npos)
        return false;
    std::ifstream file(m_envFile);
    std::string line;
    while (std::getline(file, line))
    {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            m_environment[line.substr(0, equals)] = line.substr(equals + 1);
    }
    m_ready = GetWebPort() != 0 && !GetSecret().empty();
    return m_ready;
}

void CServersProgram::NoteEnd(int status)
{
    m_exited = true;
    m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<int> CServersProgram::ExitStatusIfEnded()
{
    ReadOutput(0);
    if (m_pid <= 0 || m_exited)
        return m_exitStatus;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
        return std::nullopt;
    NoteEnd(status);
    ReadOutput(0);
    return m_exitStatus;
}

void CServersProgram::Kill()
{
    if (m_pid <= 0 || m_exited)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    NoteEnd(status);
}

CServersProgram::~CServersProgram()
{
    Stop();
    if (m_output >= 0)
        ::close(m_output);
}

bool CServersProgram::IsRunning()
{
    if (m_pid <= 0 || m_exited)
        return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
    {
        NoteEnd(status);
        std::fprintf(stderr, "the servers program ended: %s %d\n", WIFSIGNALED(status) ? "signal" : "status",
                     WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
        return false;
    }
    return true;
}

bool CServersProgram::Stop(std::chrono::milliseconds limit)
{
    if (m_pid <= 0 || m_exited)
        return false;
    ::kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            NoteEnd(status);
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
    NoteEnd(status);
    return false;
}

uint64_t CServersProgram::GetResidentKiB() const
{
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtoull(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

std::string CServersProgram::ReadLog() const
{
    std::ifstream log(m_folder + "/servers.log", std::ios::binary);
    std::ostringstream text;
    text << log.rdbuf();
    return text.str();
}

std::string CServersProgram::GetSecret() const
{
    return Lookup(m_environment, "QF_WEBAPI_APP_SECRET");
}

std::string CServersProgram::GetSalt() const
{
    return Lookup(m_environment, "QF_WEBAPI_CONFIRMATION_SALT");
}

uint16_t CServersProgram::GetWebPort() const
{
    return PortOf(Lookup(m_environment, "QF_WEBAPI_BASE_URL_3"));
}

uint16_t CServersProgram::GetRelayPort() const
{
    return static_cast<uint16_t>(std::strtoul(Lookup(m_environment, "QF_LOOPBACK_RELAY_PORT").c_str(), nullptr, 10));
}

std::string CServersProgram::GetCAFile() const
{
    return Lookup(m_environment, "QF_WEBAPI_EXTRA_CA_FILE");
}

std::string CServersProgram::Exchange(const std::string &bytes, std::chrono::milliseconds limit) const
{
    return ExchangeAt(GetWebPort(), bytes, limit);
}

std::string CServersProgram::ExchangeAt(uint16_t port, const std::string &bytes, std::chrono::milliseconds limit) const
{
    std::unique_ptr<SSL_CTX, SSslFree> context(SSL_CTX_new(TLS_client_method()));
    if (!context || SSL_CTX_load_verify_locations(context.get(), GetCAFile().c_str(), nullptr) != 1)
        return "";
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return "";
    // Every read and write waits at most the limit.
    timeval wait {};
    wait.tv_sec = static_cast<time_t>(limit.count() / 1000);
    wait.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    std::unique_ptr<SSL, SSslFree> ssl(SSL_new(context.get()));
    if (ssl && ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0 &&
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl.get()), "127.0.0.1") == 1 &&
        SSL_set_fd(ssl.get(), socket) == 1 && SSL_connect(ssl.get()) == 1)
    {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            const int wrote = SSL_write(ssl.get(), bytes.data() + sent,
                                        static_cast<int>(std::min<size_t>(bytes.size() - sent, 1 << 20)));
            if (wrote <= 0)
                break;
            sent += static_cast<size_t>(wrote);
        }
        const auto deadline = std::chrono::steady_clock::now() + limit;
        char buffer[16384];
        while (std::chrono::steady_clock::now() < deadline)
        {
            const int got = SSL_read(ssl.get(), buffer, sizeof(buffer));
            if (got <= 0)
                break;
            response.append(buffer, static_cast<size_t>(got));
        }
    }
    ERR_clear_error();
    ssl.reset();
    ::close(socket);
    return response;
}

std::string CServersProgram::PostRequest(const std::string &path, const std::string &body)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-type:application/json\r\nPragma:no-cache\r\n" +
           "qx-locale: en_GB\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

SAnswer CServersProgram::Post(const std::string &path, const std::string &envelope) const
{
    return ReadAnswer(Exchange(PostRequest(path, envelope)));
}

SAnswer CServersProgram::ReadAnswer(const std::string &response)
{
    SAnswer answer;
    if (response.rfind("HTTP/1.", 0) != 0 || response.size() < 12)
        return answer;
    answer.status = std::atoi(response.c_str() + 9);
    const size_t split = response.find("\r\n\r\n");
    answer.body = split == std::string::npos ? std::string() : response.substr(split + 4);
    json_spirit::mValue envelope;
    if (!json_spirit::read(answer.body, envelope) || envelope.type() != json_spirit::obj_type)
        return answer;
    answer.data = ReadText(answer.body, "data");
    answer.errorType = ReadText(answer.body, "error/type");
    return answer;
}

CHostileClient::CHostileClient(const CServersProgram &servers, const std::string &device)
    : m_servers(servers), m_secret(servers.GetSecret()), m_salt(servers.GetSalt()),
      m_device(device.empty() ? "hostile-" + RandomHex(8) : device),
      // Started now (the servers take starts within their time window), on a boot of its own.
      m_run(std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count()) +
            ":" + std::to_string(std::strtoull(RandomHex(6).c_str(), nullptr, 16)))
{
}

std::string CHostileClient::Confirmation(const std::string &identifier) const
{
    return "v2-" + Md5Hex(identifier + Md5Hex(m_salt));
}

std::string CHostileClient::SignIn(const std::string &identifier)
{
    const std::string data =
        "{\"identifier\":" + Quote(identifier) + ",\"confirmation\":" + Quote(Confirmation(identifier)) + "}";
    SAnswer login = CallWith("", "/user/login/gamecenter", data);
    if (login.errorType == "ERR_USER_CANNOT_FIND_VELO")
    {
        CallWith("", "/user/create/gamecenter", data);
        login = CallWith("", "/user/login/gamecenter", data);
    }
    if (!login.Ok())
        return "";
    m_session = ReadText(login.data, "session/sessionID");
    m_user = ReadText(login.data, "user/qxapiID");
    m_expires = ReadInteger(login.data, "session/expires", 0);
    return m_session.empty() ? std::string() : m_user;
}

SAnswer CHostileClient::Call(const std::string &path, const std::string &data) const
{
    return CallWith(m_session, path, data);
}

SAnswer CHostileClient::CallWith(const std::string &session, const std::string &path, const std::string &data) const
{
    return CServersProgram::ReadAnswer(m_servers.Exchange(CServersProgram::PostRequest(path, Envelope(session, data))));
}

std::string CHostileClient::NextNonce() const
{
    return std::to_string(m_counter.fetch_add(1)) + ":" + m_run;
}

std::string CHostileClient::Envelope(const std::string &session, const std::string &data) const
{
    return EnvelopeWith(session, data, NextNonce(), m_device);
}

std::string CHostileClient::EnvelopeWith(const std::string &session, const std::string &data, const std::string &nonce,
                                         const std::string &device) const
{
    json_spirit::mObject auth;
    auth["session"] = session.empty() ? json_spirit::mValue() : json_spirit::mValue(session);
    auth["device"] = device;
    auth["appID"] = int64_t {2};
    auth["skuID"] = int64_t {5};
    json_spirit::mObject envelope;
    envelope["auth"] = auth;
    envelope["data"] = data;
    envelope["nonce"] = nonce;
    envelope["sig"] = Md5Hex(session + m_secret + data + nonce);
    return json_spirit::write(json_spirit::mValue(envelope));
}

CRelaySocket::CRelaySocket(uint16_t port)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_connected = ::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
}

CRelaySocket::~CRelaySocket() { Close(); }

void CRelaySocket::Close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

bool CRelaySocket::Send(const Bytes &bytes)
{
    for (size_t sent = 0; sent < bytes.size();)
    {
        const ssize_t written = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        sent += static_cast<size_t>(written);
    }
    return true;
}

bool CRelaySocket::Next(Bytes &payload)
{
    const auto deadline = std::chrono::steady_clock::now() + kRelayLimit;
    while (!m_decoder.Next(payload))
    {
        pollfd readable {m_socket, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (::poll(&readable, 1, 100) <= 0)
            continue;
        uint8_t chunk[4096];
        const ssize_t got = ::recv(m_socket, chunk, sizeof(chunk), 0);
        if (got <= 0)
            return false;
        m_decoder.Feed(chunk, static_cast<size_t>(got));
    }
    return true;
}

bool CRelaySocket::NextTagged(const std::string &tag, Bytes &payload)
{
    while (Next(payload))
        if (TagOf(payload) == tag)
            return true;
    return false;
}

Bytes TicketFrame(const std::string &matchID, uint32_t place)
{
    return TicketFrame(matchID, place, RelayCodec::TicketOf(matchID));
}

Bytes TicketFrame(const std::string &matchID, uint32_t place, uint32_t ticket)
{
    Bytes frame = Item("TKT");
    AppendU32(frame, ticket);
    AppendU32(frame, place);
    // The reconnect window and the resume pause, as doubles.
    for (const double seconds : {30.0, 6.0})
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &seconds, sizeof(bits));
        for (int shift = 0; shift < 64; shift += 8)
            frame.push_back(static_cast<uint8_t>(bits >> shift));
    }
    AppendU32(frame, 0);
    const Bytes id = Item(matchID);
    frame.insert(frame.end(), id.begin(), id.end());
    return RelayCodec::Frame(RelayCodec::Format::ZUVO, frame);
}

std::string Quote(const std::string &text)
{
    return json_spirit::write(json_spirit::mValue(text));
}

int64_t ReadInteger(const std::string &json, const std::string &path, int64_t fallback)
{
    json_spirit::mValue root;
    if (!json_spirit::read(json, root))
        return fallback;
    const json_spirit::mValue *at = Walk(root, path);
    return at != nullptr && at->type() == json_spirit::int_type ? at->get_int64() : fallback;
}

std::string ReadText(const std::string &json, const std::string &path)
{
    json_spirit::mValue root;
    if (!json_spirit::read(json, root))
        return "";
    const json_spirit::mValue *at = Walk(root, path);
    return at != nullptr && at->type() == json_spirit::str_type ? at->get_str() : std::string();
}

int64_t CountAt(const std::string &json, const std::string &path)
{
    json_spirit::mValue root;
    if (!json_spirit::read(json, root))
        return -1;
    const json_spirit::mValue *at = path.empty() ? &root : Walk(root, path);
    if (at == nullptr)
        return -1;
    if (at->type() == json_spirit::array_type)
        return static_cast<int64_t>(at->get_array().size());
    if (at->type() == json_spirit::obj_type)
        return static_cast<int64_t>(at->get_obj().size());
    return -1;
}
} // namespace HostileClient
