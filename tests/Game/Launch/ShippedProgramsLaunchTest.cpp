// The shipped programs as a new player meets them: the local servers started as tools/run.sh starts them
// (tools/loopback_servers.sh with the program zg_loopback_servers) and the game program, headless, with a fresh
// machine's environment (LANG=C.UTF-8, no other locale variable).
#include "servers/Database/ServerDatabase.h"
#include "servers/LocalServers.h"

#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Graphics/Management/PNG/PNGWriter.h"
#include "Support/ChildProgram.h"
#include "Support/TempFolder.h"
#include "Support/TempFolderFileIO.h"
#include "Support/WebAPI/BreakingProxy.h"
#include "Support/X11/VirtualDisplay.h"
#include "platform/desktop/DataFolderLock.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UIDriver.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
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

constexpr auto StartProgram = ChildProgram::Start;
constexpr auto RunProgram = ChildProgram::Run;
int WaitProgram(pid_t pid, int limitSeconds) { return ChildProgram::Wait(pid, limitSeconds); }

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
    // Every line of the log that reads as a fault.
    std::vector<std::string> faultLines;
};

// Words of a log line that reads as a fault, in lower case.
const char *const kFaultWords[] = {"error",   "fail",      "cannot",       "could not", "not saving", "missing",
                                   "invalid", "incorrect", "rejected",     "refused",   "malformed",  "damaged",
                                   "assert",  "unable",    "read in part", "warning"};

bool ReadsAsAFault(const std::string &line)
{
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(std::begin(kFaultWords), std::end(kFaultWords),
                       [&lower](const char *word) { return lower.find(word) != std::string::npos; });
}

// A player's device: the servers' settings and the player's own data and cache folders.
std::vector<std::string> PlayerEnvironment(const CShippedServers &servers, const std::string &playerFolder)
{
    std::map<std::string, std::string> settings = servers.GameSettings();
    settings["ASAN_OPTIONS"] = kGameSanitizerOptions;
    settings["XDG_DATA_HOME"] = playerFolder + "/data";
    settings["XDG_CACHE_HOME"] = playerFolder + "/cache";
    std::filesystem::create_directories(playerFolder + "/cache");
    return FreshEnvironment(settings);
}

