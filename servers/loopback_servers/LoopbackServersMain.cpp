// The local servers the game meets on one machine (CLocalServers): the web API on 127.0.0.1 over TLS with every
// service the game calls, and the relay in match-room mode. Accounts, sessions, storage, bank balances and device
// logins are kept in the database (default: the user's data folder), and beside it the servers' identity (their
// ports, secret, salt and certificate authority: "<database>.identity", and "<database>.ca.pem" the games trust),
// so a restart finds them again and a game that ran meanwhile reaches them as before. Writes the environment file the game reads, prints "ready <file>"
// and runs until SIGINT or SIGTERM, then removes the file. With --control-file it writes there (readable by the
// user only) the token the control paths ask for, which the environment file the game reads does not hold.
// --session-lifetime sets how long a session handed out lasts (default a day). --networking tells the games how to
// reach the relay: "legacy" (the default: the legacy network manager) or "transitional" (the connection manager).
// --open-stage-seconds gives the running open a short timetable: its entry closes that long after the season's
// start and each stage starts that long after the one before (default: entry two days, stages a day apart).
//
//   zg_loopback_servers --env-file PATH [--database FILE] [--control-file PATH] [--session-lifetime SECONDS]
//                       [--networking legacy|transitional] [--open-stage-seconds SECONDS]
//   (--database "": nothing on disk)
//
// One process serves a database: a second start on it prints "in-use pid=<pid> env=<environment file>" (the
// running servers' own) and exits with 4.
#include "servers/LocalServers.h"
#include "servers/ServersIdentity.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
constexpr int kMapThresholdBytes = 256 * 1024;

uint64_t NowMS()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

// Exit status when another servers process already serves the database.
constexpr int kExitDatabaseInUse = 4;

// The lock that makes one servers process per database: "<database>.lock", held (flock) for the process's life.
// It names the holder's process, environment file and control file ("pid=", "env=", "control=" lines), so a
// second start can point at the servers running.
class CDatabaseLock
{
public:
    ~CDatabaseLock()
    {
        if (m_fd >= 0)
        {
            // Emptied before it is let go, so a reader never takes a stale holder for a running one.
            [[maybe_unused]] const int truncated = ::ftruncate(m_fd, 0);
            ::close(m_fd);
        }
    }
    // False with the reason in `error`; `holder` is the lock file's text when another process holds it.
    bool Take(const std::string &database, const std::string &envFile, const std::string &controlFile,
              std::string &error, std::string &holder)
    {
        const std::string path = database + ".lock";
        std::error_code folderError;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), folderError);
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
        if (m_fd < 0)
        {
            error = "cannot open the lock file " + path + ": " + std::strerror(errno);
            return false;
        }
        // A holder writes its text just after it takes the lock: a reader that finds none yet looks again.
        for (int tries = 0;; ++tries)
        {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                break;
            const int reason = errno;
            char text[1024];
            const ssize_t size = ::pread(m_fd, text, sizeof(text) - 1, 0);
            holder.assign(text, size > 0 ? static_cast<size_t>(size) : 0);
            if (reason == EWOULDBLOCK && holder.find("pid=") == std::string::npos && tries < kHolderTextTries)
            {
                ::usleep(kHolderTextPauseUS);
                continue;
            }
            ::close(m_fd);
            m_fd = -1;
            error = reason == EWOULDBLOCK ? "in use" : std::string("cannot lock ") + path + ": " + std::strerror(reason);
            return false;
        }
        const std::string text =
            "pid=" + std::to_string(::getpid()) + "\nenv=" + envFile + "\ncontrol=" + controlFile + "\n";
        if (::ftruncate(m_fd, 0) != 0 ||
            ::pwrite(m_fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        {
            error = "cannot write the lock file " + path + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

private:
    // Up to 2 s for a holder's text.
    static constexpr int kHolderTextTries = 200;
    static constexpr useconds_t kHolderTextPauseUS = 10 * 1000;

    int m_fd = -1;
};

// A line "key=value" of the lock file's text, "" when it is missing.
std::string LockField(const std::string &text, const std::string &key)
{
    const std::string start = key + "=";
    size_t at = 0;
    while (at < text.size())
    {
        const size_t end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, start.size(), start) == 0)
            return text.substr(at + start.size(), end - at - start.size());
        at = end + 1;
    }
    return "";
}

