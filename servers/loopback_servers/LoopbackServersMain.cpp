// The loopback servers two game processes on one machine meet through: the web API (accounts, settings
// documents, storage, matchmaking) on 127.0.0.1 over TLS and the relay in match-room mode, each on a port of
// the system's choice. Writes the environment file the game reads, prints "ready <file>" and runs until SIGINT
// or SIGTERM, then removes the file.
//
//   zg_loopback_servers --env-file PATH
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include "servers/Relay/LoopbackRelay.h"
#include "servers/WebAPI/LoopbackAppDocs.h"
#include "servers/WebAPI/LoopbackLogin.h"
#include "servers/WebAPI/LoopbackMatchmaker.h"
#include "servers/WebAPI/LoopbackStorage.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace
{
constexpr int kAppID = 2;
constexpr int kSkuID = 5;
constexpr int kEnvironment = 3;
constexpr const char *kDocsPrefix = "/docs";
constexpr const char *kPriorityPrefix = "/priority";
constexpr const char *kStaticFolder = "/storage/static";
// Unsigned GET on 127.0.0.1: the match ids the matchmaker holds and the relay's tickets, for test scripts; a
// snapshot at most 100 ms old.
constexpr const char *kControlPath = "/control/state";

// Settings that fit a run on one machine: legacy networking, the relay on 127.0.0.1, one division, short waits
// (a quick match's handshake waits half of "bucket_expansion"."max_wait_time", long enough for a second player to
// start, sign in and find the match on a loaded machine, since a match whose relay room empties is gone; a
// private one "private_matches"."max_wait_time", long enough for an invitee to start, sign in and accept).
constexpr const char *kSettingsDocument = R"({"settings":{"settings":{
  "network":{"use_legacy_networking":true,"use_qxmulti_protocol":false,"ipv4_rewrite_pattern":"{}.{}.{}.{}"},
  "matchmaking":{"relay_server_allow_list":["127.0.0.1"],
    "bucket_expansion":{"max_wait_time":40,"battlescore_bounds":[0],"win_loss_divisions":1},
    "create_match":{"attempts_before_error":3},
    "test_internet_access":{"test_interval":1},
    "private_matches":{"invite_check_interval":1,"max_wait_time":30}}
},"versions":{}}})";

std::string RandomText(const char *alphabet, size_t length)
{
    std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, std::strlen(alphabet) - 1);
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += alphabet[pick(device)];
    return text;
}

uint64_t NowMS()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