SLaunch LaunchGame(const CShippedServers &servers, const std::string &playerFolder, const std::string &screenshot)
{
    SLaunch launch;
    const std::string logPath = playerFolder + "/game.log";
    launch.status = RunProgram({ZG_GAME_PROGRAM, "--headless", "--frames", kFrames, "--max-fps", "60",
                                "--screenshot", screenshot},
                               PlayerEnvironment(servers, playerFolder), logPath, kGameLimitSeconds);
    launch.log = ReadFile(logPath);
    std::istringstream lines(launch.log);
    std::string line;
    while (std::getline(lines, line))
    {
        if (ReadsAsAFault(line))
            launch.faultLines.push_back(line);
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

// A UI script played by the shipped program, headless and unpaced, with the further options in the environment
// given; its status and log (the script and the log named after it in the player's folder).
SLaunch PlayScript(const std::vector<std::string> &options, const std::vector<std::string> &environment,
                   const std::string &playerFolder, const std::string &script, const std::string &name)
{
    std::filesystem::create_directories(playerFolder);
    const std::string scriptPath = playerFolder + "/" + name + ".uiscript";
    std::ofstream(scriptPath) << script;
    std::vector<std::string> arguments = {ZG_GAME_PROGRAM, "--headless", "--max-fps", "0", "--ui-script", scriptPath};
    arguments.insert(arguments.end(), options.begin(), options.end());
    SLaunch launch;
    const std::string logPath = playerFolder + "/" + name + ".log";
    launch.status = RunProgram(arguments, environment, logPath, kGameLimitSeconds);
    launch.log = ReadFile(logPath);
    return launch;
}

// The same against the servers, as a player's device.
SLaunch LaunchScript(const CShippedServers &servers, const std::string &playerFolder, const std::string &script,
                     const std::string &name)
{
    return PlayScript({}, PlayerEnvironment(servers, playerFolder), playerFolder, script, name);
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
    const std::string folder = CUIDriver::GetDefaults().outputFolder + "/shipped_programs";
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
    // Nothing on a normal start reads as a fault (a first start's missing files and account included).
    EXPECT_TRUE(launch.faultLines.empty()) << ::testing::PrintToString(launch.faultLines) << "\n" << launch.log;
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

// The number in "<text>(process N)" of the output's line starting with text, "" when there is none.
std::string ProcessNamed(const std::string &output, const std::string &text)
{
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(text + " (process ", 0) == 0 && line.back() == ')')
            return line.substr(text.size() + 10, line.size() - text.size() - 11);
    return "";
}

// tools/run.sh and tools/run.sh --two-players started at once on one user's data folder: one servers process
// serves both (the second run.sh uses the servers the first started), each of the three game data folders signs
// in to an account of its own, and the servers stop once the last game using them has ended.
TEST(ShippedProgramsLaunch, RunShBesideRunShTwoPlayersUseOneServersProcessAndAnAccountPerDataFolder)
{
    CTempFolder folder("zg_run_twice");
    std::filesystem::create_directories(folder / "cache");
    std::filesystem::create_directories(folder / "tmp");
    const std::vector<std::string> environment =
        FreshEnvironment({{"XDG_DATA_HOME", folder / "data"},
                          {"XDG_CACHE_HOME", folder / "cache"},
                          {"TMPDIR", folder / "tmp"},
                          {"ASAN_OPTIONS", kGameSanitizerOptions}});
    // Long enough for the two to overlap on a loaded machine: 30 s of frames each.
    const std::vector<std::string> run = {"/bin/bash", std::string(QF_SOURCE_DIR) + "/tools/run.sh", "--game",
                                          ZG_GAME_PROGRAM, "--headless", "--frames", "1800", "--max-fps", "60"};
    std::vector<std::string> twoPlayers = run;
    twoPlayers.push_back("--two-players");
    const pid_t one = StartProgram(run, environment, folder / "one.log");
    const pid_t two = StartProgram(twoPlayers, environment, folder / "two.log");
    const int oneStatus = WaitProgram(one, kGameLimitSeconds);
    const int twoStatus = WaitProgram(two, kGameLimitSeconds);
    const std::string said = ReadFile(folder / "one.log") + ReadFile(folder / "two.log");
    EXPECT_EQ(oneStatus, 0) << said;
    EXPECT_EQ(twoStatus, 0) << said;

    // One started the servers, the other used them.
    const std::string started = ProcessNamed(said, "run.sh: the local servers started");
    const std::string used = ProcessNamed(said, "run.sh: uses the local servers already running");
    ASSERT_FALSE(started.empty()) << said;
    EXPECT_EQ(used, started) << said;
    EXPECT_EQ(said.find("run.sh: the local servers started", said.find("run.sh: the local servers started") + 1),
              std::string::npos)
        << said;
    // The last one out stopped them; its lock is free again.
    EXPECT_NE(::kill(std::stoi(started), 0), 0) << "the servers still run after both run.sh ended";
    const std::string database = folder / "data/zorbstdvorn-servers/servers.sqlite";
    EXPECT_EQ(ReadFile(database + ".lock"), "");

    // Three data folders (the user's and the two players'), three accounts of three users, each signed in.
    const SKeptState kept = ReadKeptState(database);
    std::set<std::string> users;
    for (const auto &[key, user] : kept.accounts)
        users.insert(user);
    EXPECT_EQ(kept.accounts.size(), 3u) << ::testing::PrintToString(kept.accounts);
    EXPECT_EQ(users.size(), 3u) << ::testing::PrintToString(kept.accounts);
    for (const std::string &user : users)
        EXPECT_NE(std::find(kept.sessionUsers.begin(), kept.sessionUsers.end(), user), kept.sessionUsers.end())
            << user;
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

// The shipped program against servers behind a proxy that breaks one start-up answer: the program is given the
// proxy's address and authority as it is given a real server's (tools/run.sh passes QF_WEBAPI_* on). Its UI
// script waits for the ways on, opens and closes the quit question and taps RETRY while the answer is still
// broken (the start-up also asks again by itself, so a mended answer could reach the menu before the tap); then
// the test mends the answers and the start-up's next try reaches the idle menu.
TEST(ShippedProgramsLaunch, BehindABrokenStartUpAnswerTheProgramSaysSoAndRetryReachesTheMenu)
{
    struct SCase
    {
        const char *name;
        const char *path;
        eBrokenAnswer broken;
        // The status the script reads (its line break read as a space).
        const char *said;
    };
    const SCase cases[] = {
        {"settings_not_json", "/docs/qxapi/skusettings/", eBrokenAnswer::NotJSON,
         "Could not download vital data. No usable answer from the server."},
        {"presence_check_not_json", "/user/online/check", eBrokenAnswer::NotJSON,
         "Having trouble signing in. Please try again later."},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        CTempFolder folder("zg_broken");
        SLocalServersOptions options;
        options.secret = "0A1B2C3D4E5F6071";
        options.salt = "zyxWVU9876543210tsrQPO";
        CLocalServers servers(options);
        ASSERT_TRUE(servers.IsReady());
        CBreakingProxy proxy(servers.GetAPI(), {servers.GetTrustedCAFile()});
        proxy.Break(entry.path, entry.broken);
        // The servers' settings with the proxy's address and its authorities in their place.
        std::map<std::string, std::string> settings;
        std::istringstream lines(servers.GetEnvironment());
        std::string line;
        while (std::getline(lines, line))
        {
            const size_t equals = line.find('=');
            if (equals == std::string::npos || line.rfind("QF_WEBAPI_", 0) != 0)
                continue;
            std::string value = line.substr(equals + 1);
            if (value.rfind(servers.GetAPI().GetBaseURL(), 0) == 0)
                value = proxy.GetBaseURL() + value.substr(servers.GetAPI().GetBaseURL().size());
            settings[line.substr(0, equals)] = value;
        }
        settings["QF_WEBAPI_EXTRA_CA_FILE"] = proxy.GetCAFile();
        const std::string player = folder / "player";
        const std::string marks = folder / "marks";
        std::filesystem::create_directories(marks);
        std::filesystem::create_directories(player + "/cache");
        settings["XDG_DATA_HOME"] = player + "/data";
        settings["XDG_CACHE_HOME"] = player + "/cache";
        settings["ASAN_OPTIONS"] = kGameSanitizerOptions;
        const std::string picture = OutputFolder() + "/broken_" + entry.name + "_ways_on.png";
        const std::string scriptPath = player + "/broken.uiscript";
        std::ofstream(scriptPath) << "wait-screen MainMenuScreen 60\n"
                                     "tap MainMenuScreen Quit\n"
                                     "wait-screen ConfirmationScreen 10\n"
                                     "read-text MainMenuScreen loading\n"
                                     "tap ConfirmationScreen ConfirmNoQuit\n"
                                     "wait-gone ConfirmationScreen 10\n"
                                     "screenshot " + picture + "\n"
                                     "tap MainMenuScreen StartUpRetry\n"
                                     "mark retried\n"
                                     "wait-menu 120\n";
        const std::string logPath = player + "/broken.log";
        const pid_t pid = StartProgram({ZG_GAME_PROGRAM, "--headless", "--max-fps", "60", "--ui-script", scriptPath,
                                        "--ui-marks", marks},
                                       FreshEnvironment(settings), logPath);
        ASSERT_GT(pid, 0);
        // The answers are mended once RETRY was tapped (the safety net: the program's own limit).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kGameLimitSeconds);
        int status = 0;
        bool ended = false;
        while (!std::filesystem::exists(marks + "/retried") && std::chrono::steady_clock::now() < deadline)
        {
            if (::waitpid(pid, &status, WNOHANG) == pid)
            {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        proxy.MendAll();
        const int code = ended ? (WIFEXITED(status) ? WEXITSTATUS(status) : -1) : WaitProgram(pid, kGameLimitSeconds);
        const std::string log = ReadFile(logPath);
        EXPECT_EQ(code, 0) << log;
        EXPECT_NE(log.find(std::string("ui-script: MainMenuScreen loading: ") + entry.said), std::string::npos)
            << log;
        EXPECT_NE(log.find("The start-up offers RETRY, the tutorials and the quit question"), std::string::npos);
        EXPECT_NE(log.find("The player asked the start-up to retry"), std::string::npos) << log;
        EXPECT_NE(log.find("The main menu is idle with its buttons QuickPlay"), std::string::npos) << log;
        EXPECT_GE(proxy.CountRequests(entry.path), 1);
        EXPECT_TRUE(std::filesystem::exists(picture));
    }
}

// The data folder of a player folder, as the program makes it under XDG_DATA_HOME.
std::string DataFolder(const std::string &playerFolder)
{
    return playerFolder + "/data/zorbstdvorn";
}

// The environment of a player without a server.
std::vector<std::string> OfflineEnvironment(const std::string &playerFolder, const std::map<std::string, std::string> &extra = {})
{
    std::filesystem::create_directories(playerFolder + "/cache");
    std::map<std::string, std::string> settings = {{"XDG_DATA_HOME", playerFolder + "/data"},
                                                   {"XDG_CACHE_HOME", playerFolder + "/cache"},
                                                   {"ASAN_OPTIONS", kGameSanitizerOptions}};
    settings.insert(extra.begin(), extra.end());
    return FreshEnvironment(settings);
}

// A data folder the program may read and not write: its write permission taken away. Root writes anyway, so a
// program run as root is started without that power (setpriv drops the capability that overrides the
// permissions). The arguments that start the program so.
std::vector<std::string> ReadOnlyDataFolder(const std::string &playerFolder, const std::vector<std::string> &arguments)
{
    const std::string data = DataFolder(playerFolder);
    std::filesystem::create_directories(data);
    std::filesystem::permissions(data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                           std::filesystem::perms::group_read | std::filesystem::perms::group_exec);
    if (::geteuid() != 0)
        return arguments;
    std::vector<std::string> dropped = {"/usr/bin/setpriv", "--bounding-set", "-dac_override", "--"};
    dropped.insert(dropped.end(), arguments.begin(), arguments.end());
    return dropped;
}

// A start that cannot go on stops before any screen with an exit code of its own cause and says why on standard
// error: the data folder held by another instance, the data folder read-only, a UI script's line failed.
TEST(ShippedProgramsLaunch, AStartThatCannotGoOnSaysWhyWithTheExitCodeOfItsCause)
{
    CTempFolder folder("zg_cannot_start");
    struct Case
    {
        const char *name;
        std::function<std::vector<std::string>(const std::string &player, CDataFolderLock &held)> prepare;
        int status;
        std::function<std::string(const std::string &player)> said;
    };
    const std::vector<std::string> headless = {ZG_GAME_PROGRAM, "--headless", "--frames", "60"};
    const Case cases[] = {
        {"in use",
         [&](const std::string &player, CDataFolderLock &held)
         {
             EXPECT_TRUE(held.Take(DataFolder(player))) << held.GetMessage();
             return headless;
         },
         4,
         [](const std::string &player) {
             return "Zorbs TD cannot start: The data folder " + DataFolder(player) +
                    " is in use by another instance of the game.";
         }},
        {"read-only", [&](const std::string &player, CDataFolderLock &) { return ReadOnlyDataFolder(player, headless); },
         5,
         [](const std::string &player) {
             return "Zorbs TD cannot start: The data folder " + DataFolder(player) +
                    " cannot be written (Permission denied).";
         }},
        {"a UI-script line failed",
         [&](const std::string &player, CDataFolderLock &)
         {
             std::filesystem::create_directories(player);
             std::ofstream(player + "/bad.uiscript") << "no-such-verb\n";
             return std::vector<std::string>{ZG_GAME_PROGRAM, "--headless", "--ui-script", player + "/bad.uiscript"};
         },
         3, [](const std::string &) { return std::string("ui-script: line 1: "); }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string player = folder / c.name;
        CDataFolderLock held;
        const std::vector<std::string> arguments = c.prepare(player, held);
        const std::string logPath = folder / (std::string(c.name) + ".log");
        const int status = RunProgram(arguments, OfflineEnvironment(player), logPath, kGameLimitSeconds);
        const std::string log = ReadFile(logPath);
        EXPECT_EQ(status, c.status) << log;
        EXPECT_NE(log.find(c.said(player)), std::string::npos) << log;
        EXPECT_EQ(log.find("started:"), std::string::npos) << log;
    }
}

// With a window, a start on a read-only data folder shows why in a message box, and waits for the player to
// close it before it stops. The program runs on a virtual display of the test's own, whose X client finds the
// box, saves its picture and closes it as a window manager's close button does.
TEST(ShippedProgramsLaunch, AWindowStartOnAReadOnlyDataFolderShowsWhyBeforeItStops)
{
    CVirtualDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(error)) << error;
    CTempFolder folder("zg_cannot_start_window");
    const std::string player = folder / "player";
    const std::string logPath = folder / "window.log";
    const pid_t program =
        StartProgram(ReadOnlyDataFolder(player, {ZG_GAME_PROGRAM, "--max-fps", "60"}),
                     OfflineEnvironment(player, {{"DISPLAY", display.GetName()}}), logPath);
    ASSERT_GT(program, 0);
    const std::uint64_t box = display.WaitForDrawnWindow(CDesktopShell::kCannotStartTitle, kGameLimitSeconds);
    int early = 0;
    const bool running = ::waitpid(program, &early, WNOHANG) == 0;
    EXPECT_NE(box, 0u) << ReadFile(logPath);
    EXPECT_TRUE(running) << "stopped before the player closed the box: " << ReadFile(logPath);
    if (box != 0)
    {
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(display.ReadPicture(box, rgba, width, height));
        const std::string picture = OutputFolder() + "/cannot_start_read_only.png";
        EXPECT_TRUE(WritePNGFile(picture, rgba, width, height)) << picture;
        // The reason is long: the box is wider than its title and button alone.
        EXPECT_GT(width, 400) << width;
        EXPECT_TRUE(display.Close(box));
    }
    const int status = running ? WaitProgram(program, kGameLimitSeconds) : -1;
    const std::string log = ReadFile(logPath);
    EXPECT_EQ(status, 5) << log;
    EXPECT_NE(log.find("Zorbs TD cannot start: The data folder " + DataFolder(player) +
                       " cannot be written (Permission denied)."),
              std::string::npos)
        << log;
}

// MANAGE PROFILE in a window, against the local servers (a run without a window has no account view, and no such
// button): the player's statistics from the menu's account button,
// its MANAGE PROFILE opens the account page in a window of its own (named by the page), whose picture is saved;
// the player closes it as a window manager's close button does, the input block over the game goes and BACK
// returns to the menu.
TEST(ShippedProgramsLaunch, ManageProfileInAWindowShowsTheAccountPageUntilThePlayerClosesIt)
{
    CVirtualDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(error)) << error;
    CTempFolder folder("zg_manage_profile");
    CShippedServers servers(folder / "servers");
    ASSERT_TRUE(servers.Start(folder / "servers-start.log")) << ReadFile(folder / "servers-start.log");
    const std::string player = folder / "player";
    const std::string pictures = OutputFolder() + "/manage_profile_";
    const std::string script = "wait-menu 240\n"
                               "tap MainMenuScreen CloudConnect\n"
                               "wait-screen PlayerStatsScreen 60\n"
                               "frames 30\n"
                               "tap PlayerStatsScreen MyProfile\n"
                               "wait-screen QXLoginInputBlockingScreen 60\n"
                               "wait-gone QXLoginInputBlockingScreen 240\n"
                               "frames 30\n"
                               "screenshot " + pictures + "closed.png\n"
                               "tap PlayerStatsScreen Back\n"
                               "wait-gone PlayerStatsScreen 30\n"
                               "wait-menu 30\n"
                               "log manage-profile walk done\n";
    const std::string scriptPath = player + "/manage-profile.uiscript";
    std::filesystem::create_directories(player);
    std::ofstream(scriptPath) << script;
    std::vector<std::string> environment = PlayerEnvironment(servers, player);
    environment.push_back("DISPLAY=" + display.GetName());
    const std::string logPath = player + "/manage-profile.log";
    const pid_t program =
        StartProgram({ZG_GAME_PROGRAM, "--max-fps", "60", "--ui-script", scriptPath}, environment, logPath);
    ASSERT_GT(program, 0);
    const std::uint64_t page = display.WaitForDrawnWindow("Your account", kGameLimitSeconds);
    EXPECT_NE(page, 0u) << ReadFile(logPath);
    if (page != 0)
    {
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        ASSERT_TRUE(display.ReadPicture(page, rgba, width, height));
        EXPECT_TRUE(WritePNGFile(pictures + "page.png", rgba, width, height));
        EXPECT_TRUE(display.Close(page));
    }
    const int status = WaitProgram(program, kGameLimitSeconds);
    const std::string log = ReadFile(logPath);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("manage-profile walk done"), std::string::npos) << log;
    EXPECT_EQ(log.find("the page failed to load"), std::string::npos) << log;
}

// A profile file that is a link out of the data folder, or one of 2 GB: the game starts with a new profile,
// reads neither (its peak memory stays far below the file), and renames each aside as it is: the link still a
// link to the same place, the large file the same file, nothing of them copied into the folder.
TEST(ShippedProgramsLaunch, AProfileThatIsALinkOrTooLargeIsRenamedAsideUnreadAndTheGameStarts)
{
    // The bound holds for the shipped build; a sanitizer's build takes more for any start, so there a case is held
    // to a new player's start (no profile file) and a margin far below the file's size.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr bool kShippedBuild = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    constexpr bool kShippedBuild = false;
#else
    constexpr bool kShippedBuild = true;
#endif
#else
    constexpr bool kShippedBuild = true;
#endif
    constexpr long kPeakLimitKiB = 300 * 1024;
    constexpr long kMarginKiB = 64 * 1024;
    CTempFolder folder("zg_profile_entries");
    long newPlayerPeakKiB = 0;
    {
        const std::string player = folder / "a new player";
        std::filesystem::create_directories(DataFolder(player));
        ASSERT_EQ(ChildProgram::Wait(StartProgram({ZG_GAME_PROGRAM, "--headless", "--frames", "600", "--max-fps", "60"},
                                                  OfflineEnvironment(player), player + "/game.log"),
                                     kGameLimitSeconds, &newPlayerPeakKiB),
                  0)
            << ReadFile(player + "/game.log");
        std::printf("a new player: peak memory %ld MiB\n", newPlayerPeakKiB / 1024);
    }
    const std::string outside = folder / "outside.save";
    // What the link points at reads as a profile file would: the game must not take it in.
    const std::string outsideBytes = R"({"Version":{"velo":""},"Levels":{"Medallions":424242}})";
    std::ofstream(outside, std::ios::binary) << outsideBytes;
    struct Case
    {
        const char *name;
        std::function<void(const std::string &path)> place;
        const char *aside;
    };
    const Case cases[] = {
        {"a link out of the data folder", [&](const std::string &path) { std::filesystem::create_symlink(outside, path); },
         "Profile.save.link.1"},
        {"a file of 2 GB",
         [](const std::string &path)
         {
             std::ofstream(path, std::ios::binary).put('{');
             std::filesystem::resize_file(path, 2ull * 1024 * 1024 * 1024);
         },
         "Profile.save.large.1"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string player = folder / c.name;
        const std::string data = DataFolder(player);
        std::filesystem::create_directories(data);
        const std::string profile = data + "/Profile.save";
        c.place(profile);
        struct stat before {};
        ASSERT_EQ(::lstat(profile.c_str(), &before), 0);

        const std::string logPath = player + "/game.log";
        long peakKiB = 0;
        const int status = ChildProgram::Wait(
            StartProgram({ZG_GAME_PROGRAM, "--headless", "--frames", "600", "--max-fps", "60"},
                         OfflineEnvironment(player), logPath),
            kGameLimitSeconds, &peakKiB);
        const std::string log = ReadFile(logPath);
        EXPECT_EQ(status, 0) << log;
        EXPECT_GT(peakKiB, 0);
        std::printf("%s: peak memory %ld MiB\n", c.name, peakKiB / 1024);
        if (kShippedBuild)
        {
            EXPECT_LT(peakKiB, kPeakLimitKiB) << "peak memory " << peakKiB / 1024 << " MiB";
        }
        EXPECT_LT(peakKiB, newPlayerPeakKiB + kMarginKiB)
            << "peak memory " << peakKiB / 1024 << " MiB, a new player's " << newPlayerPeakKiB / 1024 << " MiB";
        EXPECT_NE(log.find(std::string("moved aside as ") + c.aside), std::string::npos) << log;

        const std::string aside = data + "/" + c.aside;
        struct stat after {};
        ASSERT_EQ(::lstat(aside.c_str(), &after), 0) << log;
        EXPECT_EQ(after.st_ino, before.st_ino) << "renamed, not copied";
        EXPECT_EQ((after.st_mode & S_IFMT), (before.st_mode & S_IFMT));
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(ReadFile(outside), outsideBytes);
        // The new profile is a file of the game's own; nothing of the entry was copied anywhere in the folder.
        EXPECT_FALSE(std::filesystem::is_symlink(profile));
        EXPECT_LT(std::filesystem::file_size(profile), 1024u * 1024u);
        for (const auto &entry : std::filesystem::recursive_directory_iterator(data))
        {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.rfind("Damaged", 0), std::string::npos) << entry.path();
            if (entry.is_regular_file() && !entry.is_symlink() && entry.path() != aside)
            {
                EXPECT_EQ(ReadFile(entry.path().string()).find("424242"), std::string::npos) << entry.path();
            }
        }
    }
}

// The map editor as tools/run.sh --editor starts it, with the local servers' settings: the editor and its HUD
// open, their picture is saved, and nothing reaches the servers (no account, no session is made).
TEST(ShippedProgramsLaunch, TheEditorOptionOpensTheEditorAndStartsNothingOnline)
{
    CTempFolder folder("zg_editor");
    CShippedServers servers(folder / "servers");
    ASSERT_TRUE(servers.Start(folder / "servers-start.log")) << ReadFile(folder / "servers-start.log");
    const std::string player = folder / "player";
    const std::string picture = OutputFolder() + "/editor.png";
    std::filesystem::remove(picture);
    const std::string logPath = player + "/editor.log";
    std::filesystem::create_directories(player);
    const int status = RunProgram({ZG_GAME_PROGRAM, "--headless", "--editor", "--frames", "120", "--screenshot",
                                   picture},
                                  PlayerEnvironment(servers, player), logPath, kGameLimitSeconds);
    const std::string log = ReadFile(logPath);
    servers.Stop();
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("Editor mode: the map editor opens and nothing online starts"), std::string::npos) << log;
    EXPECT_NE(log.find("(Editor)"), std::string::npos) << log;
    EXPECT_NE(log.find("(EditorHud)"), std::string::npos) << log;
    EXPECT_EQ(log.find("(QFSplashScreen)"), std::string::npos) << log;
    EXPECT_EQ(log.find("Signed in ("), std::string::npos) << log;
    EXPECT_EQ(log.find("server time"), std::string::npos) << "no server time is asked for: " << log;
    EXPECT_TRUE(std::filesystem::exists(picture));
    const SKeptState kept = ReadKeptState(servers.Database());
    EXPECT_TRUE(kept.accounts.empty());
    EXPECT_TRUE(kept.sessionUsers.empty());
}

// The editor closed as a person closes it: the back key on its main toolbar, with nothing to save, ends the
// program cleanly before its frames run out.
TEST(ShippedProgramsLaunch, TheEditorClosesByTheBackKey)
{
    CTempFolder folder("zg_editor_close");
    const std::string player = folder / "player";
    std::filesystem::create_directories(player + "/cache");
    const std::string scriptPath = player + "/close.uiscript";
    std::ofstream(scriptPath) << "wait-screen EditorHud 60\nframes 30\nkey back\n";
    const std::string logPath = player + "/editor.log";
    const int status = RunProgram({ZG_GAME_PROGRAM, "--headless", "--editor", "--max-fps", "0", "--ui-script",
                                   scriptPath},
                                  FreshEnvironment({{"XDG_DATA_HOME", player + "/data"},
                                                    {"XDG_CACHE_HOME", player + "/cache"},
                                                    {"ASAN_OPTIONS", kGameSanitizerOptions}}),
                                  logPath, kGameLimitSeconds);
    const std::string log = ReadFile(logPath);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("The map editor is closed"), std::string::npos) << log;
}

// The developer console reached from the command line: each --console line runs in the first frame, in order,
// through the console's own commands and variables (the editor keeps the run offline and short).
TEST(ShippedProgramsLaunch, TheConsoleOptionRunsItsLinesInTheFirstFrame)
{
    CTempFolder folder("zg_console");
    const std::string player = folder / "player";
    const std::vector<std::string> environment = OfflineEnvironment(player);
    const std::string logPath = player + "/console.log";
    const int status = RunProgram({ZG_GAME_PROGRAM, "--headless", "--editor", "--frames", "5", "--console",
                                   "help no_such_name", "--console", "set render.no_batch", "--console",
                                   "load_texture", "--console", "unload_texture a b"},
                                  environment, logPath, kGameLimitSeconds);
    const std::string log = ReadFile(logPath);
    EXPECT_EQ(status, 0) << log;
    const size_t help = log.find("No command or variable found with name \"no_such_name\"");
    const size_t set = log.find("usage: set <VAR_NAME> <VALUE>");
    const size_t load = log.find("load_texture takes 1 argument");
    const size_t unload = log.find("unload_texture takes 1 argument");
    ASSERT_NE(help, std::string::npos) << log;
    ASSERT_NE(set, std::string::npos) << log;
    ASSERT_NE(load, std::string::npos) << log;
    ASSERT_NE(unload, std::string::npos) << log;
    EXPECT_LT(help, set);
    EXPECT_LT(set, load);
    EXPECT_LT(load, unload);
}

// A purchase made from the main menu by taps (a medallion pack through the store screen, or the tower shop's
// premium unlock of its first tower), the program killing itself at a named step of it (the UI script's
// "stop-at"), then started again on the same data folders: each purchase is granted exactly once, nothing
// saved is lost, and neither the queue nor the store keeps a pending record. One server serves the whole table;
// each player's launches run one after another, each checking what the ones before it bought, then buying the
// next row's purchase and dying at its step.
// The developer route to the screens no other screen opens: the shipped program with --open-screen for each
// (and one name it refuses), under a UI script that uses each screen as it opens over the idle menu and leaves
// it: an age typed into the age gate and accepted, BACK on the login screen, NOT NOW on the link-account popup,
// LATER on the link prompt; the menu then still opens the store and takes it back.
TEST(ShippedProgramsLaunch, TheOpenScreenOptionOpensEachScreenNoOtherScreenOpensOverTheMenuAndBack)
{
    CTempFolder folder("zg_open_screen");
    CShippedServers servers(folder / "servers");
    ASSERT_TRUE(servers.Start(folder / "servers-start.log")) << ReadFile(folder / "servers-start.log");
    const std::string player = folder / "player";
    const std::string pictures = OutputFolder() + "/open_screen_";
    const std::string script = "wait-menu 120\n"
                               "wait-screen AgeGatePromptPopup 60\n"
                               "tap AgeGatePromptPopup Text_Edit\n"
                               "wait-screen TextInputScreen 30\n"
                               "type 30\n"
                               "key enter\n"
                               "wait-gone TextInputScreen 10\n"
                               "wait-text AgeGatePromptPopup entry 30 10\n"
                               "screenshot " + pictures + "age_gate.png\n"
                               "tap AgeGatePromptPopup Accept\n"
                               "wait-gone AgeGatePromptPopup 10\n"
                               "wait-screen LoginScreen 30\n"
                               "frames 30\n"
                               "screenshot " + pictures + "login_screen.png\n"
                               "tap LoginScreen Back\n"
                               "wait-gone LoginScreen 10\n"
                               "wait-screen LinkAccountPopup 30\n"
                               "frames 30\n"
                               "screenshot " + pictures + "link_account.png\n"
                               "tap LinkAccountPopup LinkAccount_Decline\n"
                               "wait-gone LinkAccountPopup 10\n"
                               "wait-screen LinkPromptPopup 30\n"
                               "frames 30\n"
                               "screenshot " + pictures + "link_prompt.png\n"
                               "tap LinkPromptPopup SignIn_Back\n"
                               "wait-gone LinkPromptPopup 10\n"
                               "wait-menu 30\n"
                               "screenshot " + pictures + "menu.png\n"
                               "tap MainMenuScreen Store\n"
                               "wait-screen StoreScreen 30\n"
                               "key back\n"
                               "wait-gone StoreScreen 30\n"
                               "wait-menu 30\n"
                               "log open-screen walk done\n";
    const std::string scriptPath = player + "/open-screen.uiscript";
    std::filesystem::create_directories(player);
    std::ofstream(scriptPath) << script;
    const std::string logPath = player + "/open-screen.log";
    const int status = RunProgram({ZG_GAME_PROGRAM, "--headless", "--max-fps", "0", "--ui-script", scriptPath,
                                   "--open-screen", "AgeGatePromptPopup", "--open-screen", "LoginScreen",
                                   "--open-screen", "StoreScreen", "--open-screen", "LinkAccountPopup",
                                   "--open-screen", "LinkPromptPopup"},
                                  PlayerEnvironment(servers, player), logPath, kGameLimitSeconds);
    const std::string log = ReadFile(logPath);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("ui-script: open-screen walk done"), std::string::npos) << log;
    // One line for the refused name; the store opened by the menu's button only.
    const std::string refused = "--open-screen: no screen 'StoreScreen' to open";
    ASSERT_NE(log.find(refused), std::string::npos) << log;
    EXPECT_EQ(log.find(refused, log.find(refused) + 1), std::string::npos) << log;
    std::size_t asked = 0;
    for (std::size_t at = log.find("--open-screen: asking"); at != std::string::npos;
         at = log.find("--open-screen: asking", at + 1))
        ++asked;
    EXPECT_EQ(asked, 4u) << log;
    for (const char *picture : {"age_gate", "login_screen", "link_account", "link_prompt", "menu"})
        EXPECT_TRUE(std::filesystem::exists(pictures + picture + ".png")) << picture;
}

