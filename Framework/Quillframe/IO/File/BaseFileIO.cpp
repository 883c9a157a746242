/*
 * Resolves file names against policies, which are ordered lists of device folders, storage roots
 * and archives, and carries out opening, copying, renaming, deleting, listing and syncing on the
 * locations found. Device names pass through ConcretePath, which yields an empty string for a
 * refused name, and callers then skip that location. Opening takes the first location that works,
 * while deleting and renaming are tried in every device location and succeed if one does. Writing,
 * deleting and renaming first require that the policy's locations all allow writing. Archives to
 * be opened take a separate route, in which IsInsideItsRoot checks the whole path against the
 * registered roots. The roots and the archive password are shared state, read and changed under
 * m_mutex.
 */
#include "IO/File/BaseFileIO.h"

#include "IO/File/BaseFileIOFile.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Compression/UnzippedFile.h"
#include "Utilities/Compression/ZipCpp.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace
{
// Entries of the engine's own archives are enciphered with this unless the
// application sets another password.
constexpr const char *kDefaultArchivePassword = "Qf:zr9&Tdv";

constexpr uint64_t kCopyChunkSize = 16384;

bool IsWriting(eFileOpenMode mode)
{
    return mode == Write || mode == Append;
}

// Selects the locations whose names become real paths through ConcretePath. Archives are looked up
// with C_ZipArchive::Find instead, and other kinds are passed over by the loops below.
bool IsDeviceLocation(const SFileLocation &location)
{
    return location.kind == Folder || location.kind == StorageLocation;
}

// Creates the folder that holds a path, when the path names one.
bool CreateParentFolder(CBaseFileIO &fileIO, const std::string &path)
{
    // For "saves/a/slot.dat" the folder asked for is "saves/a". A bare name has no folder to
    // create, and a slash at index 0 means the parent is the file system root, so both count as
    // success.
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos || slash == 0)
        return true;
    return fileIO.CreateDirectoryForPath(path.substr(0, slash));
}

// Whether path lies inside folder, both in the same (normalised or resolved) form.
bool LiesInside(const std::filesystem::path &path, const std::filesystem::path &folder)
{
    // The current folder normalises to ".", which relative paths below it do not start with.
    if (folder == ".")
        return path.is_relative() && (path.empty() || *path.begin() != "..");
    // Compares whole path elements, not characters, so "/data2/x" is not inside "/data". The
    // four-iterator form stops at the end of the shorter path, and the end test below must come
    // first because the end iterator cannot be dereferenced.
    const auto mismatch = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    // A folder written with a trailing slash ends in an empty element.
    return mismatch.first == folder.end() || mismatch.first->empty();
}

// Whether the device path names the file described by status (same device and inode).
bool IsSameFile(const std::string &path, const struct stat &status)
{
    struct stat other;
    // Both numbers are needed, since an inode is unique only within its device. stat follows
    // symbolic links, so a link or a second hard link to the file also counts as the same one. A
    // path that cannot be examined, such as one not created yet, gives false.
    return stat(path.c_str(), &other) == 0 && other.st_dev == status.st_dev && other.st_ino == status.st_ino;
}

// Keeps the first occurrence of each name and the order of the rest: "a", "b", "b", "c" becomes
// "a", "b", "c". Each name is searched for among those already kept, so the cost grows with the
// square of the list length.
void RemoveDuplicates(std::vector<std::string> &names, const std::string &directory)
{
    std::vector<std::string> kept;
    kept.reserve(names.size());
    for (std::string &name : names)
    {
        if (std::find(kept.begin(), kept.end(), name) != kept.end())
        {
            QX_PRINT("Found duplicate file/folder: '%s' @ Path: '%s'.", name.c_str(), directory.c_str());
            continue;
        }
        kept.push_back(std::move(name));
    }
    names = std::move(kept);
}

