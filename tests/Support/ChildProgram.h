#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

// Programs a test starts as a shell would, with exactly the environment given and their output in a file.
namespace ChildProgram
{
// Starts the program (arguments[0] a path), its standard output and error to outputPath; its process id, -1 when
// it could not be started.
inline pid_t Start(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
                   const std::string &outputPath)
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
    return pid;
}

// The started program's exit status, 128 + the signal when a signal ended it, -1 when it did not end within the
// limit (it is killed then). peakKiB, when given, receives its peak resident memory (the kernel's account of the
// ended process).
inline int Wait(pid_t pid, int limitSeconds, long *peakKiB = nullptr)
{
    if (peakKiB != nullptr)
        *peakKiB = 0;
    if (pid < 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, WNOHANG, &usage) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (peakKiB != nullptr)
        *peakKiB = usage.ru_maxrss;
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int Run(const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
               const std::string &outputPath, int limitSeconds)
{
    return Wait(Start(arguments, environment, outputPath), limitSeconds);
}
} // namespace ChildProgram