// Keys pressed as a quick finger or a scripted keyboard presses them: down and up within one frame, through the
// window system's event queue the program reads (the script's press-key). On the clan founding page keypad Enter
// confirms the clan name and closes its entry, Escape closes the entry again and then the page; in a joined clan's
// chat Return sends a message (the bar is cleared once the servers echo it) and Escape leaves a typed message in
// the bar, unsent.
TEST(ShippedProgramsLaunch, KeysPressedWithinOneFrameConfirmAndCancelTheClanEntries)
{
    CTempFolder folder("zg_quick_keys_clans");
    CShippedServers servers(folder / "servers");
    ASSERT_TRUE(servers.Start(folder / "servers-start.log")) << ReadFile(folder / "servers-start.log");
    const std::string picture = OutputFolder() + "/quick_keys_chat.png";
    const std::string script = "wait-menu 120\n"
                               "tap MainMenuScreen Guilds\n"
                               "wait-screen GuildTOCScreen 30\n"
                               "frames 60\n"
                               "tap GuildTOCScreen Age_Old\n"
                               "tap GuildTOCScreen Chat\n"
                               "tap GuildTOCScreen Enter\n"
                               "wait-screen AlertScreen 30\n"
                               "frames 40\n"
                               "tap AlertScreen AlertOk\n"
                               "wait-gone AlertScreen 10\n"
                               "wait-screen GuildListScreen 30\n"
                               "frames 120\n"
                               // Founding a clan asks for the club access: bought through the offline store.
                               "tap GuildListScreen Create\n"
                               "wait-screen ClubJoinPopup 10\n"
                               "frames 60\n"
                               "tap ClubJoinPopup BuyNow\n"
                               "wait-screen ConfirmationScreen 30\n"
                               "frames 40\n"
                               "tap ConfirmationScreen ConfirmYesPurchase\n"
                               "wait-gone ConfirmationScreen 30\n"
                               "frames 120\n"
                               "tap GuildListScreen Create\n"
                               "wait-screen GuildCreateScreen 30\n"
                               "frames 60\n"
                               "tap GuildCreateScreen Name_Edit\n"
                               "wait-screen TextInputScreen 10\n"
                               "frames 10\n"
                               "type \"Quick Keys\"\n"
                               "press-key keypad-enter\n"
                               "wait-gone TextInputScreen 1\n"
                               "read-text GuildCreateScreen name\n"
                               "tap GuildCreateScreen Name_Edit\n"
                               "wait-screen TextInputScreen 10\n"
                               "frames 10\n"
                               "press-key escape\n"
                               "wait-gone TextInputScreen 1\n"
                               "log name entry cancelled\n"
                               "press-key escape\n"
                               "wait-gone GuildCreateScreen 10\n"
                               // One of the servers' sample clans, open to all, joined for its chat.
                               "tap GuildListScreen \"Clan_Frost Giants\"\n"
                               "wait-screen GuildInfoScreen 30\n"
                               // The page takes the press once its first tab, the members, has opened.
                               "wait-screen GuildMembersScreen 30\n"
                               "frames 30\n"
                               "tap GuildInfoScreen Join\n"
                               "wait-screen ConfirmationScreen 30\n"
                               "frames 40\n"
                               "tap ConfirmationScreen ConfirmYes_Join\n"
                               "wait-screen AlertScreen 30\n"
                               "frames 40\n"
                               "tap AlertScreen AlertOk\n"
                               "wait-gone AlertScreen 10\n"
                               "tap GuildInfoScreen GuildChatScreen\n"
                               "wait-screen GuildChatScreen 30\n"
                               "frames 120\n"
                               "tap GuildChatScreen Chat_Edit\n"
                               "wait-screen TextInputScreen 10\n"
                               "frames 10\n"
                               "type \"sent by a quick Return\"\n"
                               "press-key return\n"
                               "wait-gone TextInputScreen 1\n"
                               "wait-text GuildChatScreen typed \"Enter message...\" 30\n"
                               "log chat message sent\n"
                               "frames 30\n"
                               "screenshot " + picture + "\n"
                               "tap GuildChatScreen Chat_Edit\n"
                               "wait-screen TextInputScreen 10\n"
                               "frames 10\n"
                               "type \"kept by Escape\"\n"
                               "press-key escape\n"
                               "wait-gone TextInputScreen 1\n"
                               "frames 60\n"
                               "read-text GuildChatScreen typed\n";
    const SLaunch launch = LaunchScript(servers, folder / "player", script, "clans");
    servers.Stop();
    EXPECT_EQ(launch.status, 0) << launch.log;
    for (const char *line : {"ui-script: GuildCreateScreen name: Quick Keys", "ui-script: name entry cancelled",
                             "ui-script: chat message sent", "ui-script: GuildChatScreen typed: kept by Escape"})
        EXPECT_NE(launch.log.find(line), std::string::npos) << line << "\n" << launch.log;
    EXPECT_TRUE(std::filesystem::exists(picture));
}

