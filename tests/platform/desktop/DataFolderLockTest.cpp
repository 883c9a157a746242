/*
 * Checks that a data folder has one holder at a time, first on the lock itself and then through
 * the shell. The lock tests take folders under the temporary directory and compare the kind of
 * refusal and the exact message. The shell test points XDG_DATA_HOME at a prepared folder, runs
 * the shell and compares its exit code, frame count and log. The variable belongs to the whole
 * process, so that test puts it back at its end.
 */
#include "platform/desktop/DataFolderLock.h"

#include "Game/App/ZorbsXR9Game.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/ExitCodes.h"
#include "platform/desktop/ShellOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

namespace
{
// Returns a path that does not exist yet: whatever an earlier use left there is deleted, and
// nothing is created. The process id keeps test programs running side by side apart, as in
// zg-lock-42/data for process 42.
std::filesystem::path FreshFolder(const std::string &name)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zg-lock-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(folder);
    return folder;
}

// The data folder's place: a regular file where the folder's parent should be, so the folder cannot be made
// whoever runs the test (a read-only folder does not stop root).
std::filesystem::path UnwritableFolder(const std::string &name)
{
    const std::filesystem::path blocker = FreshFolder(name);
    // An output stream makes no folders, so without the parent the blocking file would silently
    // not be written.
    std::filesystem::create_directories(blocker.parent_path());
    std::ofstream(blocker) << "a file";
    return blocker / "game";
}
} // namespace

TEST(DataFolderLock, OneHolderAtATimeAndTheNextOnceReleased)
{
    const std::filesystem::path folder = FreshFolder("data") / "game";
    CDataFolderLock first;
    ASSERT_TRUE(first.Take(folder.string())) << first.GetMessage();
    EXPECT_TRUE(std::filesystem::exists(folder / CDataFolderLock::kLockFileName));
    // The write check leaves no file of its own behind once the folder is taken.
    EXPECT_FALSE(std::filesystem::exists(folder / CDataFolderLock::kWriteCheckName));
    // The second holder lives in the same process, so a lock owned by the process as a whole, such
    // as a POSIX fcntl record lock, would not refuse it.
    CDataFolderLock second;
    EXPECT_FALSE(second.Take(folder.string()));
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(second.GetRefusal(), CDataFolderLock::eRefusal::InUse);
    EXPECT_EQ(second.GetMessage(), "The data folder " + folder.string() + " is in use by another instance of the game");
    // Another folder is another lock.
    CDataFolderLock other;
    EXPECT_TRUE(other.Take(FreshFolder("other").string()));
    first.Release();
    // A refused object can try again, and success sets its refusal back to None.
    EXPECT_TRUE(second.Take(folder.string()));
    EXPECT_EQ(second.GetRefusal(), CDataFolderLock::eRefusal::None);
}

TEST(DataFolderLock, AFolderThatCannotBeWrittenIsRefusedWithTheFolderAndTheReason)
{
    const std::filesystem::path folder = UnwritableFolder("blocked");
    CDataFolderLock lock;
    EXPECT_FALSE(lock.Take(folder.string()));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(lock.GetRefusal(), CDataFolderLock::eRefusal::CannotBeWritten);
    EXPECT_EQ(lock.GetMessage(), "The data folder " + folder.string() + " cannot be written (Not a directory)");
    if (::geteuid() == 0)
        return;
    // A folder without write permission, its lock file left by an earlier run: refused at the write check.
    const std::filesystem::path readOnly = FreshFolder("read-only");
    {
        // The scope ends this holder before the next Take, so the refusal below cannot be InUse.
        CDataFolderLock earlier;
        ASSERT_TRUE(earlier.Take(readOnly.string()));
    }
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    EXPECT_FALSE(lock.Take(readOnly.string()));
    EXPECT_EQ(lock.GetRefusal(), CDataFolderLock::eRefusal::CannotBeWritten);
    EXPECT_EQ(lock.GetMessage(), "The data folder " + readOnly.string() + " cannot be written (Permission denied)");
    // Write permission comes back so that the folder's contents can be deleted again.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

// The shell stops before any frame with the code of each cause, and says why in its log.
TEST(DataFolderLock, TheShellStopsWithTheCodeOfWhyItsDataFolderCannotBeUsed)
{
    const char *saved = std::getenv("XDG_DATA_HOME");
    // Copied, because a later setenv may invalidate the pointer getenv returned. From here on
    // `saved` only tells whether the variable was set.
    const std::string previous = saved != nullptr ? saved : "";
    struct Case
    {
        const char *name;
        std::function<std::filesystem::path(CDataFolderLock &)> prepare; // the data home
        int exitCode;
        const char *logged;
    };
    const Case cases[] = {
        {"held by another instance",
         [](CDataFolderLock &running)
         {
             const std::filesystem::path home = FreshFolder("home");
             // The lock passed in belongs to the loop body and so stays held during the shell's
             // whole run.
             EXPECT_TRUE(running.Take((home / "zorbstdvorn").string()));
             return home;
         },
         ExitCodes::kDataFolderInUse, "is in use by another instance of the game: stopping"},
        {"cannot be written", [](CDataFolderLock &) { return UnwritableFolder("home-blocked"); },
         ExitCodes::kDataFolderCannotBeWritten, "cannot be written (Not a directory): stopping"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CDataFolderLock running;
        setenv("XDG_DATA_HOME", c.prepare(running).c_str(), 1);
        SShellOptions options;
        options.graphics = eGraphicsMode_None;
        // A shell that wrongly accepted the folder would stop after three frames, and the frame
        // count below would show it.
        options.frames = 3;
        options.assetFolder = QF_SOURCE_DIR;
        CZorbsXR9Game game;
        CDesktopShell shell(options);
        CLogCapture log;
        EXPECT_EQ(shell.Run(game), c.exitCode);
        EXPECT_EQ(shell.GetFramesRun(), 0u);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
    // A variable that was unset is removed again, not left set to an empty string.
    if (saved != nullptr)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
