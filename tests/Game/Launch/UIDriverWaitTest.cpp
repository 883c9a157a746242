#include "platform/desktop/UIDriver.h"

#include <gtest/gtest.h>

#include <atomic>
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