// Escape as the back key, pressed within one frame through the event queue, wherever a screen has a way back: the
// main menu asks whether to leave and Escape answers NO, the store's grid goes back to its categories and then the
// store closes, the editor's map picker closes and leaves the editor open, whose main toolbar then closes it; the
// start without a server says so under the tutorials and QUIT: Escape asks the quit question and answers it NO, the
// tutorial is played on the device (its tips closed by Escape, its quit question asked by Escape), and QUIT leaves.
TEST(ShippedProgramsLaunch, EscapePressedWithinOneFrameGoesBackOnEveryScreenWithAWayBack)
{
    struct SWalk
    {
        const char *name;
        // Local servers (else no server at all), further options of the program.
        bool servers;
        std::vector<std::string> options;
        std::string script;
        std::vector<std::string> logged;
    };
    const std::string pictures = OutputFolder() + "/quick_escape_";
    const SWalk walks[] = {
        {"menu", true, {},
         "wait-menu 120\n"
         "press-key escape\n"
         "wait-screen ConfirmationScreen 5\n"
         "read-text ConfirmationScreen title\n"
         "frames 30\n"
         "press-key escape\n"
         "wait-gone ConfirmationScreen 5\n"
         "wait-menu 10\n"
         "log menu question answered no\n"
         "press-key escape\n"
         "wait-screen ConfirmationScreen 5\n"
         "frames 30\n"
         "tap ConfirmationScreen ConfirmYesQuit\n"
         "wait-quit 10\n",
         {"ui-script: ConfirmationScreen title: Quit Zorbs TD Vorn", "ui-script: menu question answered no",
          "The player chose to leave the game"}},
        {"store", true, {},
         "wait-menu 120\n"
         "tap MainMenuScreen Store\n"
         "wait-screen StoreScreen 30\n"
         "frames 60\n"
         "tap StoreScreen Category_medallions\n"
         "frames 60\n"
         "press-key escape\n"
         "frames 60\n"
         "wait-screen StoreScreen 1\n"
         "log store grid left\n"
         "press-key escape\n"
         "wait-gone StoreScreen 10\n"
         "wait-menu 30\n"
         "log store closed\n",
         {"ui-script: store grid left", "ui-script: store closed"}},
        {"editor", false, {"--editor"},
         "wait-screen EditorHud 60\n"
         "frames 30\n"
         "tap EditorHud \"Select Map\"\n"
         "wait-screen AssetSelection 10\n"
         "frames 30\n"
         "press-key escape\n"
         "wait-gone AssetSelection 5\n"
         "frames 30\n"
         "wait-screen EditorHud 1\n"
         "log map picker closed\n"
         "press-key escape\n"
         "wait-quit 10\n",
         {"ui-script: map picker closed", "The map editor is closed"}},
        {"offline", false, {},
         "wait-text MainMenuScreen loading \"Offline: no game server is set\" 120\n"
         "frames 60\n"
         "screenshot " + pictures + "offline_start.png\n"
         "press-key escape\n"
         "wait-screen ConfirmationScreen 5\n"
         "frames 30\n"
         "press-key escape\n"
         "wait-gone ConfirmationScreen 5\n"
         "log offline question answered no\n"
         "tap MainMenuScreen OfflineTutorial\n"
         "wait-screen GameScreen 60\n"
         "wait-gone LoadingScreen 60\n"
         "wait-screen TipsPopup 60\n"
         "frames 30\n"
         "press-key escape\n"
         "wait-gone TipsPopup 5\n"
         "wait-screen TipsPopup 10\n"
         "frames 30\n"
         "press-key escape\n"
         "wait-gone TipsPopup 5\n"
         "log tips closed\n"
         "frames 30\n"
         "press-key escape\n"
         "wait-screen TutorialQuitConfirmationScreen 10\n"
         "frames 30\n"
         "tap TutorialQuitConfirmationScreen QuitYes\n"
         "wait-text MainMenuScreen loading \"Offline: no game server is set\" 120\n"
         "frames 60\n"
         "log back at the offline start\n"
         "tap MainMenuScreen Quit\n"
         "wait-screen ConfirmationScreen 5\n"
         "frames 30\n"
         "tap ConfirmationScreen ConfirmYesQuit\n"
         "wait-quit 10\n",
         {"No game server is set: the game runs offline", "ui-script: offline question answered no",
          "ui-script: tips closed", "ui-script: back at the offline start", "The player chose to leave the game"}},
    };
    for (const SWalk &walk : walks)
    {
        SCOPED_TRACE(walk.name);
        CTempFolder folder(std::string("zg_quick_escape_") + walk.name);
        const std::string player = folder / "player";
        SLaunch launch;
        if (walk.servers)
        {
            CShippedServers servers(folder / "servers");
            ASSERT_TRUE(servers.Start(folder / "servers-start.log")) << ReadFile(folder / "servers-start.log");
            launch = PlayScript(walk.options, PlayerEnvironment(servers, player), player, walk.script, walk.name);
        }
        else
            launch = PlayScript(walk.options, OfflineEnvironment(player), player, walk.script, walk.name);
        EXPECT_EQ(launch.status, 0) << launch.log;
        for (const std::string &line : walk.logged)
            EXPECT_NE(launch.log.find(line), std::string::npos) << line << "\n" << launch.log;
        // The offline start's message stands clear of the version line and of its buttons.
        EXPECT_EQ(launch.log.find("ui-script: text layout fault"), std::string::npos) << launch.log;
    }
    EXPECT_TRUE(std::filesystem::exists(pictures + "offline_start.png"));
}

