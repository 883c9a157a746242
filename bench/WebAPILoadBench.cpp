// The local servers (CLocalServers, on a database in a temporary folder) under load from many clients at once,
// each signing its calls as the game does over a TLS connection of its own:
// - BM_KeepAliveClients: 64 clients loading a stored file (its record, or with its body: arg 1) as fast as they
//   are answered, each keeping its connection open between calls, and the same clients asking the servers to
//   close it after every answer (a TLS handshake a call, resumed from the client's last session as the game's
//   HTTP client does), in turn in the same iteration. Counters: each side's calls a second and their ratio, and
//   the connections each client opened while keeping them (0: every call went over the one it had; the
//   servers close a connection after its 1,000th answer, so one a thousand calls past that).
// - BM_RanksReadAt50kAccounts: the ranks of 100 players of a board of 50,000, one read after another
//   on a kept connection; and beside them another client's file loads a second, against its loads a second
//   alone.
#include "servers/LocalServers.h"
#include "servers/WebAPI/LoopbackLeaderboard.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Support/WebAPI/SignedEnvelope.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr auto kRunTime = std::chrono::seconds(3);
constexpr int kClients = 64;
constexpr int kBoardPlayers = 50000;
constexpr int kRanksAsked = 100;
constexpr const char *kSecret = "bench-secret-0123";
constexpr const char *kSalt = "bench-salt";
constexpr int kMapThresholdBytes = 256 * 1024;

// The local servers on a database of their own, removed at the end.
class CBenchServers
{
public:
    CBenchServers()
    {
        // As the servers program runs: a request's large buffers are mapped for it alone.
        mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes);
        char folder[] = "/tmp/qf_webapi_bench_XXXXXX";
        m_folder = mkdtemp(folder) != nullptr ? folder : "";
        SLocalServersOptions options;
        options.secret = kSecret;
        options.salt = kSalt;
        options.databasePath = m_folder + "/servers.sqlite";
        options.recordRequests = false;
        m_servers = std::make_unique<CLocalServers>(options);
        const std::string base = m_servers->GetAPI().GetBaseURL();
        m_port = static_cast<uint16_t>(std::strtoul(base.c_str() + base.rfind(':') + 1, nullptr, 10));
        m_context = SSL_CTX_new(TLS_client_method());
        SSL_CTX_load_verify_locations(m_context, m_servers->GetTrustedCAFile().c_str(), nullptr);
        SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
    }
    ~CBenchServers()
    {
        SSL_CTX_free(m_context);
        m_servers.reset();
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    bool IsReady() const { return !m_folder.empty() && m_servers->IsReady() && m_port != 0; }
    CLocalServers &Get() { return *m_servers; }
    uint16_t GetPort() const { return m_port; }
    SSL_CTX *GetContext() const { return m_context; }

private:
    std::string m_folder;
    std::unique_ptr<CLocalServers> m_servers;
    uint16_t m_port = 0;
    SSL_CTX *m_context = nullptr;
};

// One client's verified TLS connection, opened again whenever the servers closed it; a new one resumes the
// last one's session.
class CBenchConnection
{
public:
    CBenchConnection(const CBenchServers &servers) : m_port(servers.GetPort()), m_context(servers.GetContext()) {}
    ~CBenchConnection()
    {
        Close();
        SSL_SESSION_free(m_session);
    }
    CBenchConnection(const CBenchConnection &) = delete;
    CBenchConnection &operator=(const CBenchConnection &) = delete;

    // Sends the request and reads its answer: the status, 0 when none came.
    int Exchange(const std::string &request, std::string &body)
    {
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const bool reused = m_ssl != nullptr;
            if (!reused && !Open())
                return 0;
            bool closes = false;
            const int status = Write(request) ? Read(body, closes) : 0;
            if (status != 0)
            {
                if (closes)
                    Close();
                return status;
            }
            Close();
            // A kept connection the servers closed meanwhile: once more on a new one.
            if (!reused)
                return 0;
        }
        return 0;
    }
    size_t GetConnections() const { return m_connections; }

