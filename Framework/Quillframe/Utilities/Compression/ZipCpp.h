#pragma once

#include "IO/File/IFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CUnzippedFile;
struct zlib_filefunc64_def_s;

// An opened zip archive (over minizip) with tables of its entries and folders.
// Archives live in a process-wide registry keyed by path and stay open for the
// life of the process. The registry's one lock guards every archive: an archive
// reader has a single current entry, and the tables are rebuilt by Init while
// other threads may be looking names up.
class C_ZipArchive
{
public:
    // Returns the archive registered under the path when it is open in a fitting
    // mode; otherwise (re)initialises it. Null when it cannot be opened.
    static C_ZipArchive *Open(const std::string &path, int32_t parts, eFileOpenMode mode);
    static C_ZipArchive *Find(const std::string &path);

    C_ZipArchive();
    C_ZipArchive(const C_ZipArchive &) = delete;
    C_ZipArchive &operator=(const C_ZipArchive &) = delete;
    ~C_ZipArchive();

    // parts > 0: the archive is stored as "%s.%04d" part files counted from 1.
    // Write creates a new, empty zip file; Append reads.
    bool Init(const std::string &path, const int32_t parts, const eFileOpenMode mode);

    // The entry decompressed into memory, or null with the reason in error.
    // password may be null for entries without one.
    CUnzippedFile *OpenEntry(const std::string &name, std::string &error, const char *password);
    bool HasEntry(const std::string &name);
    // Finds the entry and remembers it, so that an open of the same name skips the lookup.
    bool Locate(const std::string &name);

    // Names directly in a folder given without its trailing "/" (copies).
    std::vector<std::string> FilesInFolder(const std::string &folder) const;
    std::vector<std::string> FoldersInFolder(const std::string &folder) const;

private:
    // Position of an entry in the central directory.
    struct SEntryPosition
    {
        uint64_t offset = 0;
        uint64_t index = 0;
    };

    // The *Locked operations expect the registry lock to be held.
    bool InitLocked(const std::string &path, const int32_t parts, const eFileOpenMode mode);
    bool LocateLocked(const std::string &name);
    void CloseLocked();
    void BuildTables();

    std::string m_path;
    int32_t m_parts = 0;
    void *m_reader = nullptr;
    void *m_writer = nullptr;
    std::string m_lastEntryName;
    SEntryPosition m_lastEntryPosition;
    std::unique_ptr<zlib_filefunc64_def_s> m_fileFunctions;
    std::map<std::string, SEntryPosition> m_entries;
    std::map<std::string, std::vector<std::string>> m_filesByFolder;
    std::map<std::string, std::vector<std::string>> m_foldersByFolder;
};