namespace ShippedPurchases
{
constexpr std::uint64_t kMedallionsPerPack = 200;
// The catalogue's prices in cents: the pack is consumable, the premium not.
constexpr std::uint64_t kPackCents = 99;
constexpr std::uint64_t kTowerPremiumCents = 299;
constexpr const char *kFirstTower = "RodaReraru";
constexpr int kKilled = 128 + SIGKILL;

enum class ePurchase
{
    Pack,
    // Opens a new player: the shop offers its first tower's premium once.
    TowerPremium,
    // Medallions an offerwall credited to the device's wallet, paid out at the start: no purchase.
    Offerwall,
};

// What an offerwall credits each time.
constexpr std::int64_t kOfferwallMedallions = 150;
constexpr const char *kOfferwallGrantPrefix = "offerwall-";

struct SRow
{
    const char *step;
    ePurchase purchase;
};

// The menu's medallions read exactly the expected amount, and still do half a second later.
std::string CheckMedallions(std::uint64_t expected)
{
    const std::string amount = std::to_string(expected);
    return "wait-menu 120\n"
           "wait-text PlayerStatsOverlayScreen MedallionsText " +
           amount +
           " 30\n"
           "frames 30\n"
           "read-text PlayerStatsOverlayScreen MedallionsText\n";
}

std::string OpenTowerShop()
{
    return "tap MainMenuScreen PowersTowersZorbsMenu\n"
           "wait-screen PowersTowersZorbsMenuScreen\n"
           "tap PowersTowersZorbsMenuScreen Towers\n"
           "wait-screen TowersShopScreen\n"
           "frames 60\n";
}

// The row's purchase by taps, the store paying, the program set to die at the row's step.
std::string Purchase(const SRow &row)
{
    const std::string stop = std::string("store-answer pay\nstop-at ") + row.step + "\n";
    if (row.purchase == ePurchase::TowerPremium)
        return OpenTowerShop() + "wait-text TowersShopScreen premiumTitle \"Unlock Tiers 3 & 4 Now\" 10\n" +
               "wait-text TowersShopScreen premiumPrice 2.99 10\n" + stop +
               "tap TowersShopScreen PremiumUnlock\nframes 600\n";
    return "tap MainMenuScreen Store\n"
           "wait-screen StoreScreen\n"
           "frames 60\n"
           "tap StoreScreen Category_medallions\n"
           "frames 60\n" +
           stop + "tap StoreScreen Buy__HandfulMedallions\nframes 600\n";
}

// The device's bank holder: its advertising identifier (kept in the data folder) in capitals.
std::string DeviceHolder(const std::string &dataFolder)
{
    std::string id = ReadFile(dataFolder + "/advertising_id.txt");
    id = id.substr(0, id.find_first_of(" \r\n"));
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return id;
}

// The offerwall provider's credit of the device's wallet. The local servers serve no provider: it is written into
// their database while they are stopped, and they start again on it.
bool CreditOfferwall(CShippedServers &servers, const std::string &dataFolder, const std::string &startLog)
{
    const std::string holder = DeviceHolder(dataFolder);
    if (holder.empty())
        return false;
    servers.Stop();
    {
        CServerDatabase database;
        std::string error;
        using Value = SServerDatabaseValue;
        const auto credit = [&](const char *currency, std::int64_t value)
        {
            return database.Execute("INSERT OR REPLACE INTO balances (holder, wallet, currency, value, is_null) "
                                    "VALUES (?, 'offerwall', ?, ?, 0)",
                                    {Value::Str(holder), Value::Str(currency), Value::Int(value)});
        };
        if (!database.Open(servers.Database(), error) || !credit("medallions", kOfferwallMedallions) ||
            !credit("rewards_pending", 1))
            return false;
    }
    return servers.Start(startLog);
}

// What the player's saved profile holds, read from a copy of its folder (the load may tidy the folder it reads).
struct SSaved
{
    bool loaded = false;
    std::uint64_t medallions = 0;
    bool towerFull = false;
    std::vector<std::string> granted;
    std::uint64_t purchaseCount = 0;
    std::vector<std::string> completed;
    std::uint64_t spendConsumable = 0;
    std::uint64_t spendNonConsumable = 0;
    std::size_t offerwallGrants = 0;
};

SSaved ReadSaved(const std::string &userFolder, std::size_t transactions)
{
    SSaved saved;
    CTempFolder copy("zg_saved_profile");
    std::error_code error;
    std::filesystem::copy(userFolder, copy / "user", std::filesystem::copy_options::recursive, error);
    if (error)
        return saved;
    CRootFolderFileIO files(copy / "user");
    CPlayerProfileV1 profile;
    SPlayerProfileSystems systems;
    systems.towerNames = &TypeNames::Towers();
    profile.SetSystemPointers(nullptr, systems);
    profile.SetFileName("Profile.save");
    saved.loaded = profile.LoadFromCurrentDirectory(&files, false);
    saved.medallions = profile.GetMedallions();
    saved.towerFull = !profile.IsTowerUpgradeLocked(TypeNames::Towers().StringToFlag(0, kFirstTower), 4);
    saved.purchaseCount = profile.m_social.PurchaseCount;
    saved.completed = profile.m_social.CompletedPurchases;
    saved.spendConsumable = profile.m_social.SpendConsumableInCents;
    saved.spendNonConsumable = profile.m_social.SpendNonConsumableInCents;
    for (const std::string &record : profile.m_social.GrantedPurchaseTransactions)
        saved.offerwallGrants += record.rfind(kOfferwallGrantPrefix, 0) == 0;
    // One more than were bought: none past them was granted.
    for (std::size_t number = 1; number <= transactions + 1; ++number)
    {
        const std::string id = "offline-" + std::to_string(number);
        if (profile.IsPurchaseTransactionGranted(id))
            saved.granted.push_back(id);
    }
    return saved;
}

// The one user folder the game keeps its profile in, under the data folder.
std::string UserFolder(const std::string &dataFolder)
{
    for (const auto &entry : std::filesystem::directory_iterator(dataFolder))
        if (entry.is_directory() && entry.path().filename().string().rfind("loopback-user-", 0) == 0)
            return entry.path().string();
    return {};
}

// The files of the data folder (recursively) whose names say they were set aside: damaged ones (".bad",
// "Damaged...") and profiles a cloud copy replaced ("Replaced...").
std::vector<std::string> SetAsideFiles(const std::string &dataFolder)
{
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(dataFolder))
    {
        const std::string name = entry.path().filename().string();
        if (name.find(".bad") != std::string::npos || name.rfind("Damaged", 0) == 0 || name.rfind("Replaced", 0) == 0)
            found.push_back(entry.path().string());
    }
    return found;
}

