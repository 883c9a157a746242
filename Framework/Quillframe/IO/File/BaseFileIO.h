#pragma once

#include "IO/File/FilePolicy.h"
#include "IO/File/IFile.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class C_ZipArchive;

// The engine's file access: every file is opened by a name and a policy. The
// name is tried at each location of the policy in turn and the first that
// yields the file wins. The platform derives from it, registers the root
// folders of the storage locations and supplies the operating-system calls.
//
// Used from the main thread and the texture loader thread. Names relative to a
// rooted location may not be absolute nor contain ".." (they can come from a
// server, a download or an archive); External takes full paths.
class CBaseFileIO
{
public:
    // The device file, over a C library stream.
    class CFile;

    CBaseFileIO();
    CBaseFileIO(const CBaseFileIO &) = delete;
    CBaseFileIO &operator=(const CBaseFileIO &) = delete;
    virtual ~CBaseFileIO();

    // Free bytes of the volume holding the path.
    virtual uint64_t GetFreeDiskSpace(const std::string &path) const = 0;
    // A file of the given length filled with zero bytes, at the policy's last storage location.
    virtual SFileIOResult CreateEmptyFile(const std::string &name, const CFilePolicy &policy, uint64_t size) = 0;
    // Called with every name at the start of an open, test, delete, copy or rename.
    virtual void OnFileAccess(const std::string &name, const CFilePolicy &policy);
    // 0 on success.
    virtual int RenamePath(const std::string &from, const std::string &to);
    // 0 on success.
    virtual int RemovePath(const std::string &path);
    // Forces the entries of a device folder (creations, renames, removals) to the storage device; 0 on success.
    virtual int SyncFolderPath(const std::string &path);
    // Appends the regular files (matching the extension by plain suffix) and the
    // sub-folders of one device folder; true when a file was appended.
    virtual bool ListDirectory(const std::string &path, const std::string &extension,
                               std::vector<std::string> *files, std::vector<std::string> *folders);
    // Creates the folder and its missing parents.
    virtual bool CreateDirectoryForPath(const std::string &path) = 0;

    // The first registration of a type wins; "/" is appended.
    void SetRootPath(eFileLocation location, const std::string &path);
    std::string GetRootPath(eFileLocation location) const;
    // Root followed by name, no separator added.
    std::string GetFullPath(eFileLocation location, const std::string &name) const;

    // A new file the caller closes and deletes, or null.
    IFile *OpenFile(const std::string &name, const CFilePolicy &policy, eFileOpenMode mode);
    bool FileExists(const std::string &name, const CFilePolicy &policy);
    // What the name is at the first device location of the policy where anything is, a link at the name itself
    // not followed: a file (with its length), a symbolic link, a folder, anything else, or nothing.
    struct SEntry
    {
        enum class eKind
        {
            Missing,
            File,
            Link,
            Folder,
            Other,
        };
        eKind kind = eKind::Missing;
        uint64_t length = 0; // of a file
    };
    SEntry DescribeEntry(const std::string &name, const CFilePolicy &policy);
    // Why the name cannot be opened for reading with the policy, naming the
    // file: the first location's reason other than a missing file, else the
    // first location's. Empty when it can be opened.
    std::string DescribeReadFailure(const std::string &name, const CFilePolicy &policy);
    // True when the file was removed from at least one location.
    bool FileDelete(const std::string &name, const CFilePolicy &policy);
    // Copying a file onto itself (the destination resolves to the source file) succeeds and changes nothing.
    bool FileCopy(const std::string &from, const CFilePolicy &fromPolicy, const std::string &to,
                  const CFilePolicy &toPolicy, IFile::eWriteSyncBehaviour behaviour);
    // True when the file was renamed at at least one location.
    bool FileRename(const std::string &from, const std::string &to, const CFilePolicy &policy);
    // Syncs the folder that holds the name at every device location of the policy where that folder exists, so
    // that a rename or creation there survives a power cut. False when one of them failed or none exists.
    bool SyncFolderOf(const std::string &name, const CFilePolicy &policy);
    // Either list may be null. Names found at several locations are kept once.
    void FilesAndFoldersInDirectory(const std::string &directory, const CFilePolicy &policy,
                                    std::vector<std::string> *files, const std::string &extension,
                                    std::vector<std::string> *folders);
    std::vector<std::string> FoldersInDirectory(const std::string &directory, const CFilePolicy &policy);
    // Opens or reuses a registered zip archive; parts > 0 for a split archive. The path must start with a
    // storage root and, resolved, stay inside it.
    C_ZipArchive *OpenArchive(const std::string &path, int32_t parts, eFileOpenMode mode);

    // The policy of that name ("Asset", "Document", "Cache", "External") or null.
    CFilePolicy *GetPolicy(const std::string &name);

    // Entries of archives that are locations of a policy are opened with this password.
    void SetArchivePassword(const std::string &password);
    std::string GetArchivePassword() const;

    // True for a name that stays inside whatever folder it is joined to: not
    // empty, not absolute, no ".." component, no NUL byte.
    static bool IsSafeRelativeName(const std::string &name);

    CFilePolicy m_assetPolicy;
    CFilePolicy m_documentPolicy;
    CFilePolicy m_cachePolicy;
    CFilePolicy m_externalPolicy;

protected:
    // The concrete path of a name at a device location, or "" when the name
    // would leave the location's folder.
    std::string ConcretePath(const SFileLocation &location, const std::string &name) const;
    // Opens a concrete path; for writing, creates its folder first.
    virtual IFile *OpenConcretePath(const std::string &path, eFileOpenMode mode, bool privateFile);

private:
    // Opens the concrete path of a name at a device location; Document files are private.
    IFile *OpenDeviceFile(const SFileLocation &location, const std::string &path, eFileOpenMode mode);
    // Whether the path begins with a registered root (the longest that matches) and, resolved, lies inside it.
    bool IsInsideItsRoot(const std::string &path) const;

    mutable std::mutex m_mutex; // roots and password
    std::map<eFileLocation, std::string> m_roots;
    std::map<std::string, CFilePolicy *> m_policiesByName;
    std::string m_archivePassword;
};
