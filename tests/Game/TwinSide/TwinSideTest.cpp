#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Runs the scripted-side helper with the arguments and returns what it printed, or fails the test when it
// does not finish within the deadline or does not exit with 0.
std::string RunSide(const std::vector<std::string> &arguments)
{
    int pipeEnds[2] = {-1, -1};
    if (pipe(pipeEnds) != 0)
    {
        ADD_FAILURE() << "pipe: " << errno;
        return {};
    }
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char *> argv;
        std::string program = ZG_TWIN_SIDE;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (std::string &argument : copies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool open = true;
    while (open)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            ADD_FAILURE() << "the side helper did not finish in time";
            kill(child, SIGKILL);
            break;
        }
        pollfd watched {pipeEnds[0], POLLIN, 0};
        if (poll(&watched, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
        if (got > 0)
            output.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            open = false;
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return output;
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Two processes (their own heap addresses; one also with extra rand() calls and allocations) step the same
// scripted side: towers firing at a wave. Every step's hash of the Zorbs, towers and weapons must agree.
TEST(TwinSide, TwoProcessesStepTheSameSideAlike)
{
    const std::vector<std::string> plain = Lines(RunSide({}));
    const std::vector<std::string> noisy = Lines(RunSide({"--noise"}));
    ASSERT_EQ(plain.size(), 1501u);
    ASSERT_EQ(noisy.size(), plain.size());
    for (std::size_t step = 0; step < plain.size(); ++step)
        ASSERT_EQ(plain[step], noisy[step]) << "the runs part at step " << step;
    // The towers hit: every tower popped something ("pops a b c d shots ...").
    const std::string &last = plain.back();
    ASSERT_EQ(last.rfind("pops ", 0), 0u) << last;
    const std::string pops = last.substr(0, last.find(" shots"));
    EXPECT_EQ((pops + " ").find(" 0 "), std::string::npos) << last;
}
} // namespace