// The script lines from the idle menu to the question whether to buy a handful of medallions.
constexpr const char *kOpenTheHandfulMedallionsPurchase = "tap MainMenuScreen Store\n"
                                                          "wait-screen StoreScreen\n"
                                                          "frames 60\n"
                                                          "tap StoreScreen Category_medallions\n"
                                                          "frames 60\n"
                                                          "tap StoreScreen Buy__HandfulMedallions\n"
                                                          "wait-screen ConfirmationScreen 30\n"
                                                          "frames 40\n";

// Each "read-text" line the script printed.
std::vector<std::string> ReadTexts(const SLaunch &launch)
{
    std::vector<std::string> reads;
    std::istringstream lines(launch.log);
    std::string line;
    const std::string marker = "ui-script: PlayerStatsOverlayScreen MedallionsText: ";
    while (std::getline(lines, line))
        if (line.rfind(marker, 0) == 0)
            reads.push_back(line.substr(marker.size()));
    return reads;
}

TEST(ShippedPurchasesLaunch, APurchaseKilledAtEachStepIsGrantedOnceAndNothingSavedIsLostAtTheNextStart)
{
    // A premium row starts a player; the pack and offerwall rows after it are that player's next purchases and
    // offerwall credits.
    const SRow rows[] = {
        {"Charged", ePurchase::TowerPremium},
        {"Charged", ePurchase::Pack},
        {"QueueWritten", ePurchase::TowerPremium},
        {"QueueWritten", ePurchase::Pack},
        {"OfferwallCredited", ePurchase::Offerwall},
        {"Granted", ePurchase::TowerPremium},
        {"StoreFinished", ePurchase::Pack},
        {"Granted", ePurchase::Pack},
        {"OfferwallSaved", ePurchase::Offerwall},
        {"StoreFinished", ePurchase::TowerPremium},
        {"ProfileSaved", ePurchase::TowerPremium},
        {"ProfileSaved", ePurchase::Pack},
        {"OfferwallCompleted", ePurchase::Offerwall},
        // The queue's second write: the granted payment leaves it.
        {"QueueWritten:2", ePurchase::Pack},
    };
    CTempFolder folder("zg_shipped_purchases");
    CShippedServers servers(folder / "servers");
    ASSERT_TRUE(servers.Start(folder / "servers-start.log")) << ReadFile(folder / "servers-start.log");

    struct SPlayer
    {
        std::string folder;
        std::string user;
        std::uint64_t medallions = 0;
        std::size_t purchases = 0;
        std::size_t packs = 0;
        std::size_t offerwalls = 0;
        int launches = 0;
    };
    // The launch that checks what the player bought so far, then does `then`; its log.
    const auto launchChecked = [&](SPlayer &player, const std::string &then, const std::string &name)
    {
        const SLaunch launch = LaunchScript(servers, player.folder, CheckMedallions(player.medallions) + then, name);
        ++player.launches;
        const std::vector<std::string> reads = ReadTexts(launch);
        EXPECT_FALSE(reads.empty()) << launch.log;
        if (!reads.empty())
        {
            EXPECT_EQ(reads.front(), std::to_string(player.medallions)) << "granted twice or lost";
        }
        const std::string user = SignedInUser(launch);
        EXPECT_FALSE(user.empty()) << launch.log;
        if (player.user.empty())
            player.user = user;
        EXPECT_EQ(user, player.user) << "the same device's player";
        return launch;
    };
    // The player's last launch: no kill; the reopened shop shows the tower owned; then the saved state.
    const auto finish = [&](SPlayer &player)
    {
        SCOPED_TRACE(player.folder);
        const std::string picture =
            OutputFolder() + "/purchases_" + std::filesystem::path(player.folder).filename().string() + "_shop.png";
        // The first tower's card (the one the premium bought) reads its top tier.
        const std::string title = std::string("tier_") + kFirstTower;
        const SLaunch last = launchChecked(player,
                                           OpenTowerShop() + "wait-text TowersShopScreen " + title + " \"TIER 4\" 10\n" +
                                               "read-text TowersShopScreen " + title + "\nscreenshot " + picture + "\n",
                                           "launch" + std::to_string(player.launches));
        EXPECT_EQ(last.status, 0) << last.log;
        EXPECT_NE(last.log.find("ui-script: TowersShopScreen " + title + ": TIER 4"), std::string::npos) << last.log;
        EXPECT_TRUE(std::filesystem::exists(picture));
        const std::string data = player.folder + "/data/zorbstdvorn";
        const SSaved saved = ReadSaved(UserFolder(data), player.purchases);
        EXPECT_TRUE(saved.loaded);
        EXPECT_EQ(saved.medallions, player.medallions);
        EXPECT_TRUE(saved.towerFull);
        std::vector<std::string> all;
        for (std::size_t number = 1; number <= player.purchases; ++number)
            all.push_back("offline-" + std::to_string(number));
        EXPECT_EQ(saved.granted, all);
        // Counted once each, with the grant: the count, the completed-purchase log and the spend.
        EXPECT_EQ(saved.purchaseCount, player.purchases);
        EXPECT_EQ(saved.completed.size(), player.purchases) << ::testing::PrintToString(saved.completed);
        EXPECT_EQ(saved.spendConsumable, player.packs * kPackCents);
        EXPECT_EQ(saved.spendNonConsumable, (player.purchases - player.packs) * kTowerPremiumCents);
        // Nothing pending: the queue's file is gone and the store's ledger holds no payment.
        EXPECT_FALSE(std::filesystem::exists(data + "/purchase.queue"));
        EXPECT_EQ(ReadFile(data + "/offline_store.ledger"), "next\t" + std::to_string(player.purchases + 1) + "\n");
        EXPECT_EQ(SetAsideFiles(data), std::vector<std::string>());
        // Each offerwall credit paid out once, recorded in the profile, and the device's wallet emptied.
        EXPECT_EQ(saved.offerwallGrants, player.offerwalls);
        if (player.offerwalls > 0)
        {
            const SKeptState kept = ReadKeptState(servers.Database());
            const auto wallet = kept.balances.find(DeviceHolder(data) + "/offerwall/medallions");
            ASSERT_NE(wallet, kept.balances.end());
            EXPECT_EQ(wallet->second, 0);
        }
    };

    std::vector<SPlayer> players;
    for (const SRow &row : rows)
    {
        static const char *const kKinds[] = {" pack", " premium", " offerwall"};
        SCOPED_TRACE(std::string(row.step) + kKinds[static_cast<int>(row.purchase)]);
        if (row.purchase == ePurchase::TowerPremium)
        {
            if (!players.empty())
                finish(players.back());
            players.push_back({});
            players.back().folder = folder / ("player" + std::to_string(players.size()));
            std::filesystem::create_directories(players.back().folder);
        }
        ASSERT_FALSE(players.empty()) << "a table starts with a premium row";
        SPlayer &player = players.back();
        const std::string name = "launch" + std::to_string(player.launches);
        if (row.purchase == ePurchase::Offerwall)
        {
            // Paid out by the start-up's check of the device's bank: the stop is set before the first frame.
            ASSERT_TRUE(CreditOfferwall(servers, DataFolder(player.folder), folder / "servers-restart.log"))
                << ReadFile(folder / "servers-restart.log");
            const SLaunch killed = LaunchScript(servers, player.folder,
                                                std::string("stop-at ") + row.step + "\nwait-menu 120\nframes 600\n", name);
            ++player.launches;
            EXPECT_EQ(killed.status, kKilled) << killed.log;
            EXPECT_NE(killed.log.find(std::string("ui-script: stopped at the step ") + row.step), std::string::npos)
                << killed.log;
            player.medallions += kOfferwallMedallions;
            ++player.offerwalls;
            continue;
        }
        const SLaunch killed = launchChecked(player, Purchase(row), name);
        EXPECT_EQ(killed.status, kKilled) << killed.log;
        EXPECT_NE(killed.log.find(std::string("ui-script: stopped at the step ") +
                                  std::string(row.step).substr(0, std::string(row.step).find(':'))),
                  std::string::npos)
            << killed.log;
        ++player.purchases;
        if (row.purchase == ePurchase::Pack)
        {
            player.medallions += kMedallionsPerPack;
            ++player.packs;
        }
    }
    finish(players.back());
}