private:
    bool Open()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_ssl = SSL_new(m_context);
        if (m_session != nullptr)
            SSL_set_session(m_ssl, m_session);
        const bool open = m_socket >= 0 &&
                          ::connect(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0 &&
                          X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), "127.0.0.1") == 1 &&
                          SSL_set_fd(m_ssl, m_socket) == 1 && SSL_connect(m_ssl) == 1;
        ++m_connections;
        if (!open)
            Close();
        return open;
    }
    void Close()
    {
        if (m_ssl != nullptr)
        {
            // The session of a finished exchange (TLS 1.3 hands it over after the handshake).
            if (SSL_SESSION *session = SSL_get1_session(m_ssl))
            {
                SSL_SESSION_free(m_session);
                m_session = session;
            }
            SSL_free(m_ssl);
            m_ssl = nullptr;
        }
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
        m_pending.clear();
        ERR_clear_error();
    }
    bool Write(const std::string &bytes)
    {
        return SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    }
    bool Fill()
    {
        char buffer[16384];
        const int got = SSL_read(m_ssl, buffer, sizeof(buffer));
        if (got <= 0)
            return false;
        m_pending.append(buffer, static_cast<size_t>(got));
        return true;
    }
    // The status (0 when no whole answer came), the body and whether the servers close the connection after it.
    int Read(std::string &body, bool &closes)
    {
        size_t headEnd = std::string::npos;
        while ((headEnd = m_pending.find("\r\n\r\n")) == std::string::npos)
            if (!Fill())
                return 0;
        const std::string head = m_pending.substr(0, headEnd);
        const auto header = [&head](const char *name) {
            const size_t at = head.find(std::string("\r\n") + name + ": ");
            return at == std::string::npos ? std::string()
                                           : head.substr(at + std::strlen(name) + 4,
                                                         head.find("\r\n", at + 2) - at - std::strlen(name) - 4);
        };
        const size_t length = std::strtoull(header("Content-Length").c_str(), nullptr, 10);
        closes = header("Connection") == "close";
        while (m_pending.size() < headEnd + 4 + length)
            if (!Fill())
                return 0;
        body = m_pending.substr(headEnd + 4, length);
        m_pending.erase(0, headEnd + 4 + length);
        return head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
    }

    uint16_t m_port;
    SSL_CTX *m_context;
    int m_socket = -1;
    SSL *m_ssl = nullptr;
    SSL_SESSION *m_session = nullptr;
    std::string m_pending;
    size_t m_connections = 0;
};

// A player of its own device and signing process, signed in.
class CBenchPlayer
{
public:
    CBenchPlayer(const CBenchServers &servers, int index)
        : m_connection(servers), m_device("bench-device-" + std::to_string(index)),
          m_run(std::to_string(1000 + index) + ":" + std::to_string(77 + index))
    {
    }

    bool SignIn(const std::string &identifier)
    {
        const std::string data = "{\"identifier\":" + Quote(identifier) + ",\"confirmation\":" +
                                 Quote("v2-" + Md5Hex(identifier + Md5Hex(kSalt))) + ",\"username\":\"Bench\"}";
        Call("/user/create/gamecenter", data);
        std::string answer;
        if (!Call("/user/login/gamecenter", data, &answer))
            return false;
        json_spirit::mValue value;
        if (!json_spirit::read(answer, value) || value.type() != json_spirit::obj_type)
            return false;
        m_session = value.get_obj()["session"].get_obj()["sessionID"].get_str();
        m_user = value.get_obj()["user"].get_obj()["qxapiID"].get_str();
        return !m_session.empty();
    }
    // A signed call of the player's session; true when answered 200 without an error. The answer's data in data.
    bool Call(const std::string &path, const std::string &payload, std::string *data = nullptr)
    {
        const std::string nonce = std::to_string(++m_counter) + ":" + m_run;
        const std::string body = SignedEnvelope(kSecret, m_session, m_device, CLocalServers::kAppID,
                                                CLocalServers::kSkuID, payload, nonce);
        const std::string request = "POST " + path +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-type:application/json\r\n"
                                    "Pragma:no-cache\r\nqx-locale: en_GB\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\n" +
                                    (m_closeEach ? "Connection: close\r\n" : "") + "\r\n" + body;
        std::string answer;
        if (m_connection.Exchange(request, answer) != 200)
            return false;
        json_spirit::mValue value;
        if (!json_spirit::read(answer, value) || value.type() != json_spirit::obj_type ||
            !value.get_obj()["error"].is_null())
            return false;
        if (data != nullptr)
            *data = value.get_obj()["data"].get_str();
        return true;
    }
    // Every call from now on asks the servers to close its connection after the answer.
    void SetCloseEach(bool close) { m_closeEach = close; }
    const std::string &GetUser() const { return m_user; }
    size_t GetConnections() const { return m_connection.GetConnections(); }

