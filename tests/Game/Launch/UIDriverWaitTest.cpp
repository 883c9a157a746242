#include "platform/desktop/UIDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

// Work on another thread that starts only once a wait's frames have all run (as asset decoding can lag behind
// frames that run far faster than a device's): the wait still sees it finish, because a limit of N frames
// also gives other threads the time N frames take at the time step.
TEST(UIDriverWait, AFrameLimitGivesOtherThreadsTheTimeItsFramesTakeOnADevice)
{
    CUIDriver driver(CUIDriver::Headless());
    ASSERT_TRUE(driver.Launch());
    constexpr int kFrames = 600; // ten seconds at the time step: a safety net for a loaded machine
    std::promise<void> framesRanOut;
    std::atomic<bool> finished {false};
    std::thread worker([&finished, ranOut = framesRanOut.get_future()] {
        ranOut.wait();
        finished.store(true);
    });
    int checks = 0;
    const bool held = driver.RunUntil(
        [&] {
            // The check after the last of the frames: frames alone would stop here.
            if (++checks == kFrames + 1)
                framesRanOut.set_value();
            return finished.load();
        },
        kFrames);
    if (checks <= kFrames)
        framesRanOut.set_value();
    worker.join();
    EXPECT_TRUE(held);
    EXPECT_GT(checks, kFrames);
}

// An event that comes only once the game clock has run well past the wait's lead (as a server's answer on a loaded
// machine): the wait holds, and its frames never ran ahead of the wall clock by more than the lead (and one frame's
// step), so timeouts the game counts in its own time gave the other side a device's time.
TEST(UIDriverWait, AnEventWaitKeepsTheGameClockWithinItsLeadOfTheWallClock)
{
    CUIDriver driver(CUIDriver::Headless());
    ASSERT_TRUE(driver.Launch());
    constexpr double kStep = 1.0 / 60.0;
    constexpr double kLead = 0.25;
    const uint64_t first = driver.GetFramesRun();
    // Half a second of game time past the lead.
    const uint64_t eventFrame = first + static_cast<uint64_t>((kLead + 0.5) / kStep);
    const auto start = std::chrono::steady_clock::now();
    double mostAhead = 0.0;
    const bool held = driver.RunUntilEvent(
        [&] {
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            mostAhead = std::max(mostAhead, static_cast<double>(driver.GetFramesRun() - first) * kStep - wall);
            return driver.GetFramesRun() >= eventFrame;
        },
        120.0, kLead);
    EXPECT_TRUE(held);
    EXPECT_LE(mostAhead, kLead + kStep + 1e-3);
}