// The servers' database in the user's data folder ($XDG_DATA_HOME, else ~/.local/share), "" when neither is set.
std::string DefaultDatabasePath()
{
    const char *data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return std::string(data) + "/zorbstdvorn-servers/servers.sqlite";
    const char *home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/zorbstdvorn-servers/servers.sqlite";
    return "";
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
    std::string controlFile;
    std::string database = DefaultDatabasePath();
    SLocalServersOptions options;
    bool usage = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--env-file") == 0 && i + 1 < argc)
            envFile = argv[++i];
        else if (std::strcmp(argv[i], "--database") == 0 && i + 1 < argc)
            database = argv[++i];
        else if (std::strcmp(argv[i], "--control-file") == 0 && i + 1 < argc)
            controlFile = argv[++i];
        else if (std::strcmp(argv[i], "--session-lifetime") == 0 && i + 1 < argc)
        {
            // 1 s to a year.
            char *end = nullptr;
            const unsigned long long seconds = std::strtoull(argv[++i], &end, 10);
            usage = usage || end == argv[i] || *end != '\0' || seconds < 1 || seconds > 366ull * 24 * 3600;
            options.sessionLifetimeMS = seconds * 1000;
        }
        else if (std::strcmp(argv[i], "--networking") == 0 && i + 1 < argc)
            usage = !ReadNetworkingName(argv[++i], options.networking) || usage;
        else if (std::strcmp(argv[i], "--open-stage-seconds") == 0 && i + 1 < argc)
        {
            // 10 s to a day.
            char *end = nullptr;
            const unsigned long long seconds = std::strtoull(argv[++i], &end, 10);
            usage = usage || end == argv[i] || *end != '\0' || seconds < 10 || seconds > 24ull * 3600;
            options.openTimetable.entryMS = seconds * 1000;
            options.openTimetable.stageMS = seconds * 1000;
        }
        else
            usage = true;
    }
    if (usage || envFile.empty())
    {
        std::fprintf(stderr,
                     "usage: %s --env-file PATH [--database FILE] [--control-file PATH] [--session-lifetime SECONDS]"
                     " [--networking legacy|transitional] [--open-stage-seconds SECONDS]\n",
                     argv[0]);
        return 2;
    }

    // One servers process per database: a second start names the running one and stops before touching the file.
    CDatabaseLock lock;
    if (!database.empty())
    {
        std::string error;
        std::string holder;
        if (!lock.Take(database, envFile, controlFile, error, holder))
        {
            if (error != "in use")
            {
                std::fprintf(stderr, "zg_loopback_servers: %s\n", error.c_str());
                return 1;
            }
            const std::string pid = LockField(holder, "pid");
            const std::string env = LockField(holder, "env");
            std::fprintf(stderr, "zg_loopback_servers: the database %s is in use by the servers' process %s\n",
                         database.c_str(), pid.empty() ? "(starting)" : pid.c_str());
            // For tools/loopback_servers.sh, which then uses the servers already running.
            std::printf("in-use pid=%s env=%s\n", pid.c_str(), env.c_str());
            std::fflush(stdout);
            return kExitDatabaseInUse;
        }
    }

    // A request's large buffers are mapped for it alone and given back when it is answered: a heap that kept
    // them would hold a burst's memory for good.
    mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes);
    // Each server bounds the connections it keeps open (and makes room when the descriptors run out): they may
    // have as many descriptors as the system lets this user have.
    rlimit descriptors {};
    if (getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur < descriptors.rlim_max)
    {
        descriptors.rlim_cur = descriptors.rlim_max;
        setrlimit(RLIMIT_NOFILE, &descriptors);
    }

    // The signals are waited for on this thread only: blocked before any server thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Kept beside the database (or, without one, made for this run); written only to the user's environment
    // file, never printed.
    options.databasePath = database;
    options.identityStem = database;
    if (database.empty())
    {
        options.secret = RandomServersText("0123456789ABCDEF", 16);
        options.salt = RandomServersText("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 22);
    }
    options.recordRequests = false;
    if (!controlFile.empty())
        options.controlToken = RandomServersText("0123456789abcdef", 32);
    // Servers of a database that was there before had an identity: a new one is news for the games that knew it.
    std::error_code existence;
    const bool databaseExisted = !database.empty() && std::filesystem::exists(database, existence);
    CLocalServers servers(options);
    if (!servers.IsReady())
    {
        std::fprintf(stderr, "zg_loopback_servers: %s\n", servers.GetError().c_str());
        return 1;
    }
    std::printf("database %s\n", database.empty() ? "(none: state kept in memory)" : database.c_str());
    if (!servers.GetIdentityNotice().empty() && databaseExisted)
        std::fprintf(stderr,
                     "zg_loopback_servers: new servers (their address, secret and certificate authority): %s; games "
                     "started before cannot reach them and must be started again\n",
                     servers.GetIdentityNotice().c_str());
    const std::string env =
        servers.GetEnvironment() + "QF_LOOPBACK_SERVERS_PID=" + std::to_string(::getpid()) + "\n";
    if (!WriteEnvironmentFile(envFile, env))
    {
        std::fprintf(stderr, "zg_loopback_servers: cannot write the environment file %s: %s\n", envFile.c_str(),
                     std::strerror(errno));
        return 1;
    }
    if (!controlFile.empty() && !WriteEnvironmentFile(controlFile, options.controlToken + "\n"))
    {
        std::fprintf(stderr, "zg_loopback_servers: cannot write the control file %s: %s\n", controlFile.c_str(),
                     std::strerror(errno));
        ::unlink(envFile.c_str());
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
        servers.Tick(NowMS());
    }
    ::unlink(envFile.c_str());
    if (!controlFile.empty())
        ::unlink(controlFile.c_str());
    // How far the clients kept their connections.
    std::printf("web API: %zu requests over %zu connections\n", servers.GetAPI().GetRequestCount(),
                servers.GetAPI().GetConnectionCount());
    std::printf("stopped on signal %d\n", signal);
    std::fflush(stdout);
    return 0;
}
