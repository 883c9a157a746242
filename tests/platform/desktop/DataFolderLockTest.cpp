#include "platform/desktop/DataFolderLock.h"

#include "Game/ZorbsXR9Game.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/ShellOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
std::filesystem::path FreshFolder(const std::string &name)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zg-lock-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(folder);
    return folder;
}
} // namespace

TEST(DataFolderLock, OneHolderAtATimeAndTheNextOnceReleased)
{
    const std::filesystem::path folder = FreshFolder("data") / "game";
    CDataFolderLock first;
    ASSERT_TRUE(first.Take(folder.string())) << first.GetMessage();
    EXPECT_TRUE(std::filesystem::exists(folder / CDataFolderLock::kLockFileName));
    CDataFolderLock second;
    EXPECT_FALSE(second.Take(folder.string()));
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(second.GetMessage(), "The data folder " + folder.string() + " is in use by another instance of the game");
    // Another folder is another lock.
    CDataFolderLock other;
    EXPECT_TRUE(other.Take(FreshFolder("other").string()));
    first.Release();
    EXPECT_TRUE(second.Take(folder.string()));
}

TEST(DataFolderLock, TheShellStopsWhenAnotherInstanceHoldsItsDataFolder)
{
    const std::filesystem::path home = FreshFolder("home");
    const char *saved = std::getenv("XDG_DATA_HOME");
    const std::string previous = saved != nullptr ? saved : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    {
        CDataFolderLock running;
        ASSERT_TRUE(running.Take((home / "zorbstdvorn").string()));
        SShellOptions options;
        options.graphics = eGraphicsMode_None;
        options.frames = 3;
        options.assetFolder = QF_SOURCE_DIR;
        CZorbsXR9Game game;
        CDesktopShell shell(options);
        CLogCapture log;
        EXPECT_EQ(shell.Run(game), CDesktopShell::kDataFolderInUseExitCode);
        EXPECT_EQ(shell.GetFramesRun(), 0u);
        EXPECT_NE(log.Text().find("is in use by another instance of the game: stopping"), std::string::npos);
    }
    if (saved != nullptr)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
