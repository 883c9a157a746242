#pragma once

#include "IO/File/BaseFileIO.h"
#include "Support/TempFolder.h"

#include <filesystem>
#include <string>
#include <system_error>

// File access over a Document root that is already there (another run's, for instance).
class CRootFolderFileIO : public CBaseFileIO
{
public:
    CRootFolderFileIO() = default;
    explicit CRootFolderFileIO(const std::string &documentRoot) { SetRootPath(Document, documentRoot); }

    uint64_t GetFreeDiskSpace(const std::string &) const override { return 0; }
    SFileIOResult CreateEmptyFile(const std::string &, const CFilePolicy &, uint64_t) override { return {}; }
    bool CreateDirectoryForPath(const std::string &path) override
    {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        return !error;
    }

    // The device path of a name under the Document or Cache root.
    std::string PathOf(eFileLocation location, const std::string &name) const { return GetFullPath(location, name); }
};

// File access whose Document and Cache roots are folders of a fresh temp folder, removed at the end.
class CTempFolderFileIO : public CRootFolderFileIO
{
public:
    CTempFolderFileIO() : m_folder("qf_fileio")
    {
        SetRootPath(Document, m_folder / "Document");
        SetRootPath(Cache, m_folder / "Cache");
    }

private:
    CTempFolder m_folder;
};