// The names of one folder of an archive; an extension must include its dot here.
void ListArchiveFolder(const std::string &directory, const C_ZipArchive &archive, const std::string &extension,
                       std::vector<std::string> *files, std::vector<std::string> *folders)
{
    // One trailing slash is dropped, so "maps/" and "maps" ask the archive for the same folder.
    std::string folder = directory;
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    if (files)
    {
        for (const std::string &name : archive.FilesInFolder(folder))
        {
            // The comparison starts at the last dot: "a.tar.gz" matches ".gz" but not ".tar.gz". A
            // name without a dot matches only when the extension is empty.
            const size_t dot = name.rfind('.');
            if (extension.empty() || (dot != std::string::npos && name.compare(dot, std::string::npos, extension) == 0))
                files->push_back(name);
        }
    }
    if (folders)
    {
        const std::vector<std::string> names = archive.FoldersInFolder(folder);
        folders->insert(folders->end(), names.begin(), names.end());
    }
}
} // namespace

// Gives each built-in policy its name, used in log messages, and the one storage location it
// starts with. The map holds pointers to this object's own members, so they last as long as the
// object and must not be deleted through it.
CBaseFileIO::CBaseFileIO() : m_archivePassword(kDefaultArchivePassword)
{
    const struct
    {
        CFilePolicy *policy;
        const char *name;
        eFileLocation location;
    } policies[] = {
        {&m_assetPolicy, "Asset", Asset},
        {&m_documentPolicy, "Document", Document},
        {&m_cachePolicy, "Cache", Cache},
        {&m_externalPolicy, "External", External},
    };
    for (const auto &entry : policies)
    {
        entry.policy->m_name = entry.name;
        entry.policy->AddLocation(entry.location);
        m_policiesByName[entry.name] = entry.policy;
    }
}

CBaseFileIO::~CBaseFileIO() = default;

// Empty hook that the file operations call with the name and policy before touching any location.
// Operations with two names, copying and renaming, call it once for each.
void CBaseFileIO::OnFileAccess(const std::string &, const CFilePolicy &) {}

// Returns 0 on success. On POSIX systems an existing file at the target is replaced in one step,
// and a rename across file systems fails.
int CBaseFileIO::RenamePath(const std::string &from, const std::string &to)
{
    return std::rename(from.c_str(), to.c_str());
}

// Returns 0 on success. std::remove on POSIX systems also removes a folder, provided it is empty.
int CBaseFileIO::RemovePath(const std::string &path)
{
    return std::remove(path.c_str());
}

// Flushes the folder itself, which is what makes a created or renamed entry durable; syncing a
// file's contents does not guarantee that its name survives a crash. O_DIRECTORY makes the open
// fail for anything that is not a folder.
int CBaseFileIO::SyncFolderPath(const std::string &path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    const int result = fsync(descriptor);
    // close may overwrite errno, so the value left by fsync is kept and put back. SyncFolderOf
    // prints it after a failure.
    const int error = errno;
    close(descriptor);
    errno = error;
    return result;
}

// Appends to the given lists without clearing them; either may be null. The result says whether a
// file name was appended, so a folder holding only subfolders gives false, just like one that
// cannot be opened.
bool CBaseFileIO::ListDirectory(const std::string &path, const std::string &extension,
                                std::vector<std::string> *files, std::vector<std::string> *folders)
{
    // The slash is needed because entry names are appended directly for stat. An empty path would
    // turn into "/", so FilesAndFoldersInDirectory skips empty paths before calling.
    std::string folderPath = path;
    if (folderPath.empty() || folderPath.back() != '/')
        folderPath += '/';
    DIR *folder = opendir(folderPath.c_str());
    if (!folder)
        return false;

    bool appendedFile = false;
    while (const dirent *entry = readdir(folder))
    {
        const std::string name = entry->d_name;
        struct stat status;
        // stat follows links, so a link to a file is listed as a file and a link to a folder as a
        // folder. Dangling links and entries that vanish during the scan are skipped.
        if (stat((folderPath + name).c_str(), &status) != 0)
            continue;
        if (S_ISREG(status.st_mode))
        {
            // A plain suffix test on the device: the name must be longer than the extension, so a
            // file called just ".txt" does not match ".txt". The size check also keeps the
            // subtraction from wrapping around.
            const bool matches = extension.empty() || (name.size() > extension.size() &&
                                                       name.compare(name.size() - extension.size(),
                                                                    extension.size(), extension) == 0);
            if (files && matches)
            {
                files->push_back(name);
                appendedFile = true;
            }
        }
        else if (S_ISDIR(status.st_mode) && name != "." && name != "..")
        {
            if (folders)
                folders->push_back(name);
        }
    }
    closedir(folder);
    return appendedFile;
}