// A new player buys medallions by taps alone: the store's medallions, a pack's price, the desktop's purchase
// question (it names the pack and its price and says no money is taken) answered BUY: the pack's medallions
// arrive. A second pack's question answered CANCEL is told, and nothing more arrives.
TEST(ShippedProgramsLaunch, ANewPlayerBuysMedallionsThroughThePurchaseQuestion)
{
    CTempFolder folder("zg_purchase_question");
    CShippedServers servers(folder / "servers");
    ASSERT_TRUE(servers.Start(folder / "servers-start.log")) << ReadFile(folder / "servers-start.log");
    const std::string player = folder / "player";
    std::filesystem::create_directories(player);
    const std::string picture = OutputFolder() + "/purchase_question.png";
    const std::string script = "wait-menu 120\n"
                               "wait-text PlayerStatsOverlayScreen MedallionsText 0 30\n" +
                               std::string(kOpenTheHandfulMedallionsPurchase) + "screenshot " + picture + "\n"
                               "read-text ConfirmationScreen message\n"
                               "tap ConfirmationScreen ConfirmYesPurchase\n"
                               "wait-text PlayerStatsOverlayScreen MedallionsText 200 30\n"
                               "wait-gone ConfirmationScreen 30\n"
                               "tap StoreScreen Buy__HandfulMedallions\n"
                               "wait-screen ConfirmationScreen 30\n"
                               "tap ConfirmationScreen ConfirmNoPurchase\n"
                               "wait-screen AlertScreen 30\n"
                               "read-text AlertScreen title\n"
                               "tap AlertScreen AlertOk\n"
                               "wait-gone AlertScreen 30\n"
                               "frames 60\n"
                               "read-text PlayerStatsOverlayScreen MedallionsText\n";
    const SLaunch launch = LaunchScript(servers, player, script, "buy");
    servers.Stop();
    EXPECT_EQ(launch.status, 0) << launch.log;
    // The script prints a text's line breaks as spaces.
    EXPECT_NE(launch.log.find("ui-script: ConfirmationScreen message: Buy Handful Medallions for 0.99? "
                              "This store is offline: no money is taken."),
              std::string::npos)
        << launch.log;
    EXPECT_NE(launch.log.find("ui-script: AlertScreen title: PURCHASE CANCELLED"), std::string::npos) << launch.log;
    EXPECT_NE(launch.log.find("ui-script: PlayerStatsOverlayScreen MedallionsText: 200"), std::string::npos)
        << launch.log;
    EXPECT_TRUE(std::filesystem::exists(picture));
}
// An offerwall credit paid out while the program is killed at moments drawn from a seeded generator (the same
// each run; where in the payout a kill lands depends on the machine), then started once more: the medallions
// reach the profile exactly once, the grant is recorded once, and the device's wallet is empty.
TEST(ShippedPurchasesLaunch, AnOfferwallCreditUnderRandomKillsIsPaidOutOnce)
{
    constexpr int kKills = 6;
    // From a little after the start to a little after the menu is idle under the sanitizers.
    constexpr int kEarliestKillMs = 300;
    constexpr int kLatestKillMs = 9000;
    CTempFolder folder("zg_offerwall_kills");
    CShippedServers servers(folder / "servers");
    ASSERT_TRUE(servers.Start(folder / "servers-start.log")) << ReadFile(folder / "servers-start.log");
    const std::string player = folder / "player";
    std::filesystem::create_directories(player);
    const SLaunch first = LaunchScript(servers, player, CheckMedallions(0), "first");
    ASSERT_EQ(first.status, 0) << first.log;
    ASSERT_TRUE(CreditOfferwall(servers, DataFolder(player), folder / "servers-restart.log"))
        << ReadFile(folder / "servers-restart.log");

    std::mt19937 kills(20270102);
    std::uniform_int_distribution<int> delay(kEarliestKillMs, kLatestKillMs);
    const std::string script = player + "/idle.uiscript";
    std::ofstream(script) << "wait-menu 120\nframes 600\n";
    for (int kill = 0; kill < kKills; ++kill)
    {
        const int ms = delay(kills);
        SCOPED_TRACE(ms);
        const std::string logPath = player + "/killed" + std::to_string(kill) + ".log";
        const pid_t program = StartProgram({ZG_GAME_PROGRAM, "--headless", "--max-fps", "0", "--ui-script", script},
                                           PlayerEnvironment(servers, player), logPath);
        ASSERT_GT(program, 0);
        // The program's end is the event waited for; the kill is what the moment asks for.
        int status = 0;
        const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (::waitpid(program, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < at)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(program, SIGKILL);
        EXPECT_NE(WaitProgram(program, kGameLimitSeconds), -1);
    }

    const SLaunch last = LaunchScript(servers, player, CheckMedallions(kOfferwallMedallions), "last");
    EXPECT_EQ(last.status, 0) << last.log;
    const std::vector<std::string> reads = ReadTexts(last);
    ASSERT_FALSE(reads.empty()) << last.log;
    EXPECT_EQ(reads.front(), std::to_string(kOfferwallMedallions)) << "paid twice or lost";
    const SSaved saved = ReadSaved(UserFolder(DataFolder(player)), 0);
    EXPECT_TRUE(saved.loaded);
    EXPECT_EQ(saved.medallions, static_cast<std::uint64_t>(kOfferwallMedallions));
    EXPECT_EQ(saved.offerwallGrants, 1u);
    EXPECT_EQ(saved.purchaseCount, 0u) << "an offerwall credit is no purchase";
    const SKeptState kept = ReadKeptState(servers.Database());
    const auto wallet = kept.balances.find(DeviceHolder(DataFolder(player)) + "/offerwall/medallions");
    ASSERT_NE(wallet, kept.balances.end());
    EXPECT_EQ(wallet->second, 0);
    EXPECT_EQ(SetAsideFiles(DataFolder(player)), std::vector<std::string>());
}
// The medallions of the servers' copy of each user's profile file, read from their database while they run
// (read-only); a copy that does not load counts -1.
std::map<std::string, std::int64_t> ServersProfileMedallions(const std::string &database)
{
    std::map<std::string, std::string> copies;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT user_id, bytes FROM files WHERE name = 'Profile.save'", -1, &statement,
                               nullptr) == SQLITE_OK)
        {
            while (sqlite3_step(statement) == SQLITE_ROW)
                copies[reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))] =
                    std::string(static_cast<const char *>(sqlite3_column_blob(statement, 1)),
                                static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    std::map<std::string, std::int64_t> medallions;
    for (const auto &[user, bytes] : copies)
    {
        CTempFolder copy("zg_servers_copy");
        std::ofstream(copy / "Profile.save", std::ios::binary) << bytes;
        const SSaved saved = ReadSaved(copy.Path().string(), 0);
        medallions[user] = saved.loaded ? static_cast<std::int64_t>(saved.medallions) : -1;
    }
    return medallions;
}

