/*
 * Chooses the storage folders on a Linux desktop and does the disk work that needs POSIX calls.
 * The constructor sets the root paths: assets come from the given folder, the process-wide default
 * or the program's own folder, and the rest from the XDG folders and the system's temp folder.
 * CreateEmptyFile resolves a name to a path and has CreateDirectoryForPath make the folders on the
 * way. A default asset folder has to be set before an object is constructed to have an effect on
 * it.
 */
#include "Platform/Desktop/DesktopFileIO.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace
{
// The umask may narrow these modes further when a file is made.
constexpr mode_t kSharedFileMode = 0644;
constexpr mode_t kPrivateFileMode = 0600;

std::mutex g_defaultAssetFolderMutex;
std::string g_defaultAssetFolder;

std::string WithoutTrailingSlashes(std::string path)
{
    // Stops at one character so that "/" stays the root instead of becoming an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeFolder()
{
    // An empty HOME counts as unset; the user database comes next and the current folder last.
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd *user = getpwuid(getuid()); user && user->pw_dir)
        return user->pw_dir;
    return ".";
}

// An XDG base folder: the variable when it holds an absolute path, else the fallback under home.
std::string XdgFolder(const char *variable, const char *fallbackUnderHome)
{
    if (const char *value = std::getenv(variable); value && value[0] == '/')
        return value;
    return HomeFolder() + "/" + fallbackUnderHome;
}

std::string ExecutableFolder()
{
    std::error_code error;
    // The link leads to the program itself, so the result does not depend on the folder it was
    // started from.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return fs::current_path(error).string();
    return executable.parent_path().string();
}

// The folder holding "Assets"; the "Assets" folder itself is accepted too.
std::string ResourceFolder(const std::string &assetFolder)
{
    std::string folder = assetFolder;
    if (folder.empty())
        folder = CDesktopFileIO::GetDefaultAssetFolder();
    if (folder.empty())
    {
        folder = ExecutableFolder();
    }
    else
    {
        // Both "/game" and "/game/Assets/" give "/game". The slashes go first because filename()
        // is empty for a path that ends in one. A bare "Assets" has no parent and gives ".".
        folder = WithoutTrailingSlashes(folder);
        const fs::path path(folder);
        if (path.filename() == "Assets")
            folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    }
    // A build links its Assets folder beside the program: the root is where that folder really lies, so
    // that files inside it (archives) pass the check that a path stays inside its root.
    std::error_code error;
    const fs::path assets = fs::path(folder) / "Assets";
    if (fs::is_symlink(assets, error))
    {
        // If /build/Assets links to /src/game/Assets, the root becomes /src/game. A target with
        // another name is not used, since its parent need not hold an "Assets" folder.
        const fs::path target = fs::canonical(assets, error);
        if (!error && target.filename() == "Assets" && target.has_parent_path())
            return target.parent_path().string();
    }
    return folder;
}

// Whether path is folder or lies inside it (folder ends in "/").
bool IsInside(const std::string &path, const std::string &folder)
{
    // An empty folder or "/" matches nothing; as a prefix it would match far too much.
    if (folder.size() < 2)
        return false;
    // With "/a/b/" as the folder, "/a/b/c" and "/a/b" match, while "/a/bc" does not because of the
    // slash.
    return path.compare(0, folder.size(), folder) == 0 || path == folder.substr(0, folder.size() - 1);
}
} // namespace

CDesktopFileIO::CDesktopFileIO(const std::string &applicationName, const std::string &assetFolder)
{
    SetRootPath(Asset, ResourceFolder(assetFolder));
    // The folders are made when something is first written there.
    SetRootPath(Document, XdgFolder("XDG_DATA_HOME", ".local/share") + "/" + applicationName);
    SetRootPath(Cache, XdgFolder("XDG_CACHE_HOME", ".cache") + "/" + applicationName);
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
    SetRootPath(Temp, WithoutTrailingSlashes(error ? std::string("/tmp") : temp.string()));
}