uint32_t ReadLE32(const RelayCodec::Bytes &bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// The tickets the relay received: {"ticket": unsigned, "guest": 0 or 1} per "TKT", in arrival order.
json_spirit::mArray Tickets(const CLoopbackRelay &relay)
{
    json_spirit::mArray tickets;
    for (const RelayCodec::Bytes &payload : relay.GetReceived())
    {
        if (payload.size() < 4 + 3 + 8 || ReadLE32(payload, 0) != 3 ||
            std::string(payload.begin() + 4, payload.begin() + 7) != "TKT")
            continue;
        json_spirit::mObject ticket;
        ticket["ticket"] = static_cast<uint64_t>(ReadLE32(payload, 7));
        ticket["guest"] = static_cast<uint64_t>(ReadLE32(payload, 11));
        tickets.push_back(ticket);
    }
    return tickets;
}

// Writes the file readable by the user only, through a temporary name, so a reader never sees half of it.
bool WriteEnvironmentFile(const std::string &path, const std::string &text)
{
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                   ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
}

int main(int argc, char **argv)
{
    std::string envFile;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--env-file") == 0 && i + 1 < argc)
            envFile = argv[++i];
        else
        {
            std::fprintf(stderr, "usage: %s --env-file PATH\n", argv[0]);
            return 2;
        }
    }
    if (envFile.empty())
    {
        std::fprintf(stderr, "usage: %s --env-file PATH\n", argv[0]);
        return 2;
    }

    // The signals are waited for on this thread only: blocked before any server thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Made for this run; written only to the user's environment file, never printed.
    const std::string secret = RandomText("0123456789ABCDEF", 16);
    const std::string salt = RandomText("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 22);

    CLoopbackWebAPI api(secret);
    CLoopbackLogin login(api, salt);
    login.SetSessionExpiry(NowMS() + 24ull * 3600 * 1000);
    CLoopbackAppDocs docs(api, kDocsPrefix, secret);
    docs.SetBuildMap(kAppID, R"({"Default":{"branch":"main"}})");
    docs.SetSettings(Md5Hex(std::to_string(kAppID) + "_" + std::to_string(kSkuID) + "main"), kSettingsDocument);
    // Public files (a player's public statistics) come from the priority storage host's static folder.
    CLoopbackStorage storage(api, std::string(kPriorityPrefix) + kStaticFolder);
    CLoopbackMatchmaker matchmaker(api);
    // Storage saves and invitations know a player by the session the login handed out.
    storage.SetSessionResolver([&login](const std::string &session) { return login.UserOfSessionLocked(session); });
    matchmaker.SetProviderOwnership([&login](const std::string &session, const std::string &id)
                                    { return login.SessionOwnsLocked(session, id); });
    matchmaker.SetServerTime(NowMS());
    CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::MatchRoom, SRelayFaults(),
                         CLoopbackRelay::Families::IPv4Only);
    matchmaker.SetRelay("127.0.0.1", relay.GetPort());
    // Invitations name their sender's account; the relay seats only the matchmaker's players and drops a match
    // once its room has closed.
    matchmaker.SetSessionResolver([&login](const std::string &session) { return login.UserOfSessionLocked(session); });
    relay.SetAdmission([&matchmaker](const std::string &matchID, int32_t place)
                       { return matchmaker.HasPlayerAt(matchID, place); });
    relay.SetRoomClosed([&matchmaker](const std::string &matchID) { matchmaker.RemoveMatch(matchID); });
    // Public handlers run under the API's lock: the control answer is a snapshot the main loop refreshes.
    std::string controlState = "{}";
    const auto refreshControlState = [&]
    {
        json_spirit::mObject state;
        json_spirit::mArray matches;
        for (const auto &match : matchmaker.GetMatches())
            matches.push_back(match.first);
        state["matches"] = matches;
        state["tickets"] = Tickets(relay);
        std::string text = json_spirit::write(json_spirit::mValue(state));
        api.WithState([&] { controlState = std::move(text); });
    };
    refreshControlState();
    api.HandlePublic(kControlPath,
                     [&](const SLoopbackRequest &)
                     {
                         SLoopbackResponse response;
                         response.headerLines.push_back("Content-Type: application/json");
                         response.body = controlState;
                         return response;
                     });

    const std::string base = api.GetBaseURL();
    const std::string env = "QF_WEBAPI_BASE_URL_" + std::to_string(kEnvironment) + "=" + base + "\n" +
                            "QF_WEBAPI_STORAGE_URL_" + std::to_string(kEnvironment) + "=" + base + kDocsPrefix + "\n" +
                            "QF_WEBAPI_PRIORITY_STORAGE_URL_" + std::to_string(kEnvironment) + "=" + base +
                                kPriorityPrefix + "\n" +
                            "QF_WEBAPI_TIME_URL=" + base + "/utility/time\n" +
                            "QF_WEBAPI_APP_ID=" + std::to_string(kAppID) + "\n" +
                            "QF_WEBAPI_SKU_ID=" + std::to_string(kSkuID) + "\n" +
                            "QF_WEBAPI_APP_SECRET=" + secret + "\n" +
                            "QF_WEBAPI_CONFIRMATION_SALT=" + salt + "\n" +
                            "QF_WEBAPI_EXTRA_CA_FILE=" + api.GetCAFile() + "\n" +
                            "QF_LOOPBACK_RELAY_PORT=" + std::to_string(relay.GetPort()) + "\n" +
                            "QF_LOOPBACK_CONTROL_URL=" + base + kControlPath + "\n" +
                            "QF_LOOPBACK_SERVERS_PID=" + std::to_string(::getpid()) + "\n";
    if (!WriteEnvironmentFile(envFile, env))
    {
        std::fprintf(stderr, "zg_loopback_servers: cannot write the environment file %s: %s\n", envFile.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::printf("ready %s\n", envFile.c_str());
    std::fflush(stdout);

    // The matchmaker's clock follows the wall clock until a stop signal.
    const timespec tick {0, 100 * 1000 * 1000};
    int signal = -1;
    while (signal < 0)
    {
        signal = sigtimedwait(&stopSignals, nullptr, &tick);
        matchmaker.SetServerTime(NowMS());
        refreshControlState();
    }
    ::unlink(envFile.c_str());
    std::printf("stopped on signal %d\n", signal);
    std::fflush(stdout);
    return 0;
}
