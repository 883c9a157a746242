// The shipped programs as a new player meets them: the local servers started as tools/run.sh starts them
// (tools/loopback_servers.sh with the program zg_loopback_servers) and the game program, headless, with a fresh
// machine's environment (LANG=C.UTF-8, no other locale variable).
#include "servers/Database/ServerDatabase.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ShippedProgramsLaunchTestDetail
{
// The walk to the idle menu, under the sanitizers on a loaded machine.
constexpr int kGameLimitSeconds = 300;
// 20 s of frames at the program's 60 frames per second.
constexpr const char *kFrames = "1200";
// The whole program's exit is not a leak check: the system's GL driver keeps a few blocks to the end.
constexpr const char *kGameSanitizerOptions = "detect_leaks=0";
// Log lines of the start-up tasks' sources: none of them may report a failure.
const char *const kStartUpSources[] = {"MainMenuLinearTasks.cpp", "UserContextSwitch.cpp", "BankData.cpp",
                                       "QXSKUSettingsImpl.cpp"};

std::string ReadFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs a program with exactly the given environment, its output to a file; its exit status, -1 when it did not
// end within the limit (it is killed then).
int RunProgram(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
               const std::string &outputPath, int limitSeconds)
{
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        std::FILE *output = std::fopen(outputPath.c_str(), "w");
        if (output == nullptr)
            ::_exit(126);
        ::dup2(::fileno(output), STDOUT_FILENO);
        ::dup2(::fileno(output), STDERR_FILENO);
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char *> envp;
        for (const std::string &entry : environment)
            envp.push_back(const_cast<char *>(entry.c_str()));
        envp.push_back(nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fresh machine's environment: the path and home, LANG=C.UTF-8, the folders given, the settings given.
std::vector<std::string> FreshEnvironment(const std::map<std::string, std::string> &extra)
{
    std::vector<std::string> environment = {"LANG=C.UTF-8", "ALSOFT_DRIVERS=null",
                                            std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "")};
    if (const char *home = std::getenv("HOME"))
        environment.push_back(std::string("HOME=") + home);
    // The sanitizers' own settings, as the test runs under them (extra may replace them).
    for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char *value = std::getenv(name); value != nullptr && extra.count(name) == 0)
            environment.push_back(std::string(name) + "=" + value);
    for (const auto &[name, value] : extra)
        environment.push_back(name + "=" + value);
    return environment;
}

// The local servers as tools/run.sh starts them, on a data folder of the test's; stopped by their id.
class CShippedServers
{
public:
    explicit CShippedServers(const std::string &dataFolder) : m_dataFolder(dataFolder) {}
    ~CShippedServers() { Stop(); }

    bool Start(const std::string &outputPath)
    {
        const int status = RunProgram({"/bin/bash", std::string(QF_SOURCE_DIR) + "/tools/loopback_servers.sh",
                                       "start", "--binary", ZG_LOOPBACK_SERVERS},
                                      FreshEnvironment({{"XDG_DATA_HOME", m_dataFolder}}), outputPath, 120);
        std::istringstream lines(ReadFile(outputPath));
        std::string line;
        while (std::getline(lines, line))
        {
            if (line.rfind("QF_LOOPBACK_ENV=", 0) == 0)
                m_envFile = line.substr(16);
            if (line.rfind("QF_LOOPBACK_PID=", 0) == 0)
                m_pid = line.substr(16);
        }
        return status == 0 && !m_envFile.empty() && !m_pid.empty();
    }
    void Stop()
    {
        if (m_pid.empty())
            return;
        RunProgram({"/bin/bash", std::string(QF_SOURCE_DIR) + "/tools/loopback_servers.sh", "stop", m_pid, m_envFile},
                   FreshEnvironment({}), m_dataFolder + "/stop.log", 60);
        m_pid.clear();
    }
    // The game's settings from the servers' environment file, as tools/run.sh takes them.
    std::map<std::string, std::string> GameSettings() const
    {
        std::map<std::string, std::string> settings;
        std::istringstream lines(ReadFile(m_envFile));
        std::string line;
        while (std::getline(lines, line))
        {
            const size_t equals = line.find('=');
            if (equals != std::string::npos &&
                (line.rfind("QF_WEBAPI_", 0) == 0 || line.rfind("QF_LOOPBACK_", 0) == 0))
                settings[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return settings;
    }
    std::string Database() const { return m_dataFolder + "/zorbstdvorn-servers/servers.sqlite"; }

private:
    std::string m_dataFolder;
    std::string m_envFile;
    std::string m_pid;
};

// What one launch of the game program logged, with the failures of the start-up tasks it found.
struct SLaunch
{
    int status = -1;
    std::string log;
    std::vector<std::string> startUpFailures;
};

SLaunch LaunchGame(const CShippedServers &servers, const std::string &playerFolder, const std::string &screenshot)
{
    std::map<std::string, std::string> settings = servers.GameSettings();
    settings["ASAN_OPTIONS"] = kGameSanitizerOptions;
    settings["XDG_DATA_HOME"] = playerFolder + "/data";
    settings["XDG_CACHE_HOME"] = playerFolder + "/cache";
    std::filesystem::create_directories(playerFolder + "/cache");
    SLaunch launch;
    const std::string logPath = playerFolder + "/game.log";
    launch.status = RunProgram({ZG_GAME_PROGRAM, "--headless", "--frames", kFrames, "--max-fps", "60",
                                "--screenshot", screenshot},
                               FreshEnvironment(settings), logPath, kGameLimitSeconds);
    launch.log = ReadFile(logPath);
    std::istringstream lines(launch.log);
    std::string line;
    while (std::getline(lines, line))
    {
        for (const char *source : kStartUpSources)
        {
            const bool fromStartUp = line.find(std::string(">> ") + source) != std::string::npos;
            if (fromStartUp && (line.find("ail") != std::string::npos || line.find("rror") != std::string::npos ||
                                line.find("not ") != std::string::npos))
                launch.startUpFailures.push_back(line);
        }
    }
    return launch;
}

// The accounts the servers' database holds, and the users of its sessions.
struct SKeptState
{
    std::map<std::string, std::string> accounts;
    std::vector<std::string> sessionUsers;
    std::map<std::string, int64_t> balances;
};

SKeptState ReadKeptState(const std::string &path)
{
    SKeptState state;
    CServerDatabase database;
    std::string error;
    EXPECT_TRUE(database.Open(path, error)) << error;
    database.Query("SELECT provider_key, user_id FROM accounts", {},
                   [&](const CServerDatabase::tValues &row) { state.accounts[row[0].text] = row[1].text; });
    database.Query("SELECT user_id FROM sessions", {},
                   [&](const CServerDatabase::tValues &row) { state.sessionUsers.push_back(row[0].text); });
    database.Query("SELECT holder, wallet, currency, value FROM balances", {},
                   [&](const CServerDatabase::tValues &row) {
                       state.balances[row[0].text + "/" + row[1].text + "/" + row[2].text] = row[3].integer;
                   });
    return state;
}

std::string OutputFolder()
{
    const std::string folder = std::string(QF_TEST_OUTPUT_DIR) + "/shipped_programs";
    std::filesystem::create_directories(folder);
    return folder;
}

// The user the launch signed in as, from its last "Signed in" line; "" when it signed in as nobody.
std::string SignedInUser(const SLaunch &launch)
{
    const std::string marker = " as user ";
    std::string user;
    std::istringstream lines(launch.log);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t signedIn = line.find("Signed in (");
        const size_t at = signedIn == std::string::npos ? signedIn : line.find(marker, signedIn);
        if (at != std::string::npos)
            user = line.substr(at + marker.size());
    }
    return user;
}

void ExpectIdleMenu(const SLaunch &launch)
{
    EXPECT_EQ(launch.status, 0) << launch.log;
    EXPECT_NE(launch.log.find("The start-up tasks are done"), std::string::npos) << launch.log;
    EXPECT_NE(launch.log.find("The main menu is idle with its buttons QuickPlay"), std::string::npos) << launch.log;
    EXPECT_TRUE(launch.startUpFailures.empty()) << ::testing::PrintToString(launch.startUpFailures);
    EXPECT_EQ(launch.log.find("Refused download"), std::string::npos) << launch.log;
}

TEST(ShippedProgramsLaunch, ANewPlayerReachesTheIdleMenuBeforeAndAfterARestartOfTheServers)
{
    CTempFolder folder("zg_shipped");
    CShippedServers servers(folder / "servers");
    ASSERT_TRUE(servers.Start(folder / "servers-start.log")) << ReadFile(folder / "servers-start.log");
    const std::string player = folder / "player";
    const SLaunch first = LaunchGame(servers, player, OutputFolder() + "/first_launch_idle_menu.png");
    ExpectIdleMenu(first);
    EXPECT_TRUE(std::filesystem::exists(OutputFolder() + "/first_launch_idle_menu.png"));
    // The first start makes the device's account and signs in to it.
    const std::string firstUser = SignedInUser(first);
    EXPECT_FALSE(firstUser.empty()) << first.log;
    servers.Stop();
    const SKeptState before = ReadKeptState(servers.Database());
    ASSERT_EQ(before.accounts.size(), 1u);
    EXPECT_EQ(before.accounts.begin()->second, firstUser);

    // The servers start again from their database; the same device starts again from its data folder and
    // finds what the servers kept: the same accounts, sessions and balances.
    ASSERT_TRUE(servers.Start(folder / "servers-restart.log")) << ReadFile(folder / "servers-restart.log");
    const SLaunch second = LaunchGame(servers, player, OutputFolder() + "/second_launch_idle_menu.png");
    ExpectIdleMenu(second);
    EXPECT_EQ(SignedInUser(second), firstUser) << second.log;
    servers.Stop();
    const SKeptState after = ReadKeptState(servers.Database());
    EXPECT_EQ(after.accounts, before.accounts);
    EXPECT_EQ(after.balances, before.balances);
    for (const std::string &sessionUser : after.sessionUsers)
    {
        bool known = false;
        for (const auto &[key, user] : after.accounts)
            known = known || user == sessionUser;
        EXPECT_TRUE(known) << sessionUser;
    }
}

TEST(ShippedProgramsLaunch, WithoutAServerTheMenuSaysItIsOfflineOnce)
{
    CTempFolder folder("zg_offline");
    const std::string player = folder / "player";
    std::filesystem::create_directories(player + "/cache");
    const std::string logPath = player + "/game.log";
    const int status = RunProgram({ZG_GAME_PROGRAM, "--headless", "--frames", "600", "--max-fps", "60"},
                                  FreshEnvironment({{"XDG_DATA_HOME", player + "/data"},
                                                    {"XDG_CACHE_HOME", player + "/cache"},
                                                    {"ASAN_OPTIONS", kGameSanitizerOptions}}),
                                  logPath, kGameLimitSeconds);
    const std::string log = ReadFile(logPath);
    EXPECT_EQ(status, 0) << log;
    const std::string offline = "No game server is set: the game runs offline";
    const size_t first = log.find(offline);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(offline, first + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("Refused download"), std::string::npos) << log;
}
} // namespace ShippedProgramsLaunchTestDetail
