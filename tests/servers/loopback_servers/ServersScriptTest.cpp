// tools/loopback_servers.sh as tools/run.sh uses it: starts on one database at once give one servers process.
#include "Support/ChildProgram.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kLimitSeconds = 120; // a safety net for a loaded machine

// A file that cannot be opened gives an empty text, which the checks then report as missing
// values.
std::string ReadOutput(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The KEY=VALUE lines of a text.
std::map<std::string, std::string> Values(const std::string &text)
{
    // Splits at the first equals sign, so "A=b=c" gives A the value "b=c". Lines without one are
    // skipped, and the last of several lines with one key wins.
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (const size_t equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    return values;
}

// The variables handed to the script. The data home and the temporary folder both lie in the
// test's folder, which keeps its database apart from the user's own.
std::vector<std::string> Environment(const std::string &dataHome)
{
    std::vector<std::string> environment = {"XDG_DATA_HOME=" + dataHome, "TMPDIR=" + dataHome,
                                            std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "")};
    // Variables that are not set are left out, not passed as empty. The sanitizers' options go
    // along so that an instrumented program runs under the same settings as the test.
    for (const char *name : {"HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char *value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    return environment;
}

// Names bash as the program, so the script file itself needs no execute permission.
std::vector<std::string> Script(const std::vector<std::string> &arguments)
{
    std::vector<std::string> command = {"/bin/bash", std::string(QF_SOURCE_DIR) + "/tools/loopback_servers.sh"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}
} // namespace

TEST(ServersScript, StartsOnOneDatabaseAtOnceAllGetTheOneServersProcessThatServesIt)
{
    constexpr int kStarts = 4;
    CTempFolder folder("zg_script_starts");
    // All the starts are launched before the first is waited for; waiting inside this loop would
    // run them one after another and test no race.
    std::vector<pid_t> starts;
    for (int i = 0; i < kStarts; ++i)
        starts.push_back(ChildProgram::Start(Script({"start", "--binary", ZG_LOOPBACK_SERVERS}),
                                             Environment(folder.Path().string()),
                                             folder / ("start-" + std::to_string(i) + ".log")));
    std::vector<std::map<std::string, std::string>> printed;
    for (int i = 0; i < kStarts; ++i)
    {
        // Each start must succeed, also those that found the servers already started.
        const int status = ChildProgram::Wait(starts[i], kLimitSeconds);
        const std::string log = ReadOutput(folder / ("start-" + std::to_string(i) + ".log"));
        EXPECT_EQ(status, 0) << log;
        printed.push_back(Values(log));
    }
    // One of them started the servers; the others print that one's lines.
    std::set<std::string> pids;
    // Sets drop duplicates, so a size of 1 means that all the starts agree. A start that printed
    // no such line adds an empty string and so shows as a second entry beside a real value.
    std::set<std::string> envFiles;
    int fresh = 0;
    for (const auto &values : printed)
    {
        pids.insert(values.count("QF_LOOPBACK_PID") ? values.at("QF_LOOPBACK_PID") : "");
        envFiles.insert(values.count("QF_LOOPBACK_ENV") ? values.at("QF_LOOPBACK_ENV") : "");
        // Counts the starts that claim to have launched the servers; out of four, the sum must be
        // 1.
        fresh += values.count("QF_LOOPBACK_STARTED") && values.at("QF_LOOPBACK_STARTED") == "1" ? 1 : 0;
        EXPECT_EQ(values.count("QF_LOOPBACK_DATABASE") ? values.at("QF_LOOPBACK_DATABASE") : "",
                  folder / "zorbstdvorn-servers/servers.sqlite");
    }
    ASSERT_EQ(pids.size(), 1u) << ::testing::PrintToString(pids);
    EXPECT_EQ(envFiles.size(), 1u) << ::testing::PrintToString(envFiles);
    EXPECT_EQ(fresh, 1);
    const std::string pid = *pids.begin();
    // Had no start printed a process id, the set would hold just the empty string and still have
    // size 1.
    ASSERT_FALSE(pid.empty());
    // Signal 0 delivers nothing and only asks whether the process exists. The script has ended by
    // now, so the servers outlive the script that started them.
    EXPECT_EQ(::kill(std::stoi(pid), 0), 0) << "the servers do not run";
    // The environment file names the process that serves, and the control token file is there.
    const std::map<std::string, std::string> environment = Values(ReadOutput(*envFiles.begin()));
    EXPECT_EQ(environment.count("QF_LOOPBACK_SERVERS_PID") ? environment.at("QF_LOOPBACK_SERVERS_PID") : "", pid);
    EXPECT_FALSE(ReadOutput(printed[0].at("QF_LOOPBACK_CONTROL_TOKEN_FILE")).empty());

    // Stopped by the script, the servers end and leave the database free for the next start.
    EXPECT_EQ(ChildProgram::Run(Script({"stop", pid, *envFiles.begin()}), Environment(folder.Path().string()),
                                folder / "stop.log", kLimitSeconds),
              0)
        << ReadOutput(folder / "stop.log");
    // The process must be gone when the stop command returns, not merely told to end.
    EXPECT_NE(::kill(std::stoi(pid), 0), 0);
    const int again = ChildProgram::Run(Script({"start", "--binary", ZG_LOOPBACK_SERVERS}),
                                        Environment(folder.Path().string()), folder / "again.log", kLimitSeconds);
    const std::map<std::string, std::string> restarted = Values(ReadOutput(folder / "again.log"));
    EXPECT_EQ(again, 0) << ReadOutput(folder / "again.log");
    // An assertion, not an expectation: the at() calls below need the lines that a successful
    // start prints.
    ASSERT_EQ(restarted.count("QF_LOOPBACK_STARTED") ? restarted.at("QF_LOOPBACK_STARTED") : "", "1");
    // Only cleans up, so its status is not checked; without it these servers would run on after
    // the test.
    ChildProgram::Run(Script({"stop", restarted.at("QF_LOOPBACK_PID"), restarted.at("QF_LOOPBACK_ENV")}),
                      Environment(folder.Path().string()), folder / "stop-again.log", kLimitSeconds);
}