// Waits for the mark file, up to the safety net; false when it did not come or the program ended first.
bool WaitForMark(const std::string &mark, pid_t program)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kGameLimitSeconds);
    while (!std::filesystem::exists(mark))
    {
        if (std::chrono::steady_clock::now() > deadline || ::waitpid(program, nullptr, WNOHANG) != 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Two games at their menus while their servers stop and start again (as tools/loopback_servers.sh does, from
// the identity the servers kept): the servers come back at the same address with the same secret and authority,
// and each game, never restarted, buys medallions that reach the servers' copy of its profile.
TEST(ShippedProgramsLaunch, TwoRunningGamesReachTheirServersAgainAfterTheServersStartAgain)
{
    CTempFolder folder("zg_servers_restart");
    CShippedServers servers(folder / "servers");
    ASSERT_TRUE(servers.Start(folder / "servers-start.log")) << ReadFile(folder / "servers-start.log");
    const std::map<std::string, std::string> settings = servers.GameSettings();
    const std::string marks = folder / "marks";
    std::filesystem::create_directories(marks);
    const char *const players[] = {"one", "two"};
    std::vector<pid_t> games;
    for (const char *name : players)
    {
        const std::string player = folder / name;
        std::filesystem::create_directories(player);
        const std::string script = "wait-menu 120\n"
                                   "wait-text PlayerStatsOverlayScreen MedallionsText 0 30\n"
                                   "frames 60\n"
                                   "mark up-" + std::string(name) + "\n"
                                   "wait-mark restarted 300\n"
                                   "frames 120\n" +
                                   kOpenTheHandfulMedallionsPurchase + "tap ConfirmationScreen ConfirmYesPurchase\n"
                                   "wait-text PlayerStatsOverlayScreen MedallionsText 200 30\n"
                                   "wait-mark checked 300\n";
        std::ofstream(player + "/restart.uiscript") << script;
        games.push_back(StartProgram({ZG_GAME_PROGRAM, "--headless", "--max-fps", "60", "--ui-marks", marks,
                                      "--ui-script", player + "/restart.uiscript"},
                                     PlayerEnvironment(servers, player), player + "/game.log"));
    }
    const auto logs = [&] {
        std::string text;
        for (const char *name : players)
            text += std::string("--- ") + name + "\n" + ReadFile(folder / (std::string(name) + "/game.log"));
        return text;
    };
    for (size_t i = 0; i < games.size(); ++i)
        ASSERT_TRUE(WaitForMark(marks + "/up-" + players[i], games[i])) << logs();

    // Stopped and started again while both games run.
    servers.Stop();
    ASSERT_TRUE(servers.Start(folder / "servers-restart.log")) << ReadFile(folder / "servers-restart.log");
    std::map<std::string, std::string> again = servers.GameSettings();
    EXPECT_NE(again["QF_LOOPBACK_SERVERS_PID"], settings.at("QF_LOOPBACK_SERVERS_PID")) << "a new servers process";
    again["QF_LOOPBACK_SERVERS_PID"] = settings.at("QF_LOOPBACK_SERVERS_PID");
    EXPECT_EQ(again, settings) << "the same address, secret, salt and trusted authority";
    std::ofstream(marks + "/restarted").put('\n');

    // Each purchase's upload reaches the servers' copy of its player's profile.
    std::map<std::string, std::int64_t> medallions;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kGameLimitSeconds);
    const auto bothUploaded = [&] {
        medallions = ServersProfileMedallions(servers.Database());
        return medallions.size() == 2 && std::all_of(medallions.begin(), medallions.end(),
                                                     [](const auto &copy) { return copy.second == 200; });
    };
    while (!bothUploaded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(bothUploaded()) << ::testing::PrintToString(medallions) << "\n" << logs();
    std::ofstream(marks + "/checked").put('\n');
    for (const pid_t game : games)
        EXPECT_EQ(WaitProgram(game, kGameLimitSeconds), 0) << logs();
}
} // namespace ShippedPurchases
} // namespace ShippedProgramsLaunchTestDetail