void CDesktopFileIO::SetDefaultAssetFolder(const std::string &assetFolder)
{
    std::lock_guard lock(g_defaultAssetFolderMutex);
    g_defaultAssetFolder = assetFolder;
}

std::string CDesktopFileIO::GetDefaultAssetFolder()
{
    std::lock_guard lock(g_defaultAssetFolderMutex);
    return g_defaultAssetFolder;
}

uint64_t CDesktopFileIO::GetFreeDiskSpace(const std::string &path) const
{
    struct statvfs status;
    if (statvfs(path.c_str(), &status) != 0)
    {
        QX_PRINT("Error obtaining system memory info: Domain = \"%s\", Code = %ld", "POSIX",
                 static_cast<long>(errno));
        return 0;
    }
    // f_bavail counts the blocks open to ordinary users in units of f_frsize: 1000 blocks of 4096
    // bytes give 4096000. The cast comes first so that the product is worked out in 64 bits.
    return static_cast<uint64_t>(status.f_bavail) * status.f_frsize;
}

SFileIOResult CDesktopFileIO::CreateEmptyFile(const std::string &name, const CFilePolicy &policy, uint64_t size)
{
    SFileIOResult result;
    result.bytesAttempted = size;
    // A named copy, because last points into it until the path and mode are worked out. The last
    // storage location in the policy wins.
    const std::vector<SFileLocation> locations = policy.GetLocations();
    const SFileLocation *last = nullptr;
    for (const SFileLocation &location : locations)
        if (location.kind == StorageLocation)
            last = &location;
    if (!last)
    {
        result.code = 2;
        result.message = "Cannot create an empty file unless the policy provides a file location";
        return result;
    }
    const std::string path = ConcretePath(*last, name);
    if (path.empty())
    {
        result.code = 2;
        result.message = "Unable to open file (error: file name leaves its folder)";
        return result;
    }

    // As for files opened for writing; a failure shows in the open below.
    if (const size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0)
        CreateDirectoryForPath(path.substr(0, slash));
    const mode_t mode = last->location == Document ? kPrivateFileMode : kSharedFileMode;
    // A file that exists is emptied and keeps its permissions, as mode counts only for a new one.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_SYNC | O_CLOEXEC, mode);
    if (descriptor < 0)
    {
        result.code = 2;
        result.message = std::string("Unable to open file (error: ") + std::strerror(errno) + ")";
        return result;
    }
    // Sets the length without writing data; the file then reads as size zero bytes.
    if (ftruncate(descriptor, static_cast<off_t>(size)) != 0)
    {
        result.code = 7;
        result.message = std::strerror(errno);
        close(descriptor);
        return result;
    }
    fsync(descriptor);
    close(descriptor);
    result.code = 0;
    result.bytesTransferred = size;
    result.message = "Successfully created empty file";
    return result;
}

bool CDesktopFileIO::CreateDirectoryForPath(const std::string &path)
{
    // Folders made for the game's own documents and caches are private to the user.
    const std::string privateRoots[] = {GetRootPath(Document), GetRootPath(Cache)};
    std::error_code error;
    fs::path current;
    // Goes from the top down: "/a/b" tries "/", "/a" and "/a/b". Folders that exist are passed
    // over and keep their permissions; only those made here can become private.
    for (const fs::path &part : fs::path(path))
    {
        current /= part;
        if (fs::is_directory(current, error))
            continue;
        if (!fs::create_directory(current, error))
            break;
        const std::string made = current.string();
        if (IsInside(made, privateRoots[0]) || IsInside(made, privateRoots[1]))
            fs::permissions(current, fs::perms::owner_all, fs::perm_options::replace, error);
    }
    // Success depends on whether the folder exists now, so one that was there already, or whose
    // last part something else has just made, counts too.
    if (!fs::is_directory(path, error))
    {
        QX_PRINT("Failed to create directory for path: '%s'", path.c_str());
        return false;
    }
    return true;
}
