#include "servers/Relay/LoopbackRelay.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TwoDeviceMatchTestDetail
{
using namespace std::chrono_literals;

constexpr auto kTwoDeviceStartDeadline = 300s;
constexpr auto kTwoDeviceMatchDeadline = 900s;

// One device's process: its standard input and output through pipes.
struct STwoDeviceProcess
{
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    std::string printed;
    bool finished = false;
    int status = -1;
};

bool StartDevice(STwoDeviceProcess &device, const std::vector<std::string> &arguments)
{
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    if (pipe(in) != 0 || pipe(out) != 0)
        return false;
    device.pid = fork();
    if (device.pid == 0)
    {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        for (int end : {in[0], in[1], out[0], out[1]})
            close(end);
        std::vector<std::string> copies = arguments;
        std::vector<char *> argv;
        std::string program = ZG_MATCH_DEVICE;
        argv.push_back(program.data());
        for (std::string &argument : copies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    device.input = in[1];
    device.output = out[0];
    return device.pid > 0;
}

// Reads what the devices print until the condition holds or the deadline passes; a device whose output ends
// is reaped. Waits in poll, never in a sleep.
template <typename tDone>
bool ReadDevicesUntil(std::vector<STwoDeviceProcess> &devices, std::chrono::seconds limit, tDone done)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        std::vector<pollfd> watched;
        for (STwoDeviceProcess &device : devices)
            if (!device.finished)
                watched.push_back({device.output, POLLIN, 0});
        if (watched.empty())
            return done();
        if (poll(watched.data(), watched.size(), static_cast<int>(left.count())) < 0 && errno != EINTR)
            return false;
        for (STwoDeviceProcess &device : devices)
        {
            if (device.finished)
                continue;
            pollfd one {device.output, POLLIN, 0};
            if (poll(&one, 1, 0) <= 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(device.output, buffer, sizeof(buffer));
            if (got > 0)
            {
                device.printed.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            close(device.output);
            waitpid(device.pid, &device.status, 0);
            device.finished = true;
        }
    }
    return true;
}

std::vector<std::string> ReadDeviceLog(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines that start with the word, without it, keyed by the rest's first word (a tick's game time).
std::map<std::string, std::string> KeyedLines(const std::vector<std::string> &lines, const std::string &word)
{
    std::map<std::string, std::string> keyed;
    for (const std::string &line : lines)
    {
        if (line.rfind(word + " ", 0) != 0)
            continue;
        const std::string rest = line.substr(word.size() + 1);
        keyed[rest.substr(0, rest.find(' '))] = rest;
    }
    return keyed;
}

std::vector<std::string> LinesStartingWith(const std::vector<std::string> &lines, const std::string &word)
{
    std::vector<std::string> found;
    for (const std::string &line : lines)
        if (line.rfind(word, 0) == 0)
            found.push_back(line);
    return found;
}

// The scripts of the two players: the host builds, upgrades and boosts its towers and sends a wave; the guest
// builds and sells its only tower and sends a wave, so it leaks more and loses first.
constexpr const char *kHostScript = "round 1\n"
                                    "place 0 60 -40\n"
                                    "place 0 -40 40\n"
                                    "upgrade 60 -40 FirstUpgrade\n"
                                    "power TowerPower_Boost\n"
                                    "send\n";
constexpr const char *kGuestScript = "round 1\n"
                                     "place 0 -60 -40\n"
                                     "round 2\n"
                                     "sell -60 -40\n"
                                     "send\n";

// Two processes of the real application, each a device, play one whole match through one loopback relay in
// pair mode, from scripted taps. One sees VICTORY and the other DEFEAT (both pictured); at every tick a device
// received, its copy of the opponent holds what the owner's own side held when it sent that tick (towers with
// ids, types and levels, money and income); both devices start each round in the same step with the host's
// seed; nothing the peer
// sent was refused.
TEST(TwoDeviceMatch, TwoApplicationsPlayAWholeMatchOverTheRelayAndAgreeAtEveryTick)
{
    CLoopbackRelay relay(RelayCodec::Format::ZUVO, CLoopbackRelay::Mode::Pair);
    const std::filesystem::path folder = std::filesystem::path(ZG_TWO_DEVICE_OUTPUT) / "two_device_match";
    std::filesystem::create_directories(folder);
    const char *scripts[2] = {kHostScript, kGuestScript};
    const char *pictures[2] = {"two_device_match_host_end.png", "two_device_match_guest_end.png"};
    std::vector<STwoDeviceProcess> devices(2);
    for (int side = 0; side < 2; ++side)
    {
        const std::string script = (folder / ("side" + std::to_string(side) + ".script")).string();
        std::ofstream(script) << scripts[side];
        std::filesystem::remove(folder / ("side" + std::to_string(side) + ".log"));
        ASSERT_TRUE(StartDevice(devices[static_cast<std::size_t>(side)],
                                {"--port", std::to_string(relay.GetPort()), "--side", std::to_string(side), "--script",
                                 script, "--log", (folder / ("side" + std::to_string(side) + ".log")).string(),
                                 "--picture", pictures[side]}));
    }
    const auto connected = [&devices] {
        for (const STwoDeviceProcess &device : devices)
            if (device.printed.find("connected\n") == std::string::npos)
                return false;
        return true;
    };
    const bool started = ReadDevicesUntil(devices, kTwoDeviceStartDeadline, connected) && relay.WaitForClients(2, 10s);
    for (STwoDeviceProcess &device : devices)
    {
        if (started)
        {
            EXPECT_EQ(write(device.input, "go\n", 3), 3);
        }
        close(device.input);
    }
    const bool ended = started && ReadDevicesUntil(devices, kTwoDeviceMatchDeadline, [&devices] {
                           return devices[0].finished && devices[1].finished;
                       });
    for (STwoDeviceProcess &device : devices)
        if (!device.finished)
        {
            kill(device.pid, SIGKILL);
            waitpid(device.pid, &device.status, 0);
        }
    ASSERT_TRUE(started) << "the devices did not both connect";
    ASSERT_TRUE(ended) << "the match did not end in time";

    std::vector<std::string> logs[2];
    for (int side = 0; side < 2; ++side)
    {
        SCOPED_TRACE(side);
        logs[side] = ReadDeviceLog((folder / ("side" + std::to_string(side) + ".log")).string());
        const STwoDeviceProcess &device = devices[static_cast<std::size_t>(side)];
        EXPECT_TRUE(WIFEXITED(device.status) && WEXITSTATUS(device.status) == 0)
            << "status " << device.status << "; " << (logs[side].empty() ? "" : logs[side].back());
        EXPECT_EQ(LinesStartingWith(logs[side], "refusal"), std::vector<std::string>());
        EXPECT_EQ(LinesStartingWith(logs[side], "failed"), std::vector<std::string>());
    }
    EXPECT_EQ(LinesStartingWith(logs[0], "result"), std::vector<std::string> {"result VICTORY"});
    EXPECT_EQ(LinesStartingWith(logs[1], "result"), std::vector<std::string> {"result DEFEAT"});

    // Each copy at each tick it received against the owner's side at that tick.
    for (int owner = 0; owner < 2; ++owner)
    {
        SCOPED_TRACE(owner);
        const std::map<std::string, std::string> own = KeyedLines(logs[owner], "own");
        const std::map<std::string, std::string> copy = KeyedLines(logs[1 - owner], "copy");
        EXPECT_GE(copy.size(), 10u);
        std::size_t withTowers = 0;
        for (const auto &[time, seen] : copy)
        {
            const auto sent = own.find(time);
            ASSERT_NE(sent, own.end()) << "a tick the owner never sent: " << seen;
            EXPECT_EQ(seen, sent->second);
            withTowers += seen.find(':') != std::string::npos ? 1 : 0;
        }
        EXPECT_GT(withTowers, 0u) << "no tick showed a tower";
    }
    // Both devices start every round either saw in the same step.
    const std::vector<std::string> hostRounds = LinesStartingWith(logs[0], "round ");
    const std::vector<std::string> guestRounds = LinesStartingWith(logs[1], "round ");
    EXPECT_FALSE(hostRounds.empty());
    const std::size_t common = std::min(hostRounds.size(), guestRounds.size());
    EXPECT_GE(common, 2u);
    // "round side N clock C made LENGTH ZORBS step S": the steps count from each screen's making, the clocks
    // from the match's start; what the seed made of the round is the same on both devices.
    const auto withoutStep = [](const std::string &line) { return line.substr(0, line.find(" step ")); };
    for (std::size_t i = 0; i < common; ++i)
        EXPECT_EQ(withoutStep(hostRounds[i]), withoutStep(guestRounds[i]));
}
} // namespace TwoDeviceMatchTestDetail