    static std::string Quote(const std::string &text) { return json_spirit::write(json_spirit::mValue(text)); }

private:
    CBenchConnection m_connection;
    std::string m_device;
    std::string m_run;
    uint64_t m_counter = 0;
    std::string m_session;
    std::string m_user;
    bool m_closeEach = false;
};

std::string SaveData(const std::string &name)
{
    return "{\"filename\":" + CBenchPlayer::Quote(name) + ",\"data\":\"a small saved file\"}";
}

std::string LoadData(const CBenchPlayer &player, const std::string &name, bool body)
{
    return "{\"filename\":" + CBenchPlayer::Quote(name) + ",\"owner\":" + CBenchPlayer::Quote(player.GetUser()) +
           ",\"includeBody\":" + (body ? "true" : "false") + "}";
}

// Every player loads its file over and over for kRunTime, each on a thread of its own: the calls answered a
// second; false when one failed.
bool LoadsASecond(std::vector<std::unique_ptr<CBenchPlayer>> &players, double &perSecond, bool body = true)
{
    std::atomic<uint64_t> answered {0};
    std::atomic<bool> failed {false};
    std::atomic<bool> stop {false};
    std::vector<std::thread> threads;
    const Clock::time_point start = Clock::now();
    for (auto &player : players)
        threads.emplace_back([&, player = player.get()] {
            const std::string data = LoadData(*player, "bench.save", body);
            while (!stop.load())
            {
                if (!player->Call("/storage/load", data))
                {
                    failed = true;
                    return;
                }
                ++answered;
            }
        });
    while (Clock::now() - start < kRunTime && !failed.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop = true;
    for (std::thread &thread : threads)
        thread.join();
    perSecond = static_cast<double>(answered.load()) / std::chrono::duration<double>(Clock::now() - start).count();
    return !failed.load();
}

std::vector<std::unique_ptr<CBenchPlayer>> SignedInPlayers(const CBenchServers &servers, int count, int first)
{
    std::vector<std::unique_ptr<CBenchPlayer>> players;
    for (int i = 0; i < count; ++i)
    {
        auto player = std::make_unique<CBenchPlayer>(servers, first + i);
        if (!player->SignIn("G:bench-" + std::to_string(first + i)) ||
            !player->Call("/storage/save", SaveData("bench.save")))
            return {};
        players.push_back(std::move(player));
    }
    return players;
}

void BM_KeepAliveClients(benchmark::State &state)
{
    const bool body = state.range(0) != 0;
    CBenchServers servers;
    if (!servers.IsReady())
    {
        state.SkipWithError("the servers did not start");
        return;
    }
    std::vector<std::unique_ptr<CBenchPlayer>> players = SignedInPlayers(servers, kClients, 0);
    if (players.empty())
    {
        state.SkipWithError("a player did not sign in");
        return;
    }
    double kept = 0.0;
    double closed = 0.0;
    size_t keptConnections = 0;
    for (auto _ : state)
    {
        for (auto &player : players)
            player->SetCloseEach(false);
        size_t before = 0;
        for (auto &player : players)
            before += player->GetConnections();
        double perSecond = 0.0;
        if (!LoadsASecond(players, perSecond, body))
        {
            state.SkipWithError("a load failed on a kept connection");
            return;
        }
        kept += perSecond;
        for (auto &player : players)
            keptConnections += player->GetConnections();
        keptConnections -= before;
        for (auto &player : players)
            player->SetCloseEach(true);
        if (!LoadsASecond(players, perSecond, body))
        {
            state.SkipWithError("a load failed on a connection of its own");
            return;
        }
        closed += perSecond;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["keep_alive_calls_per_s"] = kept / runs;
    state.counters["close_each_calls_per_s"] = closed / runs;
    state.counters["ratio"] = closed > 0.0 ? kept / closed : 0.0;
    state.counters["connections_opened_per_client_kept"] = static_cast<double>(keptConnections) / runs / kClients;
}
BENCHMARK(BM_KeepAliveClients)->ArgName("body")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_RanksReadAt50kAccounts(benchmark::State &state)
{
    CBenchServers servers;
    if (!servers.IsReady())
    {
        state.SkipWithError("the servers did not start");
        return;
    }
    const std::string board = "bench:ranks";
    CLoopbackLeaderboard &leaderboard = servers.Get().GetLeaderboard();
    for (int i = 0; i < kBoardPlayers; ++i)
        leaderboard.SetScore(board, "bench-player-" + std::to_string(i),
                             static_cast<uint64_t>((i * 7919) % kBoardPlayers) * 10);
    std::string ids;
    for (int i = 0; i < kRanksAsked; ++i)
        ids += (ids.empty() ? "" : ",") + CBenchPlayer::Quote("bench-player-" + std::to_string(i * 13));
    const std::string ranks = "{\"ranks\":[{\"leaderboardID\":" + CBenchPlayer::Quote(board) + ",\"userIDs\":[" +
                              ids + "]}]}";
    std::vector<std::unique_ptr<CBenchPlayer>> players = SignedInPlayers(servers, 2, 100);
    if (players.size() != 2)
    {
        state.SkipWithError("a player did not sign in");
        return;
    }
    CBenchPlayer &reader = *players[0];
    std::vector<std::unique_ptr<CBenchPlayer>> loader;
    loader.push_back(std::move(players[1]));
    double readSeconds = 0.0;
    double reads = 0.0;
    double alone = 0.0;
    double beside = 0.0;
    for (auto _ : state)
    {
        std::string answer;
        for (int i = 0; i < 20; ++i)
        {
            const Clock::time_point start = Clock::now();
            if (!reader.Call("/leaderboard/ranks/multi", ranks, &answer) ||
                answer.find("\"rank\"") == std::string::npos)
            {
                state.SkipWithError("a ranks read failed");
                return;
            }
            readSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            ++reads;
        }
        double perSecond = 0.0;
        if (!LoadsASecond(loader, perSecond))
        {
            state.SkipWithError("a load failed");
            return;
        }
        alone += perSecond;
        std::atomic<bool> stop {false};
        std::atomic<bool> failed {false};
        std::thread ranksReads([&] {
            std::string read;
            while (!stop.load() && !failed.load())
                failed = !reader.Call("/leaderboard/ranks/multi", ranks, &read);
        });
        const bool loaded = LoadsASecond(loader, perSecond);
        stop = true;
        ranksReads.join();
        if (!loaded || failed.load())
        {
            state.SkipWithError("a call failed beside the ranks reads");
            return;
        }
        beside += perSecond;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ranks_read_ms"] = reads > 0.0 ? readSeconds * 1e3 / reads : 0.0;
    state.counters["loads_per_s_alone"] = alone / runs;
    state.counters["loads_per_s_beside_ranks_reads"] = beside / runs;
}
BENCHMARK(BM_RanksReadAt50kAccounts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
} // namespace