void CBaseFileIO::SetRootPath(eFileLocation location, const std::string &path)
{
    std::lock_guard lock(m_mutex);
    // The slash is stored with the root because names are later appended directly, and because it
    // makes the prefix test in IsInsideItsRoot end at a folder boundary.
    m_roots.emplace(location, path + "/");
}

// Returns a copy taken under the lock, so the caller can use it after another thread changes the
// roots. A location without a root gives an empty string.
std::string CBaseFileIO::GetRootPath(eFileLocation location) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_roots.find(location);
    return found == m_roots.end() ? std::string() : found->second;
}

// Joins the strings as they are, so with no root registered the result is just the name.
// ConcretePath is the variant that examines the name.
std::string CBaseFileIO::GetFullPath(eFileLocation location, const std::string &name) const
{
    return GetRootPath(location) + name;
}

// Accepts a non-empty name that does not start with a slash, holds no null character and has no
// element equal to "..". A null character would cut the name short once it is passed on as a C
// string.
bool CBaseFileIO::IsSafeRelativeName(const std::string &name)
{
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        // Only whole elements count: "a/../b" is refused, while "a/..b" and "notes..txt" pass. The
        // last element has no slash after it, so it ends at the end of the name.
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Turns a location and a name into a device path, or an empty string when the location is not on
// the device or the name is refused. Callers must test for the empty string before using the
// result.
std::string CBaseFileIO::ConcretePath(const SFileLocation &location, const std::string &name) const
{
    std::string root;
    if (location.kind == Folder)
        root = location.path;
    else if (location.kind == StorageLocation)
        root = GetRootPath(location.location);
    else
        return std::string();

    // Full paths are what External is for.
    if (location.kind == StorageLocation && location.location == External)
        return root + name;

    if (!IsSafeRelativeName(name))
    {
        QX_PRINT("Refused file name (%s): it would leave its folder", name.c_str());
        return std::string();
    }
    // No separator is inserted, so a Folder path has to bring its own. With root "data" and name
    // "a.txt" the joined "dataa.txt" fails the check below, while "data/" gives "data/a.txt" and
    // passes.
    const std::string path = root + name;
    // Belt and braces: the joined path, normalised, still lies under the root.
    const std::filesystem::path base = std::filesystem::path(root.empty() ? "./" : root).lexically_normal();
    // With an empty root both sides are built from "./": the base normalises to "." and "./a.txt"
    // to "a.txt", which LiesInside handles as its special case.
    const std::filesystem::path joined = std::filesystem::path(root.empty() ? "./" + name : path).lexically_normal();
    if (!LiesInside(joined, base))
    {
        QX_PRINT("Refused file name (%s): it would leave its folder", name.c_str());
        return std::string();
    }
    return path;
}

// The caller owns the returned file. Parent folders are created for writing modes only, so a
// failed read leaves no empty folders behind. Failure gives null, and the error text from Open is
// dropped.
IFile *CBaseFileIO::OpenConcretePath(const std::string &path, eFileOpenMode mode, bool privateFile)
{
    if (IsWriting(mode) && !CreateParentFolder(*this, path))
        return nullptr;
    auto file = std::make_unique<CFile>();
    std::string error;
    if (!file->Open(path, mode, error, privateFile))
        return nullptr;
    return file.release();
}

IFile *CBaseFileIO::OpenDeviceFile(const SFileLocation &location, const std::string &path, eFileOpenMode mode)
{
    // Files in the Document storage location are opened with the private flag set. A Folder
    // location never gets it, even if it points at the same place.
    const bool privateFile = location.kind == StorageLocation && location.location == Document;
    return OpenConcretePath(path, mode, privateFile);
}

// Tries the locations in policy order and returns the first file that opens, so an earlier
// location hides the same name in later ones. The caller owns the result; null means that no
// location could supply it or that writing was refused.
IFile *CBaseFileIO::OpenFile(const std::string &name, const CFilePolicy &policy, eFileOpenMode mode)
{
    OnFileAccess(name, policy);
    const std::vector<SFileLocation> locations = policy.GetLocations();
    // The list was copied once above, so the permission check and the loop see the same locations.
    if (IsWriting(mode) && !CFilePolicy::AllowsWriting(locations))
    {
        QX_PRINT("Attempted to open file (%s) in write mode using %s policy which contains non-writable locations "
                 "or archives",
                 name.c_str(), policy.m_name.c_str());
        return nullptr;
    }

    // A local copy keeps the characters behind c_str() valid through the loop, even if
    // SetArchivePassword runs meanwhile.
    const std::string password = GetArchivePassword();
    for (const SFileLocation &location : locations)
    {
        if (IsDeviceLocation(location))
        {
            const std::string path = ConcretePath(location, name);
            if (path.empty())
                continue;
            if (IFile *file = OpenDeviceFile(location, path, mode))
                return file;
        }
        else if (location.kind == Archive)
        {
            C_ZipArchive *archive = C_ZipArchive::Find(location.path);
            if (!archive)
                continue; // not loaded: the next location may still have the file
            std::string error;
            if (CUnzippedFile *file = archive->OpenEntry(name, error, password.c_str()))
                return file;
        }
    }
    QX_PRINT("Error loading file (%s) using %s policy.", name.c_str(), policy.m_name.c_str());
    return nullptr;
}

// On the device a file counts as existing when it can be opened for reading, so one without read
// permission is reported as absent. In archives the entry is only looked up, and archives that are
// not loaded are passed over.
bool CBaseFileIO::FileExists(const std::string &name, const CFilePolicy &policy)
{
    OnFileAccess(name, policy);
    for (const SFileLocation &location : policy.GetLocations())
    {
        if (location.kind == Archive)
        {
            C_ZipArchive *archive = C_ZipArchive::Find(location.path);
            if (archive && archive->HasEntry(name))
                return true;
        }
        else if (IsDeviceLocation(location))
        {
            const std::string path = ConcretePath(location, name);
            if (path.empty())
                continue;
            CFile file;
            std::string error;
            if (file.Open(path, Read, error))
            {
                file.Close(IFile::NoSync);
                return true;
            }
        }
    }
    return false;
}

// Describes the first device location where the name is present, whatever its type; archives are
// not consulted. If nothing is found, the entry is returned as constructed.
CBaseFileIO::SEntry CBaseFileIO::DescribeEntry(const std::string &name, const CFilePolicy &policy)
{
    OnFileAccess(name, policy);
    SEntry entry;
    for (const SFileLocation &location : policy.GetLocations())
    {
        const std::string path = IsDeviceLocation(location) ? ConcretePath(location, name) : std::string();
        struct stat status {};
        // lstat does not follow a final symbolic link, which is what lets the link itself be
        // reported as Link. With stat it would appear as its target.
        if (path.empty() || lstat(path.c_str(), &status) != 0)
            continue;
        if (S_ISREG(status.st_mode))
        {
            entry.kind = SEntry::eKind::File;
            entry.length = static_cast<uint64_t>(status.st_size);
        }
        else
        {
            entry.kind = S_ISLNK(status.st_mode)  ? SEntry::eKind::Link
                         : S_ISDIR(status.st_mode) ? SEntry::eKind::Folder
                                                   : SEntry::eKind::Other;
        }
        return entry;
    }
    return entry;
}

bool CBaseFileIO::FileDelete(const std::string &name, const CFilePolicy &policy)
{
    OnFileAccess(name, policy);
    const std::vector<SFileLocation> locations = policy.GetLocations();
    if (!CFilePolicy::AllowsWriting(locations))
    {
        QX_PRINT("Attempted to delete file (%s) using %s policy which contains non-writable locations or archives",
                 name.c_str(), policy.m_name.c_str());
        return false;
    }
    // Removal goes on after a success, because a copy left in a later location would become
    // visible to OpenFile again. One success is enough for a true result, even if other locations
    // had no such file.
    bool removedAny = false;
    for (const SFileLocation &location : locations)
    {
        if (!IsDeviceLocation(location))
            continue;
        const std::string path = ConcretePath(location, name);
        if (!path.empty() && RemovePath(path) == 0)
            removedAny = true;
    }
    if (!removedAny)
        QX_PRINT("Unable to delete file (%s) using %s policy.", name.c_str(), policy.m_name.c_str());
    return removedAny;
}

bool CBaseFileIO::FileCopy(const std::string &from, const CFilePolicy &fromPolicy, const std::string &to,
                           const CFilePolicy &toPolicy, IFile::eWriteSyncBehaviour behaviour)
{
    OnFileAccess(from, fromPolicy);
    OnFileAccess(to, toPolicy);
    if (!toPolicy.IsWritable())
    {
        QX_PRINT("Attempted to copy file (%s) to (%s) using %s policy which contains non-writeable locations or "
                 "archives",
                 from.c_str(), to.c_str(), toPolicy.m_name.c_str());
        return false;
    }
    std::unique_ptr<IFile> source(OpenFile(from, fromPolicy, Read));
    if (!source)
    {
        QX_PRINT("Cannot open source file (%s) for copying", from.c_str());
        return false;
    }
    // Opening for writing truncates: a destination that is the source itself (a file already copied there)
    // is left as it is.
    struct stat sourceStatus;
    // Only a CFile has a name that stat can look up on the device; an archive entry's name could
    // match an unrelated file. sourceStatus is filled only when this is true, so the flag must be
    // tested before it is used.
    const bool sourceOnDevice = dynamic_cast<CFile *>(source.get()) != nullptr &&
                                stat(source->GetFileName().c_str(), &sourceStatus) == 0;
    std::unique_ptr<IFile> destination;
    for (const SFileLocation &location : toPolicy.GetLocations())
    {
        const std::string path = IsDeviceLocation(location) ? ConcretePath(location, to) : std::string();
        if (path.empty())
            continue;
        // This has to come before the open below, which would already have emptied the file.
        if (sourceOnDevice && IsSameFile(path, sourceStatus))
            return true;
        destination.reset(OpenDeviceFile(location, path, Write));
        if (destination)
            break;
    }
    if (!destination)
    {
        QX_PRINT("Cannot open destination file (%s) for copying", to.c_str());
        return false;
    }

    const uint64_t length = source->GetFileLength();
    uint64_t total = 0;
    std::vector<uint8_t> buffer(kCopyChunkSize);
    for (;;)
    {
        // Zero ends the loop both at the end of the file and on a failed read; the comparison with
        // the length afterwards tells them apart. A source of 40000 bytes is read as 16384, 16384
        // and 7232.
        const uint64_t read = source->ReadBytesWithResult(buffer.data(), buffer.size()).bytesTransferred;
        if (read == 0)
            break;
        const uint64_t written = destination->WriteBytesWithResult(buffer.data(), read, behaviour).bytesTransferred;
        total += written;
        if (written < read)
            break;
    }
    // An empty source is a successful copy: the first read gives 0, both numbers are 0 and the
    // destination stays as an empty file. A short read or write leaves the total below the length.
    const bool copied = total == length;

    source->Close(IFile::NoSync);
    destination->Close(IFile::NoSync);
    if (!copied)
        FileDelete(to, toPolicy);
    return copied;
}

// Renames within each device location separately, so a file never moves from one location to
// another. The result is true once one location succeeds; locations without the source fail and
// are passed over. Parent folders of the new name are not created here.
bool CBaseFileIO::FileRename(const std::string &from, const std::string &to, const CFilePolicy &policy)
{
    OnFileAccess(from, policy);
    OnFileAccess(to, policy);
    const std::vector<SFileLocation> locations = policy.GetLocations();
    if (!CFilePolicy::AllowsWriting(locations))
    {
        QX_PRINT("Attempted to rename file (%s) using %s policy which contains non-writable locations or archives",
                 from.c_str(), policy.m_name.c_str());
        return false;
    }
    bool renamedAny = false;
    for (const SFileLocation &location : locations)
    {
        if (!IsDeviceLocation(location))
            continue;
        const std::string fromPath = ConcretePath(location, from);
        const std::string toPath = ConcretePath(location, to);
        if (!fromPath.empty() && !toPath.empty() && RenamePath(fromPath, toPath) == 0)
            renamedAny = true;
    }
    if (!renamedAny)
        QX_PRINT("Unable to rename file (%s) to (%s) using %s policy.", from.c_str(), to.c_str(),
                 policy.m_name.c_str());
    return renamedAny;
}

// Meant to follow a write or rename of the same name, so that its folder entry reaches the disk.
// True needs at least one folder synced and no failure; a location where the folder does not exist
// is skipped.
bool CBaseFileIO::SyncFolderOf(const std::string &name, const CFilePolicy &policy)
{
    OnFileAccess(name, policy);
    const size_t slash = name.find_last_of('/');
    // "save/slot1.dat" gives "save". A bare name gives ".", since ConcretePath refuses an empty
    // relative name but accepts "." as the location's own folder.
    const std::string folder = slash == std::string::npos ? std::string(".") : name.substr(0, slash);
    bool syncedAny = false;
    for (const SFileLocation &location : policy.GetLocations())
    {
        if (!IsDeviceLocation(location))
            continue;
        const std::string path = ConcretePath(location, folder);
        struct stat status;
        if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            continue;
        // A failure ends the loop at once, even if earlier folders were synced, so true is never
        // returned after a failed sync. errno still holds the reason because SyncFolderPath
        // preserves it.
        if (SyncFolderPath(path) != 0)
        {
            QX_PRINT("Unable to sync the folder of (%s) using %s policy: %s", name.c_str(), policy.m_name.c_str(),
                     std::strerror(errno));
            return false;
        }
        syncedAny = true;
    }
    return syncedAny;
}

// Appends the names from the locations in policy order; a null list is not collected. Names
// already in the caller's lists stay there, but they take part in the duplicate removal when it
// runs.
void CBaseFileIO::FilesAndFoldersInDirectory(const std::string &directory, const CFilePolicy &policy,
                                             std::vector<std::string> *files, const std::string &extension,
                                             std::vector<std::string> *folders)
{
    int contributing = 0;
    for (const SFileLocation &location : policy.GetLocations())
    {
        // Sizes are compared before and after because ListDirectory's result covers files only; a
        // location that added just folders must count as well.
        const size_t filesBefore = files ? files->size() : 0;
        const size_t foldersBefore = folders ? folders->size() : 0;
        if (IsDeviceLocation(location))
        {
            // The policy's own folder is listed for an empty directory.
            const std::string path = directory.empty() ? ConcretePath(location, ".") : ConcretePath(location, directory);
            if (path.empty())
                continue;
            ListDirectory(path, extension, files, folders);
        }
        else if (location.kind == Archive)
        {
            if (const C_ZipArchive *archive = C_ZipArchive::Find(location.path))
                ListArchiveFolder(directory, *archive, extension, files, folders);
        }
        else
        {
            continue;
        }
        const bool contributed =
            (files && files->size() > filesBefore) || (folders && folders->size() > foldersBefore);
        if (contributed)
            ++contributing;
    }
    // A name can be repeated between locations only if at least two of them added something, so
    // the costly pass is skipped otherwise.
    if (contributing >= 2)
    {
        if (files)
            RemoveDuplicates(*files, directory);
        if (folders)
            RemoveDuplicates(*folders, directory);
    }
}

std::vector<std::string> CBaseFileIO::FoldersInDirectory(const std::string &directory, const CFilePolicy &policy)
{
    std::vector<std::string> folders;
    FilesAndFoldersInDirectory(directory, policy, nullptr, std::string(), &folders);
    return folders;
}

C_ZipArchive *CBaseFileIO::OpenArchive(const std::string &path, int32_t parts, eFileOpenMode mode)
{
    // Bundle names come from a downloadable list: no climbing out of their folder.
    if (!IsInsideItsRoot(path))
    {
        QX_PRINT("Refused archive path (%s)", path.c_str());
        return nullptr;
    }
    // Runs after the root check, so a refused path does not get folders created for it.
    if (IsWriting(mode) && !CreateParentFolder(*this, path))
        return nullptr;
    return C_ZipArchive::Open(path, parts, mode);
}

// Checks a full path, not a relative name: it must begin with a registered root and still lie
// under that root once resolved. With no matching root the answer is false, so roots must be set
// before archives are opened.
bool CBaseFileIO::IsInsideItsRoot(const std::string &path) const
{
    std::string root;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &entry : m_roots)
        {
            const std::string &candidate = entry.second;
            // The longest matching root wins. With roots "/data/" and "/data/cache/", the path
            // "/data/cache/../x.zip" is held to the second and refused, although it resolves to a
            // place under the first.
            if (candidate.size() > root.size() && path.compare(0, candidate.size(), candidate) == 0)
                root = candidate;
        }
    }
    // Equal lengths mean the path is the root folder itself, which cannot be an archive file.
    if (root.empty() || path.size() == root.size() || path.find('\0') != std::string::npos)
        return false;
    // Resolved as the system will open them: "..", "." and symbolic links followed.
    std::error_code error;
    // weakly_canonical accepts a path whose last parts do not exist, which an archive about to be
    // created needs. The root is resolved the same way, since a root that is itself reached
    // through a link would otherwise never match.
    const std::filesystem::path resolvedRoot = std::filesystem::weakly_canonical(root, error);
    if (error)
        return false;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return !error && LiesInside(resolved, resolvedRoot);
}

