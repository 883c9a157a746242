/*
 * Checks which folders the desktop file access picks for assets, documents and caches, and how it
 * creates them. Before each test the XDG and HOME variables are pointed into a temporary folder,
 * which keeps the documents and caches out of the user's own folders. The roots depend on these
 * variables and on a static default asset folder, so both are set before a CDesktopFileIO is
 * built.
 */
#include "Platform/Desktop/DesktopFileIO.h"

#include "Framework/Quillframe/IO/File/FileTestSupport.h"

#include <sys/stat.h>

namespace
{
using namespace FileTest;

mode_t CurrentUmask()
{
    // The mask can only be read by setting a new one, so it is cleared for a moment and put back.
    // It belongs to the whole process, so nothing else should create files in between.
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

class CDesktopFileIOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", (m_temp / "xdg-data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_temp / "xdg-cache").c_str(), 1);
        setenv("HOME", (m_temp / "home").c_str(), 1);
    }
    void TearDown() override { CDesktopFileIO::SetDefaultAssetFolder(""); }

    CTempFolder m_temp;
};

TEST_F(CDesktopFileIOTest, RootsFollowXdgFolders)
{
    const CDesktopFileIO fileIO("game", m_temp / "res");
    EXPECT_EQ(fileIO.GetRootPath(Asset), m_temp / "res/");
    EXPECT_EQ(fileIO.GetRootPath(Document), m_temp / "xdg-data/game/");
    EXPECT_EQ(fileIO.GetRootPath(Cache), m_temp / "xdg-cache/game/");
    EXPECT_EQ(fileIO.GetRootPath(Temp), fs::temp_directory_path().string() + "/");
    EXPECT_EQ(fileIO.GetRootPath(External), "");

    // Nothing is made until something is written.
    EXPECT_FALSE(fs::exists(m_temp / "xdg-data"));
    EXPECT_FALSE(fs::exists(m_temp / "xdg-cache"));
}

TEST_F(CDesktopFileIOTest, FoldersMadeForTheGameArePrivate)
{
    CDesktopFileIO fileIO("game", m_temp / "res");
    for (CFilePolicy *policy : {&fileIO.m_documentPolicy, &fileIO.m_cachePolicy})
    {
        SCOPED_TRACE(policy->m_name);
        // Opening for writing is what creates the folders, the root as well as saves below it.
        std::unique_ptr<IFile> file(fileIO.OpenFile("saves/slot1.json", *policy, Write));
        ASSERT_TRUE(file);
        file->Close(IFile::NoSync);
    }
    for (const char *folder : {"xdg-data/game", "xdg-data/game/saves", "xdg-cache/game", "xdg-cache/game/saves"})
    {
        SCOPED_TRACE(folder);
        struct stat status;
        ASSERT_EQ(stat((m_temp / folder).c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        // The mask drops the file type bits; 0700 leaves access to the owner alone.
        EXPECT_EQ(status.st_mode & 0777, 0700u);
    }
    // Folders outside the game's own are left to the umask.
    ASSERT_TRUE(fileIO.CreateDirectoryForPath(m_temp / "shared/sub"));
    struct stat status;
    ASSERT_EQ(stat((m_temp / "shared/sub").c_str(), &status), 0);
    // With a umask of 022 this expects 0755.
    EXPECT_EQ(status.st_mode & 0777, 0777u & ~CurrentUmask());
}

TEST_F(CDesktopFileIOTest, UnsetOrRelativeXdgFallsBackToHome)
{
    // One variable is unset and the other relative, which the XDG rules treat as invalid, so both
    // ways into the fallback are covered.
    unsetenv("XDG_DATA_HOME");
    setenv("XDG_CACHE_HOME", "relative/cache", 1);
    const CDesktopFileIO fileIO("game", m_temp / "res");
    EXPECT_EQ(fileIO.GetRootPath(Document), m_temp / "home/.local/share/game/");
    EXPECT_EQ(fileIO.GetRootPath(Cache), m_temp / "home/.cache/game/");
}

TEST_F(CDesktopFileIOTest, AssetFolderChoices)
{
    // A given folder wins over the default one, and a trailing Assets part is cut off with or
    // without its slash: res/Assets/ gives res/, and Assets alone gives ./ as nothing is left
    // before it.
    struct Case
    {
        std::string given;
        std::string defaultFolder;
        std::string root;
    } cases[] = {
        {m_temp / "res", "", m_temp / "res/"},
        {m_temp / "res/Assets", "", m_temp / "res/"},
        {m_temp / "res/Assets/", "", m_temp / "res/"},
        {"", m_temp / "shell", m_temp / "shell/"},
        {m_temp / "given", m_temp / "shell", m_temp / "given/"},
        {"Assets", "", "./"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.given + " | " + c.defaultFolder);
        CDesktopFileIO::SetDefaultAssetFolder(c.defaultFolder);
        const CDesktopFileIO fileIO("game", c.given);
        EXPECT_EQ(fileIO.GetRootPath(Asset), c.root);
    }

    // Without anything given: the executable's folder.
    CDesktopFileIO::SetDefaultAssetFolder("");
    const CDesktopFileIO fileIO("game");
    EXPECT_EQ(fileIO.GetRootPath(Asset), fs::read_symlink("/proc/self/exe").parent_path().string() + "/");
}

TEST_F(CDesktopFileIOTest, CreateDirectoryForPath)
{
    CDesktopFileIO fileIO("game", m_temp / "res");
    EXPECT_TRUE(fileIO.CreateDirectoryForPath(m_temp / "x/y/z"));
    EXPECT_TRUE(fs::is_directory(m_temp / "x/y/z"));
    // A folder that already exists counts as success.
    EXPECT_TRUE(fileIO.CreateDirectoryForPath(m_temp / "x/y/z"));

    // A plain file in the place of a parent folder makes the creation fail.
    WriteText(m_temp / "plain", "file");
    CLogCapture log;
    EXPECT_FALSE(fileIO.CreateDirectoryForPath(m_temp / "plain/sub"));
    EXPECT_TRUE(log.Contains("Failed to create directory for path: '" + (m_temp / "plain/sub") + "'"));
}
} // namespace
