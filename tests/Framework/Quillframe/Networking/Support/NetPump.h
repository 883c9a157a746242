#pragma once

#include <chrono>
#include <thread>

// Runs step (one frame) until done() holds or the deadline passes; true when done.
template <typename Step, typename Done>
bool PumpUntil(Step step, Done done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
