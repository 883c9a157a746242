#include "Platform/Desktop/Audio/AudioDevice.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// OpenAL chooses its drivers once per process, so the probe runs in a child process. Without a sound card the
// only word about it is the engine's own line, once, however often a device is asked for.
TEST(AudioDeviceDeathTest, MissingSoundCardIsReportedOnceAndQuietly)
{
    if (std::filesystem::exists("/dev/snd"))
        GTEST_SKIP() << "this machine has a sound card";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "alsa", 1);
            unsetenv("ALSOFT_LOGLEVEL");
            CLogCapture log;
            const bool opened = CAudioDevice::Acquire() != nullptr || CAudioDevice::Acquire() != nullptr;
            // Exit code: how often the missing device was reported.
            std::_Exit(opened ? 100 : static_cast<int>(log.Count("sound and music are off")));
        },
        ::testing::ExitedWithCode(1), "^$");
}