// Returns null for an unknown name. The policy belongs to this object, so the caller must not
// delete it.
CFilePolicy *CBaseFileIO::GetPolicy(const std::string &name)
{
    const auto found = m_policiesByName.find(name);
    return found == m_policiesByName.end() ? nullptr : found->second;
}

// Affects later OpenFile calls; one already running goes on with the copy it took.
void CBaseFileIO::SetArchivePassword(const std::string &password)
{
    std::lock_guard lock(m_mutex);
    m_archivePassword = password;
}

std::string CBaseFileIO::GetArchivePassword() const
{
    std::lock_guard lock(m_mutex);
    return m_archivePassword;
}

// Explains why a read would fail; an empty string means that some location has the file. Any other
// error, such as denied permission, outranks a missing file, since it shows where the file
// probably is. Within each group the first location's message is kept.
std::string CBaseFileIO::DescribeReadFailure(const std::string &name, const CFilePolicy &policy)
{
    std::string missing;
    std::string other;
    for (const SFileLocation &location : policy.GetLocations())
    {
        std::string error;
        if (location.kind == Archive)
        {
            C_ZipArchive *archive = C_ZipArchive::Find(location.path);
            if (archive && archive->HasEntry(name))
                return std::string();
            // An archive that is not loaded gives the same message as one without the entry.
            error = "'" + name + "' is not in archive '" + location.path + "'";
            if (missing.empty())
                missing = error;
            continue;
        }
        if (!IsDeviceLocation(location))
            continue;
        const std::string path = ConcretePath(location, name);
        if (path.empty())
        {
            error = "'" + name + "' would leave its folder";
        }
        else
        {
            CFile file;
            if (file.Open(path, Read, error))
                return std::string();
            // errno is tested straight after the failed Open, before another call can change it.
            if (errno == ENOENT)
            {
                if (missing.empty())
                    missing = error;
                continue;
            }
        }
        if (other.empty())
            other = error;
    }
    if (!other.empty())
        return other;
    // The general text serves a policy in which no location left a message, for example one with
    // no locations at all.
    return missing.empty() ? "'" + name + "': no location of the " + policy.m_name + " policy holds it" : missing;
}
